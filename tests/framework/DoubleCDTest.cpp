/*
 * Tests TdmDouble against the fixture's local head table and its nested body lines, with no
 * server. They cover the nested body and its clone, audit fields, the paired number field and the
 * body index, filling and renumbering of new body rows, post checks, column sums with conditions
 * and flag hooks, sorting, status-panel counters, reconcile errors, and the rights checks of the
 * body, linked tables and sub-bodies. AbortsSilently turns a silent abort into a true result so
 * that refusals can be asserted. DoubleRights adds the refusal messages that the rights checks
 * format.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "runtime/AlertLog.h"
#include "runtime/EditionTraits.h"
#include "tests/framework/DoubleCDTestSupport.h"

namespace {

using doubletest::DoubleFixture;

// Expected texts are compared in code page 936, so UTF-8 literals are converted first.
AnsiString Chs(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

AnsiString ReadFile(const AnsiString& name) {
    // Reads the whole file as bytes; a file that cannot be opened gives an empty text.
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the operation and tells whether it ended in a silent abort (any other exception fails the test).
template <typename Operation>
bool AbortsSilently(Operation operation) {
    // Any std::exception counts as an abort and returns true, but one that is not a silent abort
    // also fails the current test through EXPECT_TRUE.
    try {
        operation();
    } catch (const std::exception& e) {
        EXPECT_TRUE(IsSilentAbort(e)) << e.what();
        return true;
    }
    return false;
}

// The body is the head's nested field qryBody. Moving to the second head therefore shows only its
// line PO9, and a fresh clone counts one row instead of two.
TEST_F(DoubleFixture, TheBodyOpensOnTheHeadsRowsAndTheCloneFollowsTheHead) {
    EXPECT_TRUE(body->Active());
    ASSERT_NE(body->DataSetField(), nullptr);
    EXPECT_EQ(body->DataSetField()->FieldName(), "qryBody");
    EXPECT_EQ(dbl->BodyKeyFields(), "TI001,TI002,TI003");
    EXPECT_EQ(dbl->BodySerialField(), "TI003");
    EXPECT_EQ(BodyTexts("TI003"), "0001,0002");
    ASSERT_TRUE(dbl->CloneBodyCursor());
    EXPECT_EQ(dbl->BodyClone()->RecordCount(), 2);
    head->Next();
    EXPECT_EQ(BodyTexts("TI005"), "PO9");
    ASSERT_TRUE(dbl->CloneBodyCursor());
    EXPECT_EQ(dbl->BodyClone()->RecordCount(), 1) << "the clone shows the rows of the current head";
    // The audit fields of head and body show together.
    dbl->ShowAuditFields(true);
    EXPECT_TRUE(head->FieldByName("CREATOR")->Visible());
    EXPECT_TRUE(body->FieldByName("CREATOR")->Visible());
    EXPECT_TRUE(body->FieldByName("CREATOR")->ReadOnly());
    dbl->ShowAuditFields(false);
    EXPECT_FALSE(body->FieldByName("MODI_DATE")->Visible());
    // The resource binds the body's handlers.
    EXPECT_TRUE(static_cast<bool>(body->OnNewRecord));
    EXPECT_TRUE(static_cast<bool>(body->OnReconcileError));
    EXPECT_TRUE(static_cast<bool>(dbl->dsBody1->OnDataChange));
    EXPECT_TRUE(static_cast<bool>(head->AfterPost));
}

// GetNumberField is virtual, so the single-table pointer gives the same pair. RestoreBodyIndex
// drops the TI017 sort, goes back to the key field TI003 and clears the sort field.
TEST_F(DoubleFixture, NumberFieldPairsHeadAndBodyAndTheBodyIndexComesBack) {
    dbl->SetAutoNumber(true);
    EXPECT_EQ(dbl->GetNumberField(), "TG002,TI002");
    TdmSingle* single = dbl;
    EXPECT_EQ(single->GetNumberField(), "TG002,TI002") << "through the single-table data module too";
    dbl->SortBodyByField("TI017");
    EXPECT_EQ(dbl->BodySortField(), "TI017");
    EXPECT_TRUE(dbl->RestoreBodyIndex());
    EXPECT_EQ(body->IndexFieldNames(), "TI003") << "the body key field after the head key";
    EXPECT_TRUE(body->IndexName().empty());
    EXPECT_TRUE(dbl->BodySortField().empty());
}

TEST_F(DoubleFixture, ABodyRowIsRefusedWhileTheHeadBrowses) {
    form.mode = 0;
    // In browse mode the body refuses a new row by a silent abort and keeps its two rows.
    EXPECT_TRUE(AbortsSilently([&] { body->Append(); }));
    EXPECT_EQ(body->State(), dsBrowse);
    EXPECT_EQ(body->RecordCount(), 2);
}

TEST_F(DoubleFixture, ANewBodyRowOfAnEditedHeadIsFilled) {
    // In edit mode a new row takes the head's keys, the next serial 0003 and FLAG -1. TI026 is in
    // the copy list but takes TG005 through the mapping, while TI004 and TI005 come from the last
    // row.
    form.mode = 1;
    form.copyFields = "TI004,TI005,TI026";
    dbl->HeadToBodyFields = "TG005->TI026";
    body->Last();
    body->Append();
    EXPECT_EQ(body->FieldByName("TI001")->AsString(), "3301");
    EXPECT_EQ(body->FieldByName("TI002")->AsString(), "20261201001");
    EXPECT_EQ(body->FieldByName("TI003")->AsString(), "0003");
    EXPECT_EQ(body->FieldByName("CREATOR")->AsString(), "CHEN");
    EXPECT_EQ(body->FieldByName("FLAG")->AsInteger(), -1);
    EXPECT_EQ(body->FieldByName("TI026")->AsString(), "S-77") << "mapped from the head, not copied";
    EXPECT_EQ(body->FieldByName("TI004")->AsString(), "P02") << "copied from the last row";
    EXPECT_EQ(body->FieldByName("TI005")->AsString(), "PO2");
    // Edition 7.0.10 has no customisation defaults.
    EXPECT_EQ(form.trace, Edition::Is90 ? (std::vector<AnsiString>{"bodyDefaults:cdsBody1", "firstColumn"})
                                        : (std::vector<AnsiString>{"firstColumn"}));
    // The new row duplicates the last one's order line.
    EXPECT_TRUE(dbl->IsBodyValueDuplicate(body->FieldByName("TI004"), "TI004+TI005"));
    // The copied P02 and PO2 match row 0002, so the pair TI004+TI005 is a duplicate until TI005
    // becomes PO3.
    body->FieldByName("TI005")->SetAsString("PO3");
    EXPECT_FALSE(dbl->IsBodyValueDuplicate(body->FieldByName("TI004"), "TI004+TI005"));
    body->Post();
    EXPECT_EQ(BodyTexts("TI003"), "0001,0002,0003");
}

TEST_F(DoubleFixture, ANewHeadsBodyRowsHoldPlaceholdersUntilTheKeysAreCopied) {
    // Placeholders are tildes cut to the field size, 4 for TI001 and 11 for TI002.
    // RenumberBeforeInsert replaces them with the posted head's keys and keeps the serials, the
    // TI017 order set just before and the body's events.
    form.mode = 2;
    head->Append();
    head->FieldByName("TG001")->SetAsString("3302");
    head->FieldByName("TG002")->SetAsString("20261205001");
    for (int i = 0; i < 2; ++i) {
        body->Append();
        body->Post();
    }
    EXPECT_EQ(BodyTexts("TI001"), "~~~~,~~~~") << "twenty tildes cut to the field";
    EXPECT_EQ(BodyTexts("TI002"), "~~~~~~~~~~~,~~~~~~~~~~~");
    EXPECT_EQ(BodyTexts("TI003"), "0001,0002");
    head->Post();
    body->SetIndexFieldNames("TI017");
    dbl->RenumberBeforeInsert();
    EXPECT_EQ(BodyTexts("TI001"), "3302,3302");
    EXPECT_EQ(BodyTexts("TI002"), "20261205001,20261205001");
    EXPECT_EQ(BodyTexts("TI003"), "0001,0002");
    EXPECT_EQ(body->IndexFieldNames(), "TI017") << "the body's order comes back";
    EXPECT_TRUE(static_cast<bool>(body->AfterPost)) << "and its events";
    EXPECT_TRUE(static_cast<bool>(dbl->dsBody1->OnDataChange));
}

TEST_F(DoubleFixture, ASaveWithAPlaceholderLeftIsRefusedBeforeAnythingIsSent) {
    form.mode = 2;
    head->Append();
    head->FieldByName("TG001")->SetAsString("3302");
    head->FieldByName("TG002")->SetAsString("20261205002");
    body->Append();
    body->Post();
    head->Post();
    // The row cannot take the head's type: it keeps its placeholder.
    body->FieldByName("TI001")->SetReadOnly(true);
    try {
        dbl->SaveDataSet(head);
        FAIL() << "the save went on";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("body row 1 still holds the placeholder key in TI001"), AnsiString::npos)
            << e.Message();
    }
    EXPECT_EQ(BodyTexts("TI001"), "~~~~");
    EXPECT_EQ(BodyTexts("TI002"), "~~~~~~~~~~~") << "the refused row was cancelled as a whole";
}

TEST_F(DoubleFixture, BodyPostsCheckRequiredFieldsThenTheDuplicateHook) {
    // The required-field check comes first, then IsBodyRowDuplicate, and the duplicate refusal
    // leaves the row in edit. A post that passes both stamps MODIFIER and leaves the head in edit.
    form.mode = 1;
    body->Edit();
    body->FieldByName("TI017")->SetAsFloat(11);
    form.requiredOk = false;
    EXPECT_TRUE(AbortsSilently([&] { body->Post(); }));
    form.requiredOk = true;
    dbl->duplicate = true;
    EXPECT_TRUE(AbortsSilently([&] { body->Post(); }));
    EXPECT_EQ(body->State(), dsEdit);
    dbl->duplicate = false;
    body->Post();
    EXPECT_EQ(body->FieldByName("MODIFIER")->AsString(), "CHEN") << "stamped after edit";
    EXPECT_EQ(head->State(), dsEdit);
}

TEST_F(DoubleFixture, TotalsWithConditionsAndFlagHooks) {
    body->Next();
    // With no condition the two rows give 10 + 20 = 30. "TI026=x " keeps only row 0001, giving 10.
    // A condition on the missing field NONE keeps both rows, giving 30.
    const std::vector<double> plain =
        dbl->SumBodyColumns("TI017,TI017,TI017", {"", "TI026=x ", "NONE=1"}, -1);
    EXPECT_EQ(plain, (std::vector<double>{30, 10, 30})) << "a condition on a missing field adds always";
    EXPECT_EQ(body->RecNo(), 2) << "the position is kept";

    // The hook skips the second row of column 0 and starts column 1 from 100 at the first row.
    dbl->flagHook = [&](const std::vector<AnsiString>&, std::vector<int>& flags,
                        std::vector<double>& values) {
        if (body->FieldByName("TI003")->AsString() == "0002") flags[0] = 1;
        if (body->FieldByName("TI003")->AsString() == "0001") {
            flags[1] = 2;
            values[1] = 100;
        }
    };
    EXPECT_EQ(dbl->SumBodyColumns("TI017,TI017", {}, -1), (std::vector<double>{10, 120}));
    dbl->flagHook = nullptr;

    // SumBodyToHead leaves a browsing head alone; once the head is in edit it writes 30 into
    // TG019.
    dbl->SumBodyToHead("TG019", "TI017", {}, 2);
    EXPECT_TRUE(head->FieldByName("TG019")->IsNull()) << "a browsing head keeps its values";
    head->Edit();
    dbl->SumBodyToHead("TG019", "TI017", {}, 2);
    EXPECT_DOUBLE_EQ(head->FieldByName("TG019")->AsFloat(), 30);

    body->Edit();
    EXPECT_THROW(dbl->SumBodyColumns("TI017", {}, -1), EDatabaseError) << "an unposted row is not summed";
    body->Cancel();
}

TEST_F(DoubleFixture, SortingTheBodyByOneColumnThreeTimes) {
    struct Step {
        const char* expectedOrder;
        bool descending;
    } steps[] = {{"0001,0002", false}, {"0002,0001", true}, {"0001,0002", false}};
    // The first call sorts ascending by index field names, a second call on the same field
    // switches to a descending named index, and the third goes back to ascending.
    for (const Step& step : steps) {
        dbl->SortBodyByField("TI017");
        EXPECT_EQ(BodyTexts("TI003"), step.expectedOrder);
        EXPECT_EQ(body->IndexName().empty(), !step.descending);
    }
    EXPECT_GT(form.bodyDataChanges, 0) << "the form hears of the new order";
    // An empty field restores the key order. A form that refuses body sorting, or one that is not
    // browsing, leaves the order as it is.
    dbl->SortBodyByField("");
    EXPECT_EQ(body->IndexFieldNames(), "TI003");
    form.bodySort = false;
    dbl->SortBodyByField("TI005");
    EXPECT_EQ(body->IndexFieldNames(), "TI003") << "the form does not allow body sorting";
    form.bodySort = true;
    form.mode = 1;
    dbl->SortBodyByField("TI005");
    EXPECT_EQ(body->IndexFieldNames(), "TI003") << "only while the form browses";
}

TEST_F(DoubleFixture, RecordCountersOfHeadAndBody) {
    // Panel 2 takes the head or the body label and panel 3 the position over the count, here row 2
    // of 2.
    form.headPage = true;
    head->Next();
    EXPECT_EQ(form.panels[2], Chs("\xE5\x8D\x95\xE5\xA4\xB4\xE7\xAC\x94\xE6\x95\xB0"));
    EXPECT_EQ(form.panels[3], "2/2");
    form.headPage = false;
    form.bodyFocused = true;
    head->First();
    body->Next();
    EXPECT_EQ(form.panels[2], Chs("\xE5\x8D\x95\xE8\xBA\xAB\xE7\xAC\x94\xE6\x95\xB0"));
    EXPECT_EQ(form.panels[3], "2/2");
    form.panels.clear();
    form.headPage = true;
    body->Prior();
    EXPECT_TRUE(form.panels.empty()) << "the body counter waits while the head page is shown";
}

TEST_F(DoubleFixture, BodyReconcileErrorsAreShownAndLogged) {
    // The handler keeps raAbort and shows the error's message in one error dialog. It writes the
    // context and the previous error code 17 into the log file that AlertLogFileName names.
    EReconcileError error("duplicate line", "TI003=0001", 2627, "EOleException", 17);
    TReconcileAction action = raAbort;
    dbl->cdsBody1ReconcileError(body, &error, ukInsert, action);
    EXPECT_EQ(action, raAbort);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].Text, "duplicate line");
    EXPECT_EQ(dialogs.shown[0].Caption, Chs("\xE4\xBF\x9D\xE5\xAD\x98\xE9\x94\x99\xE8\xAF\xAF"));
    EXPECT_EQ(dialogs.shown[0].DlgType, TMsgBoxType::Error);
    const AnsiString log =
        ReadFile(AlertLogFileName(Chs("\xE4\xBF\x9D\xE5\xAD\x98\xE5\xA4\xB1\xE8\xB4\xA5"), "D"));
    EXPECT_NE(log.find("Context :TI003=0001"), AnsiString::npos) << log;
    EXPECT_NE(log.find("PreviousError :17"), AnsiString::npos) << log;
}

// --- Rights ----------------------------------------------------------------------------------------------

class DoubleRights : public DoubleFixture {
  protected:
    void SetUp() override {
        DoubleFixture::SetUp();
        AttachHost();
        // The module fills each %s: the full refusal message is found by its text alone, and the
        // row-list message carries the refused rows.
        rec.catalogue->emplace("E200572", "No body rights%s");
        rec.catalogue->emplace("E200573", "Body rows not permitted:%s");
        rec.catalogue->emplace("E200574", "No sub-body rights%s");
        rec.catalogue->emplace("E200575", "Sub-body rows not permitted:%s");
    }
};

TEST_F(DoubleRights, TheBodyIsCheckedAndRefusalsShown) {
    // Rights are asked once, for the body under prefix D11 taken from the session's D11_KEY. "ALL"
    // refuses outright; a row list refuses with each row on its own line after a blank line.
    EXPECT_TRUE(dbl->CanModify());
    EXPECT_EQ(dbl->rightsCalls, std::vector<AnsiString>{"cdsBody1:D11"});

    dbl->rights["D11"] = "ALL";
    EXPECT_FALSE(dbl->CanModify());
    dbl->rights["D11"] = "3301-1-0001;3301-1-0002";
    EXPECT_FALSE(dbl->CanModify());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_NE(dialogs.shown[0].Text.find("No body rights"), AnsiString::npos) << dialogs.shown[0].Text;
    EXPECT_NE(dialogs.shown[1].Text.find("Body rows not permitted:\r\n\r\n3301-1-0001\r\n3301-1-0002"),
              AnsiString::npos)
        << dialogs.shown[1].Text;
}

TEST_F(DoubleRights, ARefusedLinkedTableIsNotOverruledByThePermittedBody) {
    // With H11_KEY in the session list, the linked table on dsMain is checked too, and its refusal
    // ends the check before the body is asked.
    broker->SessionList().Add("H11_KEY=TH001");
    auto* linked = new TClientDataSet(dbl);
    linked->SetName("cdsLinked");
    linked->SetMasterSource(dbl->dsMain);
    dbl->rights["H11"] = "ALL";
    EXPECT_FALSE(dbl->CanModify());
    EXPECT_EQ(dbl->rightsCalls, std::vector<AnsiString>{"cdsLinked:H11"});
}

TEST_F(DoubleRights, TheSubBodyOfEachBodyRowIsCheckedUntilTheFirstRefusal) {
    auto* sub = new TClientDataSet(dbl);
    sub->SetName("cdsSubBody");
    sub->SetMasterSource(dbl->dsBody1);
    // Without F11_KEY only the body is asked. With it, the sub-body is asked once for each body
    // row, two rows here.
    EXPECT_TRUE(dbl->CanModify()) << "without a sub-body key only the body is checked";
    EXPECT_EQ(dbl->rightsCalls.size(), 1u);

    broker->SessionList().Add("F11_KEY=TJ001");
    dbl->rightsCalls.clear();
    body->Next();
    EXPECT_TRUE(dbl->CanModify());
    EXPECT_EQ(dbl->rightsCalls,
              (std::vector<AnsiString>{"cdsBody1:D11", "cdsSubBody:F11", "cdsSubBody:F11"}));
    EXPECT_EQ(body->RecNo(), 2) << "the body's position is kept";

    dbl->rightsCalls.clear();
    // A sub-body refusal at the first body row stops the loop after two calls and shows one
    // message.
    dbl->rights["F11"] = "ALL";
    EXPECT_FALSE(dbl->CanModify());
    EXPECT_EQ(dbl->rightsCalls, (std::vector<AnsiString>{"cdsBody1:D11", "cdsSubBody:F11"}));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].Text.find("No sub-body rights"), AnsiString::npos) << dialogs.shown[0].Text;
}

}  // namespace
