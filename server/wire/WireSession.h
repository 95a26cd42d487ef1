// One client connection on the server: the handshake, then calls until the client says goodbye, the
// connection fails or breaks the protocol.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "platform/data/wire/WireSocket.h"
#include "server/wire/WireServerOptions.h"

// Serves the connection until it ends, then stops writing and drains it (the caller closes the
// socket). Never raises: every end is logged through log (one line an event) and, where the client can
// still read it, answered with an Error frame. stopping tells a shutdown of the server from a client
// that went away.
void RunWireSession(TWireSocket& socket, const TWireServerOptions& options,
                    const std::function<void(const std::string&)>& log, const std::atomic<bool>& stopping);

// A text from a client made safe for one log line: control characters become '?', and it is cut to
// maxBytes.
std::string WireLogText(const std::string& text, std::size_t maxBytes = 64);
