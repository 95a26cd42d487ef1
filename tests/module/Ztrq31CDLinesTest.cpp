// The declaration as a whole against the seeded database: a new declaration with order lines and fees
// saved and read back, the shipping-instruction import into an empty body, and the allocation of the
// bill-of-lading cost over the lines.
#include <gtest/gtest.h>

#include "tests/module/Ztrq31CDTestSupport.h"

namespace {

using Codes = std::vector<std::string>;

class DeclarationLines : public declarationtest::DeclarationFixture {
  protected:
    bool Reopen(const AnsiString& type, const AnsiString& number) {
        head->Close();
        head->Open();
        TdmSingle::FetchAllPackets(head);
        return head->Locate("TG001;TG002", VarArrayOf({Variant(type), Variant(number)}));
    }
};

TEST_F(DeclarationLines, ADeclarationWithOrderLinesAndFeesIsSavedWithItsTotals) {
    NewDeclaration();
    const AnsiString number = H("TG002")->AsString();
    TakeOrderLine("3101", "20261100001", "0003");
    body->Post();
    TakeOrderLine("3101", "20261100001", "0002");
    Type(B("TI017"), "7500");
    body->Post();
    hand->Append();
    // The fee sub-form stamps and numbers its lines, with placeholders for the key of a header being
    // added; the data module gives them the header's key when the declaration is saved.
    dm->StampAuditFields(hand);
    Type(Fee("TH001"), "~~~~");
    Type(Fee("TH002"), "~~~~~~~~~~~");
    Type(Fee("TH003"), "0001");
    Type(Fee("TH004"), "F03");
    Type(Fee("TH005"), "800");
    Type(Fee("TH006"), "BRK01");
    hand->Post();
    EXPECT_EQ(Shown(), Codes{});
    head->Post();
    ASSERT_TRUE(dm->SaveDataSet(head));

    ASSERT_TRUE(Reopen("3301", number));
    EXPECT_DOUBLE_EQ(H("TG019")->AsFloat(), 13900);
    EXPECT_DOUBLE_EQ(H("TG021")->AsFloat(), 2250);
    EXPECT_DOUBLE_EQ(H("TG020")->AsFloat(), 13900 * 7.08);
    EXPECT_DOUBLE_EQ(H("TG023")->AsFloat(), 13900 - 2250);
    EXPECT_NEAR(H("TG024")->AsFloat(), (13900 - 2250) * 7.08, 1e-6);
    EXPECT_NEAR(H("TG040")->AsFloat(), 3624.96, 1e-6);
    EXPECT_EQ(BodyTexts("TI002"), number + "," + number);
    EXPECT_EQ(BodyTexts("TI006"), "0003,0002");
    ASSERT_EQ(hand->RecordCount(), 1);
    EXPECT_EQ(Fee("TH001")->AsString(), "3301");
    EXPECT_EQ(Fee("TH002")->AsString(), number);
    EXPECT_DOUBLE_EQ(Fee("TH005")->AsFloat(), 800);
    EXPECT_EQ(Fee("TH016")->AsString(), "P30");
}

TEST_F(DeclarationLines, TheShippingInstructionFillsAnEmptyBodyOnce) {
    NewDeclaration();
    Type(H("TG028"), "SI2026120001");
    dm->ImportShippingInstructionLines();
    EXPECT_EQ(Shown(), Codes{});
    ASSERT_EQ(body->RecordCount(), 1);
    EXPECT_EQ(body->State(), dsEdit) << "the body is left on its first line, editing";
    EXPECT_EQ(B("TI003")->AsString(), "0001");
    EXPECT_EQ(B("TI001")->AsString(), "3301");
    EXPECT_EQ(B("TI006")->AsString(), "0003");
    EXPECT_EQ(B("TI010")->AsString(), "M0003");
    EXPECT_DOUBLE_EQ(B("TI014")->AsFloat(), 2000);
    EXPECT_DOUBLE_EQ(B("TI017")->AsFloat(), 6400);
    EXPECT_DOUBLE_EQ(B("TI027")->AsFloat(), 0.08);
    EXPECT_NEAR(B("TI028")->AsFloat(), 6400 * 7.08 * 0.08, 1e-6);
    EXPECT_DOUBLE_EQ(B("TI022")->AsFloat(), 0);
    EXPECT_EQ(B("TI024")->AsString(), "N");
    body->Post();
    EXPECT_DOUBLE_EQ(H("TG019")->AsFloat(), 6400);

    dm->ImportShippingInstructionLines();
    EXPECT_EQ(body->RecordCount(), 1) << "a body with lines takes nothing";
}

TEST_F(DeclarationLines, ALineThatFailsEndsTheImportAndKeepsTheLinesBefore) {
    // The second line's order line is closed, so its purchase-order rule refuses it.
    ExecuteSql(
        "UPDATE PURTD SET TD016 = 'Y' WHERE TD001 = '3101' AND TD002 = '20261100001' AND TD003 = '0002'");
    NewDeclaration();
    Type(H("TG028"), "SI2026110001");
    dm->ImportShippingInstructionLines();
    EXPECT_EQ(body->RecordCount(), 1);
    EXPECT_EQ(BodyTexts("TI006"), "0001");
    const Codes shown = Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "E100061") << "the refusal of the second line";
}

