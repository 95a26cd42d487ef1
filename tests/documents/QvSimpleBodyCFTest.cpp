// The simple body form over the body lines of a header/body data module: binding with chained handlers,
// command states, maintenance, new lines, cancel, delete, required line keys and closing keys.
#include <gtest/gtest.h>

#include "documents/QvSimpleBodyCF.h"
#include "platform/ui/Keyboard.h"
#include "tests/framework/DoubleCDTestSupport.h"
#include "tests/tools/QVDialogCFTestSupport.h"

// The form as a descendant sets it up: the grid's data source before creation, the serial field.
class TTestSimpleBody : public TfrmSimpleBody {
    // The constructor reads the grid's data source from NextSource, because the fixture creates
    // the form through its class with only an owner. Leaving NextSource null makes creation fail.
    // TI003 is the serial, and with LineKeysExceptSerial set it may stay empty on post while the
    // other line keys may not. lineChanges counts each call of the change hook.
    ZTRQ_CLASS(TTestSimpleBody, TfrmSimpleBody)
  public:
    explicit TTestSimpleBody(TComponent* owner) : TfrmSimpleBody(owner) {
        DBGrid->SetDataSource(NextSource());
        LineSerialField = "TI003";
        LineKeysExceptSerial = true;
    }
    static TDataSource*& NextSource() {
        static TDataSource* source = nullptr;
        return source;
    }
    int lineChanges = 0;
    void AfterLineChange() override { ++lineChanges; }
};

ZTRQ_PUBLISHED(TTestSimpleBody) {}

namespace {

class SimpleBody : public doubletest::DoubleFixture {
  protected:
    void SetUp() override {
        DoubleFixture::SetUp();
        ClearMessageQueue();
        (*rec.catalogue)["E000003"] = "E000003 %s";
        owner = static_cast<TDialogOwnerForm*>(TDialogOwnerForm::StaticClass()->CreateComponent(nullptr));
        owner->SetModuleFileName("/opt/trivane/client/C_PKG/libZTRQ31C.so");
        owner->SetHostObject(rec.hostVar);
        owner->Broker()->AttachServices();
        // The form takes MasterKeyFields from M11_KEY and LineKeyFields from H11_KEY, as the
        // binding test checks.
        owner->Broker()->SessionList().SetText("M11_KEY=TG001,TG002\r\nH11_KEY=TI001,TI002,TI003");
        // The owner's own scroll handler counts its calls, so the tests can see whether the form
        // chains to it and gives it back.
        body->AfterScroll = TDataSetNotifyEvent::Closure([this](TDataSet*) { ++ownerScrolls; });
        TTestSimpleBody::NextSource() = dbl->dsBody1;
        lines = static_cast<TTestSimpleBody*>(TTestSimpleBody::StaticClass()->CreateComponent(owner));
        // Forgets the broker calls made while the form was created, so TakeMessages reports only
        // what each test causes.
        rec.Clear();
    }
    void TearDown() override {
        owner->Free();
        ClearMessageQueue();
        DoubleFixture::TearDown();
    }
    // The catalogue codes of the messages shown so far, then forgets them.
    std::vector<std::string> TakeMessages() {
        std::vector<std::string> codes;
        for (const brokertest::RecordedCall& c : rec.Calls("GetMessage"))
            codes.push_back(c.args.at(0).AsString() + c.args.at(1).AsString());
        rec.Clear();
        dialogs.shown.clear();
        dialogs.answers.clear();
        return codes;
    }
    // A head record without lines, current.
    void AddEmptyHead() {
        // The head's new-record handler is taken off while appending, so only the keys and FLAG
        // set here are in the record; the handler is put back afterwards.
        const TDataSetNotifyEvent headNew = head->OnNewRecord;
        head->OnNewRecord = nullptr;
        head->Append();
        head->FieldByName("TG001")->SetAsString("3302");
        head->FieldByName("TG002")->SetAsString("20261205001");
        head->FieldByName("FLAG")->SetAsInteger(0);
        head->Post();
        head->OnNewRecord = headNew;
    }

    // The owner's document in edit mode, as the owner form puts it.
    void EditHead() {
        head->Edit();
        // Mode 1 stands for the owner's edit mode, which the command states and new lines depend
        // on.
        form.mode = 1;
    }

