// TdmSingle::AssignUDFValues: the values of user-defined fields that the application server computes.
//
// The set is read for the program code and set name (flag "Y" the definitions with source fields, "N"
// those without, anything else all of them); for each definition the texts of its source fields (empty
// for a source the dataset does not have) go to the server function "QueryUDFData" as [query name, "",
// database, "N", texts], and the first column of the first row answered becomes the target field's edit
// text. The first failure of a run shows E 000032 with the target field's label; later ones stay quiet,
// as one message already tells the user that the set does not fit the document.
#include <vector>

#include "framework/SingleCD.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"
#include "runtime/Brokers.h"
#include "runtime/LangCommon.h"
#include "runtime/LibStrs.h"
#include "tools/libUDF.h"

namespace {

AnsiString Chs(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

// The SQL condition of a flag.
AnsiString FlagCondition(const AnsiString& flag) {
    if (flag == "Y") return " TL012 <> '' ";
    if (flag == "N") return " TL012 = '' ";
    return " 1=1 ";
}

// The field a source reference ("TABLE.FIELD", possibly with its ";") names: a field of the head table
// comes from the head dataset, whichever dataset the values are for (a body line's values may depend on
// its document's head); a field of the body table from the body dataset itself. nullptr otherwise.
TField* FieldOfReference(TDataSet* head, TDataSet* dataSet, const AnsiString& mainTable,
                         const AnsiString& bodyTable, const AnsiString& reference) {
    const std::size_t dot = reference.find('.');
    if (dot == AnsiString::npos) return nullptr;
    const AnsiString table = reference.substr(0, dot);
    TDataSet* source = nullptr;
    if (table == mainTable)
        source = head ? head : dataSet;
    else if (dataSet != head && !bodyTable.empty() && table == bodyTable)
        source = dataSet;
    if (!source) return nullptr;
    AnsiString name = Trim(reference.substr(dot + 1));
    if (!name.empty() && name.back() == ';') name.pop_back();
    return name.empty() ? nullptr : source->FindField(name);
}

Variant Element(const Variant& array, int index) {
    return array[VarArrayLowBound(array, 1) + index];
}

}  // namespace

std::unique_ptr<TUDFFields> TdmSingle::LoadUDFDefinitions(const AnsiString& programCode,
                                                          const AnsiString& setName, const AnsiString& flag,
                                                          const TUDFBinder& bind) {
    auto set = std::make_unique<TUDFFields>();
    TBrokers* broker = Broker();
    if (!broker) return set;
    Variant rows;
    broker->SimpleSql(
        " SELECT TL006,TL013,TL012 FROM $$ADMTK ADMTK  LEFT JOIN $$ADMTL ADMTL ON TK001 = TL001 "
        "AND TL010 = 'Y'  WHERE " +
            FlagCondition(flag) + " AND TK003 = 'Y' AND TL005 = " + QuotedStr(setName) +
            " AND TL003 = " + QuotedStr(programCode) + " ORDER BY TL011 ",
        "TL006,TL013,TL012", rows);
    if (!VarIsArray(rows)) return set;
    for (int r = VarArrayLowBound(rows, 1); r <= VarArrayHighBound(rows, 1); ++r) {
        const Variant& row = rows[r];
        TUDFField* item = set->Add();
        item->FieldName = Trim(VarToStr(Element(row, 0)));
        item->QueryName = Trim(VarToStr(Element(row, 1)));
        AnsiString references = VarToStr(Element(row, 2));
        while (!references.empty()) {
            AnsiString token;
            CutToken(references, ";", token);
            if (Trim(token).empty()) continue;
            TUDFRelatedField* related = item->RelatedFields()->Add();
            related->RelatedName = Trim(token);
            related->Field = bind ? bind(related->RelatedName) : nullptr;
        }
    }
    return set;
}

void TdmSingle::AssignUDFValues(TDataSet* dataSet, const AnsiString& setName, const AnsiString& flag) {
    TBrokers* broker = Broker();
    if (!dataSet || !broker) return;
    const std::unique_ptr<TUDFFields> definitions =
        LoadUDFDefinitions(broker->ProgramCode(), setName, flag, [&](const AnsiString& reference) {
            return FieldOfReference(cdsMain, dataSet, MainTable(), SessionValue("D11_TABLE"), reference);
        });
    const TUDFFields& set = *definitions;

    bool reported = false;
    for (int i = 0; i < set.Count(); ++i) {
        const TUDFField* item = set.GetItem(i);
        TField* target = dataSet->FindField(item->FieldName);
        try {
            std::vector<Variant> texts;
            for (int j = 0; j < item->RelatedFields()->Count(); ++j) {
                const TField* source = item->RelatedFields()->GetItem(j)->Field;
                texts.push_back(Variant(source ? source->AsString() : AnsiString()));
            }
            Variant answer;
            broker->GetCounter("QueryUDFData",
                               VarArrayOf({Variant(item->QueryName), Variant(AnsiString()),
                                           Variant(broker->DatabaseName()), Variant("N"), VarArrayOf(texts)}),
                               answer);
            if (!VarIsArray(answer) || !target) continue;
            const Variant first = Element(answer, 0);
            if (VarIsArray(first)) target->SetText(VarToStr(Element(first, 0)));
        } catch (const std::exception& e) {
            if (IsSilentAbort(e)) throw;
            if (reported) continue;
            reported = true;
            AnsiString text;
            GetLanguageMessage(dtClient, "TfrmSingle", "sUDFError", text,
                               Chs("自定义栏位(%s)赋值错误，可能是类型不匹配！！"));
            broker->ShowMessageByCode("E", "000032",
                                      {Format(text, {target ? target->DisplayLabel() : item->FieldName})});
        }
    }
}
