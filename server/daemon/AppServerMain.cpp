// appserver: the application server daemon. Listens for clients of the wire protocol and serves each
// the server object its hello asks for, once its user and password are checked, until SIGTERM or
// SIGINT. The built-in application and lookup server objects run over the database of --sqlite/--pg
// (DaemonOptions.h; DefaultDatabase.h when none is named), brought up to date at start.
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/MemoryBudget.h"
#include "platform/base/OleAuto.h"
#include "server/app/Passwords.h"
#include "server/daemon/DaemonOptions.h"
#include "server/daemon/DaemonServerObjects.h"
#include "server/daemon/DaemonSignIn.h"
#include "server/daemon/DefaultDatabase.h"
#include "server/wire/WireServer.h"

namespace {

// --set-password USER: the first line of standard input becomes USER's password (asked for without
// showing it when the input is a terminal).
int SetPassword(const TDaemonOptions& options) {
    std::string password;
    termios terminal{};
    const bool typed = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &terminal) == 0;
    if (typed) {
        std::fprintf(stderr, "The new password of %s: ", options.setPasswordUser.c_str());
        termios hidden = terminal;
        hidden.c_lflag &= static_cast<tcflag_t>(~ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &hidden);
    }
    std::getline(std::cin, password);
    if (typed) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &terminal);
        std::fputs("\n", stderr);
    }
    if (!password.empty() && password.back() == '\r') password.pop_back();
    DbConfig database = options.database;
    if (!options.databaseGiven) database.target = DefaultDatabaseFile();
    const auto db = OpenAndMigrate(database);
    SetUserPassword(*db, options.setPasswordUser, password);
    std::fprintf(stderr, "appserver: the password of %s is set\n", options.setPasswordUser.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    TDaemonOptions options;
    try {
        options = ParseDaemonOptions(std::vector<std::string>(argv + 1, argv + argc));
        const bool pg = options.database.backend == DbBackend::PostgreSQL;
        if (pg && options.database.readerTarget.empty() && options.setPasswordUser.empty() &&
            ServesBuiltInObjects(options)) {
            throw EConvertError(
                "--pg needs --pg-reader: the connection string of the role clients' queries run as");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "appserver: %s\n%s", e.what(), DaemonUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(DaemonUsage().c_str(), stdout);
        return 0;
    }
    if (!options.setPasswordUser.empty()) {
        try {
            return SetPassword(options);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "appserver: %s\n", e.what());
            return 1;
        }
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
        ServerConfig config;
        config.database = options.database;
        if (!options.databaseGiven) config.database.target = DefaultDatabaseFile();
        // Every "Connect" needs the password its hello brought; a client's query takes at most the
        // statement time, and its answer must fit a frame.
        config.requirePassword = true;
        config.clientSqlTimeoutMs = options.statementTimeoutMs;
        // The daemon's own statements too: none holds its client's connection (and a core) for longer.
        config.database.statementTimeoutMs = options.statementTimeoutMs;
        SetMemoryBudget(options.memoryBudget, options.userMemoryBudget);
        config.maxAnswerBytes = options.server.limits.maxFrameSize;
        std::shared_ptr<TDaemonSignIn> signIn;
        if (builtIn) {
            signIn = std::make_shared<TDaemonSignIn>(config.database);
            options.server.signIn = [signIn](const TWireHello& hello, const TWireHelloContext& context) {
                return signIn->Check(hello, context);
            };
        }
        TWireServer server(options.server);
        // Declared after the server so that it goes first: clients waiting for their object are let go
        // (with an error) before the server waits for their connections to end.
        std::unique_ptr<TServerObjectsGate> gate;
        if (builtIn) gate = std::make_unique<TServerObjectsGate>();
        server.Start();
        if (builtIn) {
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
        std::string text = e.what();
        if (options.server.port > 0 && options.server.port < 1024 &&
            text.find("Permission denied") != std::string::npos) {
            text +=
                " (a port below 1024 takes root or the capability to bind one: sudo setcap "
                "cap_net_bind_service=+ep appserver; or keep the default port 2110 and give the clients "
                "ServerPort=2110)";
        }
        std::fprintf(stderr, "appserver: %s\n", text.c_str());
        return 1;
    }
    return 0;
}
