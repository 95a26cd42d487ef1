// TWireSocket: one end of a wire-protocol connection (a TCP socket it owns), reading and writing frames
// within the time-outs and the size limit of a TWireLimits.
//
// The socket is non-blocking and every wait goes through poll, so no read or write can hang past its
// time-out: a peer that stops sending in the middle of a frame, or stops reading what is sent to it, is
// given up on. A frame's storage grows with the bytes actually received, never with the length the peer
// claims. Writes never raise SIGPIPE.
//
// Header-only: the client side is built into the platform's data library, which links nothing of the
// server.
#pragma once

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/data/wire/WireFrame.h"

// The text of an errno value (thread-safe).
inline std::string WireErrnoText(int error) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in buffer.
    return strerror_r(error, buffer, sizeof buffer);
}

// "host:port", with an IPv6 address in brackets.
inline std::string WireEndpointText(const std::string& host, int port) {
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

class TWireSocket {
  public:
    TWireSocket() noexcept = default;
    explicit TWireSocket(int fd) noexcept : fd_(fd) {}
    TWireSocket(TWireSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    TWireSocket& operator=(TWireSocket&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    TWireSocket(const TWireSocket&) = delete;
    TWireSocket& operator=(const TWireSocket&) = delete;
    ~TWireSocket() { Close(); }

    int Fd() const noexcept { return fd_; }
    bool IsOpen() const noexcept { return fd_ >= 0; }
    void Close() noexcept {
        if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    }
    // Wakes a thread waiting on the socket (its read sees the end of input) without closing the
    // descriptor, which the owner closes.
    void Shutdown() noexcept {
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    }

    // Opens a connection to host:port (a name or an address), waiting at most timeoutMs. Raises
    // ESocketError "cannot connect to host:port: <reason>".
    static TWireSocket Connect(const std::string& host, int port, int timeoutMs) {
        const std::string endpoint = WireEndpointText(host, port);
        auto fail = [&](const std::string& reason) -> ESocketError {
            return ESocketError("cannot connect to " + endpoint + ": " + reason);
        };
        if (port <= 0 || port > 65535) throw fail("invalid port number");
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* found = nullptr;
        const int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
        if (rc != 0) throw fail(rc == EAI_SYSTEM ? WireErrnoText(errno) : gai_strerror(rc));
        std::string reason = "no address";
        for (addrinfo* a = found; a; a = a->ai_next) {
            TWireSocket s(
                ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
            if (!s.IsOpen()) {
                reason = WireErrnoText(errno);
                continue;
            }
            int error = 0;
            if (::connect(s.fd_, a->ai_addr, a->ai_addrlen) != 0) {
                error = errno;
                if (error == EINPROGRESS) {
                    if (!s.WaitFor(POLLOUT, timeoutMs)) {
                        reason = "timed out after " + std::to_string(timeoutMs) + " ms";
                        continue;
                    }
                    socklen_t size = sizeof error;
                    if (::getsockopt(s.fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
                }
            }
            if (error != 0) {
                reason = WireErrnoText(error);
                continue;
            }
            s.SetNoDelay();
            ::freeaddrinfo(found);
            return s;
        }
        ::freeaddrinfo(found);
        throw fail(reason);
    }

    // True when input (or the end of it) is waiting to be read.
    bool HasInput() const noexcept {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }

    // Small frames go out at once (a call waits for its answer, so batching only adds latency).
    void SetNoDelay() noexcept {
        const int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }

    // Writes one frame. Raises EWireFrameTooLarge (nothing written) when it exceeds the maximum,
    // EWireTimeout when the peer takes nothing for readTimeoutMs, ESocketError on a failure.
    void SendFrame(TWireFrameKind kind, std::string_view payload, const TWireLimits& limits) {
        const std::string head = EncodeWireFrameHead(kind, payload.size(), limits.maxFrameSize);
        iovec parts[2] = {{const_cast<char*>(head.data()), head.size()},
                          {const_cast<char*>(payload.data()), payload.size()}};
        iovec* next = parts;
        int count = payload.empty() ? 1 : 2;
        while (count > 0) {
            msghdr message{};
            message.msg_iov = next;
            message.msg_iovlen = static_cast<std::size_t>(count);
            const ssize_t sent = ::sendmsg(fd_, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    if (!WaitFor(POLLOUT, limits.readTimeoutMs)) {
                        throw EWireTimeout("Timed out writing a frame: the peer took nothing for " +
                                           std::to_string(limits.readTimeoutMs) + " ms");
                    }
                    continue;
                }
                throw ESocketError("Cannot write to the connection: " + WireErrnoText(errno));
            }
            std::size_t done = static_cast<std::size_t>(sent);
            while (count > 0 && done >= next->iov_len) {
                done -= next->iov_len;
                ++next;
                --count;
            }
            if (count > 0) {
                next->iov_base = static_cast<char*>(next->iov_base) + done;
                next->iov_len -= done;
            }
        }
    }

    // Reads one frame: waits idleTimeoutMs for it to begin, then readTimeoutMs for each further part.
    // Raises EWireClosed when the peer closed between frames, EWireTimeout, EWireProtocolError for a
    // truncated frame or a bad head (EWireFrameTooLarge for an oversized one), ESocketError on a failure.
    TWireFrame ReadFrame(const TWireLimits& limits) {
        unsigned char field[kWireLengthSize];
        ReadExactly(reinterpret_cast<char*>(field), kWireLengthSize, limits, true, "the frame length");
        const std::size_t length = DecodeWireFrameLength(field, limits.maxFrameSize);
        unsigned char head[kWireFrameHeadSize];
        ReadExactly(reinterpret_cast<char*>(head), kWireFrameHeadSize, limits, false, "the frame head");
        TWireFrame frame;
        frame.kind = DecodeWireFrameHead(head[0], head[1]);
        const std::size_t payloadSize = length - kWireFrameHeadSize;
        constexpr std::size_t kChunk = 64 * 1024;
        while (frame.payload.size() < payloadSize) {
            const std::size_t have = frame.payload.size();
            const std::size_t want = std::min(kChunk, payloadSize - have);
            frame.payload.resize(have + want);
            const std::size_t got = ReadSome(frame.payload.data() + have, want, limits.readTimeoutMs);
            frame.payload.resize(have + got);
            if (got == 0) {
                throw EWireProtocolError("Truncated frame: the connection closed after " +
                                         std::to_string(have) + " of " + std::to_string(payloadSize) +
                                         " payload bytes");
            }
        }
        return frame;
    }

    // Stops writing, then discards what the peer still sends until it closes or waitMs pass (the owner
    // closes afterwards): closing with unread input would reset the connection, and the peer could lose
    // the error answer written just before.
    void Drain(int waitMs) noexcept {
        if (fd_ < 0) return;
        ::shutdown(fd_, SHUT_WR);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        char scratch[4096];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(left));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            const ssize_t n = ::recv(fd_, scratch, sizeof scratch, MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (n <= 0) break;
        }
    }

  private:
    // Waits until the socket is ready for events; false on time-out (timeoutMs <= 0 waits for ever).
    bool WaitFor(short events, int timeoutMs) {
        pollfd p{fd_, events, 0};
        for (;;) {
            const int ready = ::poll(&p, 1, timeoutMs > 0 ? timeoutMs : -1);
            if (ready > 0) return true;
            if (ready == 0) return false;
            if (errno != EINTR) throw ESocketError("Cannot wait on the connection: " + WireErrnoText(errno));
        }
    }

    // Reads what is there, up to size bytes, waiting timeoutMs for something; 0 at the end of input.
    std::size_t ReadSome(char* buffer, std::size_t size, int timeoutMs) {
        for (;;) {
            if (!WaitFor(POLLIN, timeoutMs)) {
                throw EWireTimeout("Timed out reading a frame: nothing received for " +
                                   std::to_string(timeoutMs) + " ms");
            }
            const ssize_t n = ::recv(fd_, buffer, size, MSG_DONTWAIT);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            throw ESocketError("Cannot read from the connection: " + WireErrnoText(errno));
        }
    }

    // Reads exactly size bytes. atFrameStart: the first byte may take the idle time-out, and the end
    // of input before it is a clean close.
    void ReadExactly(char* buffer, std::size_t size, const TWireLimits& limits, bool atFrameStart,
                     const char* what) {
        std::size_t have = 0;
        while (have < size) {
            const bool waitingForFrame = atFrameStart && have == 0;
            std::size_t got = 0;
            try {
                got = ReadSome(buffer + have, size - have,
                               waitingForFrame ? limits.idleTimeoutMs : limits.readTimeoutMs);
            } catch (const EWireTimeout&) {
                if (!waitingForFrame) throw;
                throw EWireTimeout("The connection was idle for more than " +
                                   std::to_string(limits.idleTimeoutMs) + " ms");
            }
            if (got == 0) {
                if (waitingForFrame) throw EWireClosed("The connection was closed by the peer");
                throw EWireProtocolError("Truncated frame: the connection closed while reading " +
                                         std::string(what));
            }
            have += got;
        }
    }

    int fd_ = -1;
};
