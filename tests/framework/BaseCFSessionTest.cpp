// The base document form against the in-process application server: rights and command states, the
// record commands with their confirmations and audit stamps, closing, required fields and concurrency.
#include <gtest/gtest.h>

#include "framework/BaseCF.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Keyboard.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibRTTI.h"
#include "tests/framework/BaseCFTestSupport.h"
#include "tests/server/DemoDeclarations.h"

// Exercises the base document form against the server running in this process, one fixture form
// per test. SetUp opens the confirmed declaration as a plain record, opens a form on it and drains
// the messages shown while opening, so each test counts only the messages it causes. Tests queue
// the answers to confirmation prompts in dialogs.answers and read back the shown texts with
// TakeShown. StoredTG005 opens a separate form to read what the server actually committed. Several
// tests open a second form on the same declaration to check refused saves and deletes.
ZTRQ_PUBLISHED(TBaseTestForm) {}

namespace {

using baseformtest::Cp936;

// Substring test used to check shown messages without matching their full text.
bool Contains(const AnsiString& text, const AnsiString& part) {
    return text.find(part) != AnsiString::npos;
}

class BaseForm : public baseformtest::BaseFormSession {
  protected:
    // Each ASSERT here aborts the test before its body runs if the server or form failed to open.
    void SetUp() override {
        BaseFormSession::SetUp();
        // The form edits and deletes the first declaration as a plain record.
        ExecuteSql(demodeclarations::kOpenTheConfirmedOne);
        form = OpenForm();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->Main()->Active());
        // Discards whatever was shown during opening, so later TakeShown calls return only this
        // test's messages.
        TakeShown();
    }
    // The TG005 text of the declaration TG001/TG002 as the server holds it now.
    AnsiString StoredTG005(const char* number) {
        // A fresh form is opened on every call so the value comes from the server, not from the
        // fixture form's unsaved or cached rows. The filter matches TG002 alone.
        TBaseTestForm* reader = OpenForm();
        reader->OpenDataSetWhere(reader->Main(), AnsiString("IPSTG.TG002='") + number + "'", "");
        return reader->Main()->IsEmpty() ? AnsiString("<none>")
                                         : reader->Main()->FieldByName("TG005")->AsString();
    }

    // Set by SetUp and used by every test; extra forms come from further OpenForm calls.
    TBaseTestForm* form = nullptr;
};

TEST_F(BaseForm, OpensInBrowseModeWithTheResourceAndItsCommands) {
    EXPECT_EQ(form->FormMode(), 0);
    EXPECT_EQ(form->Status->Panels()->Count(), 5);
    EXPECT_EQ(form->Status->Panels()->Items(0)->Text(), Cp936("浏览"));
    // The fixture declaration is the first of the three records the form opens with.
    EXPECT_EQ(form->Status->Panels()->Items(3)->Text(), "1/3");
    // The server runs in this process: no address to show.
    EXPECT_EQ(form->Status->Panels()->Items(4)->Text(), "");
    EXPECT_EQ(form->miAdd->ShortCut(), TextToShortCut("F5"));
    EXPECT_EQ(form->miLast->ShortCut(), TextToShortCut("Ctrl+E"));
    EXPECT_EQ(form->mnSearch->Caption(), Cp936("快速定位(&F)"));
    EXPECT_EQ(form->btnAdd->Tag(), 2000);
    EXPECT_TRUE(form->miToolBar->Checked());
    EXPECT_FALSE(form->miViewItem->Visible());
    EXPECT_EQ(form->qvSearchDialog1->UserIntl(), form->QvUserIntl1);
    EXPECT_EQ(form->QvUserIntl1->UserMessages()->SearchedTextBlank, Cp936("查找的值不可为空。"));
    EXPECT_TRUE(form->IsFocusPageOne);  // the user's stored setting
    EXPECT_TRUE(form->ItemMasterLookup);
    for (TComponent* c : std::initializer_list<TComponent*>{form->btnAdd, form->miQuery, form->btnEdit,
                                                            form->miDelete, form->btnPrint, form->btnLast})
        EXPECT_TRUE(GetOrdPropByName(c, "Enabled")) << c->Name();
}