    TDialogOwnerForm* owner = nullptr;
    TTestSimpleBody* lines = nullptr;
    int ownerScrolls = 0;
};

TEST_F(SimpleBody, BindsToTheOwnersDatasetsAndChainsTheirHandlers) {
    EXPECT_EQ(lines->LineDataSet, body);
    EXPECT_EQ(lines->MasterDataSet, head);
    EXPECT_EQ(lines->TopMasterDataSet, head);
    EXPECT_EQ(lines->LineModule(), dbl);
    EXPECT_EQ(lines->MasterKeyFields, "TG001,TG002");
    EXPECT_EQ(lines->LineKeyFields, "TI001,TI002,TI003");
    EXPECT_TRUE(lines->DBGrid->ReadOnly());
    EXPECT_EQ(lines->Broker(), owner->Broker());
    // The owner's handler still runs, after the form's own.
    body->Next();
    EXPECT_EQ(ownerScrolls, 1);
    EXPECT_EQ(lines->Status->Panels()->Items(3)->Text(), "2/2");
    // Freed, the form gives the datasets their handlers back.
    lines->Free();
    // Once the form is freed, scrolling still reaches the owner's handler, so its count goes on to
    // 2.
    body->First();
    EXPECT_EQ(ownerScrolls, 2);
}

TEST_F(SimpleBody, CommandsNeedTheOwnersDocumentInEdit) {
    // With the head not in edit, editing and adding are off. With it in edit they are on, until a
    // line itself is in edit, which also turns off closing.
    lines->UpdateCommandStates();
    EXPECT_FALSE(lines->btnRedact->Enabled());
    EXPECT_FALSE(lines->miAdd->Enabled());
    EditHead();
    lines->UpdateCommandStates();
    EXPECT_TRUE(lines->btnRedact->Enabled());
    EXPECT_TRUE(lines->miAdd->Enabled());
    EXPECT_TRUE(lines->miExit->Enabled());
    body->Edit();
    lines->UpdateCommandStates();
    EXPECT_FALSE(lines->miAdd->Enabled());
    EXPECT_FALSE(lines->miExit->Enabled());
}

TEST_F(SimpleBody, MaintenanceOnAnEmptyLineSetStartsANewLine) {
    AddEmptyHead();
    EditHead();
    // On a head without lines, maintenance starts a new line at once. It takes the master's keys,
    // serial "0001", and the creator and FLAG stamp.
    lines->SetMaintenance(true);
    EXPECT_TRUE(lines->Maintaining);
    EXPECT_TRUE(lines->btnRedact->Down());
    EXPECT_FALSE(lines->DBGrid->ReadOnly());
    ASSERT_EQ(body->State(), dsInsert);
    // The master's keys, the next serial and the audit stamp.
    EXPECT_EQ(body->FieldByName("TI001")->AsString(), "3302");
    EXPECT_EQ(body->FieldByName("TI002")->AsString(), "20261205001");
    EXPECT_EQ(body->FieldByName("TI003")->AsString(), "0001");
    EXPECT_EQ(body->FieldByName("CREATOR")->AsString(), "CHEN");
    EXPECT_EQ(body->FieldByName("FLAG")->AsInteger(), -1);

    // Switching off posts the line; the hook hears of it.
    body->FieldByName("TI004")->SetAsString("P09");
    // Switching maintenance off posts the pending line and makes the grid read-only again; the
    // change hook runs once.
    lines->SetMaintenance(false);
    EXPECT_FALSE(lines->Maintaining);
    EXPECT_TRUE(lines->DBGrid->ReadOnly());
    EXPECT_EQ(body->State(), dsBrowse);
    EXPECT_EQ(body->RecordCount(), 1);
    EXPECT_EQ(lines->lineChanges, 1);
}

TEST_F(SimpleBody, ANewLineGetsTheNextSerialAndNeedsTheMastersKeys) {
    EditHead();
    lines->SetMaintenance(true);
    // The fixture's head already has lines, so the serial continues at "0003".
    ASSERT_TRUE(lines->AddRecord());
    EXPECT_EQ(body->FieldByName("TI003")->AsString(), "0003");
    body->Cancel();
    // Without the master's keys no line can be added.
    head->FieldByName("TG002")->SetAsString("");
    // With TG002 empty the add is aborted, and message E100063 is shown.
    EXPECT_THROW(lines->AddRecord(), EAbort);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"E100063"});
}

TEST_F(SimpleBody, ALineOfADocumentBeingInsertedGetsTheKeyMark) {
    const TDataSetNotifyEvent headNew = head->OnNewRecord;
    head->OnNewRecord = nullptr;
    head->Append();
    head->OnNewRecord = headNew;
    head->FieldByName("TG001")->SetAsString("3303");
    head->FieldByName("TG002")->SetAsString("20261205009");
    // Mode 2 with the head in insert: the new line's keys are filled with tildes, here as long as
    // the head's keys (4 and 11 characters), while the serial is still numbered.
    form.mode = 2;
    lines->SetMaintenance(true);
    ASSERT_EQ(body->State(), dsInsert);
    EXPECT_EQ(body->FieldByName("TI001")->AsString(), "~~~~");
    EXPECT_EQ(body->FieldByName("TI002")->AsString(), "~~~~~~~~~~~");
    EXPECT_EQ(body->FieldByName("TI003")->AsString(), "0001");
}

