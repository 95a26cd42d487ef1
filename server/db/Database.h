// Opening a database from configuration.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/db/DbConnection.h"
#include "server/db/Migrations.h"

struct DbConfig {
    DbBackend backend = DbBackend::SQLite;
    // SQLite: the database file (created when missing). PostgreSQL: the libpq connection string.
    std::string target;
    // The code page of ANSI text crossing the connection (DbConnection::SetCodePage).
    int codePage = 936;
    // SQLite: how long a statement waits for another connection's lock before failing.
    int busyTimeoutMs = 10000;
    // PostgreSQL: the connection string of the role that runs clients' queries, which may only read
    // (DbConnection::OpenReader). SQLite needs none: its reader opens the same file read-only.
    std::string readerTarget{};
    // The longest a statement may run (DbConnection::SetStatementTimeout; 0: no limit). Bringing the
    // schema up to date (OpenAndMigrate) takes as long as it takes.
    int statementTimeoutMs = 0;
};

std::unique_ptr<DbConnection> OpenDatabase(const DbConfig& config);

// Opens the database and brings its schema up to date.
std::unique_ptr<DbConnection> OpenAndMigrate(const DbConfig& config);
