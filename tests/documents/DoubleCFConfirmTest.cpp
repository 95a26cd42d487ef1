// The header/body document form's confirmation against the in-process application server, with the
// transaction manager over the host's session: confirming with the date dialog, unconfirming, voiding and
// unvoiding as another form then reads them, two forms confirming the same declaration, the batch with its
// summaries, the transaction request index by index, the sign-off decision and the result messages.
#include <gtest/gtest.h>

#include "controls/FDBGrid.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "runtime/EditionTraits.h"
#include "runtime/MessageBox.h"
#include "server/db/Database.h"
#include "tests/documents/DoubleCFTestSupport.h"
#include "tools/QVConfirmDate.h"

namespace {

using doubleformtest::Cp936;

// Both numbers are looked up under the type 3301 that Go and Stored supply by default; as the
// refusal test shows, kOpen starts stored as "N/20261205//1 N/1": open, dated, no confirmer, FLAG
// 1, and its one line open at FLAG 1.
constexpr const char* kOpen = "20261200001";       // 3301, open, one line
constexpr const char* kConfirmed = "20261100001";  // 3301, confirmed, two lines

// Each test starts from the base session's form with Prepare applied; any extra form opened in a
// test must be given Prepare as well, since these settings are made on one form object only.
class DoubleConfirm : public doubleformtest::DoubleFormSession {
  protected:
    void SetUp() override {
        // The base SetUp runs first because it creates the form that Prepare then configures.
        DoubleFormSession::SetUp();
        Prepare(form);
    }
    // Maps the confirm code, line confirm code, confirm date and sign-off status onto this form's
    // columns; SYS025 "0" makes the confirm date come from the date field, as the request test
    // shows against SYS025 "1".
    static void Prepare(TDoubleTestForm* f) {
        f->ownActions = true;
        f->SetConfirmCodeField("TG037");
        f->SetBodyConfirmCodeField("TI025");
        f->SetConfirmDateField("TG041");
        f->SetSignOffStatusField("TG047");
        f->Broker()->SetSysParam("SYS025", "0");
    }
    // Every declaration in the head, from the server.
    static void ReopenAll(TDoubleTestForm* f) {
        // The condition matches every stored head; it is used after rows were written straight
        // into the database, since the form otherwise keeps what it read earlier.
        f->OpenDataSetWhere(f->Main(), "IPSTG.TG001 IS NOT NULL", "");
    }
    static void Go(TDoubleTestForm* f, const char* number, const char* type = "3301") {
        // An ASSERT here ends only this helper, not the calling test, so a failed Locate leaves
        // the form on its previous record.
        ASSERT_TRUE(f->Main()->Locate("TG001;TG002", VarArrayOf({Variant(type), Variant(number)})));
        // Refreshes the command buttons for the newly current record; the Enabled checks in the
        // tests depend on it.
        f->UpdateCommandStates();
    }
    // The declaration as the server has it: code/date/confirmer/FLAG of the head, code/FLAG of each line.
    std::string Stored(const char* number, const char* type = "3301") {
        // A separate connection, so the text reflects the stored rows and not the form's cached
        // dataset.
        auto db = OpenDatabase(config_.database);
        const DbResult head =
            db->Query("SELECT TG037, TG041, TG042, FLAG FROM IPSTG WHERE TG001 = ? AND TG002 = ?",
                      {Variant(type), Variant(number)});
        // No head means the lines are not queried at all.
        if (head.Empty()) return "<none>";
        std::string text;
        // Slashes go between the four head columns but not after the last, so a confirmed head
        // reads "Y/20261208/CHEN/2" and an empty confirmer leaves "//".
        for (std::size_t c = 0; c < 4; ++c)
            text += VarToStr(head.Value(0, c)) + (c < 3 ? "/" : "");
        const DbResult lines =
            db->Query("SELECT TI025, FLAG FROM IPSTI WHERE TI001 = ? AND TI002 = ? ORDER BY TI003",
                      {Variant(type), Variant(number)});
        // Each line adds " code/FLAG" in TI003 order, so one line after the head gives
        // "Y/20261208/CHEN/2 Y/2".
        for (std::size_t r = 0; r < lines.RowCount(); ++r)
            text += " " + VarToStr(lines.Value(r, 0)) + "/" + VarToStr(lines.Value(r, 1));
        return text;
    }
    // What a second form, opened now, shows of the declaration: its code and stamp.
    std::string SeenBySecondForm(const char* number) {
        TDoubleTestForm* reader = OpenDoubleForm();
        // A form that cannot be opened yields a text that fails the comparison instead of a crash.
        if (!reader) return "<no form>";
        // Without Prepare the reader would not map the confirm columns the same way as the form
        // under test.
        Prepare(reader);
        reader->OpenDataSetWhere(reader->Main(),
                                 AnsiString("IPSTG.TG001='3301' and IPSTG.TG002='") + number + "'", "");
        reader->UpdateCommandStates();
        // Gives for example "Y/CONFIRM" for a confirmed declaration, or "N/" when no stamp is
        // shown.
        return reader->Main()->FieldByName("TG037")->AsString() + "/" + reader->StampName();
    }
    // The catalogue text of the message, as far as it does not depend on arguments.
    AnsiString CatalogueStart(const char* kind, const char* code) {
        AnsiString text;
        form->Broker()->GetMessageText(kind, code, text);
        // Cut at the first '%' so that a search in a shown message does not depend on the
        // arguments filled in there.
        return text.substr(0, text.find('%'));
    }
};

TEST_F(DoubleConfirm, ConfirmWithTheDateDialogAndUnconfirmAsTheServerKeepsThem) {
    Go(form, kOpen);
    // This display label is set on purpose: the dialog is expected below to show its own caption,
    // not this label.
    form->Main()->FieldByName("TG041")->SetDisplayLabel(Cp936("审核日"));
    ASSERT_TRUE(form->btnConfirm->Enabled());
    AnsiString shownDate;
    AnsiString shownLabel;
    {
        // The handler runs when the modal dialog comes up; it records what the dialog proposed,
        // types another date and accepts. The block ends it before unconfirming, which needs no
        // dialog.
        TScopedModalHandler clerk([&](TCustomForm* f) {
            auto* dialog = dynamic_cast<TQVConfirmDateForm*>(f);
            ASSERT_NE(dialog, nullptr);
            shownDate = dialog->edDate01->Text();
            shownLabel = dialog->lbl01->Caption();
            dialog->edDate01->SetText("2026/12/08");
            dialog->SetModalResult(mrOk);
        });
        form->miConfirm->Click();
    }
    // The proposal matches the stored TG041 of 20261205, shown in the dialog's slash format.
    EXPECT_EQ(shownDate, "2026/12/05") << "the dialog proposes the confirm-date field";
    EXPECT_EQ(shownLabel, Cp936("审核日期"));
    // The typed 2026/12/08 is stored as 20261208, CHEN becomes the confirmer, and head and line
    // FLAG both go from 1 to 2.
    EXPECT_EQ(Stored(kOpen), "Y/20261208/CHEN/2 Y/2");
    EXPECT_EQ(form->StampName(), "CONFIRM");
    EXPECT_FALSE(form->btnEdit->Enabled());
    EXPECT_FALSE(form->btnDelete->Enabled());
    EXPECT_TRUE(form->btnUnConfirm->Enabled());
    EXPECT_EQ(SeenBySecondForm(kOpen), "Y/CONFIRM");

    form->miUnConfirm->Click();
    // Unconfirming keeps the date, clears the confirmer and raises FLAG again to 3 on head and
    // line.
    EXPECT_EQ(Stored(kOpen), "N/20261208//3 N/3");
    EXPECT_EQ(form->StampName(), "");
    EXPECT_TRUE(form->btnEdit->Enabled());
    EXPECT_EQ(SeenBySecondForm(kOpen), "N/");

    // A dialog closed without OK confirms nothing.
    {
        TScopedModalHandler clerk([](TCustomForm* f) { f->SetModalResult(mrCancel); });
        // Action 3 is the confirm, as the request test pairs 3 with DO and 2 with UNDO; the
        // handler cancels any dialog shown.
        EXPECT_FALSE(form->RunDocumentAction(3, true));
    }
    EXPECT_EQ(Stored(kOpen), "N/20261208//3 N/3");
}

TEST_F(DoubleConfirm, VoidAndUnvoidChangeHeadAndLinesInOnePacket) {
    auto db = OpenDatabase(config_.database);
    // FLAG 999 is written behind the form's back, so ReopenAll is needed before the form sees it.
    db->Execute("UPDATE IPSTG SET FLAG = 999 WHERE TG001 = '3301' AND TG002 = ?", {Variant(kOpen)});
    ReopenAll(form);
    Go(form, kOpen);
    EXPECT_EQ(form->Main()->FieldByName("FLAG")->AsInteger(), 999);
    // Clears the record of shown messages so the check below only sees what voiding showed.
    TakeShown();
    form->miInvalid->Click();
    EXPECT_TRUE(Shown("C", "200002")) << "voiding asks first";
    // Edition 9.0 counts the head's FLAG on itself, 999 to 1; edition 7.0.10 leaves it as it was.
    const bool own = Edition::Is90;
    // Worked numbers: in 9.0 the head goes 999 to 1 while the line goes 1 to 2; in 7.0.10 the head
    // stays 999.
    EXPECT_EQ(Stored(kOpen), own ? "V/20261205//1 V/2" : "V/20261205//999 V/2");
    EXPECT_EQ(form->StampName(), "INVALID");
    EXPECT_TRUE(form->miInvalid->Checked()) << "the void command now unvoids";
    EXPECT_FALSE(form->btnEdit->Enabled());
    EXPECT_FALSE(form->btnConfirm->Enabled());
    EXPECT_EQ(SeenBySecondForm(kOpen), "V/INVALID");

    form->miInvalid->Click();
    const std::string unvoided = own ? "N/20261205//2 N/3" : "N/20261205//999 N/3";
    EXPECT_EQ(Stored(kOpen), unvoided);
    EXPECT_EQ(form->StampName(), "");
    EXPECT_FALSE(form->miInvalid->Checked());

    // Declining the question voids nothing.
    TakeShown();
    // The scripted Cancel answers the confirmation question, so the stored text must stay as after
    // unvoiding.
    dialogs.answers = {MsgBoxResult::Cancel};
    form->miInvalid->Click();
    EXPECT_EQ(Stored(kOpen), unvoided);
}

TEST_F(DoubleConfirm, ARefusedActionIsNoSuccess) {
    Go(form, kOpen);
    form->refuseActions = true;
    // Action 1 is voiding and 3 confirming, by the order of the sign-off settings; with
    // refuseActions set both report failure.
    EXPECT_FALSE(form->RunDocumentAction(1, false));
    EXPECT_FALSE(form->RunDocumentAction(3, false));
    form->refuseActions = false;
    // The data module refuses a declaration whose lines hold an item the user may not use.
    OpenDatabase(config_.database)
        ->Execute(
            "INSERT INTO SYS_BASE_LIMIT (USER_ID, GROUP_ID, BASE_KIND, CODE_PATTERN) VALUES "
            "('CHEN', '', 'ITEM', 'M0001')");
    EXPECT_FALSE(form->RunDocumentAction(3, false));
    // The refusal writes nothing: code, empty confirmer and FLAG 1 are as before on head and line.
    EXPECT_EQ(Stored(kOpen), "N/20261205//1 N/1");
}

TEST_F(DoubleConfirm, TheSecondFormsConfirmOfAChangedDeclarationIsRefused) {
    Go(form, kOpen);
    TDoubleTestForm* second = OpenDoubleForm();
    ASSERT_NE(second, nullptr);
    Prepare(second);
    Go(second, kOpen);
    // The first form confirms and unconfirms: the declaration is open again, but not as the second read it.
    ASSERT_TRUE(form->RunDocumentAction(3, false));
    ASSERT_TRUE(form->RunDocumentAction(2, false));
    const std::string before = Stored(kOpen);
    TakeShown();
    try {
        // The stale confirm is expected to show one catalogue message and then throw a silent
        // abort.
        second->RunDocumentAction(3, false);
        ADD_FAILURE() << "an error message ends the command";
    } catch (const std::exception& e) {
        EXPECT_TRUE(IsSilentAbort(e)) << e.what();
    }
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].Text.find(CatalogueStart("E", "200605")), AnsiString::npos)
        << dialogs.shown[0].Text;
    // The message names the declaration as type-number.
    EXPECT_NE(dialogs.shown[0].Text.find("3301-20261200001"), AnsiString::npos) << dialogs.shown[0].Text;
    EXPECT_EQ(Stored(kOpen), before) << "nothing changed on the server";
    // After the refusal the second form holds the server's FLAG 3 rather than the 1 it read.
    EXPECT_EQ(second->Main()->FieldByName("FLAG")->AsInteger(), 3)
        << "the second form shows the server's version";
}