TEST_F(DeclarationLines, AnImportWhoseFirstLineFailsLeavesTheBodyEmpty) {
    ExecuteSql(
        "UPDATE PURTD SET TD016 = 'Y' WHERE TD001 = '3101' AND TD002 = '20261100001' AND TD003 = '0003'");
    NewDeclaration();
    Type(H("TG028"), "SI2026120001");
    dm->ImportShippingInstructionLines();
    EXPECT_EQ(Shown(), Codes{"E100061"});
    EXPECT_TRUE(body->IsEmpty()) << "no blank line is added";
    EXPECT_EQ(body->State(), dsBrowse);
}

TEST_F(DeclarationLines, TheBillOfLadingCostIsSpreadByAmountTheLastLineTakingTheRest) {
    NewDeclaration();
    const double amounts[] = {50, 30, 20};
    const char* lines[] = {"0001", "0002", "0003"};
    for (int i = 0; i < 3; ++i) {
        TakeOrderLine("3101", "20261100001", lines[i]);
        Type(B("TI017"), FloatToStr(amounts[i]));
        body->Post();
    }
    ASSERT_DOUBLE_EQ(H("TG019")->AsFloat(), 100);
    Type(H("TG032"), "10");
    dm->AllocateBillOfLadingCost();
    EXPECT_EQ(head->State(), dsEdit) << "the lines' totals put the head in edit state again";
    EXPECT_EQ(BodyTexts("TI022"), "5,3,2");
    EXPECT_DOUBLE_EQ(H("TG033")->AsFloat(), 10);

    // Equal totals leave every share as it is.
    body->First();
    body->Edit();
    Type(B("TI022"), "4");
    body->Post();
    Type(H("TG032"), "9");
    dm->AllocateBillOfLadingCost();
    EXPECT_EQ(BodyTexts("TI022"), "4,3,2");
    EXPECT_EQ(head->State(), dsBrowse) << "the header was posted first";

    // Thirds: the last line takes the rounding rest, so the shares add up to the total.
    head->Edit();
    Type(H("TG032"), "1");
    body->First();
    body->Edit();
    Type(B("TI017"), "20");
    body->Post();
    body->Next();
    body->Edit();
    Type(B("TI017"), "40");
    body->Post();
    body->Next();
    body->Edit();
    Type(B("TI017"), "0");
    body->Post();
    dm->AllocateBillOfLadingCost();
    double sum = 0;
    for (body->First(); !body->Eof(); body->Next())
        sum += B("TI022")->AsFloat();
    EXPECT_NEAR(sum, 1, 1e-12);
}

}  // namespace
