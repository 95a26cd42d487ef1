// The single-table document form against the in-process application server: the resource, the record
// commands (add, edit, save, cancel, delete), keep-on-add and close-after-save, the required keys, a save
// the server refuses, command states and batch printing.
#include <gtest/gtest.h>

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "controls/QvrEdit.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/ImgList.h"
#include "runtime/EditionTraits.h"
#include "runtime/MessageBox.h"
#include "tests/documents/SingleCFTestSupport.h"
#include "tests/server/DemoDeclarations.h"

ZTRQ_PUBLISHED(TSingleTestForm) {}

namespace {

using singleformtest::Cp936;

// Substring test used to find field names and message codes in the texts of shown dialogs.
bool Contains(const AnsiString& text, const AnsiString& part) {
    return text.find(part) != AnsiString::npos;
}

// Adds nothing to the shared single-form session. Every test starts from the form it opened, in
// browse mode.
class SingleForm : public singleformtest::SingleFormSession {};

TEST_F(SingleForm, OpensOnTheFirstPageWithTheBrowseGridOverTheHead) {
    EXPECT_EQ(form->FormMode(), 0);
    ASSERT_EQ(form->pgHead->PageCount(), 4);
    EXPECT_EQ(form->pgHead->ActivePageIndex(), 0);
    EXPECT_EQ(form->tbsHead1->Caption(), Cp936("详细字段"));
    EXPECT_EQ(form->tbsBrowse->Caption(), Cp936("信息浏览"));
    // The browse page is the last of the four pages, after the hidden user-defined page.
    EXPECT_EQ(form->BrowsePageIndex(), 3);
    EXPECT_FALSE(form->tbsUDF->TabVisible());
    EXPECT_TRUE(form->tbsBrowse->TabVisible());
    EXPECT_EQ(form->gdHead->DataSource(), form->Module()->dsMain);
    EXPECT_EQ(form->miOK->ShortCut(), TextToShortCut("F12"));
    EXPECT_EQ(form->miTable2Excel2->ShortCut(), TextToShortCut("Ctrl+F2"));
    EXPECT_EQ(form->btnOK->Hint(), Cp936("保存"));
    // Save and cancel belong to editing.
    EXPECT_FALSE(form->btnOK->Enabled());
    EXPECT_FALSE(form->miCancel->Enabled());
    // The last control of each detail page, and of the last one.
    EXPECT_NE(form->LastControls.IndexOf("edTG005"), -1);
    EXPECT_EQ(form->LastPageControl, "edTG007");
    // The user-defined field controls of the edition; the run-time tool buttons of edition 9.0.
    int edits = 0;
    // Counts the user-defined edit and combo controls the edition actually created. Any slot not
    // created returns null.
    for (int n = 1; n <= 24; ++n)
        edits += form->UDFEdit(n) != nullptr;
    int combos = 0;
    for (int n = 1; n <= 12; ++n)
        combos += form->UDFCombo(n) != nullptr;
    EXPECT_EQ(edits, Edition::Is90 ? 24 : 12);
    EXPECT_EQ(combos, Edition::Is90 ? 12 : 0);
    ASSERT_NE(form->UDFEdit(13), nullptr);
    EXPECT_EQ(form->UDFEdit(13)->Name(), "edUDF51");
    // Without a definition a field is labelled by its place among the bound ones (edition 7.0.10 binds
    // edUDF01-edUDF06 before it).
    EXPECT_EQ(form->UDFEdit(13)->LabelCaption(), Cp936(Edition::Is90 ? "自定义项13" : "自定义项7"));
    EXPECT_EQ(form->btnColorQuery != nullptr, Edition::Is90);
    EXPECT_EQ(form->btnCalculator != nullptr, Edition::Is90);
    if (form->btnColorQuery) {
        EXPECT_FALSE(form->btnColorQuery->Visible());  // colour rules are off
        // The two buttons show the form's own pictures, appended to the tool bar's.
        for (auto [button, picture] : {std::pair{form->btnCalculator, "TOOL_CALCULATOR"},
                                       std::pair{form->btnColorQuery, "TOOL_COLORFILTER"}}) {
            ASSERT_LT(button->ImageIndex(), form->ImageList1->Count()) << picture;
            TBitmap shown, resource;
            form->ImageList1->GetBitmap(button->ImageIndex(), &shown);
            resource.LoadFromResourceName(picture);
            ASSERT_EQ(shown.Width(), resource.Width()) << picture;
            int drawn = 0, different = 0;
            for (int y = 0; y < resource.Height(); ++y) {
                for (int x = 0; x < resource.Width(); ++x) {
                    if (resource.Pixel(x, y) == resource.TransparentColor()) continue;
                    ++drawn;
                    different += shown.Pixel(x, y) != resource.Pixel(x, y);
                }
            }
            EXPECT_GT(drawn, 50) << picture;
            EXPECT_EQ(different, 0) << picture;
        }
    }
}

TEST_F(SingleForm, AddSavesOnePacketAndReturnsToBrowsing) {
    form->IsKeepOnAdd = false;
    form->pgHead->SetActivePage(form->tbsBrowse);
    ASSERT_TRUE(form->AddRecord());
    // FormMode 2 means adding, 1 editing and 0 browsing, as the tests below use them.
    EXPECT_EQ(form->FormMode(), 2);
    EXPECT_EQ(form->pgHead->ActivePageIndex(), 0);
    // Editing hides and disables the browse page and enables save and cancel.
    EXPECT_FALSE(form->tbsBrowse->TabVisible());
    EXPECT_FALSE(form->tbsBrowse->Enabled());
    EXPECT_TRUE(form->tbsHead1->Enabled());
    EXPECT_TRUE(form->btnOK->Enabled());
    EXPECT_TRUE(form->miCancel->Enabled());
    TClientDataSet* main = form->Main();
    main->FieldByName("TG001")->SetAsString("3301");
    main->FieldByName("TG002")->SetAsString("20261205911");
    main->FieldByName("TG005")->SetAsString("S-11");
    // Saving through the menu handler takes the same path as the toolbar button.
    form->miOKClick(form->btnOK);
    EXPECT_EQ(form->FormMode(), 0);
    EXPECT_FALSE(form->SaveFailed);
    EXPECT_TRUE(form->tbsBrowse->TabVisible());
    // A change count of zero shows the insert was applied to the server, not just posted locally.
    EXPECT_EQ(main->ChangeCount(), 0);
    EXPECT_EQ(StoredTG005("20261205911"), "S-11");
}

TEST_F(SingleForm, KeepOnAddStartsTheNextRecordWithTheCarriedValues) {
    form->IsKeepOnAdd = true;
    form->Module()->SetCarryOverFields("TG003,TG005");
    ASSERT_TRUE(form->AddRecord());
    TClientDataSet* main = form->Main();
    main->FieldByName("TG001")->SetAsString("3301");
    main->FieldByName("TG002")->SetAsString("20261205921");
    main->FieldByName("TG003")->SetAsString("20261205");
    main->FieldByName("TG005")->SetAsString("S-21");
    // With keep-on-add on, SaveRecord applies the record and at once opens a new insert. The
    // carry-over fields are copied from the saved record.
    ASSERT_TRUE(form->SaveRecord());
    // Saved, and a new record is already being added with the carried values.
    EXPECT_EQ(form->FormMode(), 2);
    EXPECT_EQ(main->State(), dsInsert);
    EXPECT_EQ(main->FieldByName("TG003")->AsString(), "20261205");
    EXPECT_EQ(main->FieldByName("TG005")->AsString(), "S-21");
    EXPECT_EQ(StoredTG005("20261205921"), "S-21");
    // The add command carries them too; opening to add with given values starts clean.
    ASSERT_TRUE(form->CancelRecord(false));
    ASSERT_TRUE(form->AddRecord());
    EXPECT_EQ(main->FieldByName("TG005")->AsString(), "S-21");
    ASSERT_TRUE(form->CancelRecord(false));
    // An empty variant still starts an insert, but without the carried values.
    form->OpenForAdd(Variant());
    EXPECT_EQ(form->FormMode(), 2);
    EXPECT_TRUE(main->FieldByName("TG005")->AsString().empty());
}

TEST_F(SingleForm, OpenForAddTakesTheGivenValuesAndClosesAfterTheSave) {
    // Open mode 7 makes the form close after its first save, as CloseAfterSave shows.
    form->SetOpenMode(7);
    // A two-by-two array: each row holds a field name at column 0 and its value at column 1.
    Variant values = VarArrayCreate({0, 1, 0, 1});
    values.PutElement({0, 0}, Variant("TG001"));
    values.PutElement({0, 1}, Variant("3301"));
    values.PutElement({1, 0}, Variant("TG005"));
    values.PutElement({1, 1}, Variant("LINKED"));
    form->OpenForAdd(values);
    TClientDataSet* main = form->Main();
    EXPECT_EQ(form->FormMode(), 2);
    EXPECT_TRUE(form->CloseAfterSave);
    EXPECT_EQ(main->FieldByName("TG001")->AsString(), "3301");
    EXPECT_EQ(main->FieldByName("TG005")->AsString(), "LINKED");
    main->FieldByName("TG002")->SetAsString("20261205931");
    form->IsKeepOnAdd = true;  // closing wins over keeping on adding
    ASSERT_TRUE(form->SaveRecord());
    EXPECT_EQ(form->FormMode(), 0);
    // Result code 1 tells the caller that the record was saved.
    EXPECT_EQ(form->ResultCode(), 1);
    EXPECT_EQ(StoredTG005("20261205931"), "LINKED");
}

TEST_F(SingleForm, OpenForEditWritesTheGivenValuesIntoTheRecord) {
    ExecuteSql(demodeclarations::kOpenTheConfirmedOne);
    form->RefreshQuery();  // the form reads it again as it now stands
    TClientDataSet* main = form->Main();
    const AnsiString number = main->FieldByName("TG002")->AsString();
    // A one-row array of the same shape gives a single field and value to write into the current
    // record.
    Variant values = VarArrayCreate({0, 0, 0, 1});
    values.PutElement({0, 0}, Variant("TG005"));
    values.PutElement({0, 1}, Variant("EDITED"));
    form->OpenForEdit(values);
    EXPECT_EQ(form->FormMode(), 1);
    EXPECT_EQ(main->FieldByName("TG005")->AsString(), "EDITED");
    ASSERT_TRUE(form->SaveRecord());
    EXPECT_EQ(StoredTG005(number), "EDITED");
}

TEST_F(SingleForm, ValuesOpenedForEditDoNotLeakIntoTheNextAdd) {
    Variant values = VarArrayCreate({0, 0, 0, 1});
    values.PutElement({0, 0}, Variant("TG005"));
    values.PutElement({0, 1}, Variant("EDITED"));
    form->OpenForEdit(values);
    ASSERT_EQ(form->FormMode(), 1);
    // The edit is cancelled before the add, so any leak would have to come from values the form
    // kept in memory.
    ASSERT_TRUE(form->CancelRecord(false));
    form->IsKeepOnAdd = false;
    ASSERT_TRUE(form->AddRecord());
    EXPECT_NE(form->Main()->FieldByName("TG005")->AsString(), "EDITED");
    ASSERT_TRUE(form->CancelRecord(false));
}

TEST_F(SingleForm, AnAddNeverDropsARecordBeingEditedOrChangesNotYetApplied) {
    TClientDataSet* main = form->Main();
    ASSERT_TRUE(form->EditRecord());
    main->FieldByName("TG005")->SetAsString("PEND");
    // The add is refused while a record is still in edit, and the typed value survives.
    EXPECT_FALSE(form->AddRecord());
    EXPECT_EQ(form->FormMode(), 1);
    EXPECT_EQ(main->FieldByName("TG005")->AsString(), "PEND");
    // Posted but not applied: the change log stays.
    main->Post();
    ASSERT_GT(main->ChangeCount(), 0);
    EXPECT_FALSE(form->AddRecord());
    EXPECT_GT(main->ChangeCount(), 0);
    EXPECT_EQ(main->FieldByName("TG005")->AsString(), "PEND");
}

TEST_F(SingleForm, ABlankKeyStopsTheSaveAndKeepsTheInput) {
    form->IsKeepOnAdd = false;
    ASSERT_TRUE(form->AddRecord());
    TClientDataSet* main = form->Main();
    main->FieldByName("TG001")->SetAsString("3301");
    main->FieldByName("TG005")->SetAsString("NONUM");
    bool saved = true;
    // A blank key may either stop the save by a silent abort or return false. Both count as not
    // saved.
    try {
        saved = form->SaveRecord();
    } catch (const std::exception& e) {
        EXPECT_TRUE(IsSilentAbort(e)) << e.what();
        saved = false;
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(form->SaveFailed);
    EXPECT_EQ(form->FormMode(), 2);
    EXPECT_EQ(main->State(), dsInsert);
    EXPECT_EQ(main->FieldByName("TG005")->AsString(), "NONUM");
    const std::vector<AnsiString> shown = TakeShown();
    ASSERT_FALSE(shown.empty());
    // The first message names the missing key field.
    EXPECT_TRUE(Contains(shown.front(), "TG002")) << shown.front();
}

TEST_F(SingleForm, ASaveTheServerRefusesShowsE000008AndGoesBackToEditing) {
    form->IsKeepOnAdd = false;
    TClientDataSet* main = form->Main();
    const AnsiString existing = main->FieldByName("TG002")->AsString();
    ASSERT_TRUE(form->AddRecord());
    main->FieldByName("TG001")->SetAsString("3301");
    // Reusing an existing number makes the server refuse the apply.
    main->FieldByName("TG002")->SetAsString(existing);  // a declaration of that number exists
    main->FieldByName("TG005")->SetAsString("DUPL");
    bool saved = true;
    try {
        saved = form->SaveRecord();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the refusal should be reported, not raised: " << e.what();
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(form->SaveFailed);
    EXPECT_EQ(form->FormMode(), 2);
    // After the refused apply the row is left in edit state rather than insert, with the user's
    // input intact.
    EXPECT_EQ(main->State(), dsEdit);
    EXPECT_EQ(main->FieldByName("TG005")->AsString(), "DUPL");
    bool e000008 = false;
    // The refusal may be reported either through the message text or through the code in the
    // caption, so every shown dialog is scanned for either.
    for (const TMsgBoxDialog& d : dialogs.shown)
        e000008 = e000008 || Contains(d.Text, Cp936("保存失败")) || Contains(d.Caption, "000008");
    EXPECT_TRUE(e000008);
}

TEST_F(SingleForm, CancelAsksDropsTheInputAndResetsTheColourCondition) {
    ASSERT_TRUE(form->EditRecord());
    form->ColorCondition = "IPSTG.TG005='X'";
    form->Main()->FieldByName("TG005")->SetAsString("CHANGED");
    // Answering Cancel to the question keeps the form in edit and leaves the colour condition as
    // it was.
    dialogs.answers = {MsgBoxResult::Cancel};
    EXPECT_FALSE(form->CancelRecord(true));
    EXPECT_EQ(form->FormMode(), 1);
    EXPECT_EQ(form->ColorCondition, "IPSTG.TG005='X'");
    dialogs.answers = {MsgBoxResult::OK};
    // Answering OK drops the input and resets the colour condition to the always-true "1=1".
    form->miCancelClick(form->btnCancel);
    EXPECT_EQ(form->FormMode(), 0);
    EXPECT_EQ(form->ColorCondition, "1=1");
    EXPECT_NE(form->Main()->FieldByName("TG005")->AsString(), "CHANGED");
}

TEST_F(SingleForm, DeleteRemovesTheRecordAndKeepsTheRightsCurrent) {
    ExecuteSql(demodeclarations::kOpenTheConfirmedOne);
    form->RefreshQuery();  // the form reads it again as it now stands
    TClientDataSet* main = form->Main();
    const AnsiString number = main->FieldByName("TG002")->AsString();
    dialogs.answers = {MsgBoxResult::OK};
    EXPECT_TRUE(form->DeleteRecord(true));
    EXPECT_EQ(main->RecordCount(), 2);
    EXPECT_EQ(StoredTG005(number), "<none>");
    EXPECT_TRUE(form->btnEdit->Enabled());
}

TEST_F(SingleForm, PrintAndExportCommandsFollowThePrintProgramTheModeAndTheRecords) {
    form->SetPrintProgram("ZTRQR31");
    form->UpdateCommandStates();
    EXPECT_TRUE(form->btnPrint->Enabled());
    EXPECT_TRUE(form->miPreview->Enabled());
    EXPECT_TRUE(form->miTable2Excel->Enabled());
    EXPECT_TRUE(form->miBBPrint->Enabled());
    EXPECT_TRUE(form->Module()->SelectColumnVisible());
    // No print right in the rights word.
    form->SetCommandRights(TDLLForm::AllCommandRights & ~0x10);
    form->UpdateCommandStates();
    EXPECT_FALSE(form->btnPrint->Enabled());
    EXPECT_FALSE(form->miPrint->Enabled());
    EXPECT_FALSE(form->miBBPrint->Enabled());
    EXPECT_FALSE(form->Module()->SelectColumnVisible());
    form->SetCommandRights(TDLLForm::AllCommandRights);
    // Editing: no printing, no export.
    ASSERT_TRUE(form->EditRecord());
    EXPECT_FALSE(form->btnPrint->Enabled());
    EXPECT_FALSE(form->miTable2Excel2->Enabled());
    EXPECT_FALSE(form->miBBSelectAll->Enabled());
    ASSERT_TRUE(form->CancelRecord(false));
    // Without a print program nothing prints.
    form->SetPrintProgram("");
    form->UpdateCommandStates();
    EXPECT_FALSE(form->btnPrint->Enabled());
    EXPECT_TRUE(form->miTable2Excel->Enabled());
}

TEST_F(SingleForm, WhatTheComponentEnableListRefusesStaysRefusedInEveryMode) {
    const auto rights = form->FunctionRights();
    // Both "N" and "n" refuse a component. Saving and restoring the function rights around the
    // parse keeps only the component list's effect.
    form->ParseRights("ZTRQ31", form->GroupList(), "btnOK=N;btnCancel=n;miTable2Excel=N;miTable2Excel2=Y");
    form->SetFunctionRights(rights);
    form->UpdateCommandStates();
    EXPECT_FALSE(form->miTable2Excel->Enabled());
    EXPECT_TRUE(form->miTable2Excel2->Enabled());
    ASSERT_TRUE(form->EditRecord());
    EXPECT_FALSE(form->btnOK->Enabled());
    EXPECT_FALSE(form->btnCancel->Enabled());
    // Refusing the button does not refuse the menu item that shares its command.
    EXPECT_TRUE(form->miOK->Enabled()) << "only the listed components are refused";
    ASSERT_TRUE(form->CancelRecord(false));
    EXPECT_FALSE(form->miTable2Excel->Enabled());
}

TEST_F(SingleForm, BatchPrintPrintsTheSelectedRowsInSelectionOrderAndClearsThem) {
    // With no rows selected, batch printing prints nothing.
    form->miBBPrintClick(form->miBBPrint);
    EXPECT_TRUE(form->printed.empty());
    const std::vector<AnsiString> numbers = Numbers();
    ASSERT_EQ(numbers.size(), 3u);
    TClientDataSet* main = form->Main();
    TBookmarkList& rows = form->gdHead->SelectedRows();
    // Rows are selected in the order 3, 1, 2. Printing follows that order, not record order, and
    // Numbers lists the head in record order.
    for (int recNo : {3, 1, 2}) {
        main->SetRecNo(recNo);
        rows.SetCurrentRowSelected(true);
    }
    form->PreviewMode = true;
    form->miBBPrintClick(form->miBBPrint);
    EXPECT_EQ(form->printed, (std::vector<AnsiString>{numbers[2] + "(preview)", numbers[0] + "(preview)",
                                                      numbers[1] + "(preview)"}));
    // After printing, the selection is cleared and the dataset's controls are enabled again.
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_TRUE(main->ControlsDisabled() == false);
}

TEST_F(SingleForm, SelectAllMarksEveryRowOnTheBrowsePage) {
    form->miBBSelectAllClick(form->miBBSelectAll);
    EXPECT_EQ(form->pgHead->ActivePage(), form->tbsBrowse);
    // Selecting all marks all three head rows and switches to the browse page. The selection
    // column then shows "Y" for the current row.
    EXPECT_EQ(form->gdHead->SelectedRows().Count(), 3);
    EXPECT_TRUE(form->HeadRecordSelected());
    EXPECT_EQ(form->Main()->FieldByName("MultiSelected")->DisplayText(), "Y");
    form->miBBUnSelectAllClick(form->miBBUnSelectAll);
    EXPECT_EQ(form->gdHead->SelectedRows().Count(), 0);
    EXPECT_EQ(form->Main()->FieldByName("MultiSelected")->DisplayText(), "N");
}

}  // namespace
