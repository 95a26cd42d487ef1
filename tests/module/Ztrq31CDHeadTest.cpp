// The declaration header's rules against the seeded database: new-document defaults, the document type
// and its numbering, dates and the due date, suppliers, currency and rate, and the amounts in local
// currency.
#include <gtest/gtest.h>

#include "tests/module/Ztrq31CDTestSupport.h"

namespace {

using declarationtest::Cp936;
using Codes = std::vector<std::string>;

// There are no helpers here. Tests either set form.mode to 2 and append the header, or call
// NewDeclaration. The edit test below uses mode 1.
class DeclarationHead : public declarationtest::DeclarationFixture {};

TEST_F(DeclarationHead, ANewDeclarationTakesTodayTheFactoryOfTheDateAndOpenCodes) {
    form.mode = 2;
    head->Append();
    // Today's date, 20261205, is copied into the declaration, negotiation and TG041 dates.
    EXPECT_EQ(H("TG003")->AsString(), "20261205");
    EXPECT_EQ(H("TG016")->AsString(), "20261205");
    EXPECT_EQ(H("TG041")->AsString(), "20261205");
    EXPECT_EQ(H("TG005")->AsString(), "F01") << "the factory in force on the date";
    EXPECT_EQ(H("TG005C1")->AsString(), Cp936("上海工厂"));
    EXPECT_EQ(H("TG037")->AsString(), "N");
    EXPECT_EQ(H("TG036")->AsString(), "N");
    EXPECT_EQ(H("TG039")->AsString(), "0");
    // No usance days: due on the negotiation date, a Saturday, moved to the Monday by the calendar.
    EXPECT_EQ(H("TG027")->AsString(), "20261207");
    EXPECT_EQ(Shown(), Codes{});
}

// SYS011 names a month after today, so the date and the factory that depends on it stay empty. The
// TG037 default is still set.
TEST_F(DeclarationHead, ANewDeclarationInAClosedMonthLeavesTheDateAndFactoryEmpty) {
    broker->SetSysParam("SYS011", "202701");
    form.mode = 2;
    head->Append();
    EXPECT_EQ(H("TG003")->AsString(), "");
    EXPECT_EQ(H("TG005")->AsString(), "");
    EXPECT_EQ(H("TG037")->AsString(), "N");
}

// Type 3301 numbers automatically and draws 20261200101. Type 3302 uses numbering kind 4 and sets
// autoConfirm. Type 3101 is refused and the field keeps 3302.
TEST_F(DeclarationHead, TheDocumentTypeSetsNameNumberingAndTheFormsFlags) {
    form.mode = 2;
    head->Append();
    Type(H("TG001"), "3301");
    EXPECT_EQ(H("TG001C1")->AsString(), Cp936("进口报关"));
    EXPECT_TRUE(dm->AutoNumber());
    EXPECT_EQ(H("TG002")->AsString(), "20261200101") << "the form's new number";
    EXPECT_FALSE(form.autoConfirm);
    EXPECT_FALSE(form.printAfterSave);
    EXPECT_EQ(H("TG047")->AsString(), "N") << "no sign-off for the type";

    Type(H("TG001"), "3302");
    EXPECT_FALSE(dm->AutoNumber()) << "numbering kind 4 is manual";
    EXPECT_TRUE(form.autoConfirm);
    EXPECT_EQ(form.numbers, 1);

    Type(H("TG001"), "3101");
    EXPECT_EQ(Shown(), Codes{"E100007"}) << "a type of another category";
    EXPECT_EQ(H("TG001")->AsString(), "3302");

    Type(H("TG001"), "");
    EXPECT_EQ(H("TG001C1")->AsString(), "");
}

// ADMMQ rows are looked up by program (MQ001) and document type (MQ002), with "****" as the
// program-wide row. Type 3301 falls back to it and gets TG047 "0"; 3302 uses its own "N".
TEST_F(DeclarationHead, TheDocumentTypesSignOffSettingSetsTheSignOffStatus) {
    // The program signs off every type but 3302, which has a setting of its own.
    ExecuteSql("UPDATE ADMMQ SET MQ003 = 'Y', MQ004 = 'FLOW01' WHERE MQ001 = 'ZTRQ31' AND MQ002 = '****'");
    ExecuteSql(
        "INSERT INTO ADMMQ (MQ001, MQ002, MQ003, MQ004, MQ005, MQ006, MQ007, MQ008, FLAG) VALUES "
        "('ZTRQ31', '3302', 'N', '', '', 'N', 'N', 'N', 1)");
    form.mode = 2;
    head->Append();
    Type(H("TG001"), "3301");
    EXPECT_EQ(H("TG047")->AsString(), "0") << "pending sign-off by the program's setting";
    Type(H("TG001"), "3302");
    EXPECT_EQ(H("TG047")->AsString(), "N") << "the type's own setting wins";
    EXPECT_EQ(Shown(), Codes{});

    // Another program's setting is not this one's.
    ExecuteSql("UPDATE ADMMQ SET MQ001 = 'ZTRQ99' WHERE MQ002 = '****'");
    Type(H("TG001"), "3301");
    EXPECT_EQ(H("TG047")->AsString(), "N");
}

// Typing a new date on a new document draws the next number, 20261200102, and copies the date to
// TG016 and TG041. A date in a month before SYS011 is refused and the old date restored.
TEST_F(DeclarationHead, TheDeclarationDateTakesANewNumberOnlyForANewDocument) {
    NewDeclaration();
    ASSERT_EQ(H("TG002")->AsString(), "20261200101");
    Type(H("TG003"), "20261203");
    EXPECT_EQ(H("TG002")->AsString(), "20261200102");
    EXPECT_EQ(H("TG016")->AsString(), "20261203");
    EXPECT_EQ(H("TG041")->AsString(), "20261203");

    Type(H("TG003"), "20261031");
    EXPECT_EQ(Shown(), Codes{"E100013"}) << "a month before SYS011";
    EXPECT_EQ(H("TG003")->AsString(), "20261203");
    head->Cancel();

    ASSERT_TRUE(head->Locate("TG001;TG002", VarArrayOf({Variant("3301"), Variant("20261200001")})));
    form.mode = 1;
    head->Edit();
    // Auto-numbering is forced on, so it is only the existing-document condition that keeps number
    // 20261200001. TG016 still follows the date.
    dm->SetAutoNumber(true);
    Type(H("TG003"), "20261206");
    EXPECT_EQ(H("TG002")->AsString(), "20261200001") << "an existing document keeps its number";
    EXPECT_EQ(H("TG016")->AsString(), "20261206");
}

TEST_F(DeclarationHead, TheStoredNumberOfTheTypeIsRefused) {
    form.mode = 2;
    head->Append();
    Type(H("TG001"), "3302");
    Type(H("TG002"), "20261200001");
    // A number already stored for type 3302 is refused and the field is cleared.
    EXPECT_EQ(Shown(), Codes{"E000002"});
    EXPECT_EQ(H("TG002")->AsString(), "");
}

// Days are counted from the negotiation date itself, with 0 treated like 1, and a weekend result
// moves to Monday. From Dec 1, 5 days land on Saturday Dec 5, which moves to Dec 7. From Dec 3, 30
// days land on Friday Jan 1, which stays.
TEST_F(DeclarationHead, TheDueDateCountsTheUsanceDaysFromTheNegotiationDateOnWorkingDays) {
    struct Case {
        const char* negotiation;
        const char* days;
        const char* due;
    };
    // 2026-12-01 is a Tuesday; the 5th and 6th are a Saturday and a Sunday.
    const Case cases[] = {{"20261201", "1", "20261201"},
                          {"20261201", "0", "20261201"},
                          {"20261201", "5", "20261207"},
                          {"20261203", "30", "20270101"}};
    NewDeclaration();
    for (const Case& c : cases) {
        Type(H("TG016"), c.negotiation);
        Type(H("TG025"), c.days);
        EXPECT_EQ(H("TG027")->AsString(), c.due) << c.negotiation << " + " << c.days;
    }
    // Clearing the negotiation date clears the due date.
    Type(H("TG016"), "");
    EXPECT_EQ(H("TG027")->AsString(), "") << "no negotiation date, no due date";
    EXPECT_EQ(Shown(), Codes{});
}

TEST_F(DeclarationHead, TheSupplierFillsNameCurrencyRateAndPaymentTerms) {
    form.mode = 2;
    head->Append();
    Type(H("TG016"), "20261201");
    Type(H("TG006"), "S001");
    EXPECT_EQ(H("TG006C1")->AsString(), Cp936("远航电子"));
    EXPECT_EQ(H("TG017")->AsString(), "USD");
    // The rate is read on the negotiation date typed just before, 20261201.
    EXPECT_DOUBLE_EQ(H("TG018")->AsFloat(), 7.08) << "the rate of kind W on the negotiation date";
    EXPECT_EQ(H("TG043")->AsString(), "LC90");
    EXPECT_EQ(H("TG043C")->AsString(), Cp936("远期信用证90天"));
    EXPECT_EQ(Shown(), Codes{});
}

TEST_F(DeclarationHead, SuppliersThatAreUnknownSuspendedOrBlacklisted) {
    struct Case {
        const char* supplier;
        Codes shown90;
        Codes shown7010;
        const char* name7010;
    };
    const Case cases[] = {{"S999", {"E000001"}, {"W000004"}, ""},
                          {"S003", {"E200135"}, {}, "莱茵化工"},
                          {"S004", {"E100174"}, {}, "海峰贸易"}};
    // Each case first sets S001 and clears its messages. This gives edition 9.0 a supplier to keep
    // after the refusal, and Cancel resets the declaration for the next case.
    for (const Case& c : cases) {
        form.mode = 2;
        head->Append();
        Type(H("TG006"), "S001");
        Shown();
        Type(H("TG006"), c.supplier);
        EXPECT_EQ(Shown(), Edition::Is90 ? c.shown90 : c.shown7010) << c.supplier;
        // Edition 9.0 refuses and keeps the supplier there was, with its name; 7.0.10 takes the new one.
        EXPECT_EQ(H("TG006")->AsString(), Edition::Is90 ? "S001" : c.supplier) << c.supplier;
        EXPECT_EQ(H("TG006C1")->AsString(), Edition::Is90 ? Cp936("远航电子") : Cp936(c.name7010))
            << c.supplier;
        head->Cancel();
    }
}

TEST_F(DeclarationHead, UnknownCodesOfTheOtherHeaderFields) {
    struct Case {
        const char* field;
        const char* text;
        Codes shown;
        bool kept;
    };
    // The cases run in order on one declaration, so "before" is whatever the previous case left.
    // B99 is refused first and BRK01 is taken afterwards, which fills TG044C. Of the two TG048
    // codes, only the second is known.
    const Case cases[] = {
        {"TG005", "F99", {"E000001"}, false}, {"TG013", "X1", {"W000004"}, true},
        {"TG017", "XYZ", {"E000001"}, false}, {"TG043", "P99", {"E000001"}, false},
        {"TG044", "B99", {"E000001"}, false}, {"TG048", "C22012500007", {"E000001"}, false},
        {"TG048", "C22012600001", {}, true},  {"TG044", "BRK01", {}, true},
    };
    NewDeclaration();
    for (const Case& c : cases) {
        const AnsiString before = H(c.field)->AsString();
        Type(H(c.field), c.text);
        EXPECT_EQ(Shown(), c.shown) << c.field << "=" << c.text;
        EXPECT_EQ(H(c.field)->AsString(), c.kept ? AnsiString(c.text) : before) << c.field << "=" << c.text;
    }
    EXPECT_EQ(H("TG013C1")->AsString(), "") << "an unknown shipping company has no name";
    EXPECT_EQ(H("TG044C")->AsString(), Cp936("信达报关"));
}

TEST_F(DeclarationHead, AmountsInLocalCurrencyFollowTheRate) {
    NewDeclaration();
    Type(H("TG018"), "7.08");
    Type(H("TG019"), "1000");
    // 1000 × 7.08 gives 7080. After 300 is prepaid, 300 × 7.08 gives 2124 and the due 700 × 7.08
    // gives 4956.
    EXPECT_DOUBLE_EQ(H("TG020")->AsFloat(), 7080);
    EXPECT_DOUBLE_EQ(H("TG023")->AsFloat(), 1000);
    Type(H("TG021"), "300");
    EXPECT_DOUBLE_EQ(H("TG022")->AsFloat(), 2124);
    EXPECT_DOUBLE_EQ(H("TG023")->AsFloat(), 700);
    EXPECT_DOUBLE_EQ(H("TG024")->AsFloat(), 4956);
    // A new rate moves every local amount at once: 1000 x 7, 300 x 7, 700 x 7.
    Type(H("TG018"), "7");
    EXPECT_DOUBLE_EQ(H("TG020")->AsFloat(), 7000);
    EXPECT_DOUBLE_EQ(H("TG022")->AsFloat(), 2100);
    EXPECT_DOUBLE_EQ(H("TG023")->AsFloat(), 700);
    EXPECT_DOUBLE_EQ(H("TG024")->AsFloat(), 4900);
    EXPECT_EQ(Shown(), Codes{});
}

}  // namespace
