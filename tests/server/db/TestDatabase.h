// A fresh, empty database for each test, on SQLite (a file in a temporary folder) or on PostgreSQL (a
// schema of its own in the cluster named by ZTRQ_PG_CONNINFO, as the server's own role, dropped
// afterwards: PgTestSchema.h). Test suites are parameterised over the backend so the same test bodies run
// on both; without ZTRQ_PG_CONNINFO the PostgreSQL instances are skipped.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/db/Database.h"
#include "tests/server/db/PgTestSchema.h"

class DbTestBase : public ::testing::TestWithParam<DbBackend> {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Another connection to the same database (for visibility and concurrency checks).
    std::unique_ptr<DbConnection> Open(int codePage = 936) const;
    // The database's configuration; on PostgreSQL the server's own role with the reading role of clients'
    // queries (PgTestSchema.h).
    DbConfig Config(int codePage = 936) const;
    DbConnection& Db() { return *db_; }
    DbBackend Backend() const { return GetParam(); }

    std::unique_ptr<DbConnection> db_;

  private:
    std::string folder_;                             // SQLite: the temporary folder
    std::unique_ptr<pgtest::TPgTestSchema> schema_;  // PostgreSQL: the test's schema
};

// The suffix of a parameterised test's name: "SQLite" or "PostgreSQL".
std::string BackendTestName(const ::testing::TestParamInfo<DbBackend>& info);

#define INSTANTIATE_DB_BACKENDS(Suite)                                                                     \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values(DbBackend::SQLite, DbBackend::PostgreSQL), \
                             BackendTestName)
