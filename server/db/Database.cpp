/*
 * Builds a connection for the configured backend (PostgreSQL from a connection string, otherwise
 * an SQLite file with its busy timeout), then sets its code page and any statement timeout.
 */
#include "server/db/Database.h"

#include "server/db/PgConnection.h"
#include "server/db/SqliteConnection.h"

std::unique_ptr<DbConnection> OpenDatabase(const DbConfig& config) {
    std::unique_ptr<DbConnection> db;
    if (config.backend == DbBackend::PostgreSQL) {
        db = std::make_unique<PgConnection>(config.target);
    } else {
        if (config.target.empty()) throw EDatabaseError("No SQLite database file is configured");
        db = std::make_unique<SqliteConnection>(config.target, config.busyTimeoutMs);
    }
    db->SetCodePage(config.codePage);
    if (config.statementTimeoutMs > 0) db->SetStatementTimeout(config.statementTimeoutMs);
    return db;
}

std::unique_ptr<DbConnection> OpenAndMigrate(const DbConfig& config) {
    DbConfig unlimited = config;
    // The timeout is cleared on a copy, so the caller's config keeps its limit and the migrations
    // run unbounded.
    unlimited.statementTimeoutMs = 0;
    auto db = OpenDatabase(unlimited);
    ApplyMigrations(*db);
    return db;
}
