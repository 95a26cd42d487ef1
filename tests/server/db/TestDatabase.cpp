#include "tests/server/db/TestDatabase.h"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

std::string BackendTestName(const ::testing::TestParamInfo<DbBackend>& info) {
    return info.param == DbBackend::SQLite ? "SQLite" : "PostgreSQL";
}

void DbTestBase::SetUp() {
    if (GetParam() == DbBackend::SQLite) {
        char pattern[] = "/tmp/ztrq-dbtest-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        db_ = Open();
        return;
    }
    const char* conninfo = std::getenv("ZTRQ_PG_CONNINFO");
    if (!conninfo || !*conninfo) {
        GTEST_SKIP()
            << "PostgreSQL is not configured: set ZTRQ_PG_CONNINFO (eval \"$(scripts/pg.sh start)\")";
    }
    static std::atomic<int> counter{0};
    schema_ = "t" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    auto admin = OpenDatabase({DbBackend::PostgreSQL, conninfo});
    admin->ExecuteScript("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_);
    conninfo_ = std::string(conninfo) + " options='-c search_path=" + schema_ + "'";
    db_ = Open();
}

void DbTestBase::TearDown() {
    db_.reset();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    if (!schema_.empty()) {
        auto admin = OpenDatabase({DbBackend::PostgreSQL, std::getenv("ZTRQ_PG_CONNINFO")});
        admin->ExecuteScript("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
    }
}

DbConfig DbTestBase::Config(int codePage) const {
    DbConfig config;
    config.backend = GetParam();
    config.target = GetParam() == DbBackend::SQLite ? folder_ + "/test.db" : conninfo_;
    config.codePage = codePage;
    if (GetParam() == DbBackend::PostgreSQL) config.readerTarget = conninfo_ + " user=ztrq_reader";
    return config;
}

std::unique_ptr<DbConnection> DbTestBase::Open(int codePage) const {
    return OpenDatabase(Config(codePage));
}
