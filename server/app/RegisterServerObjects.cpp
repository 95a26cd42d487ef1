#include "server/app/RegisterServerObjects.h"

#include "platform/base/OleAuto.h"
#include "server/app/AppServer.h"
#include "server/app/ClientReadGrants.h"
#include "server/app/LookupServer.h"

void RegisterServerObjects(const ServerConfig& config) {
    if (config.migrate) {
        const auto db = OpenAndMigrate(config.database);
        if (config.database.backend == DbBackend::PostgreSQL && !config.database.readerTarget.empty())
            GrantClientReading(*db, config.database.readerTarget);
    }
    RegisterOleObjectFactory(kAppServerProgId,
                             [config] { return CreateAppServer(OpenDatabase(config.database), config); });
    RegisterOleObjectFactory(kLookupServerProgId,
                             [config] { return CreateLookupServer(OpenDatabase(config.database), config); });
}

void UnregisterServerObjects() {
    UnregisterOleObjectFactory(kAppServerProgId);
    UnregisterOleObjectFactory(kLookupServerProgId);
}
