// The declaration's body rules against the seeded database: a line taken from a purchase-order line, the
// refusals of lines of another currency, supplier or state, quantities and packages with their unit
// conversions, the prepaid offset, duty and the header totals.
#include <gtest/gtest.h>

#include "runtime/LibRTTI.h"
#include "tests/module/Ztrq31CDTestSupport.h"

namespace {

using declarationtest::Cp936;
using Codes = std::vector<std::string>;

// Adds PostLine to the shared declaration fixture. The tests here open a new declaration, take
// purchase-order lines into the body and read the outcome through B() for line fields, H() for
// header fields and Shown() for the messages since the last call.
class DeclarationBody : public declarationtest::DeclarationFixture {
  protected:
    // Posts the body line; a refused post (a silent abort) leaves it being edited.
    bool PostLine() {
        // The caller can then check the line is still being edited. Any exception other than a
        // silent abort is rethrown, so a real error fails the test and is not mistaken for a
        // refusal.
        try {
            body->Post();
            return true;
        } catch (const std::exception& e) {
            if (!IsSilentAbort(e)) throw;
            return false;
        }
    }
};

TEST_F(DeclarationBody, APurchaseOrderLineFillsTheLineWithAmountAndDuty) {
    NewDeclaration();
    TakeOrderLine("3101", "20261100001", "0003");
    EXPECT_EQ(Shown(), Codes{});
    EXPECT_EQ(B("TI010")->AsString(), "M0003");
    EXPECT_EQ(B("TI010C1")->AsString(), Cp936("精密轴承"));
    EXPECT_EQ(B("TI016")->AsString(), "PCS");
    // TI014, TI015 and the data module's PoLineQuantity all start from the quantity still open on
    // the order line.
    EXPECT_DOUBLE_EQ(B("TI014")->AsFloat(), 2000) << "the open quantity";
    EXPECT_DOUBLE_EQ(B("TI015")->AsFloat(), 2000);
    EXPECT_DOUBLE_EQ(dm->PoLineQuantity, 2000);
    EXPECT_DOUBLE_EQ(B("TI006C1")->AsFloat(), 3.2);
    EXPECT_DOUBLE_EQ(B("TI027")->AsFloat(), 0.08) << "the percent text keeps the fraction";
    EXPECT_DOUBLE_EQ(B("TI029")->AsFloat(), 40);
    EXPECT_EQ(B("TI031")->AsString(), "BOX");
    EXPECT_EQ(B("MB091C")->AsString(), "N");
    EXPECT_EQ(B("TI033")->AsString(), "PCS");
    EXPECT_DOUBLE_EQ(B("TI032")->AsFloat(), 2000);
    EXPECT_DOUBLE_EQ(B("TI017")->AsFloat(), 6400);
    EXPECT_DOUBLE_EQ(B("TI018")->AsFloat(), 0) << "no prepaid purchase";
    EXPECT_DOUBLE_EQ(B("TI028C")->AsFloat(), 6400 * 7.08);
    // A tolerance is used because 6400 × 7.08 × 0.08 is not exact in binary floating point.
    EXPECT_NEAR(B("TI028")->AsFloat(), 3624.96, 1e-9);
    EXPECT_EQ(B("TI024")->AsString(), "N");
    EXPECT_EQ(B("TI025")->AsString(), "N");
    // A line with a complete order key switches the quantity rules on.
    EXPECT_TRUE(form.lineRules);

    // The post rolls the line into the header totals: TG019 is the amount, TG020 the local amount
    // and TG040 the duty.
    ASSERT_TRUE(PostLine());
    EXPECT_DOUBLE_EQ(H("TG019")->AsFloat(), 6400);
    EXPECT_DOUBLE_EQ(H("TG020")->AsFloat(), 6400 * 7.08);
    EXPECT_NEAR(H("TG040")->AsFloat(), 3624.96, 1e-9);
}

// A blank appended line and a line being edited are handled differently when the rate changes. The
// blank line is discarded. The edited line is posted first, so its new amount is counted at the
// new rate.
TEST_F(DeclarationBody, ANewRateRevaluesTheLinesAndSettlesTheLineBeingEnteredAsLeavingItWould) {
    NewDeclaration();
    TakeOrderLine("3101", "20261100001", "0003");
    ASSERT_TRUE(PostLine());
    body->Append();  // a blank line, nothing typed yet
    Type(H("TG018"), "7.5");
    EXPECT_EQ(Shown(), Codes{});
    EXPECT_EQ(body->RecordCount(), 1) << "the blank line is dropped";
    body->First();
    EXPECT_DOUBLE_EQ(B("TI028C")->AsFloat(), 6400 * 7.5);
    EXPECT_NEAR(B("TI028")->AsFloat(), 3840, 1e-9) << "6400 x 7.5 x 8 %";
    EXPECT_NEAR(H("TG040")->AsFloat(), 3840, 1e-9);
    EXPECT_NEAR(H("TG020")->AsFloat(), 48000, 1e-9);

    // A line being changed is kept with the new rate.
    body->Edit();
    Type(B("TI017"), "6000");
    Type(H("TG018"), "7");
    // The line is in browse state after the rate is typed, which shows it was posted before being
    // revalued. 6000 × 7 × 0.08 gives 3360.
    EXPECT_EQ(body->State(), dsBrowse);
    EXPECT_NEAR(B("TI028")->AsFloat(), 3360, 1e-9) << "6000 x 7 x 8 %";
    EXPECT_NEAR(H("TG040")->AsFloat(), 3360, 1e-9);
}

TEST_F(DeclarationBody, APrepaidPurchaseOffsetsItsShareOfTheAmount) {
    NewDeclaration();
    TakeOrderLine("3101", "20261100001", "0002");
    EXPECT_EQ(B("TI011")->AsString(), "3501");
    EXPECT_EQ(B("TI012")->AsString(), "20261100001");
    Type(B("TI017"), "7500");
    EXPECT_DOUBLE_EQ(dm->PrepaidRatio, 0.3);
    EXPECT_DOUBLE_EQ(B("TI018")->AsFloat(), 2250);
    ASSERT_TRUE(PostLine());
    EXPECT_DOUBLE_EQ(H("TG021")->AsFloat(), 2250);
    EXPECT_DOUBLE_EQ(H("TG023")->AsFloat(), 7500 - 2250);

    body->Edit();
    // A prepaid number that cannot be found is refused and the previous number is restored.
    Type(B("TI012"), "20269999999");
    EXPECT_EQ(Shown(), Codes{"E100061"});
    EXPECT_EQ(B("TI012")->AsString(), "20261100001");
}

TEST_F(DeclarationBody, OrderLinesOfAnotherCurrencySupplierOrStateAreRefused) {
    NewDeclaration();
    // Order 20261100002 is in yen, so the currency check refuses it before any item is filled in.
    TakeOrderLine("3101", "20261100002", "0001");
    EXPECT_EQ(Shown(), Codes{"E100156"}) << "a yen order on a dollar declaration";
    EXPECT_EQ(B("TI010")->AsString(), "");

    // The line number is cleared once, without its rule running again on the empty key.
    body->Append();
    Type(B("TI004"), "3101");
    Type(B("TI005"), "20261200002");
    // The line-number rule is wrapped in a counting closure that forwards to the original rule.
    // The original is restored right after typing. If clearing the refused value re-entered the
    // rule, the count would read 2.
    int ruleRuns = 0;
    TField* lineField = B("TI006");
    const TFieldNotifyEvent rule = lineField->OnValidate;
    lineField->OnValidate = TFieldNotifyEvent::Closure([&](TField* field) {
        ++ruleRuns;
        rule(field);
    });
    Type(lineField, "0001");
    lineField->OnValidate = rule;
    EXPECT_EQ(Shown(), Codes{"E100061"}) << "an order not confirmed";
    EXPECT_EQ(B("TI006")->AsString(), "") << "the line number is cleared";
    EXPECT_EQ(ruleRuns, 1);
    // A refused line switches the quantity rules off. Cancel then drops the half-filled line.
    EXPECT_FALSE(form.lineRules);
    body->Cancel();

    // Once the currency matches, the same order line passes the currency check and reaches the
    // supplier check. The Shown() call discards whatever the currency change reported.
    Type(H("TG017"), "JPY");
    Shown();
    TakeOrderLine("3101", "20261100002", "0001");
    EXPECT_EQ(Shown(), Codes{"E100157"}) << "the yen order of another supplier";
}

// With the order line's ordered quantity TD008 set to 0 in the database, taking the line leaves
// both the pricing quantity and the amount at 0.
TEST_F(DeclarationBody, AnOrderLineWithoutOrderedQuantityPricesNothing) {
    ExecuteSql(
        "UPDATE PURTD SET TD008 = 0 WHERE TD001 = '3101' AND TD002 = '20261100001' AND TD003 = '0003'");
    NewDeclaration();
    TakeOrderLine("3101", "20261100001", "0003");
    EXPECT_DOUBLE_EQ(B("TI032")->AsFloat(), 0);
    EXPECT_DOUBLE_EQ(B("TI017")->AsFloat(), 0);
}

// This item converts at 2000 pieces a carton, so 60000 pieces gives 30 packages. 4000 declared
// gives 2 cartons and 4000 pricing pieces for 640, which is 0.16 a piece.
TEST_F(DeclarationBody, QuantitiesWarnAboveTheOrderAndConvertToPackages) {
    NewDeclaration("S005", "F02");
    TakeOrderLine("3101", "20261200001", "0001");
    ASSERT_EQ(B("MB091C")->AsString(), "Y");
    Type(B("TI014"), "60000");
    EXPECT_EQ(Shown(), Codes{"W100046"});
    EXPECT_DOUBLE_EQ(B("TI014")->AsFloat(), 60000) << "a warning keeps the value";
    EXPECT_DOUBLE_EQ(B("TI029")->AsFloat(), 30) << "2000 pieces a carton";
    Type(B("TI015"), "4000");
    EXPECT_DOUBLE_EQ(B("TI030")->AsFloat(), 2);
    EXPECT_DOUBLE_EQ(B("TI032")->AsFloat(), 4000);
    EXPECT_DOUBLE_EQ(B("TI017")->AsFloat(), 640);
    EXPECT_TRUE(form.lineRules);

    // A pricing unit of its own: the pricing quantity is converted.
    AssignFieldText(B("TI033"), "CTN", false);
    // With CTN as the pricing unit, 6000 pieces become 3 pricing units. The amount is 3 × 0.16 =
    // 0.48.
    Type(B("TI015"), "6000");
    EXPECT_DOUBLE_EQ(B("TI032")->AsFloat(), 3);
    EXPECT_DOUBLE_EQ(B("TI017")->AsFloat(), 0.48);

    // Without package conversion (SYS024 not 3) the packages stay.
    broker->SetSysParam("SYS024", "1");
    Type(B("TI014"), "10000");
    EXPECT_DOUBLE_EQ(B("TI029")->AsFloat(), 30);
    EXPECT_EQ(Shown(), Codes{});
}

// The conversion flag is matched in either case: "y" and "Y" both convert, "N" does not. For
// example, 1000 pieces at 500 a package gives 2 packages, and 2 packages at 2000 give 4000 pieces.
TEST_F(DeclarationBody, PackagesAndQuantitiesConvertBothWaysForTheFlagInEitherCase) {
    struct Case {
        const char* supplier;
        const char* factory;
        const char* number;
        const char* line;
        const char* flag;
        double perPackage;  // pieces a package, 0 when the item does not convert
    };
    const Case cases[] = {
        {"S001", "F01", "20261100001", "0002", "y", 500},
        {"S005", "F02", "20261200001", "0001", "Y", 2000},
        {"S001", "F01", "20261100001", "0003", "N", 0},
    };
    for (const Case& c : cases) {
        NewDeclaration(c.supplier, c.factory);
        TakeOrderLine("3101", c.number, c.line);
        ASSERT_EQ(B("MB091C")->AsString(), c.flag);
        const double packagesBefore = B("TI029")->AsFloat();
        Type(B("TI014"), "1000");
        EXPECT_DOUBLE_EQ(B("TI029")->AsFloat(), c.perPackage ? 1000 / c.perPackage : packagesBefore)
            << "quantity to packages, flag " << c.flag;
        Shown();  // a quantity above what is still open on the order warns
        Type(B("TI029"), "2");
        EXPECT_DOUBLE_EQ(B("TI014")->AsFloat(), c.perPackage ? 2 * c.perPackage : 1000)
            << "packages to quantity, flag " << c.flag;
        EXPECT_EQ(Shown(), Codes{}) << "the quantity rule is off while the package rule runs";
        // Both datasets are cancelled so the next case starts from a fresh declaration.
        body->Cancel();
        head->Cancel();
    }
}

// The first typing gives 2 packages × 500 = 1000 pieces, at 1.5 a piece.
TEST_F(DeclarationBody, ThePackageRuleAmountsTheQuantityInThePricingUnit) {
    NewDeclaration();
    TakeOrderLine("3101", "20261100001", "0002");
    Type(B("TI029"), "2");
    EXPECT_DOUBLE_EQ(B("TI017")->AsFloat(), 1000 * 1.5) << "1000 pieces at 1.5 a piece";
    // Priced by the carton: 2 cartons of 500 pieces at 1.5 a carton.
    AssignFieldText(B("TI033"), "CTN", false);
    Type(B("TI029"), "2");
    EXPECT_DOUBLE_EQ(B("TI014")->AsFloat(), 1000);
    EXPECT_DOUBLE_EQ(B("TI017")->AsFloat(), 2 * 1.5);
}

// The demo's steel plate is ordered in kilograms and priced by the ton: the line declares the kilograms,
// prices the tons, and amounts to the order line's amount.
TEST_F(DeclarationBody, ALineOrderedInOneUnitAndPricedInAnotherAmountsAsItsOrder) {
    // The 20000 KG declared become 20 TON for pricing, and 20 × 150000 gives 3000000.
    NewDeclaration("S002");
    TakeOrderLine("3101", "20261100002", "0002");
    EXPECT_EQ(Shown(), Codes{});
    EXPECT_DOUBLE_EQ(B("TI014")->AsFloat(), 20000);
    EXPECT_EQ(B("TI016")->AsString(), "KG");
    EXPECT_DOUBLE_EQ(B("TI032")->AsFloat(), 20);
    EXPECT_EQ(B("TI033")->AsString(), "TON");
    EXPECT_DOUBLE_EQ(B("TI006C1")->AsFloat(), 150000) << "the price of a ton";
    EXPECT_DOUBLE_EQ(B("TI017")->AsFloat(), 3000000) << "the order line's amount";
    EXPECT_DOUBLE_EQ(B("TI028C")->AsFloat(), 3000000 * H("TG018")->AsFloat());
}

// Clearing the order type also clears the order number and line number. It switches the rules off,
// so an oversized quantity and a negative pricing quantity pass without any message.
TEST_F(DeclarationBody, ClearingTheOrderTypeSwitchesTheQuantityRulesOff) {
    NewDeclaration();
    TakeOrderLine("3101", "20261100001", "0003");
    Type(B("TI004"), "");
    EXPECT_EQ(B("TI005")->AsString(), "");
    EXPECT_EQ(B("TI006")->AsString(), "");
    EXPECT_FALSE(form.lineRules);
    Type(B("TI014"), "99999");
    Type(B("TI032"), "-1");
    EXPECT_EQ(Shown(), Codes{}) << "no warning, no refusal while the rules are off";
    TakeOrderLine("3101", "20261100001", "0003");
    EXPECT_TRUE(form.lineRules) << "a complete line switches them on again";
}

// Each negative value is refused with the same code and the field keeps its previous value. Typed
// duty text "10" is read as 10 %, so the duty is 6400 × 7.08 × 0.1 = 4531.2.
TEST_F(DeclarationBody, NegativeAmountsDutyAndPricingQuantitiesAreRefused) {
    NewDeclaration();
    TakeOrderLine("3101", "20261100001", "0003");
    for (const char* field : {"TI032", "TI017", "TI027", "TI028"}) {
        const double before = B(field)->AsFloat();
        Type(B(field), "-1");
        EXPECT_EQ(Shown(), Codes{"E100012"}) << field;
        EXPECT_DOUBLE_EQ(B(field)->AsFloat(), before) << field;
    }
    Type(B("TI027"), "10");
    EXPECT_DOUBLE_EQ(B("TI028")->AsFloat(), 6400 * 7.08 * 0.1);
}

// Read-only here is a per-line state. It is set again whenever the current line changes, as the
// scrolling at the end of the test checks.
TEST_F(DeclarationBody, AnEmptyPackageUnitClearsAndLocksThePackagesOfThatLineOnly) {
    NewDeclaration();
    TakeOrderLine("3101", "20261100001", "0003");
    AssignFieldText(B("TI031"), "", false);
    EXPECT_TRUE(B("TI029")->IsNull());
    EXPECT_TRUE(B("TI030")->IsNull());
    EXPECT_TRUE(B("TI029")->ReadOnly());
    EXPECT_TRUE(B("TI030")->ReadOnly());
    ASSERT_TRUE(PostLine());

    // The next line has a package unit: its packages can be typed.
    TakeOrderLine("3101", "20261100001", "0002");
    EXPECT_FALSE(B("TI029")->ReadOnly());
    EXPECT_FALSE(B("TI030")->ReadOnly());
    ASSERT_TRUE(PostLine());
    body->First();
    EXPECT_TRUE(B("TI029")->ReadOnly()) << "back on the line without a unit";
    body->Last();
    EXPECT_FALSE(B("TI029")->ReadOnly());
    EXPECT_FALSE(B("TI030")->ReadOnly());
}

// With two lines, 6400 + 1000 = 7400, and the prepaid total is 1000 × 0.3 = 300. Deleting the
// first line, which has no prepaid share, leaves 1000 and an unchanged 300.
TEST_F(DeclarationBody, ADuplicateOrderLineIsRefusedAndTotalsFollowDeletes) {
    NewDeclaration();
    TakeOrderLine("3101", "20261100001", "0003");
    ASSERT_TRUE(PostLine());
    TakeOrderLine("3101", "20261100001", "0002");
    Type(B("TI017"), "1000");
    ASSERT_TRUE(PostLine());
    EXPECT_DOUBLE_EQ(H("TG019")->AsFloat(), 7400);
    EXPECT_DOUBLE_EQ(H("TG021")->AsFloat(), 300);
    Shown();

    TakeOrderLine("3101", "20261100001", "0003");
    EXPECT_FALSE(PostLine());
    // A refused duplicate shows exactly one dialog, and its text names the three key fields.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const AnsiString labels = Cp936("采购单别") + "+" + Cp936("采购单号") + "+" + Cp936("采购序号");
    EXPECT_NE(dialogs.shown[0].Text.find(labels), AnsiString::npos) << "the three labels joined by +";
    EXPECT_EQ(Shown(), Codes{"E000002"});
    body->Cancel();

    body->First();
    body->Delete();
    EXPECT_DOUBLE_EQ(H("TG019")->AsFloat(), 1000);
    EXPECT_DOUBLE_EQ(H("TG021")->AsFloat(), 300);
}

// PoLineQuantity is taken from the current line on each scroll. The first line was typed as 1500;
// the second, taken without typing, reads 0.
TEST_F(DeclarationBody, TheReferenceQuantityFollowsTheLineScrolledTo) {
    NewDeclaration();
    TakeOrderLine("3101", "20261100001", "0003");
    Type(B("TI014"), "1500");
    ASSERT_TRUE(PostLine());
    TakeOrderLine("3101", "20261100001", "0002");
    ASSERT_TRUE(PostLine());
    body->First();
    EXPECT_DOUBLE_EQ(dm->PoLineQuantity, 1500);
    body->Last();
    EXPECT_DOUBLE_EQ(dm->PoLineQuantity, 0);
}

}  // namespace
