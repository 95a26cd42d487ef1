// Migrations on both backends: applied once, recorded, idempotent, all-or-nothing per step.
#include <gtest/gtest.h>

#include <thread>

#include "server/db/SqlText.h"
#include "tests/server/db/TestDatabase.h"

namespace {

// Every table of the schema.
const char* const kTables[] = {"ADMMA", "ADMME", "ADMMF", "ADMMG", "ADMMB", "ADMMC", "ADMMD", "ADMMQ",
                               "ADMMR", "ADMNH", "ADMTK", "ADMTL", "ADMTJ", "NUMFD", "CMSMB", "CMSMQ",
                               "CMSMF", "CMSMG", "CMSNA", "CMSMV", "CUSTA", "PURMA", "COPMA", "ACTMA",
                               "INVMB", "INVMD", "INVMH", "IPSMA", "PURTC", "PURTD", "PURTG", "IPSTA",
                               "IPSTE", "IPSTF", "ACPTA", "IPSTG", "IPSTI", "IPSTH"};
// These system tables are only checked to exist. The audit columns are required of kTables alone.
const char* const kSystemTables[] = {"SYS_PARAM",     "SYS_MESSAGE",    "SYS_COUNTER",
                                     "SYS_CONDITION", "SYS_USERDEFINE", "SCHEMA_VERSION"};

std::vector<std::string> ColumnsOf(DbConnection& db, const std::string& table) {
    std::vector<std::string> names;
    // "WHERE 1 = 0" returns no rows but still gives the column list. CheckIdentifier validates the
    // table name before it is concatenated into the SQL.
    DbResult empty = db.Query("SELECT * FROM " + CheckIdentifier(table) + " WHERE 1 = 0");
    for (const auto& c : empty.Columns()) {
        names.push_back(c.name);
    }
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

class MigrationTest : public DbTestBase {};

TEST_P(MigrationTest, AppliesOnceAndARerunChangesNothing) {
    const auto& steps = SchemaMigrations();
    ASSERT_FALSE(steps.empty());
    // On the fresh database the fixture gives, the first run applies every step and returns how
    // many it applied.
    EXPECT_EQ(ApplyMigrations(Db()), static_cast<int>(steps.size()));
    EXPECT_EQ(SchemaVersion(Db()), steps.back().version);
    // Counted before the reruns so that a step repeated on a rerun would show up as doubled seed
    // rows.
    const Int64 rows = Db().QueryScalar("SELECT COUNT(*) FROM PURMA").AsInt64();

    EXPECT_EQ(ApplyMigrations(Db()), 0);
    // A second connection also finds nothing to do, because the applied steps are recorded in
    // SCHEMA_VERSION in the database itself.
    auto again = Open();
    EXPECT_EQ(ApplyMigrations(*again), 0);
    // SCHEMA_VERSION holds one row per applied step.
    EXPECT_EQ(Db().QueryScalar("SELECT COUNT(*) FROM SCHEMA_VERSION").AsInt64(),
              static_cast<Int64>(steps.size()));
    EXPECT_EQ(Db().QueryScalar("SELECT COUNT(*) FROM PURMA").AsInt64(), rows);  // seed data not doubled

    for (const char* table : kSystemTables)
        EXPECT_NO_THROW(ColumnsOf(Db(), table)) << table;
    const char* audit[] = {"COMPANY", "CREATOR", "USR_GROUP", "CREATE_DATE", "MODIFIER", "MODI_DATE", "FLAG"};
    for (const char* table : kTables) {
        auto columns = ColumnsOf(Db(), table);
        for (const char* a : audit)
            EXPECT_TRUE(Has(columns, a)) << table << "." << a;
    }
    // The UDF columns of the document tables run UDF01 to UDF12 and UDF51 to UDF62, so UDF13 must
    // not exist.
    for (const char* table : {"IPSTG", "IPSTI", "IPSTH"}) {
        auto columns = ColumnsOf(Db(), table);
        for (const char* udf : {"UDF01", "UDF12", "UDF51", "UDF62"})
            EXPECT_TRUE(Has(columns, udf)) << table << "." << udf;
        EXPECT_FALSE(Has(columns, "UDF13")) << table;
    }
    auto header = ColumnsOf(Db(), "IPSTG");
    for (int i = 1; i <= 48; ++i) {
        char name[8];
        // Names run TG001 to TG048, and the buffer of 8 holds the five characters plus the
        // terminator.
        std::snprintf(name, sizeof name, "TG%03d", i);
        EXPECT_TRUE(Has(header, name)) << name;
    }
}

TEST_P(MigrationTest, AFailingStepLeavesNoTraceAndCanBeRetried) {
    // The broken step creates a table and inserts a row before its third statement fails, so the
    // test can see whether those earlier effects are undone.
    std::vector<Migration> steps = {
        {1, "first", "CREATE TABLE M_ONE (A INTEGER);"},
        {2, "broken",
         "CREATE TABLE M_TWO (A INTEGER); INSERT INTO M_TWO (A) VALUES (1); INSERT INTO NOWHERE VALUES (1);"},
    };
    try {
        ApplyMigrations(Db(), steps);
        // Reached only when ApplyMigrations did not throw.
        FAIL() << "the broken step was accepted";
    } catch (const ESqlError& e) {
        // The error names the failing step with its version padded to four digits and its name in
        // parentheses.
        EXPECT_NE(e.Message().find("Migration 0002 (broken) failed"), std::string::npos) << e.Message();
    }
    // After a failure no transaction is left open on the connection.
    EXPECT_FALSE(Db().InTransaction());
    // Step 1 stays applied and recorded, and M_TWO does not exist, so the failed step's CREATE was
    // rolled back along with its inserts.
    EXPECT_EQ(SchemaVersion(Db()), 1);
    EXPECT_THROW(Db().Query("SELECT A FROM M_TWO"), ESqlError);

    steps[1].sql = "CREATE TABLE M_TWO (A INTEGER); INSERT INTO M_TWO (A) VALUES (1);";
    // The retry applies only the corrected step 2, since step 1 is already recorded.
    EXPECT_EQ(ApplyMigrations(Db(), steps), 1);
    EXPECT_EQ(SchemaVersion(Db()), 2);
    EXPECT_EQ(Db().QueryScalar("SELECT COUNT(*) FROM M_TWO").AsInteger(), 1);
}

TEST_P(MigrationTest, VersionsMustBeUniqueAndPositive) {
    // A duplicate version or version 0 is refused, and none of the steps is applied, as the
    // version 0 check afterwards shows.
    EXPECT_THROW(ApplyMigrations(Db(), {{1, "a", "SELECT 1"}, {1, "b", "SELECT 1"}}), EDatabaseError);
    EXPECT_THROW(ApplyMigrations(Db(), {{0, "a", "SELECT 1"}}), EDatabaseError);
    EXPECT_EQ(SchemaVersion(Db()), 0);
}

TEST_P(MigrationTest, ConcurrentMigratorsApplyEachStepOnce) {
    std::vector<Migration> steps;
    for (int v = 1; v <= 6; ++v) {
        // Each step v creates table C_v and inserts the single value v, so a step applied twice
        // would fail on its CREATE or leave two rows.
        steps.push_back({v, "step",
                         "CREATE TABLE C_" + std::to_string(v) + " (A INTEGER); INSERT INTO C_" +
                             std::to_string(v) + " (A) VALUES (" + std::to_string(v) + ");"});
    }
    constexpr int kThreads = 4;
    std::vector<std::unique_ptr<DbConnection>> connections;
    for (int i = 0; i < kThreads; ++i)
        connections.push_back(Open());
    std::vector<int> applied(kThreads, -1);
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            try {
                // Each migrator returns how many steps it applied itself; -1 is left in place only
                // if it threw.
                applied[i] = ApplyMigrations(*connections[i], steps);
            } catch (const std::exception& e) {
                errors[i] = e.what();
            }
        });
    }
    for (auto& t : threads)
        t.join();
    int total = 0;
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(errors[i], "");
        total += applied[i];
    }
    // The counts across all four threads sum to 6, so each step was applied by exactly one
    // migrator.
    EXPECT_EQ(total, 6);
    for (int v = 1; v <= 6; ++v) {
        EXPECT_EQ(Db().QueryScalar("SELECT COUNT(*) FROM C_" + std::to_string(v)).AsInteger(), 1);
    }
}

