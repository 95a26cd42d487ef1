/*
 * Builds each test's database. SetUp makes a temporary folder for SQLite, or a schema of its own
 * for PostgreSQL (the test is skipped when no cluster is configured), then opens db_ through Open.
 * Open takes its settings from Config.
 */
#include "tests/server/db/TestDatabase.h"

#include <stdlib.h>

#include <filesystem>

std::string BackendTestName(const ::testing::TestParamInfo<DbBackend>& info) {
    return info.param == DbBackend::SQLite ? "SQLite" : "PostgreSQL";
}

void DbTestBase::SetUp() {
    if (GetParam() == DbBackend::SQLite) {
        char pattern[] = "/tmp/ztrq-dbtest-XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so pattern then holds the path of the created
        // folder.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        db_ = Open();
        return;
    }
    if (pgtest::Cluster().empty()) GTEST_SKIP() << pgtest::kNotConfigured;
    schema_ = std::make_unique<pgtest::TPgTestSchema>("t");
    db_ = Open();
}

void DbTestBase::TearDown() {
    // The connection is closed before the folder and the schema it uses are removed.
    db_.reset();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    schema_.reset();
}

DbConfig DbTestBase::Config(int codePage) const {
    if (GetParam() == DbBackend::PostgreSQL) return schema_->Database(codePage);
    DbConfig config;
    config.backend = DbBackend::SQLite;
    config.target = folder_ + "/test.db";
    config.codePage = codePage;
    return config;
}

std::unique_ptr<DbConnection> DbTestBase::Open(int codePage) const {
    return OpenDatabase(Config(codePage));
}
