// The listener: accepting, the connection cap, a thread per connection, shutdown.
#include "server/wire/WireServer.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <set>

#include "platform/base/SysUtils.h"
#include "platform/data/wire/WireMessages.h"
#include "server/wire/WireSession.h"

namespace {

// The numeric address of a socket's peer, and its port.
std::pair<std::string, int> PeerOf(const sockaddr_storage& address, socklen_t size) {
    char host[NI_MAXHOST];
    char port[NI_MAXSERV];
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&address), size, host, sizeof host, port, sizeof port,
                      NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        return {"unknown peer", 0};
    }
    return {host, std::atoi(port)};
}

int LocalPort(int fd) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return 0;
}

// Connections refused for lack of room that are still being drained at once; more are closed at once.
constexpr std::size_t kMaxRefused = 64;
// How often the accept loop wakes to join the threads of ended connections.
constexpr int kReapIntervalMs = 500;

}  // namespace

TWireServer::TWireServer(TWireServerOptions options) : options_(std::move(options)) {}

TWireServer::~TWireServer() {
    Stop();
}

void TWireServer::Start() {
    if (started_) throw ESocketError("The server is already listening on port " + std::to_string(port_));
    const std::string endpoint = WireEndpointText(options_.address, options_.port);
    auto fail = [&](const std::string& reason) {
        return ESocketError("cannot listen on " + endpoint + ": " + reason);
    };
    if (options_.port < 0 || options_.port > 65535) throw fail("invalid port number");
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(options_.address.empty() ? nullptr : options_.address.c_str(),
                                 std::to_string(options_.port).c_str(), &hints, &found);
    if (rc != 0) throw fail(rc == EAI_SYSTEM ? WireErrnoText(errno) : gai_strerror(rc));
    const bool local = IsLoopbackSockaddr(found->ai_addr);
    try {
        if (!options_.tlsCertificateFile.empty() || !options_.tlsKeyFile.empty()) {
            tls_ = TWireTlsContext::ForServer(options_.tlsCertificateFile, options_.tlsKeyFile);
        } else if (!local) {
            throw fail(
                "a server that other machines can reach speaks TLS, and no certificate and key were given "
                "(--tls-cert, --tls-key)");
        }
    } catch (...) {
        ::freeaddrinfo(found);
        throw;
    }
    TWireSocket listener(
        ::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol));
    int error = listener.IsOpen() ? 0 : errno;
    if (error == 0) {
        const int on = 1;
        ::setsockopt(listener.Fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(listener.Fd(), found->ai_addr, found->ai_addrlen) != 0 ||
            ::listen(listener.Fd(), 128) != 0) {
            error = errno;
        }
    }
    ::freeaddrinfo(found);
    if (error != 0) throw fail(WireErrnoText(error));
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw fail(WireErrnoText(errno));
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    port_ = LocalPort(listener.Fd());
    listener_ = std::move(listener);
    stopping_ = false;
    started_ = true;
    Log("listening on " + WireEndpointText(options_.address, port_) + (tls_ ? " (TLS)" : ""));
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

void TWireServer::Stop() {
    if (!started_) return;
    stopping_ = true;
    const char byte = 0;
    while (::write(wakeWrite_, &byte, 1) < 0 && errno == EINTR) {
    }
    if (acceptThread_.joinable()) acceptThread_.join();
    std::list<std::unique_ptr<Connection>> ending;
    std::vector<std::function<void()>> cancels;
    {
        std::lock_guard guard(lock_);
        for (auto& c : connections_) {
            if (c->done) continue;
            // The work of a call under way ends now (a long statement included), not when it is done.
            if (c->cancel && !c->cancelled) {
                c->cancelled = true;
                cancels.push_back(c->cancel);
            }
            c->socket.Shutdown();
        }
        ending.swap(connections_);
    }
    for (const auto& cancel : cancels)
        cancel();
    for (auto& c : ending)
        if (c->thread.joinable()) c->thread.join();
    refused_.clear();
    listener_.Close();
    ::close(wakeRead_);
    ::close(wakeWrite_);
    wakeRead_ = wakeWrite_ = -1;
    started_ = false;
    Log("stopped");
}

int TWireServer::ConnectionCount() const {
    std::lock_guard guard(lock_);
    return static_cast<int>(
        std::count_if(connections_.begin(), connections_.end(), [](const auto& c) { return !c->done; }));
}

int TWireServer::SignedInCount() const {
    std::lock_guard guard(lock_);
    return static_cast<int>(std::count_if(connections_.begin(), connections_.end(), [](const auto& c) {
        return !c->done && c->phase == Phase::SignedIn;
    }));
}

