// One client connection on the server: the TLS handshake (when the server has a certificate), the hello
// and its sign-in, then calls until the client says goodbye, the connection fails or breaks the
// protocol.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/data/wire/WireSocket.h"
#include "server/wire/WireServerOptions.h"

// What the session tells the server as it goes.
struct TWireSessionHooks {
    // The hello has arrived (its check may wait for its turn).
    std::function<void()> helloRead;
    // True once the connection is gone (closed to make room): a hello not yet checked is not checked.
    std::function<bool()> abandoned;
    // The session ends: what is left is to let the client read its last answer and go.
    std::function<void()> ending;
    // The hello was signed in as user ("" when the server signs nobody in): "" when there is room for
    // one more signed-in connection (it now counts), else why not, in words for the client.
    std::function<std::string(const std::string& user)> admit;
    // A call starts, and how to end its work should the client go (safe to run from another thread, even
    // after the call ended); the call ended.
    std::function<void(std::function<void()> cancel)> callStarted;
    std::function<void()> callEnded;
};

// Serves the connection until it ends, then stops writing and drains it (the caller closes the
// socket). Never raises: every end is logged through log (one line an event) and, where the client can
// still read it, answered with an Error frame. stopping tells a shutdown of the server from a client
// that went away. tls: the server's TLS context (nullptr: none); peerHost: the client's address.
void RunWireSession(TWireSocket& socket, const TWireServerOptions& options,
                    const std::function<void(const std::string&)>& log, const std::atomic<bool>& stopping,
                    const TWireSessionHooks& hooks, SSL_CTX* tls, const std::string& peerHost);

// A text from a client made safe for one log line: control characters become '?', and it is cut to
// maxBytes.
std::string WireLogText(const std::string& text, std::size_t maxBytes = 64);
