// TWireSocket: one end of a wire-protocol connection (a TCP socket it owns, plain or in TLS), reading and
// writing frames within the time-outs and the size limit of a TWireLimits.
//
// The socket is non-blocking and every wait goes through poll, so no read or write can hang past its
// time-out: a peer that stops sending in the middle of a frame, or stops reading what is sent to it, is
// given up on; a deadline, when given, bounds a whole frame (the hello) however the peer trickles it. A
// frame's storage grows with the bytes actually received, never with the length the peer claims. Writes
// never raise SIGPIPE.
//
// StartTls turns the connection into TLS (WireTls.h) before the first frame; everything after goes
// through it.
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

#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/data/wire/WireFrame.h"
#include "platform/data/wire/WireTls.h"

// A point in time a wait may not pass (TimePoint::max(): none).
using TWireDeadline = std::chrono::steady_clock::time_point;
inline constexpr TWireDeadline kNoWireDeadline = TWireDeadline::max();

// True for an IPv4 or IPv6 loopback address (127.0.0.0/8, ::1, ::ffff:127.x.x.x).
inline bool IsLoopbackSockaddr(const sockaddr* address) noexcept {
    if (address->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
        if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) return true;
        return IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr) && in6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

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
    TWireSocket(TWireSocket&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)), ssl_(std::exchange(other.ssl_, nullptr)) {}
    TWireSocket& operator=(TWireSocket&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
            ssl_ = std::exchange(other.ssl_, nullptr);
        }
        return *this;
    }
    TWireSocket(const TWireSocket&) = delete;
    TWireSocket& operator=(const TWireSocket&) = delete;
    ~TWireSocket() { Close(); }

    int Fd() const noexcept { return fd_; }
    bool IsOpen() const noexcept { return fd_ >= 0; }
    bool IsTls() const noexcept { return ssl_ != nullptr; }
    void Close() noexcept {
        if (ssl_) SSL_free(std::exchange(ssl_, nullptr));
        if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    }
    // Wakes a thread waiting on the socket (its read sees the end of input) without closing the
    // descriptor, which the owner closes. Safe from another thread.
    void Shutdown() noexcept {
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    }

    // True when the peer is on this machine (a loopback address).
    bool PeerIsLoopback() const noexcept {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) return false;
        return IsLoopbackSockaddr(reinterpret_cast<const sockaddr*>(&address));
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
                    if (!s.WaitFor(POLLOUT, timeoutMs, kNoWireDeadline)) {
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

    // Turns the connection into TLS: the server's end (host ignored) or the client's, which verifies the
    // server's certificate for host (a name or an IP address). Raises ESocketError when the handshake
    // fails or does not end within timeoutMs (or by the deadline).
    void StartTls(SSL_CTX* context, bool server, const std::string& host, int timeoutMs,
                  TWireDeadline deadline = kNoWireDeadline) {
        ssl_ = SSL_new(context);
        if (!ssl_ || SSL_set_fd(ssl_, fd_) != 1) throw ESocketError("Cannot start TLS: " + WireTlsErrors());
        if (!server) {
            in6_addr ip6{};
            in_addr ip4{};
            const bool isAddress = ::inet_pton(AF_INET, host.c_str(), &ip4) == 1 ||
                                   ::inet_pton(AF_INET6, host.c_str(), &ip6) == 1;
            if (isAddress) {
                X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), host.c_str());
            } else {
                SSL_set_tlsext_host_name(ssl_, host.c_str());
                SSL_set1_host(ssl_, host.c_str());
            }
        }
        ERR_clear_error();
        for (;;) {
            TWireSigPipeGuard guard;
            const int rc = server ? SSL_accept(ssl_) : SSL_connect(ssl_);
            if (rc == 1) return;
            const int error = SSL_get_error(ssl_, rc);
            if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
                if (!WaitFor(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, timeoutMs, deadline))
                    throw EWireTimeout("The TLS handshake did not finish in time");
                continue;
            }
            std::string reason = WireTlsErrors();
            if (!server && SSL_get_verify_result(ssl_) != X509_V_OK)
                reason = X509_verify_cert_error_string(SSL_get_verify_result(ssl_));
            throw ESocketError("The TLS handshake failed: " + reason);
        }
    }

    // True when the first bytes waiting (without taking them) open a TLS handshake; waits for them
    // until the deadline. False for anything else, the end of input included.
    bool PeekTlsHello(int timeoutMs, TWireDeadline deadline) {
        unsigned char head[3];
        for (;;) {
            const ssize_t n = ::recv(fd_, head, sizeof head, MSG_PEEK | MSG_DONTWAIT);
            if (n == static_cast<ssize_t>(sizeof head))
                return head[0] == 0x16 && head[1] == 0x03 && head[2] >= 0x01 && head[2] <= 0x04;
            if (n == 0) return false;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
            if (n > 0 && head[0] != 0x16) return false;
            if (!WaitFor(POLLIN, timeoutMs, deadline))
                throw EWireTimeout("Nothing came within the time for a hello");
            if (n > 0) {
                // Part of the head came: give the rest a moment to follow.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }

    // True when input (or the end of it) is waiting to be read.
    bool HasInput() const noexcept {
        if (ssl_ && SSL_pending(ssl_) > 0) return true;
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
        if (ssl_) {
            // One record for a small frame; a large one's payload follows in records of its own.
            if (payload.size() <= 16 * 1024) {
                WriteTls(head + std::string(payload), limits.readTimeoutMs);
            } else {
                WriteTls(head, limits.readTimeoutMs);
                WriteTls(payload, limits.readTimeoutMs);
            }
            return;
        }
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
                    if (!WaitFor(POLLOUT, limits.readTimeoutMs, kNoWireDeadline)) throw WriteTimeout(limits);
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

    // Reads one frame: waits idleTimeoutMs for it to begin, then readTimeoutMs for each further part,
    // and never past the deadline. Raises EWireClosed when the peer closed between frames, EWireTimeout,
    // EWireProtocolError for a truncated frame or a bad head (EWireFrameTooLarge for an oversized one),
    // ESocketError on a failure.
    TWireFrame ReadFrame(const TWireLimits& limits, TWireDeadline deadline = kNoWireDeadline) {
        unsigned char field[kWireLengthSize];
        ReadExactly(reinterpret_cast<char*>(field), kWireLengthSize, limits, true, "the frame length",
                    deadline);
        const std::size_t length = DecodeWireFrameLength(field, limits.maxFrameSize);
        unsigned char head[kWireFrameHeadSize];
        ReadExactly(reinterpret_cast<char*>(head), kWireFrameHeadSize, limits, false, "the frame head",
                    deadline);
        TWireFrame frame;
        frame.kind = DecodeWireFrameHead(head[0], head[1]);
        const std::size_t payloadSize = length - kWireFrameHeadSize;
        constexpr std::size_t kChunk = 64 * 1024;
        while (frame.payload.size() < payloadSize) {
            const std::size_t have = frame.payload.size();
            const std::size_t want = std::min(kChunk, payloadSize - have);
            frame.payload.resize(have + want);
            const std::size_t got =
                ReadSome(frame.payload.data() + have, want, limits.readTimeoutMs, deadline);
            frame.payload.resize(have + got);
            if (got == 0) {
                throw EWireProtocolError("Truncated frame: the connection closed after " +
                                         std::to_string(have) + " of " + std::to_string(payloadSize) +
                                         " payload bytes");
            }
        }
        return frame;
    }

    // Waits until the peer closes its end (or the connection fails) or timeoutMs pass; true when it
    // did. Input that comes meanwhile is left where it is.
    bool WaitForClose(int timeoutMs) noexcept {
        pollfd p{fd_, POLLRDHUP, 0};
        const int ready = ::poll(&p, 1, timeoutMs > 0 ? timeoutMs : 0);
        return ready > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    }

    // Stops writing, then discards what the peer still sends until it closes or waitMs pass (the owner
    // closes afterwards): closing with unread input would reset the connection, and the peer could lose
    // the error answer written just before.
    void Drain(int waitMs) noexcept {
        if (fd_ < 0) return;
        if (ssl_) {
            TWireSigPipeGuard guard;
            SSL_shutdown(ssl_);
            ERR_clear_error();
        }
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
    static EWireTimeout WriteTimeout(const TWireLimits& limits) {
        return EWireTimeout("Timed out writing a frame: the peer took nothing for " +
                            std::to_string(limits.readTimeoutMs) + " ms");
    }

    // Waits until the socket is ready for events; false on time-out (timeoutMs <= 0 waits for ever,
    // or until the deadline).
    bool WaitFor(short events, int timeoutMs, TWireDeadline deadline) {
        pollfd p{fd_, events, 0};
        for (;;) {
            int wait = timeoutMs > 0 ? timeoutMs : -1;
            if (deadline != kNoWireDeadline) {
                // Rounded up: a wait that ends for the deadline ends after it.
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                        .count();
                if (left <= 0) return false;
                if (wait < 0 || left < wait) wait = static_cast<int>(left);
            }
            const int ready = ::poll(&p, 1, wait);
            if (ready > 0) return true;
            if (ready == 0) return false;
            if (errno != EINTR) throw ESocketError("Cannot wait on the connection: " + WireErrnoText(errno));
        }
    }

    void WriteTls(std::string_view bytes, int timeoutMs) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            std::size_t written = 0;
            TWireSigPipeGuard guard;
            if (SSL_write_ex(ssl_, bytes.data() + done, bytes.size() - done, &written) == 1) {
                done += written;
                continue;
            }
            const int error = SSL_get_error(ssl_, 0);
            if (error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ) {
                if (!WaitFor(error == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN, timeoutMs, kNoWireDeadline))
                    throw EWireTimeout("Timed out writing a frame: the peer took nothing for " +
                                       std::to_string(timeoutMs) + " ms");
                continue;
            }
            const std::string reason = error == SSL_ERROR_SYSCALL ? WireErrnoText(errno) : WireTlsErrors();
            throw ESocketError("Cannot write to the connection: " + reason);
        }
    }

    // Reads what is there, up to size bytes, waiting timeoutMs for something (never past the
    // deadline); 0 at the end of input.
    std::size_t ReadSome(char* buffer, std::size_t size, int timeoutMs, TWireDeadline deadline) {
        for (;;) {
            if (ssl_) {
                std::size_t got = 0;
                if (SSL_read_ex(ssl_, buffer, size, &got) == 1) return got;
                const int error = SSL_get_error(ssl_, 0);
                if (error == SSL_ERROR_ZERO_RETURN) return 0;
                if (error == SSL_ERROR_SYSCALL && ERR_peek_error() == 0 && errno == 0) return 0;
                if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
                    // A peer that drops the connection without saying goodbye ends the input too.
                    const std::string reason =
                        error == SSL_ERROR_SYSCALL ? WireErrnoText(errno) : WireTlsErrors();
                    if (error == SSL_ERROR_SSL &&
                        ERR_GET_REASON(ERR_peek_last_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING) {
                        ERR_clear_error();
                        return 0;
                    }
                    throw ESocketError("Cannot read from the connection: " + reason);
                }
                if (!WaitFor(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, timeoutMs, deadline))
                    throw ReadTimeout(timeoutMs, deadline);
                continue;
            }
            if (!WaitFor(POLLIN, timeoutMs, deadline)) throw ReadTimeout(timeoutMs, deadline);
            const ssize_t n = ::recv(fd_, buffer, size, MSG_DONTWAIT);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            throw ESocketError("Cannot read from the connection: " + WireErrnoText(errno));
        }
    }

    static EWireTimeout ReadTimeout(int timeoutMs, TWireDeadline deadline) {
        if (deadline != kNoWireDeadline && std::chrono::steady_clock::now() >= deadline)
            return EWireTimeout("Timed out reading a frame: its time is up");
        return EWireTimeout("Timed out reading a frame: nothing received for " + std::to_string(timeoutMs) +
                            " ms");
    }

    // Reads exactly size bytes. atFrameStart: the first byte may take the idle time-out, and the end
    // of input before it is a clean close.
    void ReadExactly(char* buffer, std::size_t size, const TWireLimits& limits, bool atFrameStart,
                     const char* what, TWireDeadline deadline) {
        std::size_t have = 0;
        while (have < size) {
            const bool waitingForFrame = atFrameStart && have == 0;
            std::size_t got = 0;
            try {
                got = ReadSome(buffer + have, size - have,
                               waitingForFrame ? limits.idleTimeoutMs : limits.readTimeoutMs, deadline);
            } catch (const EWireTimeout&) {
                if (!waitingForFrame) throw;
                if (deadline != kNoWireDeadline && std::chrono::steady_clock::now() >= deadline) throw;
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
    SSL* ssl_ = nullptr;
};
