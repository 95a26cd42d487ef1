// The declaration as a whole against the seeded database: a new declaration with order lines and fees
// saved and read back, the shipping-instruction import into an empty body, and the allocation of the
// bill-of-lading cost over the lines.
#include <gtest/gtest.h>

#include "tests/module/Ztrq31CDTestSupport.h"

namespace {

using declarationtest::Cp936;
using Codes = std::vector<std::string>;

class DeclarationLines : public declarationtest::DeclarationFixture {
  protected:
    bool Reopen(const AnsiString& type, const AnsiString& number) {
        head->Close();
        head->Open();
        TdmSingle::FetchAllPackets(head);
        return head->Locate("TG001;TG002", VarArrayOf({Variant(type), Variant(number)}));
    }
    // A new declaration with two order lines: 2000 bearings at 3.2 (6400, duty 8 %) and integrated
    // circuits for 7500, 30 % prepaid (2250). Returns its number.
    AnsiString NewDeclarationWithTwoLines() {
        NewDeclaration();
        TakeOrderLine("3101", "20261100001", "0003");
        body->Post();
        TakeOrderLine("3101", "20261100001", "0002");
        Type(B("TI017"), "7500");
        body->Post();
        return H("TG002")->AsString();
    }
};

// The same declaration saved through the server on SQLite and on PostgreSQL.
class DeclarationSaved : public DeclarationLines, public ::testing::WithParamInterface<DbBackend> {
  protected:
    DeclarationSaved() { backend = GetParam(); }
};

TEST_P(DeclarationSaved, ARateChangedAfterTheLinesAreInSavesLocalAmountsAndDutyAtTheNewRate) {
    const AnsiString number = NewDeclarationWithTwoLines();
    ASSERT_DOUBLE_EQ(H("TG018")->AsFloat(), 7.08);
    ASSERT_NEAR(H("TG040")->AsFloat(), 6400 * 7.08 * 0.08, 1e-9);

    Type(H("TG018"), "7.2");
    EXPECT_EQ(Shown(), Codes{});
    head->Post();
    ASSERT_TRUE(dm->SaveDataSet(head));

    // By hand, at 7.2: amounts 6400 + 7500 = 13900 -> 100080; prepaid 2250 -> 16200; due 11650 -> 83880;
    // duty-paid values 6400 x 7.2 = 46080 and 7500 x 7.2 = 54000; duty 46080 x 8 % = 3686.40 and 0.
    ASSERT_TRUE(Reopen("3301", number));
    EXPECT_DOUBLE_EQ(H("TG018")->AsFloat(), 7.2);
    EXPECT_NEAR(H("TG019")->AsFloat(), 13900, 1e-6);
    EXPECT_NEAR(H("TG020")->AsFloat(), 100080, 1e-6);
    EXPECT_NEAR(H("TG021")->AsFloat(), 2250, 1e-6);
    EXPECT_NEAR(H("TG022")->AsFloat(), 16200, 1e-6);
    EXPECT_NEAR(H("TG023")->AsFloat(), 11650, 1e-6);
    EXPECT_NEAR(H("TG024")->AsFloat(), 83880, 1e-6);
    EXPECT_NEAR(H("TG040")->AsFloat(), 3686.4, 1e-6);
    ASSERT_EQ(body->RecordCount(), 2);
    body->First();
    EXPECT_EQ(B("TI006")->AsString(), "0003");
    EXPECT_NEAR(B("TI028C")->AsFloat(), 46080, 1e-6);
    EXPECT_NEAR(B("TI028")->AsFloat(), 3686.4, 1e-6);
    body->Next();
    EXPECT_NEAR(B("TI028C")->AsFloat(), 54000, 1e-6);
    EXPECT_NEAR(B("TI028")->AsFloat(), 0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Backends, DeclarationSaved,
                         ::testing::Values(DbBackend::SQLite, DbBackend::PostgreSQL),
                         [](const ::testing::TestParamInfo<DbBackend>& info) {
                             return std::string(info.param == DbBackend::SQLite ? "SQLite" : "PostgreSQL");
                         });

TEST_F(DeclarationLines, ADeclarationWithOrderLinesAndFeesIsSavedWithItsTotals) {
    const AnsiString number = NewDeclarationWithTwoLines();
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

TEST_F(DeclarationLines, TheShippingInstructionFillsAnEmptyBodyOnceWithItsOwnQuantitiesAndAmount) {
    // The instruction ships 1800 of the order line's 2000 pieces for 7000, not the order's 3.2 a piece.
    ExecuteSql("UPDATE IPSTF SET TF007 = 1800, TF010 = 7000 WHERE TF001 = 'SI2026120001'");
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
    EXPECT_EQ(B("TI010C1")->AsString(), Cp936("精密轴承")) << "what the order line adds";
    EXPECT_DOUBLE_EQ(B("TI006C1")->AsFloat(), 3.2);
    EXPECT_DOUBLE_EQ(B("TI014")->AsFloat(), 1800);
    EXPECT_DOUBLE_EQ(B("TI015")->AsFloat(), 1800);
    EXPECT_DOUBLE_EQ(B("TI032")->AsFloat(), 1800);
    EXPECT_DOUBLE_EQ(B("TI029")->AsFloat(), 40);
    EXPECT_DOUBLE_EQ(B("TI017")->AsFloat(), 7000);
    EXPECT_DOUBLE_EQ(B("TI027")->AsFloat(), 0.08);
    EXPECT_NEAR(B("TI028")->AsFloat(), 7000 * 7.08 * 0.08, 1e-6);
    EXPECT_DOUBLE_EQ(B("TI022")->AsFloat(), 0);
    EXPECT_EQ(B("TI024")->AsString(), "N");
    EXPECT_TRUE(form.lineRules) << "the quantity rules are on again for the clerk";
    body->Post();
    EXPECT_DOUBLE_EQ(H("TG019")->AsFloat(), 7000);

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
