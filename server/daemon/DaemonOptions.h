// The command line of the appserver daemon.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/base/SysTypes.h"
#include "server/db/Database.h"
#include "server/wire/WireServerOptions.h"

// The port the daemon listens on unless told otherwise: above 1023, so that a user who is not root may
// open it. (A client's settings name 211 when they give no ServerPort: such clients need the daemon on
// --port 211, which takes root or the capability to bind a low port.)
inline constexpr int kDaemonDefaultPort = 2110;

struct TDaemonOptions {
    TWireServerOptions server;
    // ProgIDs served from a library (--serve PROGID=LIBRARY): registered before the server starts.
    std::vector<std::pair<AnsiString, AnsiString>> libraries;
    // The database of the application server objects (--sqlite FILE, --pg CONNINFO, --pg-reader
    // CONNINFO, --codepage N). databaseGiven is false when neither was named: the daemon then uses
    // DefaultDatabaseFile().
    DbConfig database;
    bool databaseGiven = false;
    // The longest a statement may run, a query a client wrote or one of the daemon's own
    // (--statement-timeout).
    int statementTimeoutMs = 30'000;
    // The memory the calls under way may hold at once, in all and of one user (--memory-budget,
    // --user-memory-budget; MemoryBudget.h): enough for a few answers of the largest frame each.
    std::size_t memoryBudget = std::size_t{1024} << 20;
    std::size_t userMemoryBudget = std::size_t{256} << 20;
    // --set-password USER: set the user's password (read from standard input) and stop.
    AnsiString setPasswordUser;
    bool help = false;
};

// Reads the arguments (argv[1] on), in order, so that a later option overrides an earlier one; "--config
// FILE" reads the file's settings at that point (ConfigFileArguments). Raises EConvertError naming the
// faulty option.
TDaemonOptions ParseDaemonOptions(const std::vector<std::string>& args);

// The settings of a configuration file as the options they stand for. The file is an INI file:
//
//     [Server]                         [Database]
//     Address=0.0.0.0                  SQLite=/var/lib/ztrq/ztrq.db     (or)
//     Port=2110                        PostgreSQL=host=db1 dbname=ztrq user=ztrq_app
//     MaxConnections=64                PostgreSQLReader=host=db1 dbname=ztrq user=ztrq_reader
//     MemoryBudget=1024                (megabytes)
//     UserMemoryBudget=256
//     MaxFrameSize=67108864            CodePage=936
//     ReadTimeout=30                   StatementTimeout=30
//     IdleTimeout=28800
//     HelloTimeout=10
//     TlsCertificate=/etc/ztrq/server.crt
//     TlsKey=/etc/ztrq/server.key
//
// A missing file, or a key it does not know, raises EConvertError.
std::vector<std::string> ConfigFileArguments(const std::string& fileName);

// True when the daemon serves the built-in application and lookup server objects (a ProgID of theirs
// is served and no library was named for it): only then does it need a database.
bool ServesBuiltInObjects(const TDaemonOptions& options);

// The usage text.
std::string DaemonUsage();