TEST_F(DoubleConfirm, ABatchCountsRefusedRowsAsFailedAndListsThem) {
    auto db = OpenDatabase(config_.database);
    for (const char* number : {"20261299001", "20261299002", "20261299003"}) {
        // Three open declarations at FLAG 1 with one line each; only the third's line holds item
        // Z9999, the others M0001.
        db->Execute(
            "INSERT INTO IPSTG (TG001, TG002, TG003, TG037, TG041, TG047, COMPANY, FLAG) "
            "VALUES ('3301', ?, '20261205', 'N', '20261205', 'N', 'DEMO', 1)",
            {Variant(number)});
        db->Execute(
            "INSERT INTO IPSTI (TI001, TI002, TI003, TI010, TI025, COMPANY, FLAG) "
            "VALUES ('3301', ?, '0001', ?, 'N', 'DEMO', 1)",
            {Variant(number), Variant(std::string(number) == "20261299003" ? "Z9999" : "M0001")});
    }
    ReopenAll(form);
    for (const char* number : {"20261299001", "20261299002", "20261299003", kConfirmed}) {
        Go(form, number);
        // Marks the current row in the head grid, so the batch runs over these four.
        form->gdHead->SelectedRows().SetCurrentRowSelected(true);
    }
    // Since the form read them, another user changed the second; the third holds an item the user may not
    // use; the confirmed one is not eligible.
    db->Execute("UPDATE IPSTG SET FLAG = 5 WHERE TG002 = '20261299002'");
    db->Execute(
        "INSERT INTO SYS_BASE_LIMIT (USER_ID, GROUP_ID, BASE_KIND, CODE_PATTERN) VALUES "
        "('CHEN', '', 'ITEM', 'M%')");
    TakeShown();
    // Answers the question shown after the first refusal so the batch goes on to the rest.
    dialogs.answers = {MsgBoxResult::Yes};  // carry on after the refusal
    form->miBBConfirmClick(form->miBBConfirm);
    ASSERT_GE(dialogs.shown.size(), 2u);
    EXPECT_NE(dialogs.shown[0].Text.find(Cp936("是否继续")), AnsiString::npos)
        << "a refusal asks to continue";
    // The summary counts 3 rows, not 4: the already confirmed one is left out, one succeeds and
    // the two refused ones are listed as failures.
    EXPECT_NE(dialogs.shown.back().Text.find(Cp936("共有3笔资料,成功1笔.异常0笔.失败2笔.失败的单据有:"
                                                   "3301-20261299002,3301-20261299003")),
              AnsiString::npos)
        << dialogs.shown.back().Text;
    EXPECT_EQ(Stored("20261299001"), "Y/20261205/CHEN/2 Y/2");
    // The refused row only carries the FLAG 5 written directly; the confirm touched nothing.
    EXPECT_EQ(Stored("20261299002"), "N/20261205//5 N/1");
    // After the batch the selection is cleared and BatchRunning is back to false.
    EXPECT_EQ(form->gdHead->SelectedRows().Count(), 0);
    EXPECT_FALSE(form->BatchRunning);

    // Every eligible row done: the short summary.
    db->Execute("DELETE FROM SYS_BASE_LIMIT");
    ReopenAll(form);
    // Unconfirming the first (confirmed just above) and kConfirmed succeeds; the open second is
    // not eligible, so 2 rows are counted.
    for (const char* number : {"20261299001", kConfirmed, "20261299002"}) {
        Go(form, number);
        form->gdHead->SelectedRows().SetCurrentRowSelected(true);
    }
    TakeShown();
    form->miBBCancelConfirmClick(form->miBBCancelConfirm);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].Text.find(Cp936("共有2笔资料,成功2笔.异常0笔.失败0笔.")), AnsiString::npos)
        << dialogs.shown[0].Text;
    EXPECT_EQ(dialogs.shown[0].Text.find(Cp936("失败的单据有")), AnsiString::npos);
    EXPECT_EQ(Stored(kConfirmed).substr(0, 2), "N/");
}

