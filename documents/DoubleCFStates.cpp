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
#include "runtime/EditionTraits.h"
#include "runtime/LangCommon.h"
#include "runtime/LibVCLs.h"

namespace {

// These are bits of CommandRights. They gate the confirm, unconfirm and void commands, both here
// and in the batch commands.
constexpr Word kRightConfirm = 0x20;
constexpr Word kRightUnconfirm = 0x40;
constexpr Word kRightVoid = 0x80;

// Either argument may be null, or the button may not be a TToolButton; in that case only the other
// one is set.
void EnableCommand(TComponent* button, TMenuItem* item, bool enabled) {
    if (auto* b = dynamic_cast<TToolButton*>(button)) b->SetEnabled(enabled);
    if (item) item->SetEnabled(enabled);
}

}  // namespace

// --- Command states ----------------------------------------------------------------------------------------

void TfrmDouble::UpdateCommandStates() {
    // The base states are set first; the steps below only narrow or add to them.
    TfrmSingle::UpdateCommandStates();
    if (!DoubleModule()) return;
    // A confirmed or voided document can be neither edited nor deleted.
    if (IsConfirmedOrVoided()) {
        EnableCommand(btnEdit, miEdit, false);
        EnableCommand(btnDelete, miDelete, false);
    }
    if (mnuCopy) mnuCopy->SetEnabled(btnFirst && btnFirst->Enabled());
    ShowConfirmState();
    if (btnAttach) {
        // Attach needs attachments enabled, and either miLast enabled or form mode 1.
        btnAttach->SetEnabled(AttachmentsEnabled && ((miLast && miLast->Enabled()) || FormMode() == 1));
        RefreshAttachmentImage();
    }
    if constexpr (Edition::Is90) {
        const bool exportable = miTable2Excel && miTable2Excel->Enabled();
        for (TMenuItem* item : {miBodyToExcel, miBodyToExcel2})
            if (item) item->SetEnabled(exportable);
    }
    ApplySignOffStatus();
    // What the component-enable list refuses stays refused, whatever was enabled above.
    ApplyComponentEnableList(true);
}

void TfrmDouble::ShowConfirmState() {
    // Every confirm-related command is disabled and the stamp is cleared first, so each early
    // return below leaves them off.
    for (auto [button, item] : {std::pair<TComponent*, TMenuItem*>{btnConfirm, miConfirm},
                                {btnUnConfirm, miUnConfirm},
                                {btnInvalid, miInvalid},
                                {nullptr, mConfirmErp},
                                {nullptr, mUpdateConfirm}})
        EnableCommand(button, item, false);
    if (miInvalid) miInvalid->SetChecked(false);
    SetStamp("");
    TdmDouble* dm = DoubleModule();
    TField* field = ConfirmCodeField();
    if (!dm || !field || !dm->cdsMain->Active() || dm->cdsMain->IsEmpty()) return;
    const Word rights = CommandRights();
    const bool mayConfirm = (rights & kRightConfirm) != 0;
    const bool mayUnconfirm = (rights & kRightUnconfirm) != 0;
    const bool mayVoid = (rights & kRightVoid) != 0;
    // A null confirm code counts as "N", the same as an empty one.
    const AnsiString code = field->IsNull() ? AnsiString("N") : Trim(field->AsString());
    // The sign-off status field is optional. Without it, the status is empty and the "N" branch
    // leaves both commands that depend on the status disabled.
    TField* statusField =
        signOffStatusFieldName_.empty() ? nullptr : dm->cdsMain->FindField(signOffStatusFieldName_);
    const AnsiString status = statusField ? Trim(statusField->AsString()) : AnsiString();
    // The caption depends on whether the code is "Y"; it changes only when the status field
    // exists.
    if (statusField && mConfirmErp)
        mConfirmErp->SetCaption(ToUIText(code == "Y" ? Utf8ToAnsi("取消审核'未处理'单据", 936)
                                                     : Utf8ToAnsi("审核'已核准'单据", 936)));
    // For "N" or empty, confirm and void follow the rights. At status "3", mConfirmErp also needs
    // the confirm right, while mUpdateConfirm needs only the status.
    if (code == "N" || code.empty()) {
        EnableCommand(btnConfirm, miConfirm, mayConfirm);
        EnableCommand(btnInvalid, miInvalid, mayVoid);
        if (statusField) {
            EnableCommand(nullptr, mConfirmErp, status == "3" && mayConfirm);
            EnableCommand(nullptr, mUpdateConfirm, status == "3");
        }
    } else if (code == "U") {
        SetStamp("NOGOOD");
        EnableCommand(btnConfirm, miConfirm, mayConfirm);
        EnableCommand(btnUnConfirm, miUnConfirm, mayUnconfirm);
        // This must come after the confirm line above, because it copies the state that line just
        // set from the rights.
        EnableCommand(nullptr, mConfirmErp, btnConfirm && btnConfirm->Enabled());
    } else if (code == "Y") {
        SetStamp("CONFIRM");
        EnableCommand(btnUnConfirm, miUnConfirm, mayUnconfirm);
        // For "Y", mConfirmErp is enabled only at status "0", which is never true without the
        // status field.
        EnableCommand(nullptr, mConfirmErp, status == "0");
    } else if (code == "V") {
        SetStamp("INVALID");
        // The void command undoes the voiding while the mark is on.
        EnableCommand(btnInvalid, miInvalid, mayVoid);
        if (miInvalid) miInvalid->SetChecked(true);
    }
    // This runs again here because ShowConfirmState can also be called on its own.
    ApplyComponentEnableList(true);
}

