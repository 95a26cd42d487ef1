// The settings of the wire server (the daemon's command line fills them).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/data/wire/WireFrame.h"
#include "platform/data/wire/WireMessages.h"

// What the sign-in check answers for a hello.
struct TWireSignInAnswer {
    bool accepted = false;
    // Why not, in words for the client.
    std::string refusal;
    // How long to wait before the refusal is sent (the pause after a wrong password).
    int pauseMs = 0;
};

struct TWireServerOptions {
    // The address to listen on and the port (0: a free port the system picks; Port() tells which).
    std::string address = "127.0.0.1";
    int port = 211;
    // Frame size and time-outs. A client sits idle while its user edits a document, so the idle
    // time-out is a working day: it frees what dead clients hold without cutting off live ones.
    TWireLimits limits{kWireDefaultMaxFrameSize, 30'000, 8 * 3600 * 1000};
    // Connections signed in at once; more are answered "busy" and closed.
    int maxConnections = 64;
    // Connections signed in at once as one user (names compared case-insensitively, blanks aside), when
    // hellos are signed in (signIn): one user's clients cannot take every place of maxConnections.
    int maxConnectionsPerUser = 16;
    // The ProgIDs a client may ask for in its hello (compared case-insensitively): a client never
    // gets any other object of the process.
    std::vector<AnsiString> progIds = {"HUVEK44S.Class1", "KivrelS.Class1"};
    // Sent in the hello answer.
    AnsiString description = "appserver";
    // How long a closing connection waits for the client to read its last answer and go.
    int lingerMs = 1000;
    // Receives one line per connection event; nullptr writes them to stderr.
    std::function<void(const std::string&)> log;

    // Checks the user and password of a hello (peer: the client's address) before any object is made
    // for it; nullptr lets every hello in (the objects of test libraries, which sign nobody in).
    std::function<TWireSignInAnswer(const TWireHello& hello, const std::string& peer)> signIn;
    // A new connection's whole hello, its TLS handshake included, must arrive within this time.
    int helloTimeoutMs = 10'000;
    // Connections that have not signed in, from one address and in all. Past either, the oldest of them
    // still sending its hello is closed to make room: a client that signs in takes a moment, one that
    // only holds a connection open is the one that goes.
    int maxPendingPerPeer = 16;
    int maxPending = 256;

    // TLS: the server's certificate chain and private key (PEM files). With them, a connection from
    // another machine must speak TLS, and one from this machine may. Without them the server listens
    // on a loopback address only: a password never crosses a network in clear.
    std::string tlsCertificateFile;
    std::string tlsKeyFile;
};
