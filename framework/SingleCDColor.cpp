// TdmSingle's colour record and the cell texts the spreadsheet export writes.
#include <vector>

#include "framework/SingleCD.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "runtime/DLLForm.h"
#include "runtime/LibStrs.h"

namespace {

// The key values of the current record of the dataset: one value for one key field, else an array.
Variant CurrentKeyValues(TDataSet* dataSet, const AnsiString& keyFields) {
    // Key names are split at commas and trimmed, so "Id, Line" reads two fields in that order; a
    // name the dataset lacks raises EDatabaseError.
    std::vector<Variant> values;
    const int count = CountTokens(keyFields, ",");
    for (int i = 1; i <= count; ++i) {
        TField* field = dataSet->FindField(Trim(GetTokenN(keyFields, ",", i)));
        if (!field) throw EDatabaseError("Key field " + Trim(GetTokenN(keyFields, ",", i)) + " not found");
        values.push_back(field->Value());
    }
    // A single key yields the bare value rather than a one-element array, the form Locate takes
    // for one field.
    if (values.size() == 1) return values.front();
    Variant array = VarArrayCreate({0, static_cast<int>(values.size()) - 1});
    for (std::size_t i = 0; i < values.size(); ++i)
        array[static_cast<int>(i)] = values[i];
    return array;
}

}  // namespace

void TdmSingle::SyncColorRecord() {
    ISingleModuleOwner* owner = SingleOwner();
    if (!owner || !owner->UsesColorRules() || !cdsMainColor || !cdsMain) return;
    try {
        // If the colour dataset holds fewer rows than cdsMain, one more packet is fetched per call
        // so it can catch up.
        if (cdsMainColor->Active() && cdsMainColor->RecordCount() < cdsMain->RecordCount())
            cdsMainColor->GetNextPacket();
        // Resetting before the lookup means a missing colour row does not keep the previous
        // record's colours.
        owner->ResetColorComponents();
        if (!cdsMainColor->Active() || !cdsMain->Active() || cdsMain->IsEmpty() || KeyFields().empty())
            return;
        // Key values from the owner win; an empty variant falls back to cdsMain's current record.
        Variant values = owner->HeadKeyValues();
        if (VarIsEmpty(values)) values = CurrentKeyValues(cdsMain, KeyFields());
        // Locate takes ';'-separated field names, so "Id,Line" becomes "Id;Line".
        if (cdsMainColor->Locate(StringReplace(KeyFields(), ",", ";", rfReplaceAll), values))
            owner->ApplyColorRecord(cdsMainColor);
    } catch (const std::exception& e) {
        // Colours are an extra: a colour row that cannot be found or read leaves the form's own colours.
        if (IsSilentAbort(e)) throw;
    }
}

void TdmSingle::cdsMainAfterScroll(TDataSet* DataSet) {
    auto* form = dynamic_cast<TDLLForm*>(Owner());
    // Colours follow the row unless the owner is a TDLLForm with parameter text; the base handler
    // runs afterwards either way.
    if (!form || form->ParamText().empty()) SyncColorRecord();
    TdmBase::cdsMainAfterScroll(DataSet);
}

void TdmSingle::CustomEditDisplayText(TDataSet* dataSet, AnsiString& text, const AnsiString& displayText,
                                      const AnsiString& fieldName) const {
    text = displayText;
    if (!dataSet || !Owner()) return;
    const TStringList* types = ControlTypeList(dataSet);
    for (int i = 0; i < types->Count(); ++i) {
        const AnsiString& line = (*types)[i];
        // Lines read as "field;type;component"; the first line naming this field decides, and any
        // type but CustomEdit keeps the displayed text.
        if (!SameText(Trim(GetTokenN(line, ";", 1)), fieldName)) continue;
        if (!SameText(Trim(GetTokenN(line, ";", 2)), "CustomEdit")) return;
        TComponent* control = Owner()->FindComponent(Trim(GetTokenN(line, ";", 3)));
        // Only the grid suite's combo box itself: its items are "text<TAB>value" pairs.
        if (!control || !control->ClassNameIs("TwwDBComboBox")) return;
        TStrings* items = static_cast<TwwDBComboBox*>(control)->Items();
        for (int k = 0; k < items->Count(); ++k) {
            const AnsiString& item = (*items)[k];
            // The first item containing the display text anywhere is used: with items "Open\t1"
            // and "Closed\t2" and display text "2", the text becomes "Closed"; no match leaves the
            // display text.
            if (item.find(displayText) == AnsiString::npos) continue;
            const std::size_t tab = item.find('\t');
            text = tab == AnsiString::npos ? item : item.substr(0, tab);
            return;
        }
        return;
    }
}
