// appserver: the application server daemon. Listens for clients of the wire protocol and serves each
// the server object its hello asks for, until SIGTERM or SIGINT. The built-in application and lookup
// server objects run over the database of --sqlite/--pg (DaemonOptions.h; DefaultDatabase.h when none is
// named), brought up to date at start.
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/OleAuto.h"
#include "server/daemon/DaemonOptions.h"
#include "server/daemon/DaemonServerObjects.h"
#include "server/daemon/DefaultDatabase.h"
#include "server/wire/WireServer.h"

int main(int argc, char** argv) {
    TDaemonOptions options;
    try {
        options = ParseDaemonOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "appserver: %s\n%s", e.what(), DaemonUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(DaemonUsage().c_str(), stdout);
        return 0;
    }
    // The signals are taken synchronously by sigwait below; every thread started after this inherits
    // the mask, so none of them is interrupted by one.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    try {
        for (const auto& [progId, library] : options.libraries)
            RegisterOleServerLibrary(progId, library);
        const bool builtIn = ServesBuiltInObjects(options);
        TWireServer server(options.server);
        // Declared after the server so that it goes first: clients waiting for their object are let go
        // (with an error) before the server waits for their connections to end.
        std::unique_ptr<TServerObjectsGate> gate;
        if (builtIn) gate = std::make_unique<TServerObjectsGate>();
        server.Start();
        if (builtIn) {
            ServerConfig config;
            config.database = options.database;
            if (!options.databaseGiven) config.database.target = DefaultDatabaseFile();
            std::fprintf(stderr, "appserver: opening the %s database %s\n",
                         DbBackendName(config.database.backend),
                         config.database.backend == DbBackend::SQLite ? config.database.target.c_str()
                                                                      : "(PostgreSQL connection string)");
            gate->Open(config);
            std::fprintf(stderr, "appserver: database ready\n");
        }
        int received = 0;
        sigwait(&signals, &received);
        std::fprintf(stderr, "appserver: %s received, stopping\n", received == SIGINT ? "SIGINT" : "SIGTERM");
        server.Stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "appserver: %s\n", e.what());
        return 1;
    }
    return 0;
}
