#include "server/app/RegisterServerObjects.h"

#include "platform/base/OleAuto.h"
#include "server/app/AppServer.h"
#include "server/app/LookupServer.h"

void RegisterServerObjects(const ServerConfig& config) {
    if (config.migrate) OpenAndMigrate(config.database);
    RegisterOleObjectFactory(kAppServerProgId,
                             [config] { return CreateAppServer(OpenDatabase(config.database), config); });
    RegisterOleObjectFactory(kLookupServerProgId,
                             [config] { return CreateLookupServer(OpenDatabase(config.database), config); });
}

void UnregisterServerObjects() {
    UnregisterOleObjectFactory(kAppServerProgId);
    UnregisterOleObjectFactory(kLookupServerProgId);
}
