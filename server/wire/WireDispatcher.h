// The server side of a call: runs a Call frame on the connection's automation object and encodes the
// answer.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

#include "platform/base/OleAuto.h"
#include "platform/data/wire/WireFrame.h"
#include "platform/data/wire/WireMessages.h"

// One answer frame: a Result or an Error.
struct TWireReply {
    TWireFrameKind kind = TWireFrameKind::Error;
    std::string payload;
};

// Runs the call a Call frame's payload holds on object. Whatever the member raises, and an answer that
// cannot be encoded (an object) or would exceed maxFrameSize, becomes an Error answer: the connection
// stays usable. A payload that does not decode raises EWireProtocolError.
TWireReply DispatchWireCall(TAutoObject& object, std::string_view payload, std::size_t maxFrameSize);

// The Error answer for an exception (its class name and message; the message is cut to a size that
// always fits a frame).
TWireError WireErrorFrom(std::uint32_t callId, const std::exception& e);
