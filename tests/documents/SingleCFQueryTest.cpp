// The single-table document form's query, saved schemes, colour filter condition, options and new
// document numbers.
#include <gtest/gtest.h>

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "runtime/EditionTraits.h"
#include "runtime/MessageBox.h"
#include "tests/documents/SingleCFTestSupport.h"

namespace {

using singleformtest::Cp936;

// Adds nothing to the shared single-form session. Each test reaches the session's form, services
// and scripted dialogs through it.
class SingleFormQuery : public singleformtest::SingleFormSession {};

// ComposeColorCondition is static, so a plain test drives it without a form. Each selected
// condition is wrapped as " ( x ) " and the wrapped conditions are joined with "or". A current
// condition that is non-empty and not among them is then added as "( joined ) and (current)". For
// example, {"TG019>100"} with "1=1" gives "( ( TG019>100 ) ) and (1=1)". With nothing selected,
// the current condition comes back as it is.
TEST(SingleFormColorCondition, JoinsTheSelectedConditionsAndNarrowsTheCurrentOne) {
    struct Case {
        std::vector<AnsiString> selected;
        const char* current;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "IPSTG.TG001='3301'", "IPSTG.TG001='3301'"},
        {{"TG019>100"}, "1=1", "( ( TG019>100 ) ) and (1=1)"},
        {{"TG019>100", "TG005='A'"}, "", " ( TG019>100 ) or  ( TG005='A' ) "},
        {{"TG019>100", "TG005='A'"}, "TG001='1'", "( ( TG019>100 ) or  ( TG005='A' ) ) and (TG001='1')"},
        // A current condition already part of the selection is not repeated.
        {{"TG005='A'"}, "TG005='A'", " ( TG005='A' ) "},
        // "$$" in any case becomes the database prefix.
        {{"TG002 IN (SELECT X FROM $$CMSMQ)"}, "", " ( TG002 IN (SELECT X FROM DEMO..CMSMQ) ) "},
        {{}, "TG001 IN (SELECT X FROM $$CMSMQ)", "TG001 IN (SELECT X FROM DEMO..CMSMQ)"},
    };
    // The expected text labels a failing case, since the cases have no names.
    for (const Case& c : cases)
        EXPECT_EQ(TfrmSingle::ComposeColorCondition(c.selected, c.current, "DEMO"), c.expected) << c.expected;
}

// The hook stands in for the query dialog. It records the row limit it was offered, supplies the
// where and order texts, and returns true as an accepted dialog.
TEST_F(SingleFormQuery, AQueryOpensTheHeadAndShowsTheBrowsePage) {
    int askedLimit = -1;
    TfrmSingle::SetQueryDialogHook([&](TfrmSingle*, int& rowLimit, AnsiString& where, AnsiString& order) {
        askedLimit = rowLimit;
        where = "IPSTG.TG002 > '20261100001'";
        order = "TG002 DESC";
        return true;
    });
    form->pgHead->SetActivePageIndex(0);
    EXPECT_TRUE(form->QueryRecords());
    // The limit starts at -1, so this also proves the hook was called.
    EXPECT_GE(askedLimit, 0);
    EXPECT_EQ(form->pgHead->ActivePage(), form->tbsBrowse);
    // Edition 7.0.10 keeps no last condition of the head.
    EXPECT_EQ(form->MainWhere, Edition::Is90 ? "IPSTG.TG002 > '20261100001'" : "");
    // The colour condition takes the query's where text in both editions, unlike MainWhere.
    EXPECT_EQ(form->ColorCondition, "IPSTG.TG002 > '20261100001'");
    // In the demo data, two declarations have numbers above the one in the where text.
    EXPECT_EQ(form->Main()->RecordCount(), 2);
    EXPECT_EQ(form->FormMode(), 0);
}

// The where text names a column the server cannot resolve, so opening the head fails.
TEST_F(SingleFormQuery, AQueryThatCannotOpenShowsTheErrorThenW000001) {
    TfrmSingle::SetQueryDialogHook([](TfrmSingle*, int&, AnsiString& where, AnsiString& order) {
        where = "NO_SUCH_COLUMN = 1";
        order.clear();
        return true;
    });
    // The result is not checked. Only what the user is shown and where the form ends up matter.
    form->QueryRecords();
    ASSERT_FALSE(DialogScript().Shown().empty());
    EXPECT_EQ(DialogScript().Last().Type, mtError);
    EXPECT_EQ(DialogScript().Last().ButtonNames(), "OK");
    // Then the catalogue's W 000001.
    EXPECT_EQ(TakeShown().size(), 1u);
    EXPECT_EQ(form->FormMode(), 0);
    EXPECT_EQ(form->pgHead->ActivePage(), form->tbsBrowse);
}

// The query form is owned by the document form. Showing the form again reuses it rather than
// building a second one.
TEST_F(SingleFormQuery, TheQueryFormIsMadeOnceForTheHead) {
    TForm* qbe = form->QBEForm();
    ASSERT_NE(qbe, nullptr);
    EXPECT_EQ(qbe->Owner(), form);
    form->AfterFormShow();
    EXPECT_EQ(form->QBEForm(), qbe);
}

