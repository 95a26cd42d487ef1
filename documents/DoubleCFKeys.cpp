// The header/body document form's keys: moving into the body, the function keys on the body grid, F2 on
// body columns and the body's lookup combo boxes, and the lookup popup's items.
#include "controls/FDBGrid.h"
#include "documents/DoubleCF.h"
#include "platform/classes/Messages.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/StdCtrls.h"

void TfrmDouble::FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    if (Key == VK_DOWN && Shift.Contains(ssCtrl) && !IsBrowsePageActive()) {
        Key = 0;
        EnterBody();
        return;
    }
    // A read-only body grid has nothing to look up.
    if ((Key == VK_F2 || Key == VK_F3 || Key == VK_F4) && gdBody1 && gdBody1->ReadOnly() &&
        gdBody1->Focused()) {
        Key = 0;
        return;
    }
    TfrmSingle::FormKeyDown(Sender, Key, Shift);
}

void TfrmDouble::FormKeyPress(TObject* Sender, char& Key) {
    TWinControl* control = ActiveControl();
    if (Key == '\r' && control) {
        if (dynamic_cast<TCustomGrid*>(control)) {
            Key = 0;
            return;
        }
        const bool editing = FormMode() == 1 || FormMode() == 2;
        if (editing && !dynamic_cast<TCustomMemo*>(control) && !LastPageControl.empty() &&
            control->Name() == LastPageControl) {
            Key = 0;
            EnterBody();
            return;
        }
    }
    TfrmSingle::FormKeyPress(Sender, Key);
}

bool TfrmDouble::IsBodyControl(const TWinControl* control) const {
    if (!gdBody1 || !control) return false;
    for (const TControl* c = control; c; c = c->Parent())
        if (c == gdBody1) return true;
    for (int i = 0; gdBody1->DataSource() && i < gdBody1->Columns()->Count(); ++i) {
        TField* field = gdBody1->Columns()->Items(i)->Field();
        if (field && gdBody1->EmbeddedControl(field) == control) return true;
    }
    return false;
}

void TfrmDouble::HandleF2Key(Word& key, TWinControl* control) {
    TfrmSingle::HandleF2Key(key, control);
    TdmDouble* dm = DoubleModule();
    if (!dm || key == 0 || !IsBodyControl(control)) return;
    // F2 on a body column works on the current line: the body is put in edit state for it.
    const bool editing = FormMode() == 1 || FormMode() == 2;
    TClientDataSet* body = dm->cdsBody1;
    if (editing && body->Active() && !DataSetEditing(body)) {
        if (body->IsEmpty())
            body->Append();
        else
            body->Edit();
    }
    HandleBodyUDFKey(key, control);
}

void TfrmDouble::BodyCustomDlg(TObject* Sender) {
    Word key = FormMode() == 1 || FormMode() == 2 ? VK_F2 : 0;
    RunFormLookupKey(key, dynamic_cast<TWinControl*>(Sender));
}

// --- The lookup popup --------------------------------------------------------------------------------------

void TfrmDouble::SendLookupRequest(UINT message) {
    TComponent* target = popOpenKivrel ? popOpenKivrel->PopupComponent() : nullptr;
    auto* control = dynamic_cast<TWinControl*>(target);
    if (!control) return;
    SendMessage(WindowHandle(), message, 0, reinterpret_cast<LPARAM>(control));
}

void TfrmDouble::miOpenKivrelClick(TObject*) {
    SendLookupRequest(WM_LOOKUP_F2);
}

void TfrmDouble::miOpenF3WindowClick(TObject*) {
    SendLookupRequest(WM_LOOKUP_F3);
}

void TfrmDouble::miOpenF4WindowClick(TObject*) {
    SendLookupRequest(WM_LOOKUP_F4);
}
