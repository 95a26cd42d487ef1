// The settings of the wire server (the daemon's command line fills them).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/data/wire/WireFrame.h"

struct TWireServerOptions {
    // The address to listen on and the port (0: a free port the system picks; Port() tells which).
    std::string address = "127.0.0.1";
    int port = 211;
    // Frame size and time-outs. A client sits idle while its user edits a document, so the idle
    // time-out is a working day: it frees what dead clients hold without cutting off live ones.
    TWireLimits limits{kWireDefaultMaxFrameSize, 30'000, 8 * 3600 * 1000};
    // Connections served at once; more are answered "busy" and closed.
    int maxConnections = 64;
    // The ProgIDs a client may ask for in its hello (compared case-insensitively): a client never
    // gets any other object of the process.
    std::vector<AnsiString> progIds = {"HUVEK44S.Class1", "KivrelS.Class1"};
    // Sent in the hello answer.
    AnsiString description = "appserver";
    // How long a closing connection waits for the client to read its last answer and go.
    int lingerMs = 1000;
    // Receives one line per connection event; nullptr writes them to stderr.
    std::function<void(const std::string&)> log;
};
