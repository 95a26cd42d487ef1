// The configuration of the application server objects: the database every session opens, who may sign
// in, the bounds of clients' queries, and the session values the server hands out.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/base/SysTypes.h"
#include "server/db/Database.h"

struct ServerConfig {
    // The database; every server object opens a connection of its own to it (and one more, confined to
    // reading, for the queries its client writes).
    DbConfig database;
    // Bring the schema up to date when the server objects are registered.
    bool migrate = true;
    // The session value MAX_RECORD: the head rows a client fetches per packet (clients cap it at 40).
    int maxRecord = 20;

    // Who signs in. Objects served to other machines (the daemon) need a password for every "Connect",
    // unless their connection signed in already. Objects made in this process for a host that signed in
    // take the user processUser names (without a password; "" while nobody signed in: then a password is
    // needed). With neither, this process is trusted: "Connect" checks a password only when it is given.
    bool requirePassword = false;
    std::function<AnsiString()> processUser;

    // A query a client wrote ("SimpleSql", the conditions of the providers): the longest it may run, and
    // the largest answer it may have.
    int clientSqlTimeoutMs = 30'000;
    std::size_t maxAnswerBytes = 32u * 1024u * 1024u;
};