TEST_F(SimpleBody, RequiredLineKeysLeaveOutTheSerial) {
    EditHead();
    lines->SetMaintenance(true);
    lines->AddRecord();
    // An empty TI002 aborts the post with E000003. An empty TI003, the serial, is accepted without
    // any message.
    body->FieldByName("TI002")->SetAsString("");
    EXPECT_THROW(body->Post(), EAbort);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"E000003"});
    body->FieldByName("TI002")->SetAsString("20261201001");
    body->FieldByName("TI003")->SetAsString("");
    body->Post();
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(SimpleBody, CancelAsksOnlyForAModifiedLine) {
    EditHead();
    lines->SetMaintenance(true);
    // A new line nobody typed in: nothing asked, the line stays as it is.
    ASSERT_TRUE(lines->AddRecord());
    // An untouched new line is neither asked about nor cancelled, and CancelRecord answers false.
    EXPECT_FALSE(lines->CancelRecord(true));
    EXPECT_EQ(body->State(), dsInsert);
    EXPECT_TRUE(TakeMessages().empty());
    // Modified: C 000004 for a new line; Cancel keeps it, OK drops it.
    body->FieldByName("TI026")->SetAsString("typed");
    // The answers are queued before the call because the question is modal. OK drops the new line
    // and leaves the two existing lines; for an edited line, OK puts back its stored TI026 "x".
    dialogs.answers = {MsgBoxResult::Cancel};
    EXPECT_FALSE(lines->CancelRecord(true));
    EXPECT_EQ(body->State(), dsInsert);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"C000004"});
    dialogs.answers = {MsgBoxResult::OK};
    EXPECT_TRUE(lines->CancelRecord(true));
    EXPECT_EQ(body->RecordCount(), 2);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"C000004"});
    // An edited line: C 000002.
    body->First();
    body->Edit();
    body->FieldByName("TI026")->SetAsString("changed");
    dialogs.answers = {MsgBoxResult::OK};
    EXPECT_TRUE(lines->CancelRecord(true));
    EXPECT_EQ(body->FieldByName("TI026")->AsString(), "x");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"C000002"});
}

TEST_F(SimpleBody, DeleteAsksFirst) {
    EditHead();
    // The answers are used in order: the first delete gets Cancel and keeps both lines, the second
    // gets OK. Both ask C000001, and only the completed delete runs the change hook.
    dialogs.answers = {MsgBoxResult::Cancel, MsgBoxResult::OK};
    EXPECT_FALSE(lines->DeleteRecord(true));
    EXPECT_EQ(body->RecordCount(), 2);
    EXPECT_TRUE(lines->DeleteRecord(true));
    EXPECT_EQ(body->RecordCount(), 1);
    EXPECT_EQ(lines->lineChanges, 1);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"C000001", "C000001"}));
}

TEST_F(SimpleBody, EnterInTheGridWhileBrowsingClosesTheWindow) {
    lines->Show();
    lines->DBGrid->SetFocus();
    Word key = VK_RETURN;
    // Enter in the grid while browsing hides the form. With a line in edit, the form stays
    // visible.
    lines->DBGridKeyDown(lines->DBGrid, key, {});
    EXPECT_FALSE(lines->Visible());

    // While a line is edited Enter stays in the grid.
    lines->Show();
    EditHead();
    body->Edit();
    key = VK_RETURN;
    lines->DBGridKeyDown(lines->DBGrid, key, {});
    EXPECT_TRUE(lines->Visible());
    body->Cancel();
}

TEST_F(SimpleBody, AGridWithoutDataSourceGivesNoForm) {
    TTestSimpleBody::NextSource() = nullptr;
    // Without a data source creation throws, and message E000032 is shown.
    EXPECT_THROW(TTestSimpleBody::StaticClass()->CreateComponent(owner), Exception);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"E000032"});
}

TEST_F(SimpleBody, EscapeClosesWhileBrowsingAndCancelsWhileEditing) {
    lines->Show();
    EditHead();
    lines->SetMaintenance(true);
    body->Edit();
    body->FieldByName("TI026")->SetAsString("changed");
    dialogs.answers = {MsgBoxResult::OK};
    lines->DBGrid->SetFocus();
    Word key = VK_ESCAPE;
    // The first Escape, with a line in edit, asks C000002 and, answered OK, puts the line back and
    // keeps the window. The second Escape, while browsing, closes it.
    lines->FormKeyDown(lines, key, {});
    EXPECT_EQ(body->State(), dsBrowse);
    EXPECT_EQ(body->FieldByName("TI026")->AsString(), "x");
    EXPECT_TRUE(lines->Visible());
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"C000002"});
    key = VK_ESCAPE;
    lines->FormKeyDown(lines, key, {});
    EXPECT_FALSE(lines->Visible());
}

TEST_F(SimpleBody, ActivationFollowsTheOwnersModeAndRequiredFields) {
    owner->SetMode(1);
    owner->SetRequiredFields("cdsBody1:TI004");
    owner->DocumentFields = "cdsBody1:TI005";
    // Activation copies the owner's mode, required fields and document fields. The required
    // "cdsBody1:TI004" then makes posting a new line without TI004 fail with E000003.
    lines->FormActivate(lines);
    EXPECT_EQ(lines->FormMode(), 1);
    EXPECT_EQ(lines->RequiredFields(), "cdsBody1:TI004");
    EXPECT_EQ(lines->DocumentFields, "cdsBody1:TI005");
    // The owner's required fields are checked for the lines too.
    EditHead();
    lines->SetMaintenance(true);
    lines->AddRecord();
    EXPECT_THROW(body->Post(), EAbort);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"E000003"});
    body->Cancel();
}

}  // namespace
