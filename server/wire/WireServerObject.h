// What the wire server tells a server object about its connection. An object that implements it is
// signed in with the hello whose password the server checked, and is told when its client is gone; an
// object that does not (a test library's) is served without either.
#pragma once

#include <string>

#include "platform/data/wire/WireMessages.h"

class IWireServerObject {
  public:
    virtual ~IWireServerObject() = default;
    // Signs the object in as the hello's user, whose password the server checked (peer: the client's
    // address). Raises, with a message for the client, to refuse the connection.
    virtual void WireSignIn(const TWireHello& hello, const std::string& peer) = 0;
    // The client went away, or the server is stopping: the work of the call under way ends (called from
    // another thread) and no later call does any.
    virtual void WireCancel() noexcept = 0;
};
