// The check definitions of the seed data run on both backends and answer at the positions the client
// reads.
#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "server/db/CheckDefinitions.h"
#include "tests/server/db/TestDatabase.h"

namespace {

class CheckDefinitionsTest : public DbTestBase {
  protected:
    void SetUp() override {
        DbTestBase::SetUp();
        if (IsSkipped()) return;
        ApplyMigrations(Db());
    }
    DbResult Check(const char* table, const char* kind, std::vector<Variant> keys) {
        auto check = FindCheck(Db(), table, kind);
        if (!check) throw EDatabaseError(std::string("no check ") + table + " " + kind);
        return RunCheck(Db(), *check, keys);
    }
};

TEST_P(CheckDefinitionsTest, EveryDefinitionRuns) {
    DbResult all = Db().Query("SELECT CK_TABLE, CK_KIND FROM SYS_CHECK ORDER BY CK_TABLE, CK_KIND");
    ASSERT_GE(all.RowCount(), 15u);
    for (std::size_t i = 0; i < all.RowCount(); ++i) {
        std::string table = all.Value(i, 0).AsString(), kind = all.Value(i, 1).AsString();
        SCOPED_TRACE(table + " " + kind);
        // No such code anywhere, and below every date.
        std::vector<Variant> keys(6, Variant(AnsiString("!?' OR '1'='1")));
        DbResult r = Check(table.c_str(), kind.c_str(), keys);
        EXPECT_TRUE(r.Empty());
    }
}

TEST_P(CheckDefinitionsTest, RowsAnswerAtTheClientsPositions) {
    // Supplier S003 is suspended: value 13 (column 13) is "2"; element 30 is its tax rate.
    DbResult supplier = Check("PURMA", "01", {AnsiString("S003")});
    ASSERT_EQ(supplier.RowCount(), 1u);
    EXPECT_EQ(supplier.Value(0, 0).AsString(), Utf8ToAnsi("莱茵化工", 936));
    EXPECT_EQ(supplier.Value(0, 1).AsString(), "EUR");
    EXPECT_EQ(supplier.Value(0, 12).AsString(), "2");
    EXPECT_EQ(supplier.Value(0, 17).AsString(), "2");
    EXPECT_DOUBLE_EQ(supplier.Value(0, 30).AsFloat(), 0.13);

    // The open purchase-order line: value 4 open quantity, 11 currency, 12 supplier, 17 conversion flag,
    // 18 and 20 the quantities of the pricing ratio.
    DbResult line = Check("PURTD", "07",
                          {AnsiString("3101"), AnsiString("20261100001"), AnsiString("0003"),
                           AnsiString("S001"), AnsiString("F01"), AnsiString("USD")});
    ASSERT_EQ(line.RowCount(), 1u);
    EXPECT_EQ(line.ColumnCount(), 20u);
    EXPECT_EQ(line.Value(0, 0).AsString(), "M0003");
    EXPECT_DOUBLE_EQ(line.Value(0, 3).AsFloat(), 2000);
    EXPECT_EQ(line.Value(0, 10).AsString(), "USD");
    EXPECT_EQ(line.Value(0, 11).AsString(), "S001");
    EXPECT_EQ(line.Value(0, 16).AsString(), "N");
    // A closed line and a line of an unconfirmed order are not offered.
    EXPECT_TRUE(
        Check("PURTD", "07", {AnsiString("3101"), AnsiString("20261200001"), AnsiString("0002")}).Empty());
    EXPECT_TRUE(
        Check("PURTD", "07", {AnsiString("3101"), AnsiString("20261200002"), AnsiString("0001")}).Empty());

    // The document type for an active user, and not for an inactive one.
    DbResult type = Check("CMSMQ", "01", {AnsiString("3301"), AnsiString("A2"), AnsiString("CHEN")});
    ASSERT_EQ(type.RowCount(), 1u);
    EXPECT_EQ(type.Value(0, 2).AsString(), "2");
    EXPECT_EQ(Check("CMSMQ", "01", {AnsiString("3302"), AnsiString("A2"), AnsiString("CHEN")})
                  .Value(0, 10)
                  .AsString(),
              "Y");
    EXPECT_TRUE(Check("CMSMQ", "01", {AnsiString("3301"), AnsiString("A2"), AnsiString("SUN")}).Empty());
    EXPECT_TRUE(Check("CMSMQ", "01", {AnsiString("3101"), AnsiString("A2"), AnsiString("CHEN")}).Empty());

    EXPECT_EQ(Check("CMSMB", "02", {AnsiString("20261120")}).Value(0, 0).AsString(), "F01");
    EXPECT_DOUBLE_EQ(Check("IPSTA", "04",
                           {AnsiString("S001"), AnsiString("USD"), AnsiString("F01"), AnsiString("3501"),
                            AnsiString("20261100001")})
                         .Value(0, 0)
                         .AsFloat(),
                     0.3);
    DbResult program = Check("ADMMB", "06", {AnsiString("ZTRQ31"), AnsiString("DEMO")});
    ASSERT_EQ(program.ColumnCount(), 11u);
    EXPECT_EQ(program.Value(0, 1).AsString(), "ZTRR35");
    EXPECT_EQ(program.Value(0, 7).AsString(), "Y");
    // The name in English and in Traditional Chinese, for users of those languages.
    EXPECT_EQ(program.Value(0, 9).AsString(), "Import Customs Declaration");
    EXPECT_FALSE(program.Value(0, 10).AsString().empty());
    EXPECT_EQ(Check("NUMFD", "01", {AnsiString("IPSTH")}).Value(0, 1).AsInteger(), 16);
    EXPECT_FALSE(Check("ACPTA", "04", {AnsiString("AB12345678")}).Empty());
    EXPECT_FALSE(Check("IPSTH", "01", {AnsiString("AB12345678")}).Empty());
}

TEST_P(CheckDefinitionsTest, MissingKeysAndUnknownChecksAreReported) {
    EXPECT_FALSE(FindCheck(Db(), "NOSUCH", "01").has_value());
    auto check = FindCheck(Db(), "IPSTA", "04");
    ASSERT_TRUE(check.has_value());
    EXPECT_THROW(RunCheck(Db(), *check, {AnsiString("S001"), AnsiString("USD")}), EDatabaseError);
    CheckDefinition broken = *check;
    broken.keyPositions.pop_back();
    EXPECT_THROW(RunCheck(Db(), broken, std::vector<Variant>(5, Variant(AnsiString("x")))), EDatabaseError);
}

INSTANTIATE_DB_BACKENDS(CheckDefinitionsTest);

}  // namespace
