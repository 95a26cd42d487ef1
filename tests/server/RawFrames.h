// Raw frames of the wire protocol for the tests that speak it byte by byte.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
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

// A connection to 127.0.0.1:port from the loopback address source ("127.0.0.2"): another client address
// on this machine. Raises ESocketError when it cannot be made within timeoutMs.
inline TWireSocket ConnectFrom(const std::string& source, int port, int timeoutMs = 5000) {
    TWireSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    const auto fail = [&](const std::string& why) {
        return ESocketError("cannot connect from " + source + ": " + why);
    };
    if (!socket.IsOpen() || ::bind(socket.Fd(), reinterpret_cast<sockaddr*>(&from), sizeof from) != 0)
        throw fail(WireErrnoText(errno));
    if (::connect(socket.Fd(), reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        if (errno != EINPROGRESS) throw fail(WireErrnoText(errno));
        pollfd p{socket.Fd(), POLLOUT, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) throw fail("timed out");
        int error = 0;
        socklen_t size = sizeof error;
        ::getsockopt(socket.Fd(), SOL_SOCKET, SO_ERROR, &error, &size);
        if (error != 0) throw fail(WireErrnoText(error));
    }
    socket.SetNoDelay();
    return socket;
}
