// The settings of the wire server (the daemon's command line fills them).
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/data/wire/WireFrame.h"
#include "platform/data/wire/WireMessages.h"

// What the sign-in check answers for a hello. A refusal is sent at once: the time an answer takes must
// not tell a right password from a wrong one.
struct TWireSignInAnswer {
    bool accepted = false;
    // Why not, in words for the client.
    std::string refusal;
};

// Whose hello the sign-in checks, and how long the check may wait for its turn: the client's address,
// the hello's deadline, and a test that is true once the connection is gone (its client went, it was
// closed to make room, the server stops): its hello is then not checked.
struct TWireHelloContext {
    std::string peer;
    std::chrono::steady_clock::time_point deadline;
    std::function<bool()> abandoned;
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

    // Checks the user and password of a hello before any object is made for it; nullptr lets every hello
    // in (the objects of test libraries, which sign nobody in).
    std::function<TWireSignInAnswer(const TWireHello& hello, const TWireHelloContext& context)> signIn;
    // A new connection's whole hello, its TLS handshake included, must arrive within this time.
    int helloTimeoutMs = 10'000;
    // Connections that have not signed in, from one address and in all. Past either, one of them is
    // closed to make room: the oldest that is closing already, else the oldest still sending its hello,
    // of the address that is full (a new one is refused when it has none), else of the addresses that
    // hold the most, which also give up the oldest waiting for its hello to be checked. One address
    // cannot fill the places of others, and a client that signs in takes a moment, while one that only
    // holds a connection open is the one that goes.
    int maxPendingPerPeer = 16;
    int maxPending = 256;

    // TLS: the server's certificate chain and private key (PEM files). With them, a connection from
    // another machine must speak TLS, and one from this machine may. Without them the server listens
    // on a loopback address only: a password never crosses a network in clear.
    std::string tlsCertificateFile;
    std::string tlsKeyFile;
};
