/*
 * Registers factories that build the application server and the lookup server objects, each over a
 * database connection of its own opened only when the object is created. Before registering, it
 * tunes the heap and, when config.migrate is set, migrates the schema and may grant the client
 * reading role what it may read.
 */
#include "server/app/RegisterServerObjects.h"

#include "platform/base/OleAuto.h"
#include "server/app/AppServer.h"
#include "server/app/ClientReadGrants.h"
#include "server/app/LookupServer.h"
#include "server/app/ServerHeap.h"
#include "server/app/ServerLog.h"

std::unique_ptr<DbConnection> OpenServerDatabase(const DbConfig& database) {
    try {
        // Any std::exception from opening is logged under an incident number; with no connection
        // to ask (nullptr), the client gets the fixed failure text rather than the catalogue
        // message.
        return OpenDatabase(database);
    } catch (const std::exception& e) {
        // Where the database is and why it cannot be opened is the server's business.
        throw EOleError(ReportInternalFailure(nullptr, "", "opening a server object's database", e));
    }
}

void RegisterServerObjects(const ServerConfig& config) {
    TuneServerHeap();
    if (config.migrate) {
        const auto db = OpenAndMigrate(config.database);
        // Grants only on PostgreSQL and only when a reader target is configured; the migrating
        // connection is released when this block ends, before either factory is registered.
        if (config.database.backend == DbBackend::PostgreSQL && !config.database.readerTarget.empty())
            GrantClientReading(*db, config.database.readerTarget);
    }
    // Each lambda captures config by value, so every object created later uses this configuration
    // even after the caller's copy is gone.
    RegisterOleObjectFactory(
        kAppServerProgId, [config] { return CreateAppServer(OpenServerDatabase(config.database), config); });
    RegisterOleObjectFactory(kLookupServerProgId, [config] {
        return CreateLookupServer(OpenServerDatabase(config.database), config);
    });
}

void UnregisterServerObjects() {
    UnregisterOleObjectFactory(kAppServerProgId);
    UnregisterOleObjectFactory(kLookupServerProgId);
}
