// The schema's migrations: numbered steps, each applied once in its own transaction and recorded in
// the version table SCHEMA_VERSION; the same steps run on SQLite and PostgreSQL.
#pragma once

#include <string>
#include <vector>

#include "server/db/DbConnection.h"

// One numbered step of the schema. Steps run in version order, each once, each in its own transaction;
// the version table SCHEMA_VERSION records what was applied.
struct Migration {
    int version = 0;
    std::string name;
    std::string sql;
};

// The project's schema and seed data (the files of server/schema, built into the library).
const std::vector<Migration>& SchemaMigrations();

// The highest version recorded in SCHEMA_VERSION, 0 for a database without one.
int SchemaVersion(DbConnection& db);

// Applies the migrations not yet recorded, in version order; returns how many ran. A failing step is
// rolled back whole, raises, and leaves the earlier steps applied. Versions must be unique and positive.
// Several processes may migrate the same database at once: each step is checked again inside its
// transaction, under the database's write lock, so it runs only once.
int ApplyMigrations(DbConnection& db, const std::vector<Migration>& migrations = SchemaMigrations());

// A schema script as it runs on the backend: lines marked "--sqlite:" or "--postgresql:" kept for
// that backend only, and the column-list tokens @AUDIT@ (the audit columns of a business table) and @UDF@
// (UDF01..UDF12 text, UDF51..UDF62 numbers) expanded, each list ending in a comma.
std::string PrepareSchemaScript(const std::string& sql, DbBackend backend);
