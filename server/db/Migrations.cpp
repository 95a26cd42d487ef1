#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <set>
#include <sstream>

#include "server/db/Migrations.h"
#include "server/db/SchemaFiles.h"
#include "server/db/SqlText.h"

namespace {

// The audit columns of every business table and the user-defined columns of the declaration tables.
std::string AuditColumns() {
    return "COMPANY VARCHAR(10), CREATOR VARCHAR(10), USR_GROUP VARCHAR(10), CREATE_DATE VARCHAR(17), "
           "MODIFIER VARCHAR(10), MODI_DATE VARCHAR(17), FLAG DOUBLE PRECISION DEFAULT 0 NOT NULL,";
}

std::string UdfColumns() {
    std::string out;
    char name[8];
    for (int i = 1; i <= 12; ++i) {
        std::snprintf(name, sizeof name, "UDF%02d", i);
        out += std::string(name) + " VARCHAR(255), ";
    }
    for (int i = 51; i <= 62; ++i) {
        std::snprintf(name, sizeof name, "UDF%02d", i);
        out += std::string(name) + " DOUBLE PRECISION,";
        if (i < 62) out += ' ';
    }
    return out;
}

void ReplaceAll(std::string& text, const std::string& token, const std::string& by) {
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size())) {
        text.replace(at, token.size(), by);
    }
}

}  // namespace

// The one dialect switch point of the schema scripts: a line beginning with "--sqlite:" or
// "--postgresql:" keeps the rest of the line for that backend only; every other line is common. The
// column-list tokens @AUDIT@ and @UDF@ are expanded too.
std::string PrepareSchemaScript(const std::string& sql, DbBackend backend) {
    const std::string mine = std::string("--") + DbBackendName(backend) + ":";
    const std::string other =
        std::string("--") +
        DbBackendName(backend == DbBackend::SQLite ? DbBackend::PostgreSQL : DbBackend::SQLite) + ":";
    std::istringstream in(sql);
    std::string line, out;
    out.reserve(sql.size() + 4096);
    while (std::getline(in, line)) {
        if (line.rfind(mine, 0) == 0) {
            out += line.substr(mine.size());
        } else if (line.rfind(other, 0) != 0) {
            out += line;
        }
        out += '\n';
    }
    ReplaceAll(out, "@AUDIT@", AuditColumns());
    ReplaceAll(out, "@UDF@", UdfColumns());
    return out;
}

namespace {

std::string NowText() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d %H:%M:%S", &tm);
    return buffer;
}

void EnsureVersionTable(DbConnection& db) {
    try {
        db.ExecuteScript(
            "CREATE TABLE IF NOT EXISTS SCHEMA_VERSION (VERSION INTEGER NOT NULL PRIMARY KEY, "
            "NAME VARCHAR(100) NOT NULL, APPLIED_AT VARCHAR(17) NOT NULL)");
    } catch (const ESqlError&) {
        // Two PostgreSQL sessions creating the table at the same moment: one of them loses with a
        // duplicate-key error although the table now exists. Anything else fails the query below.
        db.Query("SELECT VERSION FROM SCHEMA_VERSION WHERE 1 = 0");
    }
}

bool IsRecorded(DbConnection& db, int version) {
    return !db.Query("SELECT VERSION FROM SCHEMA_VERSION WHERE VERSION = ?", {version}).Empty();
}

// Holds the schema's write lock for the rest of the transaction, so that a concurrent migrator waits
// and then finds the step recorded. SQLite's BEGIN IMMEDIATE already took the database's write lock.
void LockVersionTable(DbConnection& db) {
    if (db.Backend() == DbBackend::PostgreSQL) db.Execute("LOCK TABLE SCHEMA_VERSION IN EXCLUSIVE MODE");
}

std::string StepName(const Migration& m) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d", m.version);
    return std::string(buffer) + " (" + m.name + ")";
}

// PostgreSQL: the views of clients' queries (DbTypes.h: ClientReadingSchema) go before a migration, which
// could not change the columns they read otherwise; the daemon makes them again as it starts. Without
// them clients' queries read nothing of the tables they stood for.
void DropReadingViews(DbConnection& db, const std::vector<const Migration*>& migrations) {
    if (db.Backend() != DbBackend::PostgreSQL) return;
    const DbResult rows = db.Query("SELECT VERSION FROM SCHEMA_VERSION");
    std::set<int> recorded;
    for (std::size_t i = 0; i < rows.RowCount(); ++i)
        recorded.insert(rows.Value(i, 0).AsInteger());
    if (std::all_of(migrations.begin(), migrations.end(),
                    [&recorded](const Migration* m) { return recorded.count(m->version) > 0; }))
        return;
    const std::string schema = VarToStr(db.QueryScalar("SELECT current_schema()"));
    for (const std::string& views : {ClientLimitedSchema(schema), ClientReadingSchema(schema)})
        db.ExecuteScript("DROP SCHEMA IF EXISTS " + CheckIdentifier(views) + " CASCADE");
}

}  // namespace

const std::vector<Migration>& SchemaMigrations() {
    static const std::vector<Migration> migrations = [] {
        std::vector<Migration> out;
        for (std::size_t i = 0; i < kSchemaFileCount; ++i) {
            // File names are NNNN_name.sql.
            std::string file = kSchemaFiles[i].name;
            std::size_t underscore = file.find('_'), dot = file.rfind('.');
            Migration m;
            m.version = std::atoi(file.substr(0, underscore).c_str());
            m.name =
                underscore == std::string::npos ? file : file.substr(underscore + 1, dot - underscore - 1);
            m.sql = kSchemaFiles[i].text;
            out.push_back(std::move(m));
        }
        std::sort(out.begin(), out.end(),
                  [](const Migration& a, const Migration& b) { return a.version < b.version; });
        return out;
    }();
    return migrations;
}

int SchemaVersion(DbConnection& db) {
    EnsureVersionTable(db);
    Variant v = db.QueryScalar("SELECT MAX(VERSION) FROM SCHEMA_VERSION");
    return v.IsNull() ? 0 : v.AsInteger();
}

int ApplyMigrations(DbConnection& db, const std::vector<Migration>& migrations) {
    std::vector<const Migration*> ordered;
    std::set<int> seen;
    for (const auto& m : migrations) {
        if (m.version <= 0 || !seen.insert(m.version).second) {
            throw EDatabaseError("Migration versions must be positive and unique: " + StepName(m));
        }
        ordered.push_back(&m);
    }
    std::sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->version < b->version; });

    EnsureVersionTable(db);
    DropReadingViews(db, ordered);
    int applied = 0;
    for (const Migration* m : ordered) {
        if (IsRecorded(db, m->version)) continue;
        DbTransaction tx(db);
        LockVersionTable(db);
        if (IsRecorded(db, m->version)) {
            tx.Commit();
            continue;
        }
        try {
            db.ExecuteScript(PrepareSchemaScript(m->sql, db.Backend()));
        } catch (const ESqlError& e) {
            throw ESqlError("Migration " + StepName(*m) + " failed: " + e.Message(),
                            e.ErrorCount() ? e.Errors(0).code : 0, e.SqlState(), e.Kind());
        }
        db.Execute("INSERT INTO SCHEMA_VERSION (VERSION, NAME, APPLIED_AT) VALUES (?, ?, ?)",
                   {m->version, AnsiString(m->name), AnsiString(NowText())});
        tx.Commit();
        ++applied;
    }
    return applied;
}
