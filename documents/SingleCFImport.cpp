// The single-table document form's import of whole documents from XML (open mode 11), and the sign-off
// settings of a program's document types that the header/body form asks for.
//
// The import text:
//   <dataimport headfields="TG001|TG002|..." bodyfields="TI004|TI005|...">
//     <document><head><row TG001="..." .../></head><body><row TI004="..." .../>...</body></document>
//     ...
//   </dataimport>
// A document without its body element is saved with no lines.
// Each element under the root is one document, added, filled and saved in turn. A document that cannot
// be read or saved stops the import: the documents saved before it stay saved, the one being entered is
// dropped, and the clerk is told how many were saved and why the next one was not.
#include "documents/SingleCF.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "runtime/Brokers.h"
#include "runtime/LibStrs.h"
#include "runtime/LibXml.h"

namespace {

PLATFORM_DECLARE_EXCEPTION(EImportError, Exception);

std::vector<AnsiString> FieldNames(const pugi::xml_node& root, const char* attribute) {
    const pugi::xml_attribute names = root.attribute(attribute);
    if (!names) throw EImportError(AnsiString("the import has no ") + attribute + " attribute");
    return SplitTrimmedList(names.value(), "|");
}

// Writes the row element's attribute of each field name into the dataset's field of that name.
void FillFields(TDataSet* dataSet, const pugi::xml_node& row, const std::vector<AnsiString>& names) {
    for (const AnsiString& name : names) {
        const pugi::xml_attribute value = row.attribute(name.c_str());
        if (!value) throw EImportError("a row has no " + name + " attribute");
        TField* field = dataSet->FindField(name);
        if (!field) throw EImportError("the document has no field " + name);
        field->SetText(value.value());
    }
}

}  // namespace

void TfrmSingle::ImportDocumentsXml(const AnsiString& text) {
    if (Trim(text).empty()) return;
    TdmSingle* dm = SingleModule();
    if (!dm) return;
    IsKeepOnAdd = false;
    int saved = 0;
    try {
        pugi::xml_document document;
        LoadXmlDocument(text, document);
        const pugi::xml_node root = SelectXmlNode(document, "//dataimport").node();
        if (!root) throw EImportError("the text has no dataimport element");
        const std::vector<AnsiString> headFields = FieldNames(root, "headfields");
        const std::vector<AnsiString> bodyFields = FieldNames(root, "bodyfields");
        auto* body = dynamic_cast<TDataSet*>(dm->FindComponent("cdsBody1"));
        for (const pugi::xml_node& entry : root.children()) {
            if (entry.type() != pugi::node_element) continue;
            dm->ClearCarryOverValues();
            if (!AddRecord()) throw EImportError("a new document could not be started");
            try {
                const pugi::xml_node head = entry.child("head").child("row");
                if (!head) throw EImportError("the document has no head row");
                FillFields(dm->cdsMain, head, headFields);
                // A document without a body element has no lines, as one with an empty body.
                const pugi::xml_node lines = entry.child("body");
                for (const pugi::xml_node& line : lines.children()) {
                    if (line.type() != pugi::node_element) continue;
                    if (!body) throw EImportError("the document has no body lines to fill");
                    body->Append();
                    FillFields(body, line, bodyFields);
                    body->Post();
                }
                if (!SaveRecord()) throw EImportError("it was not saved");
            } catch (...) {
                // Nothing of the document that failed is kept.
                if (FormMode() != 0) CancelRecord(false);
                throw;
            }
            ++saved;
        }
    } catch (const std::exception& e) {
        XmlImported = true;
        if (IsSilentAbort(e)) return;
        LogAlert(AnsiString("Single-import:") + e.what());
        ShowMessageCode("E", "000032",
                        {Format(SingleText("sImportStopped", "已导入 %d 张单据；第 %d 张单据未能导入：%s"),
                                {saved, saved + 1, AnsiString(e.what())})});
        return;
    }
    XmlImported = true;
}

// --- Sign-off settings ---------------------------------------------------------------------------------

void TfrmSingle::LookupSignOffSetting(const AnsiString& programCode, const AnsiString& documentType,
                                      Variant& result) {
    result = VarArrayOf({Variant("N"), Variant(AnsiString())});
    if (!Broker()) return;
    AnsiString flows;
    Broker()->GetSysParam("SYS174", flows);
    const AnsiString types = " OR " + AnsiString(flows == "Y" ? "MC002" : "MQ002") + "='****') ";
    Variant rows;
    if (flows == "Y")
        Broker()->SimpleSql(" SELECT MC001,MC002,MC006 \r FROM $$VLSMC AS VLSMC    \r WHERE MC001=" +
                                TBrokers::SqlQuote(programCode) +
                                " AND (MC002=" + TBrokers::SqlQuote(documentType) + types,
                            "MC006", rows);
    else
        Broker()->SimpleSql(" SELECT MQ001,MQ002,MQ003 \r FROM $$ADMMQ AS ADMMQ   \r WHERE MQ001=" +
                                TBrokers::SqlQuote(programCode) +
                                " AND (MQ002=" + TBrokers::SqlQuote(documentType) + types,
                            "MQ003", rows);
    if (!VarIsArray(rows) || VarArrayElementCount(rows) == 0) return;
    const Variant row = rows[VarArrayLowBound(rows, 1)];
    result = VarArrayOf({Variant("0"), VarIsArray(row) ? row[VarArrayLowBound(row, 1)] : row});
}

void TfrmSingle::GetSignOffSettingTop(const AnsiString& programCode, const AnsiString& documentType,
                                      Variant& result) {
    result = VarArrayOf({Variant("N"), Variant(AnsiString())});
    if (!Broker()) return;
    AnsiString signOff;
    Broker()->GetSysParam("SYS060", signOff);
    if (signOff != "Y") return;
    AnsiString flows;
    Broker()->GetSysParam("SYS174", flows);
    const bool flowTable = flows == "Y";
    const AnsiString type = flowTable ? "MC002" : "MQ002";
    const AnsiString columns = flowTable ? "MC006,MC009" : "MQ003,MQ004";
    const AnsiString table = flowTable ? " FROM  $$VLSMC \r WHERE MC001=" : " FROM  $$ADMMQ  \r WHERE MQ001=";
    // The first row in the database's own dialect: "****" sorts below letters and digits, so the row of
    // the type itself comes before the general one.
    const bool topDialect = SqlType() == 0;
    const AnsiString sql = AnsiString(" SELECT ") + (topDialect ? "top  1  " : "") + columns + " \r" + table +
                           TBrokers::SqlQuote(programCode) + " AND (" + type + "=" +
                           TBrokers::SqlQuote(documentType) + " OR " + type + "='****') " + "\r" +
                           " ORDER  BY  " + type + " DESC  " + (topDialect ? "" : " LIMIT 1 ");
    try {
        Variant rows;
        Broker()->SimpleSql(sql, columns, rows);
        if (!VarIsArray(rows) || VarArrayElementCount(rows) == 0) return;
        const Variant row = rows[VarArrayLowBound(rows, 1)];
        if (!VarIsArray(row) || VarArrayElementCount(row) < 2) return;
        result = VarArrayOf({row[VarArrayLowBound(row, 1)], row[VarArrayLowBound(row, 1) + 1]});
    } catch (const std::exception& e) {
        // Without the setting the document is handled as one that is not signed off.
        if (IsSilentAbort(e)) throw;
        LogAlert(AnsiString("Single-sign-off setting:") + e.what());
    }
}