void TfrmDouble::ShowModeStatus(int kind) {
    TfrmSingle::ShowModeStatus(kind);
    // Kind 1 makes the body grid read-only and disables the foot panel; every other kind undoes
    // both.
    if (gdBody1) gdBody1->SetReadOnly(kind == 1);
    if (pnlFoot) pnlFoot->SetEnabled(kind != 1);
}

// --- Pages -------------------------------------------------------------------------------------------------

void TfrmDouble::RestoreHeadHeight() {
    // The height is restored only when one has been stored and the browse page is not showing,
    // since on that page the head fills the form.
    if (pgHead && headHeight_ > 0 && !IsBrowsePageActive()) pgHead->SetHeight(headHeight_);
}

void TfrmDouble::pgHeadChange(TObject* Sender) {
    TfrmSingle::pgHeadChange(Sender);
    const bool browse = IsBrowsePageActive();
    // On the browse page the head fills the form and the body pages and their splitter are hidden.
    if (browse) {
        if (pgBody) pgBody->SetVisible(false);
        if (sprBody) sprBody->SetVisible(false);
        if (pgHead) pgHead->SetAlign(alClient);
    } else {
        if (pgHead) pgHead->SetAlign(alTop);
        RestoreHeadHeight();
        // The splitter comes back below the head pages, not above them.
        if (sprBody && pgHead) sprBody->SetTop(pgHead->Top() + pgHead->Height());
        if (sprBody) sprBody->SetVisible(true);
        if (pgBody) pgBody->SetVisible(true);
    }
    // The counters follow the page switch, because the page decides which dataset is counted.
    ShowCounters();
}

void TfrmDouble::ShowCounters() {
    TdmDouble* dm = DoubleModule();
    if (!dm) return;
    const bool browse = IsBrowsePageActive();
    // The browse page counts head records; any other page counts body lines.
    TClientDataSet* data = browse ? dm->cdsMain : dm->cdsBody1;
    SetStatusPanelText(2, ConvertUIText(browse ? FormText("sHeadRecCount", "单头笔数")
                                               : FormText("sBodyRecCount", "单身笔数")));
    SetStatusPanelText(3, RecordCounterText(data));
}

void TfrmDouble::UpdateBatchPrintStates() {
    TfrmSingle::UpdateBatchPrintStates();
    // Batch confirm and unconfirm need form mode 0 and a confirm field, besides the rights.
    const bool browsing = FormMode() == 0 && ConfirmCodeField() != nullptr;
    const Word rights = CommandRights();
    const bool confirm = browsing && (rights & kRightConfirm);
    const bool unconfirm = browsing && (rights & kRightUnconfirm);
    const bool print = miBBPrint && miBBPrint->Enabled();
    // Selecting rows serves any of the three batch commands.
    const bool select = FormMode() == 0 && (print || confirm || unconfirm);
    if (miBBSelectAll) miBBSelectAll->SetEnabled(select);
    if (miBBUnSelectAll) miBBUnSelectAll->SetEnabled(select);
    // The select column is set only when its visibility actually changes.
    if (TdmSingle* dm = SingleModule(); dm && dm->SelectColumnVisible() != select)
        dm->SetSelectColumnVisible(select);
    // Every batch command also needs at least one selected head row.
    const bool selected = gdHead && gdHead->SelectedRows().Count() > 0;
    if (miBBPrint) miBBPrint->SetEnabled(print && selected);
    if (miBBConfirm) miBBConfirm->SetEnabled(confirm && selected);
    if (miBBCancelConfirm) miBBCancelConfirm->SetEnabled(unconfirm && selected);
}

// --- IDoubleModuleOwner ------------------------------------------------------------------------------------

bool TfrmDouble::BodyGridFocused() const {
    return gdBody1 && gdBody1->Focused();
}

bool TfrmDouble::HeadPageShown() const {
    return IsBrowsePageActive();
}

void TfrmDouble::SetStatusPanelText(int panel, const AnsiString& text) {
    SetStatusText(panel, text);
}

void TfrmDouble::ShowRecordPosition() {
    // The record position is shown through the same counters.
    ShowCounters();
}

void TfrmDouble::FocusBodyFirstColumn() {
    // The first column is selected only when the grid has columns.
    if (gdBody1 && gdBody1->Columns()->Count() > 0) gdBody1->SetSelectedIndex(0);
}
