#include "server/daemon/DaemonServerObjects.h"

#include <cstdlib>

#include "platform/base/OleAuto.h"
#include "server/app/AppServer.h"
#include "server/app/RegisterServerObjects.h"
#include "server/daemon/PausingConnection.h"

TServerObjectsGate::TServerObjectsGate() : state_(std::make_shared<State>()) {
    for (const char* progId : {kAppServerProgId, kLookupServerProgId}) {
        const AnsiString id = progId;
        RegisterOleObjectFactory(id, [state = state_, id] {
            std::unique_lock guard(state->lock);
            state->opened.wait(guard, [&] { return state->open; });
            // Why is the daemon's business (its log says it); the client hears that it cannot be served.
            if (!state->error.empty())
                throw EOleError(
                    "The server objects are not available: the server could not open its database");
            guard.unlock();
            // Open registered the real factory in place of this one.
            return CreateOleObject(id);
        });
    }
}

TServerObjectsGate::~TServerObjectsGate() {
    // Nobody may wait for ever on a gate that is gone.
    std::lock_guard guard(state_->lock);
    if (!state_->open) {
        state_->open = true;
        state_->error = "the server is stopping";
        state_->opened.notify_all();
    }
}

void TServerObjectsGate::Open(const ServerConfig& config) {
    try {
        RegisterServerObjects(config);
        const char* pauseAfter = std::getenv(kPauseAfterVariable);
        if (pauseAfter && *pauseAfter) {
            RegisterOleObjectFactory(kAppServerProgId, [config, text = std::string(pauseAfter)] {
                return CreateAppServer(
                    std::make_unique<TPausingConnection>(OpenServerDatabase(config.database), text), config);
            });
        }
    } catch (const std::exception& e) {
        std::lock_guard guard(state_->lock);
        state_->open = true;
        state_->error = e.what();
        state_->opened.notify_all();
        throw;
    }
    std::lock_guard guard(state_->lock);
    state_->open = true;
    state_->opened.notify_all();
}
