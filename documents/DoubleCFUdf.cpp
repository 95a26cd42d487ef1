// The header/body document form's user-defined body columns (UDF01 to UDF100 of the body): their labels,
// the hidden editors the grid shows in their cells, F2 on them, and the recomputation of their values
// when the head fields they depend on change.
#include "controls/FDBGrid.h"
#include "controls/QvrEdit.h"
#include "documents/DoubleCF.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/DBCombos.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Keyboard.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibStrs.h"
#include "runtime/MT_Doc.h"
#include "runtime/MessageBox.h"
#include "tools/libUDF.h"

namespace {

// The body columns UDF01 to UDF100 are probed, and only the ones the body dataset has are kept.
constexpr int kMaxUDF = 100;
const char* const kBodyGrid = "gdBody1";

// A customisation value; two NUL characters stand for an empty one.
AnsiString DocValue(TMT_Doc* doc, const AnsiString& field, const char* property) {
    // The property is read for the gdBody1 column of that field. Without a customisation document,
    // it is empty.
    const AnsiString value = doc ? doc->GetFieldProperty(kBodyGrid, field, property) : AnsiString();
    return value == AnsiString(2, '\0') ? AnsiString() : value;
}

AnsiString EditorName(const AnsiString& fieldName) {
    // For example, "UDF03" gives "G_UDFUDF03cbo". HandleBodyUDFKey recognises these editors by the
    // "G_UDF" prefix.
    return "G_UDF" + fieldName + "cbo";
}

Variant FirstElement(const Variant& array) {
    // Returns the first element of the first dimension, or an unassigned Variant when the value is
    // not an array or the array is empty.
    return VarIsArray(array) && VarArrayHighBound(array, 1) >= VarArrayLowBound(array, 1)
               ? array[VarArrayLowBound(array, 1)]
               : Variant();
}

}  // namespace

// --- Labels ------------------------------------------------------------------------------------------------

void TfrmDouble::SetupUDFControls() {
    TfrmSingle::SetupUDFControls();
    // The list is rebuilt on every call, and it stays empty while the body dataset is closed.
    bodyUDFColumns_.clear();
    TdmDouble* dm = DoubleModule();
    if (!dm || !dm->cdsBody1->Active() || !Broker()) return;
    for (int n = 1; n <= kMaxUDF; ++n) {
        // "%.2d" pads to two digits: 7 gives "UDF07", and 100 gives "UDF100".
        const AnsiString name = Format("UDF%.2d", {n});
        TField* field = dm->cdsBody1->FindField(name);
        if (!field) continue;
        Variant row;
        AnsiString label;
        // The label comes from the ADMMD lookup by body table and column name; the first element
        // of the row is used.
        if (Broker()->CheckValue("ADMMD", "02", row, VarArrayOf({Variant(BodyTable()), Variant(name)})))
            label = Trim(VarToStr(FirstElement(row)));
        // Without a label, the column is numbered by its place among the columns found so far: the
        // third one found gets 3.
        if (label.empty())
            label = Format(FormText("sUdfFieldDisplay", "自定义项%d"),
                           {static_cast<int>(bodyUDFColumns_.size()) + 1});
        else
            label = ToUIText(label);
        field->SetDisplayLabel(label);
        // The field is hidden here, and CreateBodyUDFEditors skips hidden fields, so editors are
        // made only for fields shown after this.
        field->SetVisible(false);
        bodyUDFColumns_.push_back({name, label});
    }
}

// --- Editors -----------------------------------------------------------------------------------------------

void TfrmDouble::CreateBodyUDFEditors() {
    TdmDouble* dm = DoubleModule();
    if (!dm || !gdBody1 || !dm->cdsBody1->Active()) return;
    TMT_Doc* doc = GetCustomizationDoc();
    TStringList* types = ControlTypeList(dm->cdsBody1);
    for (const TBodyUDFColumn& column : bodyUDFColumns_) {
        TField* field = dm->cdsBody1->FindField(column.FieldName);
        const AnsiString name = EditorName(column.FieldName);
        // Missing fields, hidden fields and editors that already exist are skipped, so a second
        // call adds only the new ones.
        if (!field || !field->Visible() || FindComponent(name)) continue;
        TWinControl* editor = nullptr;
        // A combo is used only in edition 9.0, when ControlType is "Combo" in any case. Every
        // other column gets the F2 lookup editor.
        if (Edition::Is90 && SameText(Trim(DocValue(doc, column.FieldName, "ControlType")), "Combo")) {
            // A drop-down list of the customisation's items, one a line.
            auto* combo = new TQvDBComboBox(this);
            combo->SetName(name);
            combo->SetDataSource(dm->dsBody1);
            combo->SetDataField(column.FieldName);
            combo->Items()->SetText(DocValue(doc, column.FieldName, "Items"));
            editor = combo;
        } else {
            auto* lookup = new TDBComboDlg(this);
            lookup->SetName(name);
            lookup->SetDataSource(dm->dsBody1);
            lookup->SetDataField(column.FieldName);
            lookup->OnCustomDlg = TNotifyEvent(this, &TfrmDouble::BodyCustomDlg);
            const AnsiString source = Trim(DocValue(doc, column.FieldName, "DataSource"));
            // A data source other than "Custom" puts the column label into the query hint. No data
            // source, or "Custom", gives the common-phrase hint.
            const AnsiString query = !source.empty() && !SameText(source, "Custom")
                                         ? Format(FormText("sF2Query", "%s查询"), {column.Label})
                                         : FormText("sHINT_PHRASE", "常用语查询");
            lookup->SetHint("[F2]" + query);
            lookup->SetShowHint(true);
            editor = lookup;
        }
        // The editor starts hidden inside the grid.
        editor->SetVisible(false);
        editor->SetParent(gdBody1);
        // The grid shows the editor in the column's cells.
        for (int i = types->Count() - 1; i >= 0; --i)
            if (SameText(GetTokenN(types->Strings(i), ";", 1), column.FieldName)) types->Delete(i);
        types->Add(column.FieldName + ";CustomEdit;" + name);
    }
}