INSTANTIATE_DB_BACKENDS(MigrationTest);

TEST(SchemaScriptTest, DialectLinesAndColumnTokens) {
    const std::string script =
        "A;\n--sqlite:B;\n--postgresql:C;\nCREATE TABLE X (K INTEGER, @AUDIT@ @UDF@ PRIMARY KEY (K));\n";
    // A line starting "--sqlite:" is kept only for SQLite and one starting "--postgresql:" only
    // for PostgreSQL. Lines without a prefix are kept for both.
    std::string sqlite = PrepareSchemaScript(script, DbBackend::SQLite);
    std::string pg = PrepareSchemaScript(script, DbBackend::PostgreSQL);
    EXPECT_NE(sqlite.find("B;"), std::string::npos);
    EXPECT_EQ(sqlite.find("C;"), std::string::npos);
    EXPECT_NE(pg.find("C;"), std::string::npos);
    EXPECT_EQ(pg.find("B;"), std::string::npos);
    // @AUDIT@ ends with the FLAG column and @UDF@ begins with UDF01, each entry followed by ", ".
    EXPECT_NE(sqlite.find("FLAG DOUBLE PRECISION DEFAULT 0 NOT NULL, UDF01 VARCHAR(255)"), std::string::npos);
    // The last UDF column, UDF62, is followed by a comma, so the table's own definition can
    // continue straight after the token.
    EXPECT_NE(sqlite.find("UDF62 DOUBLE PRECISION, PRIMARY KEY"), std::string::npos);
    // No "@" is left, so every token was replaced.
    EXPECT_EQ(sqlite.find('@'), std::string::npos);
}

}  // namespace
