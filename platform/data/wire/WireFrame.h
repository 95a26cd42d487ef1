// Frames of the wire protocol between the application server daemon and its clients.
//
// A frame is
//   uint32  length, little-endian: the number of bytes that follow (at least 2)
//   uint8   the protocol version (kWireVersion)
//   uint8   the frame kind (TWireFrameKind)
//   ...     the payload (WireMessages.h), length - 2 bytes
// A length above the maximum frame size is refused before anything more is read or allocated.
//
// The conversation: the client opens with Hello and the server answers Hello or Error; then each Call
// gets one Result or Error, in order; either side may send Bye before closing. The server answers a frame
// that breaks the protocol with an Error (call id 0) where it can, and closes the connection.
//
// Header-only: the client side is built into the platform's data library, which links nothing of the
// server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/data/wire/WireErrors.h"

// Version 2: the hello carries the user's password.
inline constexpr std::uint8_t kWireVersion = 2;
inline constexpr std::size_t kWireLengthSize = 4;
// Version and kind.
inline constexpr std::size_t kWireFrameHeadSize = 2;
inline constexpr std::size_t kWireDefaultMaxFrameSize = 64u * 1024u * 1024u;

enum class TWireFrameKind : std::uint8_t { Hello = 1, Call = 2, Result = 3, Error = 4, Bye = 5 };

inline const char* WireFrameKindName(TWireFrameKind kind) noexcept {
    switch (kind) {
        case TWireFrameKind::Hello:
            return "hello";
        case TWireFrameKind::Call:
            return "call";
        case TWireFrameKind::Result:
            return "result";
        case TWireFrameKind::Error:
            return "error";
        case TWireFrameKind::Bye:
            return "bye";
    }
    return "unknown";
}

inline bool IsWireFrameKind(std::uint8_t kind) noexcept {
    return kind >= static_cast<std::uint8_t>(TWireFrameKind::Hello) &&
           kind <= static_cast<std::uint8_t>(TWireFrameKind::Bye);
}

// Size limit and time-outs of one side of a connection. A time-out of 0 or less waits for ever.
struct TWireLimits {
    // The largest frame (version, kind and payload) read or written.
    std::size_t maxFrameSize = kWireDefaultMaxFrameSize;
    // Once a frame has begun (or while a frame is being written): the longest wait for the next bytes.
    int readTimeoutMs = 30'000;
    // Between frames: the longest wait for the next frame to begin.
    int idleTimeoutMs = 0;
};

struct TWireFrame {
    TWireFrameKind kind = TWireFrameKind::Bye;
    std::string payload;
};

// The length field and head of a frame with a payload of payloadSize bytes. Raises EWireFrameTooLarge
// when the frame would exceed maxFrameSize.
inline std::string EncodeWireFrameHead(TWireFrameKind kind, std::size_t payloadSize,
                                       std::size_t maxFrameSize) {
    const std::size_t length = kWireFrameHeadSize + payloadSize;
    if (length > maxFrameSize || length > 0xFFFFFFFFu) {
        throw EWireFrameTooLarge("A " + std::string(WireFrameKindName(kind)) + " frame of " +
                                 std::to_string(length) + " bytes exceeds the maximum frame size of " +
                                 std::to_string(maxFrameSize) + " bytes");
    }
    std::string head(kWireLengthSize + kWireFrameHeadSize, '\0');
    for (std::size_t i = 0; i < kWireLengthSize; ++i)
        head[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    head[4] = static_cast<char>(kWireVersion);
    head[5] = static_cast<char>(kind);
    return head;
}

// The frame length a length field holds; refuses a length under the head size or over maxFrameSize.
inline std::size_t DecodeWireFrameLength(const unsigned char (&field)[kWireLengthSize],
                                         std::size_t maxFrameSize) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < kWireLengthSize; ++i)
        length |= static_cast<std::size_t>(field[i]) << (8 * i);
    if (length > maxFrameSize) {
        throw EWireFrameTooLarge("A frame of " + std::to_string(length) +
                                 " bytes exceeds the maximum frame size of " + std::to_string(maxFrameSize) +
                                 " bytes");
    }
    if (length < kWireFrameHeadSize) {
        throw EWireProtocolError("A frame of " + std::to_string(length) + " bytes is too short (at least " +
                                 std::to_string(kWireFrameHeadSize) + " needed)");
    }
    return length;
}

// Checks the version and kind of a frame's first two bytes.
inline TWireFrameKind DecodeWireFrameHead(std::uint8_t version, std::uint8_t kind) {
    if (version != kWireVersion) {
        throw EWireProtocolError("Unsupported wire protocol version " + std::to_string(version) +
                                 " (expected " + std::to_string(kWireVersion) + ")");
    }
    if (!IsWireFrameKind(kind)) throw EWireProtocolError("Unknown frame kind " + std::to_string(kind));
    return static_cast<TWireFrameKind>(kind);
}