TEST_F(BaseForm, CommandStatesFollowTheModeTheRightsWordAndTheFunctionRights) {
    // One row per command-state scenario; the seven flags are the expected Enabled values of the
    // add, query, edit, delete, print, navigation and exit commands.
    struct Case {
        const char* name;
        bool editing;
        Word rights;
        int deniedBit;  // a function right taken away (-1 none)
        bool add, query, edit, del, print, nav, exit;
    };
    const Case cases[] = {
        {"browse", false, 0x1FF, -1, true, true, true, true, true, true, true},
        {"editing", true, 0x1FF, -1, false, false, false, false, false, false, false},
        {"no edit bit", false, 0x1FF & ~0x02, -1, true, true, false, true, true, true, true},
        {"no delete or print bits", false, 0x1FF & ~0x18, -1, true, true, true, false, false, true, true},
        {"no add right", false, 0x1FF, 36, false, true, true, true, true, true, true},
        {"no edit right", false, 0x1FF, 38, true, true, false, true, true, true, true},
    };
    // The full function rights are captured once, so each case removes at most one bit from the
    // same baseline instead of piling up removals from earlier cases.
    const TfrmBase::TRightsSet all = form->FunctionRights();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Example: deniedBit 36 clears only bit 36 from the baseline; -1 keeps every bit.
        form->SetFunctionRights(c.deniedBit < 0 ? all : all & ~(TfrmBase::TRightsSet{1} << c.deniedBit));
        form->ApplyFunctionRights();
        // Worked values: 0x1FF & ~0x02 = 0x1FD drops edit, and 0x1FF & ~0x18 = 0x1E7 drops both
        // delete and print.
        form->SetCommandRights(c.rights);
        if (c.editing) form->EditRecord();
        // States are recomputed only after the rights and the mode are both in place.
        form->UpdateCommandStates();
        EXPECT_EQ(form->btnAdd->Enabled(), c.add);
        EXPECT_EQ(form->miAdd->Enabled(), c.add);
        EXPECT_EQ(form->miQuery->Enabled(), c.query);
        EXPECT_EQ(form->btnEdit->Enabled(), c.edit);
        EXPECT_EQ(form->miDelete->Enabled(), c.del);
        EXPECT_EQ(form->btnPrint->Enabled(), c.print);
        EXPECT_EQ(form->btnNext->Enabled(), c.nav);
        EXPECT_EQ(form->miFirst->Enabled(), c.nav);
        EXPECT_EQ(form->miExit->Enabled(), c.exit);
        if (c.editing) {
            // Returns to browse mode so the next case starts from the same mode as the rest.
            ASSERT_TRUE(form->CancelRecord(false));
        }
    }
}

TEST_F(BaseForm, TheFormTakesTheRightsTheServerKeeps) {
    // The rights table's letters: LIN may add and edit and print, not delete; ZHAO may print only; QIAN
    // sees prices and amounts read-only. The form reads them where the server enforces them.
    const struct {
        const char* user;
        bool add, edit, del, print, amounts, amountsReadOnly;
    } cases[] = {
        {"CHEN", true, true, true, true, true, false},
        {"LIN", true, true, false, true, true, false},
        {"ZHAO", false, false, false, true, false, false},
        {"QIAN", false, false, false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // Each user gets a form of their own, so the rights are read from that user's session.
        TBaseTestForm* reader = OpenForm(c.user);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->CanAdd, c.add);
        EXPECT_EQ(reader->CanEdit, c.edit);
        EXPECT_EQ(reader->CanDelete, c.del);
        EXPECT_EQ(reader->CanPrint, c.print);
        EXPECT_EQ(reader->CanViewListB, c.amounts);
        EXPECT_EQ(reader->ListBReadOnly, c.amountsReadOnly);
    }
}

TEST_F(BaseForm, TheComponentEnableListNeverGrantsWhatTheRightsRefuse) {
    // 0x1FF & ~0x08 = 0x1F7: every command bit but delete.
    form->SetCommandRights(0x1FF & ~0x08);  // no delete
    // The enable list may only narrow: "Y" keeps a control enabled when the rights allow it, any
    // other value disables it, and malformed or unknown entries change nothing.
    form->ParseRights(form->Broker()->SessionList().Values("POWER_DATA"), "'CUS'",
                      "btnEdit=y;btnDelete=Y;miDelete=Y;ToolBar1=N;btnFirst=Y;=Y;btnLast;Unknown=Y");
    form->ApplyFunctionRights();
    form->UpdateCommandStates();
    EXPECT_FALSE(form->btnEdit->Enabled());    // lower-case y disables
    EXPECT_FALSE(form->btnDelete->Enabled());  // Y, but the rights word refuses delete
    EXPECT_FALSE(form->miDelete->Enabled());
    EXPECT_FALSE(form->ToolBar1->Enabled());
    EXPECT_TRUE(form->btnFirst->Enabled());  // Y where the rights allow it
    EXPECT_TRUE(form->btnLast->Enabled());   // the entry without "=" is skipped
    EXPECT_TRUE(form->miEdit->Enabled());    // not named
}