TEST_F(SingleFormQuery, TheSavedSchemesMenuFollowsTheUsersSchemes) {
    // Without schemes of the user the query button is a plain button.
    ExecuteSql("UPDATE SYS_CONDITION SET CREATOR = 'NOBODY'");
    form->LoadSavedConditions();
    EXPECT_EQ(form->btnQuery->Style(), tbsButton);
    EXPECT_EQ(form->btnQuery->DropdownMenu(), nullptr);
    EXPECT_EQ(form->mnCondition->Items()->Count(), 0);
    ExecuteSql("UPDATE SYS_CONDITION SET CREATOR = 'CHEN'");
    // One new scheme belongs to the restored creator and one to another user. Only the first joins
    // the seeded scheme in the menu, which is why the count is two.
    ExecuteSql(
        "INSERT INTO SYS_CONDITION (COMPANY, CREATOR, PROGRAMME, NCONDITION, VCONDITION, ACTIVEPAGE, "
        "CREATE_DATE) "
        "VALUES ('DEMO', 'CHEN', 'ZTRQ31', 'A-SCHEME', '<x/>', 0, '20261201'), "
        "('DEMO', 'WANG', 'ZTRQ31', 'NOT-MINE', '<x/>', 0, '20261201')");
    form->LoadSavedConditions();
    EXPECT_EQ(form->btnQuery->Style(), tbsDropDown);
    EXPECT_EQ(form->btnQuery->DropdownMenu(), form->mnCondition);
    ASSERT_EQ(form->mnCondition->Items()->Count(), 2);
    TMenuItem* first = form->mnCondition->Items()->Items(0);
    // Menu items are named from their position, starting at mnu0.
    EXPECT_EQ(first->Name(), "mnu0");
    EXPECT_EQ(first->Caption(), "A-SCHEME");
    // The seeded scheme (this month's declarations) composes its condition and opens the head with it.
    TMenuItem* seeded = form->mnCondition->Items()->Items(1);
    EXPECT_EQ(seeded->Caption(), Cp936("本月报关单"));
    form->pgHead->SetActivePageIndex(0);
    // Clicking a scheme runs its query directly, with no query dialog.
    seeded->Click();
    EXPECT_EQ(form->pgHead->ActivePage(), form->tbsBrowse);
    EXPECT_EQ(form->FormMode(), 0);
    if constexpr (Edition::Is90) {
        EXPECT_NE(form->MainWhere.find("TG003"), AnsiString::npos) << form->MainWhere;
    }
    EXPECT_TRUE(form->Main()->Active());
}

TEST_F(SingleFormQuery, TheOptionsTakeKeepOnAddFocusPageOneAndTheNumberDisplay) {
    // The hook clears four options and leaves the money auto-zero and quantity thousand flags
    // untouched. The checks below show that untouched options keep their earlier values.
    TfrmSingle::SetOptionsDialogHook([](TfrmSingle*, TOptionsResult& result) {
        result.keepOnAdd = false;
        result.focusPageOne = false;
        result.moneyThousand = false;
        result.quantityAutoZero = false;
        return true;
    });
    form->miOptionsClick(form->miOptions);
    EXPECT_FALSE(form->IsKeepOnAdd);
    EXPECT_FALSE(form->IsFocusPageOne);
    EXPECT_TRUE(form->Module()->MoneyAutoZero);
    EXPECT_FALSE(form->Module()->MoneyThousand);
    EXPECT_FALSE(form->Module()->QuantityAutoZero);
    EXPECT_TRUE(form->Module()->QuantityThousand);
    // Applying the options must leave the browse grid bound to the head dataset.
    EXPECT_EQ(form->gdHead->DataSource()->DataSet(), form->Main());
    // A dialog the user cancels changes nothing.
    TfrmSingle::SetOptionsDialogHook([](TfrmSingle*, TOptionsResult& result) {
        result.keepOnAdd = true;
        return false;
    });
    form->miOptionsClick(form->miOptions);
    EXPECT_FALSE(form->IsKeepOnAdd);
}

TEST_F(SingleFormQuery, ANewNumberComesFromTheCounterOrIsRefusedWithE000033) {
    ASSERT_TRUE(form->AddRecord());
    form->Main()->FieldByName("TG001")->SetAsString("3301");
    form->DocumentDateField = "TG003";
    form->Main()->FieldByName("TG003")->SetAsString("20261215");
    // Auto numbering uses the document date field and the head's other key, set just above.
    form->Module()->SetAutoNumber(true);  // the last key field, TG002, is the number
    AnsiString number;
    form->GetNewDocumentNumber(number);
    EXPECT_FALSE(number.empty());
    EXPECT_NE(number, "unknown") << number;
    EXPECT_NE(number, "unKnow") << number;
    EXPECT_TRUE(TakeShown().empty());
    // A numbering without a number ("unKnow") is a failure: E 000033, and no number.
    services->refuseNumbers = true;
    form->GetNewDocumentNumber(number);
    EXPECT_EQ(number, "");
    const std::vector<AnsiString> shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(Cp936("取单号失败")), AnsiString::npos) << shown[0];
}

}  // namespace
