// The customs declaration form's records: editing, the duplicate purchase-order line, the save with the
// bill-of-lading cost spread over the lines, the fee button and the body grid's entry.
#include "module/Ztrq31CF.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"

bool TfrmZtrq31::CheckRequiredFields(TDataSet* dataSet) {
    if (!TfrmDouble::CheckRequiredFields(dataSet)) return false;
    TdmZtrq31* dm = Declaration();
    // The data module shows E 000002 naming the three labels joined by "+".
    return !(dm && dataSet == dm->cdsBody1 && dm->IsBodyRowDuplicate());
}

bool TfrmZtrq31::EditRecord() {
    const bool editing = TfrmDouble::EditRecord();
    if (editing) lineRulesOn_ = true;
    return editing;
}

bool TfrmZtrq31::SaveRecord() {
    TdmZtrq31* dm = Declaration();
    if (!dm) return TfrmDouble::SaveRecord();
    TClientDataSet* head = dm->cdsMain;
    TClientDataSet* body = dm->cdsBody1;
    try {
        // A line still being entered is settled before the cost is spread: a typed line is posted (its
        // checks run), a new line nobody typed into is dropped, so the spread meets every line once.
        if (DataSetEditing(body)) body->CheckBrowseMode();
        dm->AllocateBillOfLadingCost();
    } catch (...) {
        SaveFailed = true;
        // The spread posts the header first; the clerk goes on correcting it in edit state.
        if (head->Active() && head->State() == dsBrowse && !head->IsEmpty() && FormMode() != 0) head->Edit();
        throw;
    }
    return TfrmDouble::SaveRecord();
}

// --- The fee button ----------------------------------------------------------------------------------------

void TfrmZtrq31::UpdateCommandStates() {
    if (btnHand) btnHand->SetEnabled(true);
    TfrmDouble::UpdateCommandStates();
    if (!btnHand) return;
    if (FormMode() == 1 || FormMode() == 2) {
        btnHand->SetEnabled(true);
    } else {
        // While browsing, fees are kept for confirmed declarations only.
        btnHand->SetEnabled(btnHand->Enabled() && IsConfirmed());
    }
    // What the component-enable list refuses stays refused.
    ApplyComponentEnableList(true);
}

void TfrmZtrq31::btnHandClick(TObject*) {
    TdmZtrq31* dm = Declaration();
    if (!dm) return;
    if constexpr (Edition::Is90) {
        if (IsConfirmed()) {
            // A confirmed declaration's fees change only in an open period: dated not before SYS011 and
            // after SYS013 (the texts compare as stored, "YYYYMMDD" against "YYYYMM" and "YYYYMMDD").
            TField* date = dm->cdsMain->FieldByName("TG003");
            const AnsiString text = date->AsString();
            TBrokers* broker = Broker();
            const AnsiString opened = broker ? broker->SysParam("SYS011") : AnsiString();
            const AnsiString closed = broker ? broker->SysParam("SYS013") : AnsiString();
            if (text < opened || !(text > closed)) {
                ShowMessageCode("E", "100071", {date->DisplayLabel()});
                Abort();
            }
        }
    }
    if (FeeForm) FeeForm->ShowModal();
}

// --- The body grid ---------------------------------------------------------------------------------------

void TfrmZtrq31::gdBody1Enter(TObject* Sender) {
    TfrmDouble::gdBody1Enter(Sender);
    TdmZtrq31* dm = Declaration();
    if (!dm) return;
    // Entering an empty body gave it a first line; while nobody has typed into it, the body still has no
    // line of its own and the shipping instruction's lines take its place.
    TClientDataSet* body = dm->cdsBody1;
    const bool untouchedFirstLine = body->Active() && body->State() == dsInsert && !body->Modified() &&
                                    body->RecordCount() == 0 &&
                                    !Trim(dm->cdsMain->FieldByName("TG028")->AsString()).empty();
    if (untouchedFirstLine) body->Cancel();
    dm->ImportShippingInstructionLines();
    // When the instruction gave no line, the clerk keeps the line to type into.
    if (untouchedFirstLine && body->IsEmpty()) body->Append();
}

namespace {

// Whether the field's name is one of the names.
bool NamedIn(const TField* field, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (field && SameText(field->FieldName(), name)) return true;
    return false;
}

}  // namespace

void TfrmZtrq31::FilterCopyHeadFields(TField* field, Variant& value) {
    TfrmDouble::FilterCopyHeadFields(field, value);
    // Neither the source's confirmer and print count, nor what its fee lines gave it (the fee totals, the
    // cost and the total of the lines' shares): the copy has no fee line of its own.
    if (NamedIn(field, {"TG042", "TG039", "TG030", "TG031", "TG032", "TG033"})) value = Variant();
}

void TfrmZtrq31::FilterCopyBodyFields(TField* field, Variant& value) {
    TfrmDouble::FilterCopyBodyFields(field, value);
    // The lines' shares of the source's fee costs.
    if (NamedIn(field, {"TI022", "TI023"})) value = Variant();
}