TEST_F(BaseForm, OwnerRightsFollowCreatorAndGroupWhilePrintFollowsBit42) {
    // The declarations were created by CHEN of group CUS.
    struct Case {
        const char* name;
        const char* user;
        const char* groups;
        std::vector<int> bits;
        bool edit, del, f41, print;
    };
    // Expectations as the table states them: with bit 31 set, edit follows the creator and group
    // match, and print needs bit 42 (bit 51 does not count). Without bit 31 the plain function
    // rights decide, so bits 38 and 41 give edit and function 41.
    const Case cases[] = {
        {"own record", "CHEN", "'CUS'", {31, 38, 42, 47, 48}, true, false, false, true},
        {"same group", "WANG", "'ADM','CUS'", {31, 38, 42, 47, 48}, true, true, false, true},
        {"same group in double quotes", "WANG", "\"CUS\"", {31, 47}, true, false, false, false},
        {"group print 51 is not print", "WANG", "'CUS'", {31, 47, 51}, true, false, false, false},
        {"other group", "WANG", "'ADM'", {31, 38, 39, 42, 47, 48, 57}, false, false, true, true},
        {"no bit 31: function rights", "WANG", "'ADM'", {38, 41}, true, false, true, false},
    };
    // Read once; only the user and the group list change between cases.
    const AnsiString power = form->Broker()->SessionList().Values("POWER_DATA");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->Broker()->SetUserCode(c.user);
        form->ParseRights(power, c.groups, "");
        // Bits are OR-ed into an empty set, so each case holds exactly the listed rights and
        // nothing carried over from the session.
        TfrmBase::TRightsSet rights = 0;
        for (int bit : c.bits)
            rights |= TfrmBase::TRightsSet{1} << bit;
        form->SetFunctionRights(rights);
        form->ApplyOwnerRights(form->Main());
        EXPECT_EQ(form->CanEdit, c.edit);
        EXPECT_EQ(form->CanDelete, c.del);
        EXPECT_EQ(form->CanFunction41, c.f41);
        EXPECT_EQ(form->CanPrint, c.print);
        // The edit button follows CanEdit after ApplyOwnerRights, with no separate
        // UpdateCommandStates call.
        EXPECT_EQ(form->btnEdit->Enabled(), c.edit);
    }
}

TEST_F(BaseForm, AddAndSaveStampsTheAuditColumns) {
    ASSERT_TRUE(form->AddRecord());
    EXPECT_EQ(form->FormMode(), 2);
    EXPECT_EQ(form->Status->Panels()->Items(0)->Text(), Cp936("新增"));
    // Edition 7.0.10 keeps no last condition.
    EXPECT_EQ(form->MainWhere, Edition::Is90 ? "1=2" : "");
    EXPECT_FALSE(form->btnAdd->Enabled());
    TClientDataSet* main = form->Main();
    main->FieldByName("TG001")->SetAsString("3301");
    main->FieldByName("TG002")->SetAsString("20261205901");
    main->FieldByName("TG005")->SetAsString("S-77");
    // Saving fills CREATOR, USR_GROUP, COMPANY and CREATE_DATE from the session; the stored value
    // is then checked through a separate form.
    ASSERT_TRUE(form->SaveRecord());
    EXPECT_EQ(form->FormMode(), 0);
    EXPECT_EQ(main->FieldByName("CREATOR")->AsString(), "CHEN");
    EXPECT_EQ(main->FieldByName("USR_GROUP")->AsString(), "CUS");
    EXPECT_EQ(main->FieldByName("COMPANY")->AsString(), "DEMO");
    EXPECT_FALSE(main->FieldByName("CREATE_DATE")->AsString().empty());
    EXPECT_EQ(StoredTG005("20261205901"), "S-77");

    ASSERT_TRUE(form->EditRecord());
    EXPECT_EQ(form->FormMode(), 1);
    main->FieldByName("TG005")->SetAsString("S-78");
    ASSERT_TRUE(form->SaveRecord());
    // Editing stamps MODIFIER and MODI_DATE rather than the creation columns.
    EXPECT_EQ(main->FieldByName("MODIFIER")->AsString(), "CHEN");
    EXPECT_FALSE(main->FieldByName("MODI_DATE")->AsString().empty());
    EXPECT_EQ(StoredTG005("20261205901"), "S-78");
}