TEST_F(DoubleConfirm, TheRequestCarriesTheKeysFlagDateAndProgramIndexByIndex) {
    Go(form, kOpen);
    struct Case {
        const char* keys;
        int action;
        const char* sys025;
        std::vector<std::string> values;  // the key values
        const char* word;
        const char* date;
    };
    // Each case changes the key fields, so the number of key values in the parameter array changes
    // with them.
    const Case cases[] = {
        {"TG002", 3, "0", {kOpen}, "DO", "20261130"},
        {"TG001,TG002", 2, "0", {"3301", kOpen}, "UNDO", ""},
        {"TG001,TG002,TG003", 3, "1", {"3301", kOpen, "20261205"}, "DO", "20261205"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        form->Module()->SetKeyFields(c.keys);
        form->Broker()->SetSysParam("SYS025", c.sys025);
        // TG041 is set to 20261130 in the form's cache only, to tell the field's date apart from
        // the date used with SYS025 "1".
        form->Main()->Edit();
        form->Main()->FieldByName("TG041")->SetAsString("20261130");
        form->Main()->Post();
        form->ActionType = static_cast<Byte>(c.action);
        Variant info;
        Variant request;
        ASSERT_TRUE(form->BuildTransactionRequest(c.action, false, info, request));
        EXPECT_EQ(VarToStr(info[0]), "Tronvask.TxnManager");
        EXPECT_EQ(VarToStr(info[1]), "ZTRQ31");
        // The request has indexes 0 to 9; index 5 holds the parameter array, checked separately
        // below.
        ASSERT_EQ(VarArrayHighBound(request, 1), 9);
        const std::vector<std::string> head = {"TXNZTRQ31", "DEMO", "S", "CHEN", "", "", "936", "936"};
        for (int i = 0; i < 8; ++i)
            if (i != 5) {
                EXPECT_EQ(VarToStr(request[i]), head[static_cast<std::size_t>(i)]) << "index " << i;
            }
        EXPECT_TRUE(request[8].AsBoolean()) << "the program confirms documents (MB009)";
        EXPECT_TRUE(VarIsEmpty(request[9]));
        const Variant p = request[5];
        const int n = static_cast<int>(c.values.size());
        // The parameters hold the n key values plus seven fixed entries, so with two keys the high
        // bound is 2 + 6 = 8.
        ASSERT_EQ(VarArrayHighBound(p, 1), n + 6);
        EXPECT_EQ(VarToStr(p[0]), "");
        EXPECT_EQ(VarToStr(p[1]), "N");
        EXPECT_EQ(VarToStr(p[2]), c.word);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(VarToStr(p[3 + i]), c.values[static_cast<std::size_t>(i)]);
        // The entry after the keys must be an integer, not text.
        EXPECT_EQ(VarType(p[n + 3]), varInteger);
        EXPECT_EQ(p[n + 3].AsInteger(), 1);
        EXPECT_EQ(VarToStr(p[n + 4]), "");
        // UNDO carries an empty date; only DO carries one.
        EXPECT_EQ(VarToStr(p[n + 5]), c.date) << "the field's date, or today with SYS025 1; only to confirm";
        EXPECT_EQ(VarToStr(p[n + 6]), "ZTRQ31");
    }
    // Discards the TG041 edits posted in the loop, which were never sent to the server.
    form->Main()->CancelUpdates();

    // The program's transaction settings name another manager and transaction program.
    OpenDatabase(config_.database)
        ->Execute("UPDATE ADMMB SET MB004 = ' ', MB005 = 'ZTRQ31X' WHERE MB001 = 'ZTRQ31'");
    // The program row is read again; without it the form would keep the settings loaded before the
    // update.
    form->Broker()->LoadProgramRow();
    Variant info;
    Variant request;
    ASSERT_TRUE(form->BuildTransactionRequest(3, false, info, request));
    EXPECT_EQ(VarToStr(info[0]), "Tronvask.TxnManager");
    EXPECT_EQ(VarToStr(request[0]), "TXNZTRQ31X");
}

TEST_F(DoubleConfirm, TheDocumentTypeSettingsComeFromTheProgramsTypes) {
    // The demo program has the row of every type only: no sign-off on anything.
    ASSERT_EQ(form->DocTypes.Count(), 1);
    EXPECT_EQ(form->DocTypes[0], "****");
    // DocTypes and DocTypeSettings are parallel lists; a setting holds nine \3-separated fields:
    // confirm, form, four empties, unconfirm, void, unvoid.
    EXPECT_EQ(form->DocTypeSettings[0], "N\3\3\3\3\3\3N\3N\3N");
    OpenDatabase(config_.database)
        ->Execute(
            "INSERT INTO ADMMQ (MQ001, MQ002, MQ003, MQ004, MQ005, MQ006, MQ007, MQ008) VALUES "
            "('ZTRQ31', '3301', 'Y', 'F1', '', 'Y', 'N', 'N')");
    form->LoadDocTypeSettings();
    ASSERT_EQ(form->DocTypes.Count(), 2);
    EXPECT_EQ(form->DocTypes[1], "3301");
    // The new row is appended after "****": confirm Y, form F1, unconfirm Y, void and unvoid N.
    EXPECT_EQ(form->DocTypeSettings[1], "Y\3F1\3\3\3\3\3Y\3N\3N");
    // With SYS174 the sign-off flows give the settings (edition 9.0).
    form->Broker()->SetSysParam("SYS174", "Y");
    form->LoadDocTypeSettings();
    // With SYS174 on, edition 9.0 empties both lists here; other editions keep the two rows.
    EXPECT_EQ(form->DocTypes.Count(), Edition::Is90 ? 0 : 2);
}

TEST_F(DoubleConfirm, SelectingAllRowsShowsTheBrowsePageWithoutTheBody) {
    form->miBBSelectAllClick(form->miBBSelectAll);
    // Every record of the head is selected, whatever the current row.
    EXPECT_EQ(form->gdHead->SelectedRows().Count(), form->Main()->RecordCount());
    EXPECT_TRUE(form->IsBrowsePageActive());
    EXPECT_FALSE(form->pgBody->Visible());
}

TEST_F(DoubleConfirm, NeedsSignOffByActionSettingStatusAndCode) {
    form->btnVellumor->SetVisible(true);
    const auto settings = [](const char* confirm, const char* unconfirm, const char* voiding,
                             const char* unvoiding) {
        // Builds the nine-field setting in the order NeedsSignOff reads it, with F1 as the form.
        return AnsiString(confirm) + "\3F1\3\3\3\3\3" + unconfirm + "\3" + voiding + "\3" + unvoiding;
    };
    Go(form, kOpen);
    struct Case {
        int action;
        const char* setting;  // the setting the action reads
        const char* status;
        const char* code;
        bool expected;
    };
    const Case cases[] = {
        {3, "Y", "0", "N", true},  {3, "C", "2", "N", true},  {3, "y", "N", "N", true},
        {3, "N", "0", "N", false}, {3, "Y", "1", "N", false}, {3, "Y", "0", "Y", false},
        {2, "Y", "3", "Y", true},  {2, "Y", "2", "Y", false}, {2, "N", "0", "Y", false},
        {1, "Y", "2", "N", true},  {1, "Y", "3", "N", false}, {1, "Y", "0", "V", false},
        {0, "Y", "N", "V", true},  {0, "Y", "2", "V", false}, {0, "N", "0", "V", false},
    };
    for (const Case& c : cases) {
        // Labels each case, for example "3Y0N".
        SCOPED_TRACE(std::to_string(c.action) + c.setting + c.status + c.code);
        form->DocTypes.Clear();
        form->DocTypeSettings.Clear();
        form->DocTypes.Add("3301");
        // Only the slot of the tested action gets the case's setting; every other action reads N.
        form->DocTypeSettings.Add(settings(c.action == 3 ? c.setting : "N", c.action == 2 ? c.setting : "N",
                                           c.action == 1 ? c.setting : "N", c.action == 0 ? c.setting : "N"));
        // Code and status change in the form's cache only; CancelUpdates at the end drops them.
        form->Main()->Edit();
        form->Main()->FieldByName("TG037")->SetAsString(c.code);
        form->Main()->FieldByName("TG047")->SetAsString(c.status);
        form->Main()->Post();
        EXPECT_EQ(form->NeedsSignOff(c.action), c.expected);
    }
    // The type's own row wins over "****", also with SYS060 and SYS174 on; a type without its own row
    // takes "****".
    form->Broker()->SetSysParam("SYS060", "Y");
    form->Broker()->SetSysParam("SYS174", "Y");
    form->Main()->Edit();
    form->Main()->FieldByName("TG037")->SetAsString("N");
    form->Main()->FieldByName("TG047")->SetAsString("0");
    form->Main()->Post();
    form->DocTypes.Clear();
    form->DocTypeSettings.Clear();
    form->DocTypes.Add("****");
    form->DocTypeSettings.Add(settings("Y", "N", "N", "N"));
    form->DocTypes.Add("3301");
    form->DocTypeSettings.Add(settings("N", "N", "N", "N"));
    // The type's own row, N, wins over "****", and SignOffSetting records the N that was used.
    EXPECT_FALSE(form->NeedsSignOff(3));
    EXPECT_EQ(form->SignOffSetting, "N");
    // With the type's row removed, the type falls back to "****" and its Y applies.
    form->DocTypes.Delete(1);
    form->DocTypeSettings.Delete(1);
    EXPECT_TRUE(form->NeedsSignOff(3));
    EXPECT_EQ(form->SignOffSetting, "Y");
    form->Main()->CancelUpdates();
}

TEST_F(DoubleConfirm, TransactionResultsAreShownByKindAndCode) {
    struct Case {
        const char* what;
        Variant result;
        bool success;
        const char* shown;  // part of the catalogue dialog's text ("" when none)
        const char* plain;  // the plain message ("" when none)
        bool aborts;
    };
    // The first argument is the type-number the catalogue dialog is expected to show.
    const Variant args = VarArrayOf({Variant("3301-1"), Variant("4"), Variant("5")});
    // A result is [code, catalogue triple of kind, code and arguments, text]; kind E aborts
    // silently after its dialog, kind W shows it without aborting, and text is shown plainly on
    // failure or as a returned sequence on success.
    const Case cases[] = {
        {"refusal of kind E",
         VarArrayOf({Variant(4), VarArrayOf({Variant("E"), Variant("200605"), args}), Variant("x")}), false,
         "3301-1", "", true},
        {"refusal of kind W",
         VarArrayOf({Variant(4), VarArrayOf({Variant("W"), Variant("100079"), args}), Variant("x")}), false,
         "3301-1", "", false},
        {"text failure", VarArrayOf({Variant(-1), Variant(), Variant("the server is gone")}), false, "",
         "the server is gone", false},
        {"failure without text", VarArrayOf({Variant(-1), Variant(), Variant("")}), false, "", "", false},
        {"success with a return sequence", VarArrayOf({Variant(), Variant(), Variant("TX-7")}), true, "",
         "TX-7", false},
        {"success without one", VarArrayOf({Variant(), Variant(), Variant("")}), true, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TakeShown();
        DialogScript().Reset();
        // Every plain message is answered by default, so none of them blocks the loop.
        DialogScript().AnswerDefault(true);
        bool aborted = false;
        try {
            form->ShowTransactionResult(c.result, c.success);
        } catch (const std::exception& e) {
            aborted = IsSilentAbort(e);
        }
        EXPECT_EQ(aborted, c.aborts);
        // Catalogue dialogs and plain messages are recorded separately, so each case expects at
        // most one of each.
        EXPECT_EQ(dialogs.shown.size(), *c.shown ? 1u : 0u);
        if (*c.shown && !dialogs.shown.empty()) {
            EXPECT_NE(dialogs.shown[0].Text.find(c.shown), AnsiString::npos);
        }
        EXPECT_EQ(DialogScript().Shown().size(), *c.plain ? 1u : 0u);
        if (*c.plain && !DialogScript().Shown().empty()) {
            EXPECT_EQ(DialogScript().Shown()[0].Text, c.plain);
        }
    }
}

}  // namespace