// --- F2 ----------------------------------------------------------------------------------------------------

bool TfrmDouble::HandleBodyUDFKey(Word& key, TWinControl* control) {
    TdmDouble* dm = DoubleModule();
    // A return of false means the key was not handled here.
    if (!dm || !gdBody1 || !Broker() || key == 0) return false;
    TField* field = gdBody1->SelectedField();
    // If the key comes from an editor named with the "G_UDF" prefix, its data field replaces the
    // grid's selected field.
    if (auto* edit = dynamic_cast<TDBEdit*>(control); edit && edit->Name().rfind("G_UDF", 0) == 0)
        field = dm->cdsBody1->FindField(edit->DataField());
    if (!field || field->DataSet() != dm->cdsBody1) return false;
    bool udf = false;
    // Only columns listed by SetupUDFControls count, compared without regard to case.
    for (const TBodyUDFColumn& column : bodyUDFColumns_)
        udf = udf || SameText(column.FieldName, field->FieldName());
    // The lookup runs only while the body dataset is being edited.
    if (!udf || !DataSetEditing(dm->cdsBody1)) return false;

    TMT_Doc* doc = GetCustomizationDoc();
    const AnsiString name = field->FieldName();
    const auto value = [&](const char* property) { return DocValue(doc, name, property); };
    const TUDFLookup lookup{value("DataSource"), value("RefFileID"),  value("F2Field"),
                            value("F2FieldID"),  value("RefFieldID"), value("RefCondID")};
    // A condition's field of the line, else of the head.
    RunUDFLookup(field, lookup, [dm](const AnsiString& condName) {
        TField* condition = dm->cdsBody1->FindField(condName);
        return condition ? condition : dm->cdsMain->FindField(condName);
    });
    // Returning true tells the caller that the key was handled.
    return true;
}

// --- Values from the head ----------------------------------------------------------------------------------

void TfrmDouble::LoadBodyUDFDefinitions() {
    // Both are cleared first, so a return without a broker or data module leaves no definitions
    // and no sources.
    bodyUDFs_.reset();
    bodyUDFSources_.clear();
    TdmDouble* dm = DoubleModule();
    if (!Broker() || !dm) return;
    bodyUDFs_ = dm->LoadUDFDefinitions(Broker()->ProgramCode(), "Z01D", "Y", nullptr);
    const AnsiString headPrefix = UpperCase(HeadTable()) + ".";
    for (int i = 0; i < bodyUDFs_->Count(); ++i) {
        TUDFRelatedFields* related = bodyUDFs_->GetItem(i)->RelatedFields();
        for (int j = 0; j < related->Count(); ++j) {
            // A source in the head: a change there asks to recompute the lines.
            const AnsiString& token = related->GetItem(j)->RelatedName;
            // The prefix check ignores case, and the name keeps its own case after the prefix:
            // with head table "h", the token "h.F1" gives "F1".
            if (UpperCase(token).rfind(headPrefix, 0) == 0)
                bodyUDFSources_.emplace_back(token.substr(headPrefix.size()), AnsiString());
        }
    }
}

void TfrmDouble::SnapshotBodyUDFSources() {
    TdmDouble* dm = DoubleModule();
    for (auto& [name, text] : bodyUDFSources_) {
        // The text is empty when the head dataset is closed or lacks the field.
        TField* field = dm && dm->cdsMain->Active() ? dm->cdsMain->FindField(name) : nullptr;
        text = field ? field->AsString() : AnsiString();
    }
}

void TfrmDouble::AssignUDFValues(TDataSet* dataSet, const AnsiString& setName) {
    TdmDouble* dm = DoubleModule();
    if (dm && dataSet == dm->cdsBody1) {
        // Body values are assigned by the data module with "Y"; any other dataset goes to the base
        // form.
        dm->AssignUDFValues(dataSet, setName, "Y");
        return;
    }
    TfrmSingle::AssignUDFValues(dataSet, setName);
}

void TfrmDouble::RefreshBodyUDFValues() {
    TdmDouble* dm = DoubleModule();
    // Nothing happens while saving_, without sources, or when the body has no lines.
    if (!dm || saving_ || bodyUDFSources_.empty() || !dm->cdsBody1->Active() || dm->cdsBody1->IsEmpty())
        return;
    bool changed = false;
    for (const auto& [name, text] : bodyUDFSources_) {
        TField* field = dm->cdsMain->FindField(name);
        // Each value is compared with the last snapshot. A field the head dataset lacks never
        // counts as a change.
        changed = changed || (field && field->AsString() != text);
    }
    if (!changed) return;
    // The snapshot is taken before the question, so a refusal is not asked again until a value
    // changes again.
    SnapshotBodyUDFSources();
    const int answer = ShowMessageCode("W", "200399");
    // Only a Yes or OK answer recomputes every body line with set "Z01D".
    if (answer != MsgBoxResult::Yes && answer != MsgBoxResult::OK) return;
    EditEveryBodyLine([this, dm] { AssignUDFValues(dm->cdsBody1, "Z01D"); });
}

void TfrmDouble::ApplyBodyDefaults(TDataSet* body) {
    TdmDouble* dm = DoubleModule();
    if (!gdBody1 || !dm || body != dm->cdsBody1) return;
    // The grid's combo defaults apply only to cdsBody1, and only when a customisation document
    // exists.
    if (TMT_Doc* doc = GetCustomizationDoc()) doc->ApplyGridComboDefaults(gdBody1);
}