TEST_F(BaseForm, DeleteAsksThenRemovesTheDeclarationOnTheServer) {
    TClientDataSet* main = form->Main();
    const AnsiString number = main->FieldByName("TG002")->AsString();
    // A single Cancel answer is enough to refuse the delete; the record count stays at 3.
    dialogs.answers = {MsgBoxResult::Cancel};
    EXPECT_FALSE(form->DeleteRecord(true));
    EXPECT_EQ(main->RecordCount(), 3);
    // Two prompts appear this time: the first is answered Cancel and the second OK, and the second
    // shown text holds the delete confirmation.
    dialogs.answers = {MsgBoxResult::Cancel, MsgBoxResult::OK};
    EXPECT_TRUE(form->DeleteRecord(true));
    const std::vector<AnsiString> shown = TakeShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(Contains(shown[1], Cp936("确定要删除此笔资料吗？")));
    EXPECT_EQ(main->RecordCount(), 2);
    // ChangeCount 0 means the delete reached the server and was not left pending in the client
    // data set.
    EXPECT_EQ(main->ChangeCount(), 0);
    EXPECT_EQ(StoredTG005(number.c_str()), "<none>");
}

TEST_F(BaseForm, DeleteIsNotAllowedWithoutARecordOrInEditMode) {
    ASSERT_TRUE(form->EditRecord());
    // Delete is refused in edit mode and the mode stays 1.
    EXPECT_FALSE(form->DeleteRecord(false));
    EXPECT_EQ(form->FormMode(), 1);  // nothing happened
    ASSERT_TRUE(form->CancelRecord(false));
    // "1=2" empties the data set, so no record is left to delete, and neither refusal shows a
    // message.
    form->OpenDataSetWhere(form->Main(), "1=2", "");
    EXPECT_FALSE(form->DeleteRecord(false));
    EXPECT_TRUE(TakeShown().empty());
}

TEST_F(BaseForm, CancelAsksAndDecliningKeepsTheEdits) {
    TClientDataSet* main = form->Main();
    ASSERT_TRUE(form->EditRecord());
    main->FieldByName("TG005")->SetAsString("CHG");
    form->SaveFailed = true;
    dialogs.answers = {MsgBoxResult::Cancel};
    // Declining the prompt returns false and leaves the form in edit mode with the typed value.
    EXPECT_FALSE(form->CancelRecord(true));
    EXPECT_TRUE(Contains(TakeShown().at(0), Cp936("确定要放弃所做的修改吗？")));
    EXPECT_EQ(form->FormMode(), 1);
    EXPECT_EQ(main->FieldByName("TG005")->AsString(), "CHG");

    dialogs.answers = {MsgBoxResult::OK};
    EXPECT_TRUE(form->CancelRecord(true));
    EXPECT_EQ(form->FormMode(), 0);
    // Confirming reverts the field to what it held before editing.
    EXPECT_NE(main->FieldByName("TG005")->AsString(), "CHG");
    TakeShown();

    ASSERT_TRUE(form->AddRecord());
    main->FieldByName("TG005")->SetAsString("new");
    dialogs.answers = {MsgBoxResult::OK};
    EXPECT_TRUE(form->CancelRecord(true));
    // In add mode the prompt uses a different text from the edit-mode one.
    EXPECT_TRUE(Contains(TakeShown().at(0), Cp936("确定要放弃新增的资料吗？")));
}

TEST_F(BaseForm, EscapeClosesInBrowseModeAndAsksToCancelInEditMode) {
    form->Show();
    ASSERT_TRUE(form->EditRecord());
    form->Main()->FieldByName("TG005")->SetAsString("CHG");
    // The key is set to VK_ESCAPE again before each call because the handler may alter the
    // variable it is passed.
    Word key = VK_ESCAPE;
    dialogs.answers = {MsgBoxResult::Cancel};
    // In edit mode Escape asks first; Cancel keeps editing and the form stays open.
    form->OnKeyDown(form, key, {});  // the handler the resource bound
    EXPECT_TRUE(Contains(TakeShown().at(0), Cp936("确定要放弃所做的修改吗？")));
    EXPECT_EQ(form->FormMode(), 1);
    EXPECT_TRUE(form->Visible());

    dialogs.answers = {MsgBoxResult::OK};
    key = VK_ESCAPE;
    form->OnKeyDown(form, key, {});  // the handler the resource bound
    // The confirmed Escape only leaves edit mode; the form stays visible.
    EXPECT_EQ(form->FormMode(), 0);
    EXPECT_TRUE(form->Visible());
    TakeShown();

    key = VK_ESCAPE;
    form->OnKeyDown(form, key, {});  // the handler the resource bound
    // A second Escape in browse mode closes the form without asking anything.
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(TakeShown().empty());
}