void TWireServer::AcceptLoop() {
    while (!stopping_) {
        std::vector<pollfd> fds{{listener_.Fd(), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        int timeout = kReapIntervalMs;
        const auto now = std::chrono::steady_clock::now();
        for (const Refused& r : refused_) {
            fds.push_back({r.socket.Fd(), POLLIN, 0});
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(r.deadline - now).count();
            timeout = static_cast<int>(std::clamp<long long>(left, 0, timeout));
        }
        {
            // Every client, so that one that goes ends its call's work. Watching them all, not only those
            // in a call, spares a call the wake of this loop: connections are added by this loop alone.
            std::lock_guard guard(lock_);
            for (const auto& c : connections_)
                if (!c->done && !c->hungUp && !c->cancelled) fds.push_back({c->socket.Fd(), POLLRDHUP, 0});
        }
        const int ready = ::poll(fds.data(), fds.size(), timeout);
        if (stopping_) break;
        if (ready < 0 && errno != EINTR) {
            Log("cannot wait for connections: " + WireErrnoText(errno));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            char drained[64];
            while (::read(wakeRead_, drained, sizeof drained) > 0) {
            }
        }
        if (ready > 0 && (fds[0].revents & POLLIN)) Accept();
        std::vector<int> readable;
        for (std::size_t i = 2; i < fds.size(); ++i)
            if (fds[i].revents != 0) readable.push_back(fds[i].fd);
        CancelAbandoned(readable);
        DrainRefused(readable);
        Reap();
    }
}

void TWireServer::CancelAbandoned(const std::vector<int>& readable) {
    if (readable.empty()) return;
    std::vector<std::function<void()>> cancels;
    {
        std::lock_guard guard(lock_);
        for (auto& c : connections_) {
            if (c->done || c->hungUp || c->cancelled) continue;
            if (std::find(readable.begin(), readable.end(), c->socket.Fd()) == readable.end()) continue;
            if (!c->socket.WaitForClose(0)) continue;
            // Between calls the session sees the end of input itself; a call that starts still is
            // cancelled by callStarted.
            c->hungUp = true;
            if (!c->cancel) continue;
            c->cancelled = true;
            Log(c->peer + " went away during a call: its work is cancelled");
            cancels.push_back(c->cancel);
        }
    }
    // Outside the lock: ending a statement may take a round trip to the database.
    for (const auto& cancel : cancels)
        cancel();
}

bool TWireServer::MakeRoom(const std::string& host) {
    // Under lock_. Counts the connections not signed in (those closed already to make room aside).
    std::map<std::string, int> pending;
    int all = 0;
    for (const auto& c : connections_) {
        if (c->done || c->evicted || c->phase == Phase::SignedIn) continue;
        ++all;
        ++pending[c->host];
    }
    const bool hostFull = pending[host] >= options_.maxPendingPerPeer;
    if (!hostFull && all < options_.maxPending) return true;
    // The address that is full gives the place; else those that hold the most do.
    std::set<std::string> from{host};
    if (!hostFull) {
        int most = 0;
        for (const auto& [address, count] : pending)
            most = std::max(most, count);
        from.clear();
        for (const auto& [address, count] : pending)
            if (count == most) from.insert(address);
    }
    // An address that is full loses what it holds idle, not the hellos it waits to have checked: a burst
    // of sign-ins from one address is told the server is busy rather than cut off half-way.
    Connection* c = Evictable(from, !hostFull);
    if (!c) return false;
    c->evicted = true;
    c->socket.Shutdown();
    Log(c->peer + " closed to make room: it did not sign in in time");
    return true;
}

TWireServer::Connection* TWireServer::Evictable(const std::set<std::string>& from, bool waitingToo) {
    // The list is in the order of arrival: the oldest of the first phase that has one.
    for (const Phase phase : {Phase::Closing, Phase::Hello, Phase::HelloRead}) {
        if (phase == Phase::HelloRead && !waitingToo) break;
        for (auto& c : connections_)
            if (!c->done && !c->evicted && c->phase == phase && from.count(c->host)) return c.get();
    }
    return nullptr;
}

void TWireServer::Accept() {
    for (;;) {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        const int fd = ::accept4(listener_.Fd(), reinterpret_cast<sockaddr*>(&address), &size,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            Log("cannot accept a connection: " + WireErrnoText(errno));
            // Out of descriptors or memory: give the ending connections a moment instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return;
        }
        TWireSocket socket(fd);
        socket.SetNoDelay();
        const auto [host, port] = PeerOf(address, size);
        const std::string tag = "#" + std::to_string(++nextId_) + " " + WireEndpointText(host, port);
        std::lock_guard guard(lock_);
        if (!MakeRoom(host)) {
            Refuse(std::move(socket), tag, "The server is busy: too many connections are signing in");
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->id = nextId_;
        connection->peer = tag;
        connection->host = host;
        connection->socket = std::move(socket);
        Connection* c = connection.get();
        connections_.push_back(std::move(connection));
        try {
            c->thread = std::thread([this, c] { Serve(c); });
        } catch (const std::exception& e) {
            Log(tag + " refused: cannot start a thread (" + e.what() + ")");
            connections_.pop_back();
        }
    }
}

void TWireServer::Serve(Connection* connection) {
    const std::string tag = connection->peer;
    Log(tag + " connected");
    TWireSessionHooks hooks;
    hooks.helloRead = [this, connection] {
        std::lock_guard guard(lock_);
        if (connection->phase == Phase::Hello) connection->phase = Phase::HelloRead;
    };
    hooks.abandoned = [this, connection] {
        std::lock_guard guard(lock_);
        return connection->evicted || connection->hungUp;
    };
    hooks.ending = [this, connection] {
        std::lock_guard guard(lock_);
        connection->phase = Phase::Closing;
    };
    hooks.admit = [this, connection](const std::string& signedInAs) -> std::string {
        const std::string user = UpperCase(Trim(signedInAs));
        std::lock_guard guard(lock_);
        int signedIn = 0, asUser = 0;
        for (const auto& c : connections_) {
            if (c->done || c->phase != Phase::SignedIn) continue;
            ++signedIn;
            if (!user.empty() && c->user == user) ++asUser;
        }
        if (signedIn >= options_.maxConnections)
            return "The server is busy: it serves at most " + std::to_string(options_.maxConnections) +
                   " connections";
        if (!user.empty() && options_.maxConnectionsPerUser > 0 && asUser >= options_.maxConnectionsPerUser) {
            Log(connection->peer + " refused: " + WireLogText(signedInAs) + " holds " +
                std::to_string(asUser) + " connections already");
            return "The user " + Trim(signedInAs) + " is signed in on " + std::to_string(asUser) +
                   " connections, the most the server allows one user: close one first";
        }
        connection->user = user;
        connection->phase = Phase::SignedIn;
        return "";
    };
    hooks.callStarted = [this, connection](std::function<void()> cancel) {
        // The accept loop watches the client already (it is not woken): should it go, it ends the work.
        bool end = false;
        {
            std::lock_guard guard(lock_);
            connection->cancel = cancel;
            connection->cancelled = end = (stopping_ || connection->hungUp) && cancel;
            if (end && !stopping_) Log(connection->peer + " went away during a call: its work is cancelled");
        }
        // Stopping already, or the client gone: the call does no work.
        if (end) cancel();
    };
    hooks.callEnded = [this, connection] {
        std::lock_guard guard(lock_);
        connection->cancel = nullptr;
    };
    RunWireSession(
        connection->socket, options_, [this, &tag](const std::string& event) { Log(tag + " " + event); },
        stopping_, hooks, tls_ ? tls_->Get() : nullptr, connection->host);
    // Closed under the lock, so Stop never shuts down a descriptor number that was reused meanwhile.
    std::lock_guard guard(lock_);
    connection->socket.Close();
    connection->done = true;
}

void TWireServer::Refuse(TWireSocket socket, const std::string& tag, const std::string& why) {
    Log(tag + " refused: " + why);
    TWireError error;
    error.className = "ESocketError";
    error.message = why;
    TWireLimits quick = options_.limits;
    quick.readTimeoutMs = 100;
    try {
        socket.SendFrame(TWireFrameKind::Error, EncodeError(error), quick);
    } catch (const std::exception&) {
        // The client is gone already; the socket closes below.
        return;
    }
    ::shutdown(socket.Fd(), SHUT_WR);
    if (refused_.size() >= kMaxRefused) return;
    refused_.push_back(
        {std::move(socket), std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.lingerMs)});
}

void TWireServer::DrainRefused(const std::vector<int>& readable) {
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(refused_, [&](Refused& r) {
        if (std::find(readable.begin(), readable.end(), r.socket.Fd()) != readable.end()) {
            char scratch[4096];
            const ssize_t n = ::recv(r.socket.Fd(), scratch, sizeof scratch, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return true;
        }
        return r.deadline <= now;
    });
}

void TWireServer::Reap() {
    std::list<std::unique_ptr<Connection>> ended;
    {
        std::lock_guard guard(lock_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            auto next = std::next(it);
            if ((*it)->done) ended.splice(ended.end(), connections_, it);
            it = next;
        }
    }
    for (auto& c : ended)
        if (c->thread.joinable()) c->thread.join();
}

void TWireServer::Log(const std::string& line) const {
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    const std::string text = std::string("appserver ") + stamp + " " + line;
    std::lock_guard guard(logLock_);
    if (options_.log) {
        try {
            options_.log(text);
            return;
        } catch (const std::exception&) {
            // A failing sink must not stop the server: the line goes to stderr instead.
        }
    }
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}
