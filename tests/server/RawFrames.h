// Raw frames of the wire protocol for the tests that speak it byte by byte.
#pragma once

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/data/wire/WireSocket.h"

// A frame as bytes: the little-endian length field (version, kind and payload: the payload's size + 2
// unless given), version, kind, payload.
inline std::string RawFrame(std::uint8_t kind, const std::string& payload,
                            std::uint8_t version = kWireVersion, std::uint32_t length = 0) {
    if (length == 0) length = static_cast<std::uint32_t>(payload.size() + 2);
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    bytes.push_back(static_cast<char>(version));
    bytes.push_back(static_cast<char>(kind));
    return bytes + payload;
}

// Writes all of bytes, or what the peer takes before it closes the connection (what it answered then
// tells why).
inline void SendRaw(TWireSocket& socket, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(socket.Fd(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{socket.Fd(), POLLOUT, 0};
            ::poll(&p, 1, 1000);
            continue;
        }
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}