TEST_F(BaseForm, CloseQueryInEditModeSavesCancelsOrStays) {
    TClientDataSet* main = form->Main();
    struct Case {
        int answer;
        bool canClose;
        int modeAfter;
        bool changed;  // the typed value is still there
    };
    // Cancel keeps the edit and blocks the close; No discards the edit and allows it.
    const Case cases[] = {
        {MsgBoxResult::Cancel, false, 1, true},
        {MsgBoxResult::No, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ASSERT_TRUE(form->EditRecord());
        main->FieldByName("TG005")->SetAsString("CHG");
        dialogs.answers = {c.answer};
        bool canClose = true;
        form->FormCloseQuery(form, canClose);
        EXPECT_TRUE(Contains(TakeShown().at(0), Cp936("修改的资料尚未保存，是否保存？")));
        EXPECT_EQ(canClose, c.canClose);
        EXPECT_EQ(form->FormMode(), c.modeAfter);
        EXPECT_EQ(main->FieldByName("TG005")->AsString() == "CHG", c.changed);
        // Drops a leftover edit so the next case starts in browse mode.
        if (form->FormMode() != 0) {
            ASSERT_TRUE(form->CancelRecord(false));
        }
    }
    ASSERT_TRUE(form->EditRecord());
    const AnsiString number = main->FieldByName("TG002")->AsString();
    main->FieldByName("TG005")->SetAsString("SAVED");
    dialogs.answers = {MsgBoxResult::Yes};
    // Starts false so the test proves the handler itself sets it to true after the Yes answer
    // saves.
    bool canClose = false;
    form->FormCloseQuery(form, canClose);
    EXPECT_TRUE(canClose);
    EXPECT_EQ(StoredTG005(number.c_str()), "SAVED");

    // Closing the shown form asks through the handler the resource bound; No cancels and closes.
    form->Show();
    ASSERT_TRUE(form->EditRecord());
    main->FieldByName("TG005")->SetAsString("LOST");
    TakeShown();
    dialogs.answers = {MsgBoxResult::No};
    form->Close();
    // Close goes through the same save prompt, shown exactly once.
    EXPECT_EQ(TakeShown().size(), 1u);
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(form->FormMode(), 0);
}

TEST_F(BaseForm, TheCustomisationDocumentCannotLiftWhatTheRightsRefuse) {
    // The document tries to enable btnDelete, make edtTG005 writable and enable edtTG003; every
    // one of these must lose to the rights.
    ExecuteSql(
        "INSERT INTO SYS_USERDEFINE (COMPANY, USER_ID, PROGRAM_ID, SETTING_PATH, SETTING_VALUE) "
        "VALUES ('DEMO', '', 'ZTRQ31', 'FormFormat', '<MT_User><Components>"
        "<Component ID=\"btnDelete\"><Enabled>Y</Enabled></Component>"
        "<Component ID=\"edtTG005\"><ReadOnly>N</ReadOnly><Enabled>Y</Enabled></Component>"
        "<Component ID=\"edtTG003\"><Enabled>Y</Enabled></Component>"
        "</Components></MT_User>')");
    TBaseTestForm* other = OpenForm();
    // Creates an edit named like a component in the document, bound to one field of the main data
    // set.
    auto bound = [&](const char* name, const char* field) {
        auto* edit = new TDBEdit(other);
        edit->SetName(name);
        edit->SetParent(other);
        edit->SetDataSource(other->Module()->dsMain);
        edit->SetDataField(field);
        return edit;
    };
    TDBEdit* readOnly = bound("edtTG005", "TG005");
    TDBEdit* hidden = bound("edtTG003", "TG003");
    other->ProtectedFieldsA = "cdsMain:TG005";
    other->ProtectedFieldsB = "cdsMain:TG003";
    // List A read-only (bit 34), list B hidden (neither 33 nor 35), no delete in the rights word.
    other->SetFunctionRights((other->FunctionRights() | TfrmBase::RightsBits(34, 34)) &
                             ~(TfrmBase::RightsBits(33, 33) | TfrmBase::RightsBits(35, 35)));
    // The protected lists and rights are set before AfterInitialize, which applies them to the
    // bound controls.
    other->AfterInitialize();
    other->SetCommandRights(0x1FF & ~0x08);
    other->Show();
    // Each expectation is the rights' outcome, not the document's Y/N value.
    EXPECT_FALSE(other->btnDelete->Enabled());
    EXPECT_TRUE(readOnly->ReadOnly());
    EXPECT_FALSE(hidden->Enabled());
    // A hidden field's control is also unbound, so it cannot display the value.
    EXPECT_EQ(hidden->DataField(), "");
}

TEST_F(BaseForm, ABlankRequiredFieldIsRefusedAndFocusedInsideItsPage) {
    // The bound edit sits on the second tab while the first is active, so the test can check that
    // a failed save switches to the right page.
    auto* pages = new TPageControl(form);
    pages->SetParent(form);
    auto* first = new TTabSheet(form);
    first->SetPageControl(pages);
    auto* second = new TTabSheet(form);
    second->SetPageControl(pages);
    auto* edit = new TDBEdit(form);
    edit->SetName("edtTG005");
    edit->SetParent(second);
    edit->SetDataSource(form->Module()->dsMain);
    edit->SetDataField("TG005");
    pages->SetActivePage(first);
    form->Main()->FieldByName("TG005")->SetDisplayLabel("Shipper");
    // Format is dataset:field[,field...]; groups are separated by ";".
    form->SetRequiredFields("cdsMain:TG005");
    form->Show();

    ASSERT_TRUE(form->AddRecord());
    form->Main()->FieldByName("TG005")->SetDisplayLabel("Shipper");
    form->Main()->FieldByName("TG001")->SetAsString("3301");
    form->Main()->FieldByName("TG002")->SetAsString("20261205902");
    // The blank TG005 refuses the save and keeps the form in add mode with the typed keys intact.
    EXPECT_FALSE(form->SaveRecord());
    EXPECT_TRUE(form->SaveFailed);
    EXPECT_EQ(form->FormMode(), 2);
    const std::vector<AnsiString> shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    // The message names the field by its display label, not by its field name.
    EXPECT_TRUE(Contains(shown[0], "Shipper"));
    EXPECT_EQ(pages->ActivePage(), second);
    // Focus lands on the control bound to the missing field, after its page has been activated.
    EXPECT_EQ(form->ActiveControl(), edit);
    EXPECT_EQ(form->Main()->FieldByName("TG002")->AsString(), "20261205902");
}

// Edition 9.0 leaves them out in open mode 10; edition 7.0.10 takes them in every open mode.
TEST_F(BaseForm, RequiredFieldsFromTheCustomisationDocumentByOpenMode) {
    ExecuteSql(
        "INSERT INTO SYS_USERDEFINE (COMPANY, USER_ID, PROGRAM_ID, SETTING_PATH, SETTING_VALUE) "
        "VALUES ('DEMO', '', 'ZTRQ31', 'FormFormat', '<MT_User><Components><Component "
        "ID=\"lblTG005\"><Required>-1</Required></Component></Components></MT_User>')");
    form->SetRequiredFields("cdsMain:TG001");
    form->SetOpenMode(10);
    form->Show();
    // Names from the document come before the ones set in code: "cdsMain:TG005,TG001".
    EXPECT_EQ(form->RequiredFields(), Edition::Is90 ? "cdsMain:TG001" : "cdsMain:TG005,TG001");

    TBaseTestForm* second = OpenForm();
    second->SetRequiredFields("cdsMain:TG001");
    second->Show();
    // Without open mode 10 every edition takes the document's required field.
    EXPECT_EQ(second->RequiredFields(), "cdsMain:TG005,TG001");
}

TEST_F(BaseForm, TwoFormsOnOneDeclarationTheSecondSaveIsRefusedAndNothingIsLost) {
    TBaseTestForm* other = OpenForm();
    ASSERT_NE(other, nullptr);
    const AnsiString number = form->Main()->FieldByName("TG002")->AsString();
    ASSERT_EQ(other->Main()->FieldByName("TG002")->AsString(), number);
    ASSERT_TRUE(form->EditRecord());
    // Both forms begin editing the same declaration before either one saves.
    ASSERT_TRUE(other->EditRecord());
    form->Main()->FieldByName("TG005")->SetAsString("first");
    other->Main()->FieldByName("TG005")->SetAsString("second");
    ASSERT_TRUE(form->SaveRecord());
    TakeShown();

    // The server refuses the stale save. The message is non-blank, edit mode and the change log
    // are kept, and the server still holds the first form's value.
    EXPECT_FALSE(other->SaveRecord());
    const std::vector<AnsiString> shown = TakeShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_FALSE(Trim(shown[0]).empty());
    EXPECT_TRUE(other->SaveFailed);
    EXPECT_EQ(other->FormMode(), 1);
    EXPECT_EQ(other->Main()->FieldByName("TG005")->AsString(), "second");
    EXPECT_GT(other->Main()->ChangeCount(), 0);
    EXPECT_EQ(StoredTG005(number.c_str()), "first");

    // Declining to cancel after the failed save keeps the second user's edits.
    dialogs.answers = {MsgBoxResult::Cancel};
    // After a failed save the cancel prompt still asks, and declining keeps the pending edits.
    EXPECT_FALSE(other->CancelRecord(true));
    EXPECT_EQ(other->Main()->FieldByName("TG005")->AsString(), "second");
}

TEST_F(BaseForm, ADeleteTheServerRefusesBringsTheRecordBack) {
    TBaseTestForm* other = OpenForm();
    ASSERT_NE(other, nullptr);
    const AnsiString number = form->Main()->FieldByName("TG002")->AsString();
    ASSERT_TRUE(form->EditRecord());
    form->Main()->FieldByName("TG005")->SetAsString("MEANW");
    // Saving through the fixture form changes the declaration on the server, so the other form's
    // copy is stale.
    ASSERT_TRUE(form->SaveRecord());
    TakeShown();

    // The refused delete shows the failure text, and the record returns to the other form's data
    // set: three rows, no pending change, and the cursor can still locate it.
    EXPECT_FALSE(other->DeleteRecord(false));
    const std::vector<AnsiString> shown = TakeShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(Contains(shown.back(), Cp936("删除失败！")));
    EXPECT_EQ(other->FormMode(), 0);
    EXPECT_EQ(other->Main()->RecordCount(), 3);
    EXPECT_EQ(other->Main()->ChangeCount(), 0);
    EXPECT_TRUE(other->Main()->Locate("TG002", Variant(number), {}));
    EXPECT_EQ(StoredTG005(number.c_str()), "MEANW");
}

TEST_F(BaseForm, RequiredListsMergeByDataSet) {
    struct Case {
        const char* current;
        const char* set;
        bool add;
        const char* expected;
    };
    const Case cases[] = {
        {"", "cdsMain:A,B;cdsMain:B,C", false, "cdsMain:B,C,A"},
        {"cdsMain:A,B", "CDSMAIN:B,C", true, "CDSMAIN:B,C,A"},
        {"", " cdsMain : A , A ,B; :X; cdsBody1: ;cdsBody1:T1", false, "cdsMain:A,B;cdsBody1:T1"},
        {"cdsMain:A", "cdsBody1:T1", true, "cdsMain:A;cdsBody1:T1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // Resetting the current list first keeps the cases independent of each other.
        form->SetRequiredFields(c.current);
        if (c.add) {
            form->AddRequiredFields(c.set);
        } else {
            form->SetRequiredFields(c.set);
        }
        EXPECT_EQ(form->RequiredFields(), c.expected);
    }
}

TEST_F(BaseForm, ProtectedListsFollowTheRightsBits) {
    auto* amount = new TDBEdit(form);
    amount->SetName("edtTG005");
    amount->SetParent(form);
    amount->SetDataSource(form->Module()->dsMain);
    amount->SetDataField("TG005");
    amount->SetTabStop(true);
    form->ProtectedFieldsB = "cdsMain:TG005";
    // Bit 35: list B read-only.
    form->SetFunctionRights(form->FunctionRights() | (TfrmBase::TRightsSet{1} << 35));
    form->AfterInitialize();
    EXPECT_TRUE(form->Main()->FieldByName("TG005")->ReadOnly());
    EXPECT_TRUE(amount->ReadOnly());
    EXPECT_FALSE(amount->TabStop());
    EXPECT_TRUE(amount->Enabled());
    // Neither 33 nor 35: list B hidden, and the component-enable list cannot bring its control back.
    form->SetFunctionRights(form->FunctionRights() &
                            ~(TfrmBase::RightsBits(33, 33) | TfrmBase::RightsBits(35, 35)));
    // Hidden list B: the field becomes invisible, the control loses its data field and is
    // disabled.
    form->AfterInitialize();
    EXPECT_FALSE(form->Main()->FieldByName("TG005")->Visible());
    EXPECT_EQ(amount->DataField(), "");
    EXPECT_FALSE(amount->Enabled());
    // An enable-list "Y" followed by a command-state update must not re-enable the hidden control.
    form->ParseRights(form->Broker()->SessionList().Values("POWER_DATA"), "'CUS'", "edtTG005=Y");
    form->UpdateCommandStates();
    EXPECT_FALSE(amount->Enabled());
}

TEST_F(BaseForm, ModeStatusAndHelpTopic) {
    // Example: topic "1131" maps to help id "11310000".
    EXPECT_EQ(form->GetHelpId("1131"), "11310000");
    ASSERT_TRUE(form->EditRecord());
    EXPECT_EQ(form->Status->Panels()->Items(0)->Text(), Cp936("更改"));
    // An unrecognised mode is stored, but the status panel keeps the previous caption.
    form->SetMode(7);  // stored, nothing shown
    EXPECT_EQ(form->FormMode(), 7);
    EXPECT_EQ(form->Status->Panels()->Items(0)->Text(), Cp936("更改"));
    // Edit mode is restored so CancelRecord has an edit to cancel and sets the browse caption.
    form->SetMode(1);
    ASSERT_TRUE(form->CancelRecord(false));
    EXPECT_EQ(form->Status->Panels()->Items(0)->Text(), Cp936("浏览"));
}

TEST_F(BaseForm, ColourConditionForKeysQuotesItsValues) {
    // The row is put into edit state only so TG002 can hold a quote; Cancel afterwards discards
    // it.
    form->Main()->Edit();
    form->Main()->FieldByName("TG002")->SetAsString("O'Brien");
    form->OpenMainColorForKeys();
    // The embedded quote is doubled inside the SQL literal: O'Brien becomes 'O''Brien'.
    EXPECT_EQ(form->MainWhere, "IPSTG.TG001='3301' and IPSTG.TG002='O''Brien'");
    form->Main()->Cancel();
}

TEST_F(BaseForm, ViewDocumentWithoutADocumentSaysSo) {
    form->DocumentFields = "cdsMain:TG005";
    form->UpdateCommandStates();
    // Naming a document field makes the view command visible.
    EXPECT_TRUE(form->miViewItem->Visible());
    AnsiString opened;
    // The hook records the path instead of opening anything; the previous hook is restored right
    // after the call.
    auto previous = TfrmBase::SetOpenDocumentHook([&](const AnsiString& path) { opened = path; });
    TakeShown();
    EXPECT_TRUE(form->ViewDocument());
    TfrmBase::SetOpenDocumentHook(previous);
    // Nothing is opened when the field holds no document; only the message is shown.
    EXPECT_EQ(opened, "");
    const std::vector<AnsiString> shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(Cp936("没有可查看的文档")), AnsiString::npos) << shown[0];
}

TEST_F(BaseForm, QuickSearchRunsWithoutFetchingAndKeepsAutoFetch) {
    auto* grid = new TDBGrid(form);
    grid->SetParent(form);
    grid->SetDataSource(form->Module()->dsMain);
    form->Show();
    // The grid gets focus before the search so the dialog binds to it.
    grid->SetFocus();
    form->MenuItem11Click(form);
    EXPECT_TRUE(form->mnSearch->Enabled());
    bool fetching = true;
    {
        // Runs while the modal search dialog is up: it records AutoFetch at that moment and closes
        // the dialog so the call returns. The block ends the handler's scope after this one
        // search.
        TScopedModalHandler handler([&](TCustomForm* dialog) {
            fetching = form->Module()->AutoFetch();
            dialog->Close();
        });
        form->mnSearchClick(form);
    }
    // Fetching was off during the search and is back on afterwards.
    EXPECT_FALSE(fetching);
    EXPECT_EQ(form->qvSearchDialog1->SearchGrid(), grid);
    EXPECT_TRUE(form->Module()->AutoFetch());
}

}  // namespace
