// The declaration's fee-line rules against the seeded database: fee code and account, the fee supplier
// and its state, payment terms, negative amounts and the invoice-number checks.
#include <gtest/gtest.h>

#include "tests/module/Ztrq31CDTestSupport.h"

namespace {

using declarationtest::Cp936;
using Codes = std::vector<std::string>;

// SetUp opens a new declaration and appends a fee line, so every test here starts editing an empty
// fee line.
class DeclarationFees : public declarationtest::DeclarationFixture {
  protected:
    void SetUp() override {
        DeclarationFixture::SetUp();
        NewDeclaration();
        hand->Append();
    }
};

// Fee code F02 fills its name, account 1403 and TH010. Supplier SHP01 fills TH007 and its payment
// terms P30.
TEST_F(DeclarationFees, AFeeCodeAndASupplierFillTheLine) {
    Type(Fee("TH004"), "F02");
    EXPECT_EQ(Fee("TH004C1")->AsString(), Cp936("海运费"));
    EXPECT_EQ(Fee("TH009")->AsString(), "1403");
    EXPECT_EQ(Fee("TH009C1")->AsString(), Cp936("原材料"));
    EXPECT_EQ(Fee("TH010")->AsString(), "Y");
    Type(Fee("TH006"), "SHP01");
    EXPECT_EQ(Fee("TH006C1")->AsString(), Cp936("东方海运"));
    EXPECT_EQ(Fee("TH007")->AsString(), "1");
    EXPECT_EQ(Fee("TH016")->AsString(), "P30");
    EXPECT_EQ(Fee("TH016C")->AsString(), Cp936("月结30天"));
    EXPECT_EQ(Shown(), Codes{});

    Type(Fee("TH004"), "F99");
    EXPECT_EQ(Shown(), Codes{"W000004"});
    EXPECT_EQ(Fee("TH004")->AsString(), "F99") << "a warning keeps the code";
    EXPECT_EQ(Fee("TH004C1")->AsString(), "");
    Type(Fee("TH016"), "S30");
    EXPECT_EQ(Shown(), Codes{"E000001"}) << "payment terms of the sales kind";
    Type(Fee("TH005"), "-5");
    EXPECT_EQ(Shown(), Codes{"E100012"});
    // Null and 0 are both accepted, since the line had no amount before the refused value.
    EXPECT_TRUE(Fee("TH005")->IsNull() || Fee("TH005")->AsFloat() == 0);
}

// TH007 is set to 2 after SHP01 so the test can see that a refused supplier overwrites nothing.
TEST_F(DeclarationFees, ARefusedFeeSupplierLeavesTheLineAsItWas) {
    Type(Fee("TH006"), "SHP01");
    Type(Fee("TH007"), "2");
    Shown();
    const AnsiString shipper = Cp936("东方海运");
    // Edition 7.0.10 takes a suspended supplier with a warning.
    const AnsiString kept = Edition::Is90 ? "SHP01" : "S003";
    const AnsiString keptName = Edition::Is90 ? shipper : Cp936("莱茵化工");
    Type(Fee("TH006"), "S003");
    EXPECT_EQ(Shown(), Edition::Is90 ? Codes{"E200135"} : Codes{"W100053"});
    EXPECT_EQ(Fee("TH006")->AsString(), kept);
    EXPECT_EQ(Fee("TH006C1")->AsString(), keptName);
    Type(Fee("TH006"), "S004");
    EXPECT_EQ(Shown(), Codes{"E100174"});
    EXPECT_EQ(Fee("TH006")->AsString(), kept);
    EXPECT_EQ(Fee("TH006C1")->AsString(), keptName) << "not the blacklisted supplier's name";
    if (Edition::Is90) {
        EXPECT_EQ(Fee("TH007")->AsString(), "2") << "nothing of the refused supplier is filled";
        EXPECT_EQ(Fee("TH016")->AsString(), "P30");
    }
}

// The cases run in order on one line. A refused invoice therefore falls back to the last one kept:
// CD12345678 for both lower-case and too-short input. With SYS026 set to "0", the short number is
// taken with no message.
TEST_F(DeclarationFees, InvoiceNumbersAreCheckedWhenSys026BeginsWith1) {
    struct Case {
        const char* invoice;
        Codes shown;
        bool kept;
    };
    const Case cases[] = {
        {"AB12345678", {"W100020", "W100020"}, true},  // used in payables and in a stored fee line
        {"CD12345678", {}, true},
        {"cd12345678", {"E100068"}, false},
        {"AB123", {"E100044"}, false},
    };
    for (const Case& c : cases) {
        const AnsiString before = Fee("TH008")->AsString();
        Type(Fee("TH008"), c.invoice);
        EXPECT_EQ(Shown(), c.shown) << c.invoice;
        EXPECT_EQ(Fee("TH008")->AsString(), c.kept ? AnsiString(c.invoice) : before) << c.invoice;
    }
    broker->SetSysParam("SYS026", "0");
    Type(Fee("TH008"), "AB123");
    EXPECT_EQ(Shown(), Codes{});
    EXPECT_EQ(Fee("TH008")->AsString(), "AB123");
}

// The mask ">LL-9999;1;_" is checked when the line is posted, not while typing. "AB-12X4" makes
// Post throw EDatabaseError, and "AB-1234" posts as the only fee line.
TEST_F(DeclarationFees, AFeeFieldWithAnEditMaskRefusesAPostThatDoesNotFitIt) {
    Type(Fee("TH004"), "F03");
    Type(Fee("TH006"), "BRK01");
    Type(Fee("TH005"), "20");
    Fee("UDF01")->SetEditMask(">LL-9999;1;_");
    Type(Fee("UDF01"), "AB-12X4");
    EXPECT_THROW(hand->Post(), EDatabaseError);
    EXPECT_EQ(hand->State(), dsInsert) << "the line stays for the clerk to mend";
    Type(Fee("UDF01"), "AB-1234");
    hand->Post();
    EXPECT_EQ(hand->RecordCount(), 1);
    EXPECT_EQ(Shown(), Codes{});
}

}  // namespace
