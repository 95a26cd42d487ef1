// The customs declaration form's query menu over the seeded database: each item's sibling program and
// filter text, a key value holding a quote, the message for missing keys, and the shipping-instruction
// search on the current line.
#include <gtest/gtest.h>

#include "runtime/Brokers.h"
#include "tests/module/Ztrq31CFTestSupport.h"

namespace {

using declarationformtest::Cp936;
using declarationformtest::TStartedProgram;
using Codes = std::vector<std::string>;

class DeclarationQueries : public declarationformtest::DeclarationFormSession {};

TEST_F(DeclarationQueries, EachItemStartsItsProgramOnTheDeclarationsKeys) {
    // The confirmed declaration's first line: purchase order 3101-20261100001, receipt 3401-20261100001.
    Locate("3301", "20261100001");
    body->Last();  // the line with the prepaid purchase 3501-20261100001
    frm->miKMVQ41Click(nullptr);
    frm->miKMVQ47Click(nullptr);
    frm->miKMVQ49Click(nullptr);
    frm->miZTRQ32Click(nullptr);
    EXPECT_EQ(Shown(), Codes{});
    EXPECT_EQ(services->started, (std::vector<TStartedProgram>{
                                     {"KMVQ41", " PURMA.MA001 ='S001'"},
                                     {"KMVQ47", " PURTC.TC001 ='3101' And PURTC.TC002 ='20261100001'"},
                                     {"KMVQ49", " PURTG.TG001 ='3401' And PURTG.TG002 ='20261100001'"},
                                     {"ZTRQ32", " IPSTA.TA001 ='3501' And IPSTA.TA002 ='20261100001'"},
                                 }));
}

TEST_F(DeclarationQueries, AKeyHoldingAQuoteIsQuotedAndMissingKeysAreNamed) {
    NewDeclaration();
    // A supplier code with a quote in it reaches the filter quoted.
    ExecuteSql(
        "INSERT INTO PURMA (MA001, MA002, MA013, MA014, MA015) VALUES ('O''NEIL', 'O''Neil', '1', 'USD', "
        "'P30')");
    Type(H("TG006"), "O'NEIL");
    ASSERT_EQ(H("TG006")->AsString(), "O'NEIL");
    frm->miKMVQ41Click(nullptr);
    ASSERT_EQ(services->started.size(), 1u);
    EXPECT_EQ(services->started.back().filter, " PURMA.MA001 ='O''NEIL'");

    // A body without the keys: the message names the field, or both fields joined by the form's word.
    Shown();
    struct Case {
        void (TfrmZtrq31::*click)(TObject*);
        const char* names;
    };
    const Case cases[] = {
        {&TfrmZtrq31::miKMVQ47Click, "采购单别 或 采购单号"},
        {&TfrmZtrq31::miKMVQ49Click, "进货单别 或 进货单号"},
        {&TfrmZtrq31::miZTRQ32Click, "预付购料单别 或 预付购料单号"},
    };
    for (const Case& c : cases) {
        dialogs.shown.clear();
        (frm->*c.click)(nullptr);
        EXPECT_NE(LastMessage().find(Cp936(c.names)), AnsiString::npos) << LastMessage();
        EXPECT_EQ(Shown(), Codes{"E200139"});
    }
    Type(H("TG006"), "");
    ASSERT_EQ(H("TG006")->AsString(), "");
    frm->miKMVQ41Click(nullptr);
    EXPECT_NE(LastMessage().find(Cp936("供应商编号")), AnsiString::npos) << LastMessage();
    EXPECT_EQ(Shown(), Codes{"E200139"});
    EXPECT_EQ(services->started.size(), 1u) << "nothing more was started";

    // One key of a pair is as good as none.
    Type(H("TG006"), "S001");
    TakeOrderLine("0003");
    body->Edit();
    Type(B("TI005"), "");
    ASSERT_EQ(B("TI004")->AsString(), "3101");
    frm->miKMVQ47Click(nullptr);
    EXPECT_EQ(Shown(), Codes{"E200139"});
}

TEST_F(DeclarationQueries, TheShippingInstructionSearchTakesTheLinesPurchaseOrderLine) {
    TSearchWindowRequest asked;
    const TSearchWindowRunner previous = TBrokers::SetSearchWindowRunner(
        [&asked](TBrokers&, const TSearchWindowRequest& request, Variant&) { asked = request; });
    Locate("3301", "20261100001");
    body->First();
    frm->miIPSTF_01Click(nullptr);
    TBrokers::SetSearchWindowRunner(previous);
    EXPECT_EQ(asked.Kind, "IPSTF");
    EXPECT_EQ(asked.SubKind, "01");
    ASSERT_TRUE(VarIsArray(asked.Keys));
    EXPECT_EQ(VarToStr(asked.Keys[0]) + "|" + VarToStr(asked.Keys[1]) + "|" + VarToStr(asked.Keys[2]),
              "3101|20261100001|0001");
}

}  // namespace
