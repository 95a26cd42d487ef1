// The configuration of the application server objects: the database every session opens, and the
// session values the server hands out.
#pragma once

#include "server/db/Database.h"

struct ServerConfig {
    // The database; every server object opens a connection of its own to it.
    DbConfig database;
    // Bring the schema up to date when the server objects are registered.
    bool migrate = true;
    // The session value MAX_RECORD: the head rows a client fetches per packet (clients cap it at 40).
    int maxRecord = 20;
};
