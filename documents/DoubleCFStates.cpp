// The header/body document form's states: command states and the confirmation stamp, the mode display,
// the head and body pages and what the data module asks of the form.
#include <algorithm>

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "documents/DoubleCF.h"
#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/Brokers.h"
#include "runtime/LangCommon.h"

namespace {

constexpr Word kRightConfirm = 0x20;
constexpr Word kRightUnconfirm = 0x40;
constexpr Word kRightVoid = 0x80;

// The form's own text in the user's language.
AnsiString FormText(const char* key, const char* defaultUtf8) {
    AnsiString text;
    GetLanguageMessage(dtClient, "TfrmDouble", key, text, Utf8ToAnsi(defaultUtf8, 936));
    return text;
}

void EnableCommand(TComponent* button, TMenuItem* item, bool enabled) {
    if (auto* b = dynamic_cast<TToolButton*>(button)) b->SetEnabled(enabled);
    if (item) item->SetEnabled(enabled);
}

}  // namespace

// --- Command states ----------------------------------------------------------------------------------------

void TfrmDouble::UpdateCommandStates() {
    TfrmSingle::UpdateCommandStates();
    if (!DoubleModule()) return;
    if (IsConfirmedOrVoided()) {
        EnableCommand(btnEdit, miEdit, false);
        EnableCommand(btnDelete, miDelete, false);
    }
    ShowConfirmState();
    if (btnAttach)
        btnAttach->SetEnabled(AttachmentsEnabled && ((miLast && miLast->Enabled()) || FormMode() == 1));
    const bool exportable = miTable2Excel && miTable2Excel->Enabled();
    for (TMenuItem* item : {miBodyToExcel, miBodyToExcel2})
        if (item) item->SetEnabled(exportable);
}

void TfrmDouble::SetStamp(const AnsiString& name) {
    if (name.empty()) {
        stampName_.clear();
    } else {
        const bool english = Trim(GetUICodePage()) == "437";
        stampName_ = english ? name + "_ENG" : name;
    }
    if (!ImgConfirm) return;
    ImgConfirm->SetVisible(!stampName_.empty());
    // The stamp sits 5 pixels from the top and the right edge of the head page.
    if (TWinControl* page = ImgConfirm->Parent()) {
        ImgConfirm->SetTop(5);
        ImgConfirm->SetLeft(std::max(0, page->ClientWidth() - ImgConfirm->Width() - 5));
    }
}

void TfrmDouble::ShowConfirmState() {
    EnableCommand(btnConfirm, miConfirm, false);
    EnableCommand(btnUnConfirm, miUnConfirm, false);
    EnableCommand(btnInvalid, miInvalid, false);
    if (miInvalid) miInvalid->SetChecked(false);
    SetStamp("");
    TdmDouble* dm = DoubleModule();
    TField* field = ConfirmCodeField();
    if (!dm || !field || dm->cdsMain->IsEmpty()) return;
    const Word rights = CommandRights();
    const AnsiString code = field->IsNull() ? AnsiString("N") : Trim(field->AsString());
    if (code == "N" || code.empty()) {
        EnableCommand(btnConfirm, miConfirm, (rights & kRightConfirm) != 0);
        EnableCommand(btnInvalid, miInvalid, (rights & kRightVoid) != 0);
    } else if (code == "U") {
        SetStamp("NOGOOD");
        EnableCommand(btnConfirm, miConfirm, (rights & kRightConfirm) != 0);
        EnableCommand(btnUnConfirm, miUnConfirm, (rights & kRightUnconfirm) != 0);
    } else if (code == "Y") {
        SetStamp("CONFIRM");
        EnableCommand(btnUnConfirm, miUnConfirm, (rights & kRightUnconfirm) != 0);
    } else if (code == "V") {
        SetStamp("INVALID");
        // The void command undoes the voiding while the mark is on.
        EnableCommand(btnInvalid, miInvalid, (rights & kRightVoid) != 0);
        if (miInvalid) miInvalid->SetChecked(true);
    }
}

void TfrmDouble::ShowModeStatus(int kind) {
    TfrmSingle::ShowModeStatus(kind);
    if (gdBody1) gdBody1->SetReadOnly(kind == 1);
    if (pnlFoot) pnlFoot->SetEnabled(kind != 1);
}

// --- Pages -------------------------------------------------------------------------------------------------

void TfrmDouble::RestoreHeadHeight() {
    if (pgHead && headHeight_ > 0 && !IsBrowsePageActive()) pgHead->SetHeight(headHeight_);
}

void TfrmDouble::pgHeadChange(TObject* Sender) {
    TfrmSingle::pgHeadChange(Sender);
    const bool browse = IsBrowsePageActive();
    if (pgBody) pgBody->SetVisible(!browse);
    if (sprBody) sprBody->SetVisible(!browse);
    if (pgHead) pgHead->SetAlign(browse ? alClient : alTop);
    RestoreHeadHeight();
    ShowCounters();
}

void TfrmDouble::ShowCounters() {
    TdmDouble* dm = DoubleModule();
    if (!dm) return;
    const bool browse = IsBrowsePageActive();
    TClientDataSet* data = browse ? dm->cdsMain : dm->cdsBody1;
    SetStatusPanelText(2, ConvertUIText(browse ? FormText("sHeadRecCount", "单头笔数")
                                               : FormText("sBodyRecCount", "单身笔数")));
    const bool rows = data->Active() && !data->IsEmpty();
    SetStatusPanelText(
        3, rows ? IntToStr(data->RecNo()) + "/" + IntToStr(data->RecordCount()) : AnsiString("0/0"));
}

void TfrmDouble::FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    if (Key == VK_DOWN && Shift.Contains(ssCtrl) && !IsBrowsePageActive()) {
        Key = 0;
        EnterBody();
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

void TfrmDouble::UpdateBatchPrintStates() {
    TfrmSingle::UpdateBatchPrintStates();
    const bool browsing = FormMode() == 0 && !confirmCodeFieldName_.empty();
    const bool selected = gdHead && gdHead->SelectedRows().Count() > 0;
    const Word rights = CommandRights();
    if (miBBConfirm) miBBConfirm->SetEnabled(browsing && (rights & kRightConfirm) && selected);
    if (miBBCancelConfirm) miBBCancelConfirm->SetEnabled(browsing && (rights & kRightUnconfirm) && selected);
}

// --- IDoubleModuleOwner ------------------------------------------------------------------------------------

bool TfrmDouble::BodyGridFocused() const {
    return gdBody1 && gdBody1->Focused();
}

bool TfrmDouble::HeadPageShown() const {
    return IsBrowsePageActive();
}

void TfrmDouble::SetStatusPanelText(int panel, const AnsiString& text) {
    if (!Status || panel < 0 || panel >= Status->Panels()->Count()) return;
    Status->Panels()->Items(panel)->SetText(text);
}

void TfrmDouble::FocusBodyFirstColumn() {
    if (gdBody1 && gdBody1->Columns()->Count() > 0) gdBody1->SetSelectedIndex(0);
}
