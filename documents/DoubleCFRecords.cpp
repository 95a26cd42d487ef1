// The header/body document form's record commands: add, edit, delete, cancel and the save of head and
// body as one change packet, with the body grid's line commands.
#include "controls/FDBGrid.h"
#include "documents/DoubleCF.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/Keyboard.h"
#include "runtime/AlertLog.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibStrs.h"
#include "runtime/MessageBox.h"

namespace {

constexpr Word kRightConfirm = 0x20;

const char* const kNoBodyRecUtf8 = "单身没有资料";

}  // namespace

// True only for an open dataset in edit or insert state; a null pointer gives false, so callers
// can pass any dataset without checking it first.
bool TfrmDouble::DataSetEditing(const TDataSet* dataSet) {
    return dataSet && dataSet->Active() && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

// Puts the head back into edit after a save fails or is refused, so the clerk can correct it and
// try again; it does nothing when the head is closed, empty or already editing.
void TfrmDouble::ReeditHead() {
    TdmDouble* dm = DoubleModule();
    if (dm && dm->cdsMain->Active() && dm->cdsMain->State() == dsBrowse && !dm->cdsMain->IsEmpty())
        dm->cdsMain->Edit();
}

// Body lines can change only in modes 1 and 2 (SaveRecord treats mode 2 as an insert), and only
// while the grid is not read-only.
bool TfrmDouble::BodyEditable() const {
    return gdBody1 && !gdBody1->ReadOnly() && (FormMode() == 1 || FormMode() == 2);
}

// AddRecord, OpenForAdd and EditRecord all finish here once the head is in edit: the grid opens
// for input and the command states are refreshed.
void TfrmDouble::AfterEnterEditing() {
    TdmDouble* dm = DoubleModule();
    SnapshotBodyUDFSources();
    SetStamp("");
    if (gdBody1) gdBody1->SetReadOnly(false);
    UpdateCommandStates();
    RestoreHeadHeight();
    // The body index is restored only when neither an index field list nor an index name is set,
    // so an ordering already in place is kept.
    if (dm->cdsBody1->IndexFieldNames().empty() && dm->cdsBody1->IndexName().empty()) dm->RestoreBodyIndex();
    // Editing does not go on without the body copy; CheckRequiredFields checks that copy's lines
    // against the body keys.
    if (!dm->CloneBodyCursor()) throw Exception("Copy Body Clone Error!!");
}

// --- Add, edit, delete, cancel -----------------------------------------------------------------------------

bool TfrmDouble::AddRecord() {
    TdmDouble* dm = DoubleModule();
    if (!dm) return false;
    // The body-side setup runs only when the single-table add succeeded.
    const bool added = AddRecordEx(false);
    if (added) AfterEnterEditing();
    return added;
}

void TfrmDouble::OpenForAdd(const Variant& values) {
    TfrmSingle::OpenForAdd(values);
    // The single-table form added the record: the body side of the add follows.
    if (DoubleModule() && FormMode() == 2) AfterEnterEditing();
}

bool TfrmDouble::EditRecord() {
    TdmDouble* dm = DoubleModule();
    if (!dm) return false;
    // The closing-date check comes before the confirmed-or-voided check, so a document before the
    // closing date gets message 000009 whatever its status.
    if (!IsAfterClosingDate()) {
        ShowMessageCode("E", "000009");
        return false;
    }
    if (IsConfirmedOrVoided()) return false;
    const bool editing = TfrmSingle::EditRecord();
    if (!editing) return false;
    AfterEnterEditing();
    TClientDataSet* body = dm->cdsBody1;
    // Only a cursor resting between the ends moves to the first line; controls are disabled so the
    // grid does not repaint during the move.
    if (body->Active() && !body->IsEmpty() && !body->Bof() && !body->Eof()) {
        body->DisableControls();
        body->First();
        body->EnableControls();
    }
    return true;
}

bool TfrmDouble::DeleteRecord(bool confirm) {
    if (!DoubleModule()) return false;
    if (!IsAfterClosingDate()) {
        ShowMessageCode("E", "000009");
        return false;
    }
    if (IsConfirmedOrVoided()) return false;
    bool deleted = false;
    try {
        // Silent aborts propagate unchanged; any other exception becomes message 000007 and a
        // false result.
        deleted = TfrmSingle::DeleteRecord(confirm);
        if (deleted) SetMode(0);
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        ShowMessageCode("E", "000007");
        deleted = false;
    }
    UpdateCommandStates();
    if (btnAttach && Edition::Is90) btnAttach->SetImageIndex(16);
    return deleted;
}

bool TfrmDouble::CancelRecord(bool confirm) {
    TdmDouble* dm = DoubleModule();
    // A body line that was appended but never changed is discarded before the single-table cancel
    // runs.
    if (dm && dm->cdsBody1->Active() && dm->cdsBody1->State() == dsInsert && !dm->cdsBody1->Modified())
        dm->cdsBody1->Cancel();
    const bool cancelled = TfrmSingle::CancelRecord(confirm);
    if (cancelled && gdBody1) gdBody1->SetEditorMode(false);
    // A form set to close after saving also closes on cancel, with no modal result.
    if (cancelled && CloseAfterSave) {
        SetModalResult(mrNone);
        Close();
    }
    UpdateCommandStates();
    return cancelled;
}

bool TfrmDouble::CheckRequiredFields(TDataSet* dataSet) {
    TdmDouble* dm = DoubleModule();
    if (dm && dataSet == dm->cdsBody1 && gdBody1 && gdBody1->CanFocus()) gdBody1->SetFocus();
    // A line of the body copy must carry every body key.
    if (dm && dataSet && dataSet == dm->BodyClone() && !Trim(dm->BodyKeyFields()).empty() &&
        !CheckRequiredFieldList(dataSet, dataSet->Name() + ":" + dm->BodyKeyFields()))
        return false;
    return TfrmSingle::CheckRequiredFields(dataSet);
}

// --- Save --------------------------------------------------------------------------------------------------

bool TfrmDouble::EmptyBodyRefused() {
    TdmDouble* dm = DoubleModule();
    // Policy 1 asks the clerk and policy 2 refuses outright; any other value never refuses an
    // empty body.
    if (EmptyBodyPolicy != 1 && EmptyBodyPolicy != 2) return false;
    // The rule applies only while the body page is visible and taller than 5 pixels, and the grid
    // accepts input.
    if (!pgBody || !pgBody->Visible() || pgBody->Height() <= 5 || !gdBody1 || gdBody1->ReadOnly())
        return false;
    if (!dm->cdsBody1->Active() || !dm->cdsBody1->IsEmpty()) return false;
    const AnsiString text = Utf8ToAnsi(kNoBodyRecUtf8, 936);
    if (EmptyBodyPolicy == 2) {
        ShowMessageCode("E", "000032", {text});
        return true;
    }
    const int answer = ShowMessageCode("W", "100079", {text});
    // Only Yes or OK lets the save go on; for example, an answer of No returns true and the save
    // stops.
    return answer != MsgBoxResult::Yes && answer != MsgBoxResult::OK;
}

bool TfrmDouble::SaveRecord() {
    TdmDouble* dm = DoubleModule();
    if (!dm) return false;
    TClientDataSet* main = dm->cdsMain;
    TClientDataSet* body = dm->cdsBody1;
    // The insert flag is read now because SetMode(0) later changes the mode.
    const bool inserting = FormMode() == 2;
    // The number field is the first token of the number-field list; for example, "TA002,TA003"
    // gives "TA002".
    const AnsiString numberField = Trim(GetTokenN(dm->GetNumberField(), ",", 1));
    TField* number = numberField.empty() ? nullptr : main->FindField(numberField);
    try {
        // The body is posted before the head; a failed post marks the save failed, reopens the
        // head and rethrows.
        if (DataSetEditing(body)) body->Post();
        if (DataSetEditing(main)) main->Post();
    } catch (...) {
        SaveFailed = true;
        ReeditHead();
        throw;
    }
    // OldNumber keeps the number from before the server save, so it can later be compared with
    // FinalNumber.
    OldNumber = dm->AutoNumber() && number ? number->AsString() : AnsiString();
    if (EmptyBodyRefused()) {
        if (btnOK) btnOK->SetEnabled(true);
        ReeditHead();
        SaveFailed = true;
        return false;
    }
    dm->StoreKeyValues();
    if (!IsAfterClosingDate()) {
        ShowMessageCode("E", "000009");
        ReeditHead();
        SaveFailed = true;
        return false;
    }
    bool saved = false;
    // The guard clears saving_ on every way out of the function, exceptions included.
    saving_ = true;
    struct TSaving {
        bool& flag;
        ~TSaving() { flag = false; }
    } savingGuard{saving_};
    try {
        // The head goes back into edit so the keys copied to the body, and any renumbering, are
        // posted with it before the change packet is sent.
        main->Edit();
        CopyHeadKeysToBody();
        if (inserting) dm->RenumberBeforeInsert();
        main->Post();
        dm->AppServer().Exec("SetIsSeq", {Variant(dm->AutoNumber())});
        // OK stays disabled through the save; it is enabled again only when a failed edit is kept.
        if (btnOK) btnOK->SetEnabled(false);
        saved = dm->SaveDataSet(main);
    } catch (const std::exception& e) {
        SaveFailed = true;
        if (!IsSilentAbort(e)) WriteAlertLog("Radical", AnsiString("DoubleCF-876 :") + e.what(), "D");
        ReeditHead();
        throw;
    }
    SaveFailed = !saved;
    if (!saved) {
        // A kept failed edit leaves OK enabled and shows no message; otherwise message 000008
        // appears and OK stays disabled. In both cases the head reopens for editing.
        if (KeepFailedEdit()) {
            if (btnOK) btnOK->SetEnabled(true);
        } else {
            ShowMessageCode("E", "000008");
            if (btnOK) btnOK->SetEnabled(false);
        }
        ReeditHead();
        return false;
    }
    if (gdBody1) gdBody1->SetEditorMode(false);
    saving_ = false;
    // The document is saved: nothing from here on may fail the save or leave the form in edit mode.
    RunAfterSave("hook", [this] { AfterSaveHook(); });
    FinalNumber = AnsiString();
    if (inserting)
        RunAfterSave("number", [&] {
            // Only an insert asks the server for the number it assigned.
            FinalNumber = Trim(VarToStr(dm->AppServer().Exec("WhatIs", {Variant("SEQNO")})));
        });
    const bool numberChanged =
        inserting && dm->AutoNumber() && number && !FinalNumber.empty() && FinalNumber != OldNumber;
    if (numberChanged) ShowMessageCode("I", "000006", {number->DisplayLabel(), FinalNumber});
    // Automatic confirmation needs AutoConfirm set to 1 and the confirm bit in the command rights.
    const bool autoConfirm = inserting && AutoConfirm == 1 && (CommandRights() & kRightConfirm);
    if (inserting) {
        // Sending for sign-off (setting "Y" or "C") takes the place of automatic confirmation.
        if (NeedsSignOff(3) && (SignOffSetting == "Y" || SignOffSetting == "C")) {
            RunAfterSave("sign-off", [this] { SendForSignOff(true, 3, true); });
        } else if (autoConfirm) {
            RunAfterSave("confirm", [this] { RunDocumentAction(3, false); });
        }
        if (PrintAfterSave == 1) {
            PreviewMode = false;
            RunAfterSave("print", [this] { PrintDocument(); });
        }
    }
    // The form takes exactly one of three endings: close, start a new add, or return to browse
    // mode.
    if (CloseAfterSave) {
        SetMode(0);
        Close();
    } else if (IsKeepOnAdd && inserting) {
        Relocate = true;
        RunAfterSave("add", [this] { AddRecord(); });
    } else {
        if (autoConfirm) {
            // After an automatic confirmation the head is reopened at its key so the confirmed
            // state is shown.
            RunAfterSave("relocation", [&] { OpenDataSetWhere(main, KeyCondition(), MainOrder); });
            Relocate = true;
        } else {
            Relocate = false;
        }
        SetMode(0);
        // A changed number reopens the head at the new number, after the form is back in browse
        // mode.
        if (numberChanged)
            RunAfterSave("relocation", [&] { OpenDataSetWhere(main, KeyCondition(FinalNumber), MainOrder); });
    }
    return true;
}

// --- Body lines --------------------------------------------------------------------------------------------

void TfrmDouble::EnterBody() {
    TdmDouble* dm = DoubleModule();
    if (!dm || !gdBody1) return;
    if (pgBody && tbsBody1) pgBody->SetActivePage(tbsBody1);
    // The head is posted and then edited again before body input starts; an empty body gets its
    // first line appended.
    if (BodyEditable() && !DataSetEditing(dm->cdsBody1)) {
        TClientDataSet* main = dm->cdsMain;
        if (DataSetEditing(main)) {
            main->Post();
            main->Edit();
        }
        if (dm->cdsBody1->IsEmpty()) dm->cdsBody1->Append();
    }
    if (gdBody1->CanFocus()) gdBody1->SetFocus();
    FocusBodyFirstColumn();
}

bool TfrmDouble::DeleteBodyLine() {
    TdmDouble* dm = DoubleModule();
    if (!dm || !BodyEditable() || !dm->cdsBody1->Active() || dm->cdsBody1->IsEmpty()) return false;
    // Only OK goes on to the deletion.
    if (ShowMessageCode("C", "000005") != MsgBoxResult::OK) return false;
    TClientDataSet* body = dm->cdsBody1;
    // A pending change to the line is posted before the line is deleted.
    if (DataSetEditing(body)) body->Post();
    // The line's nested lines go first: those nested in its record go with it; a dataset linked to the
    // body through a master source holds them apart and loses them here.
    for (int i = 0; i < dm->ComponentCount(); ++i) {
        auto* lines = dynamic_cast<TClientDataSet*>(dm->Components(i));
        if (!lines || lines == body || !lines->Active() || !lines->MasterSource() ||
            lines->MasterSource()->DataSet() != body)
            continue;
        // Deleting from the first line until none remain clears every line the master link shows
        // for the current body line.
        while (!lines->IsEmpty()) {
            lines->First();
            lines->Delete();
        }
    }
    body->Delete();
    return true;
}

void TfrmDouble::gdBody1Enter(TObject*) {
    TdmDouble* dm = DoubleModule();
    // Does the same preparation as EnterBody when the grid gets focus by other means.
    if (!dm || !BodyEditable() || DataSetEditing(dm->cdsBody1)) return;
    TClientDataSet* main = dm->cdsMain;
    if (DataSetEditing(main)) {
        main->Post();
        main->Edit();
    }
    if (dm->cdsBody1->IsEmpty()) dm->cdsBody1->Append();
}

void TfrmDouble::gdBody1Exit(TObject*) {
    TdmDouble* dm = DoubleModule();
    // Leaving the grid posts the line being edited, so the head commands never meet a body in
    // edit.
    if (dm && DataSetEditing(dm->cdsBody1)) dm->cdsBody1->Post();
}

void TfrmDouble::gdBody1KeyDown(TObject*, Word& Key, TShiftState Shift) {
    // Ctrl+Delete deletes the line; Key is cleared so the grid does not handle the key again.
    if (Key == VK_DELETE && Shift.Contains(ssCtrl)) {
        Key = 0;
        DeleteBodyLine();
    }
}

void TfrmDouble::gdBody1TitleButtonClick(TObject*, AnsiString FieldName) {
    if (TdmDouble* dm = DoubleModule()) dm->SortBodyByField(FieldName);
}
