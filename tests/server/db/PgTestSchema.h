// A PostgreSQL schema of its own for a test, in the cluster that ZTRQ_PG_CONNINFO names (a superuser's
// connection string: scripts/pg.sh start), set up the way the application server needs PostgreSQL
// (scripts/pg-roles.sql): the schema belongs to the server's own role ztrq_app, which is no superuser, the
// server connects as that role, and clients' queries run as the reading role ztrq_reader. Every fixture
// that puts a test on PostgreSQL, in process or behind the daemon, takes its schema from here; the
// schema (and that of its views for clients' queries) is dropped with everything in it when the object goes.
// Its connections carry the schema's name as their application name, so that a test that looks at the
// cluster's sessions (pg_stat_activity) can keep to its own: application_name =
// current_setting('application_name').
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "server/db/Database.h"

namespace pgtest {

// The reason a test on PostgreSQL is skipped without a cluster.
inline constexpr const char* kNotConfigured =
    "PostgreSQL is not configured: set ZTRQ_PG_CONNINFO (eval \"$(scripts/pg.sh start)\")";

// The cluster's connection string; empty when ZTRQ_PG_CONNINFO is not set.
inline std::string Cluster() {
    const char* conninfo = std::getenv("ZTRQ_PG_CONNINFO");
    return conninfo ? std::string(conninfo) : std::string();
}

class TPgTestSchema {
  public:
    // Creates the schema prefix + process id + "_" + a serial. Cluster() must not be empty.
    explicit TPgTestSchema(const std::string& prefix) : cluster_(Cluster()) {
        static std::atomic<int> serial{0};
        name_ = prefix + std::to_string(::getpid()) + "_" + std::to_string(++serial);
        Admin()->ExecuteScript(Drop() + "; CREATE SCHEMA " + name_ + " AUTHORIZATION ztrq_app");
    }
    ~TPgTestSchema() {
        try {
            Admin()->ExecuteScript(Drop());
        } catch (const std::exception&) {
            // A schema left behind costs nothing but room; the next run's names differ.
        }
    }
    TPgTestSchema(const TPgTestSchema&) = delete;
    TPgTestSchema& operator=(const TPgTestSchema&) = delete;

    const std::string& Name() const { return name_; }
    // The connection string of the server's own role, in the schema.
    std::string ServerTarget() const { return cluster_ + " user=ztrq_app" + Scope(); }
    // The connection string of the reading role of clients' queries, in the schema.
    std::string ReaderTarget() const { return cluster_ + " user=ztrq_reader" + Scope(); }
    // The cluster's superuser, in the schema: for what a test checks or breaks behind the server's back.
    std::string AdminTarget() const { return cluster_ + Scope(); }
    // The database as the server objects take it.
    DbConfig Database(int codePage = 936) const {
        DbConfig config;
        config.backend = DbBackend::PostgreSQL;
        config.target = ServerTarget();
        config.readerTarget = ReaderTarget();
        config.codePage = codePage;
        return config;
    }

  private:
    // Drops the schema and the schemas of its views for clients' queries (ClientReadingSchema).
    std::string Drop() const {
        return "DROP SCHEMA IF EXISTS " + name_ + " CASCADE; DROP SCHEMA IF EXISTS " +
               ClientLimitedSchema(name_) + " CASCADE; DROP SCHEMA IF EXISTS " + ClientReadingSchema(name_) +
               " CASCADE";
    }
    std::string Scope() const {
        return " application_name=" + name_ + " options='-c search_path=" + name_ + "'";
    }
    std::unique_ptr<DbConnection> Admin() const { return OpenDatabase({DbBackend::PostgreSQL, cluster_}); }

    std::string cluster_;
    std::string name_;
};

}  // namespace pgtest
