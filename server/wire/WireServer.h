// TWireServer: the application server's listener. Serves automation objects over the wire protocol:
// each connection gets its own object, made by CreateOleObject from the ProgID its hello names (so the
// server objects plug in by registering a factory), on a thread of its own.
//
// Bad clients cannot crowd out good ones: a connection has a short time for its whole hello, and those
// not signed in are capped per client address and in all, one of them closed to make room for a new one
// (WireServerOptions.h: of the address that is full or holds the most); a connection closed so is gone,
// and its hello, if it came, is not checked. Only signed-in connections count against the cap of
// connections served. A call whose client goes
// away has its work ended (IWireServerObject::WireCancel), and stopping the server ends the work of every
// call under way before it waits for the connections to close.
//
// One connection's failure is its own: a malformed, truncated, oversized or garbled frame, a time-out or
// a client that vanishes closes that connection (with an Error answer where the client can still read
// one) and everyone else is served on. Every connection event is logged as one line.
#pragma once

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/wire/WireSocket.h"
#include "server/wire/WireServerOptions.h"

class TWireServer {
  public:
    explicit TWireServer(TWireServerOptions options);
    // Stops the server.
    ~TWireServer();
    TWireServer(const TWireServer&) = delete;
    TWireServer& operator=(const TWireServer&) = delete;

    // Binds, listens and starts accepting. Raises ESocketError when the address cannot be bound, when
    // the TLS certificate or key cannot be used, and for an address beyond this machine without them.
    void Start();
    // Stops accepting, ends the work of every call under way, closes every connection and waits for
    // their threads. Safe to call more than once.
    void Stop();

    // The port listened on (the one the system picked for port 0).
    int Port() const noexcept { return port_; }
    // Connections being served now, and those of them signed in.
    int ConnectionCount() const;
    int SignedInCount() const;

  private:
    // Sending its hello; waiting for its hello to be checked; signed in; ending (its last answer is
    // being read).
    enum class Phase { Hello, HelloRead, SignedIn, Closing };
    struct Connection {
        int id = 0;
        std::string peer;  // "#id host:port"
        std::string host;  // the client's address
        std::string user;  // signed in as (upper case, trimmed; "" when the server signs nobody in)
        TWireSocket socket;
        std::thread thread;
        bool done = false;
        Phase phase = Phase::Hello;
        bool evicted = false;
        // While a call runs: how to end its work, and whether that was done.
        std::function<void()> cancel;
        bool cancelled = false;
        // The client closed its end (seen by the accept loop, which then stops watching): a call that
        // starts afterwards has its work ended at once.
        bool hungUp = false;
    };
    // A connection refused for lack of room: its "busy" answer is written, and it is drained until the
    // client goes or the deadline passes.
    struct Refused {
        TWireSocket socket;
        std::chrono::steady_clock::time_point deadline;
    };

    void AcceptLoop();
    void Accept();
    // Makes room for a new connection from host: false when there is none to make.
    bool MakeRoom(const std::string& host);
    // The connection MakeRoom closes, of the connections of the addresses from not signed in (of those
    // waiting for their hello to be checked only when waitingToo); nullptr when none.
    Connection* Evictable(const std::set<std::string>& from, bool waitingToo);
    // Ends the work of the calls whose clients went away, and notes the connections whose clients went
    // between calls (readable: the sockets with news).
    void CancelAbandoned(const std::vector<int>& readable);
    void Serve(Connection* connection);
    void Refuse(TWireSocket socket, const std::string& tag, const std::string& why);
    void DrainRefused(const std::vector<int>& readable);
    // Joins the threads of connections that ended.
    void Reap();
    void Log(const std::string& line) const;

    TWireServerOptions options_;
    std::shared_ptr<TWireTlsContext> tls_;
    TWireSocket listener_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int port_ = 0;
    std::thread acceptThread_;
    std::atomic<bool> stopping_{false};
    bool started_ = false;
    int nextId_ = 0;
    mutable std::mutex lock_;
    std::list<std::unique_ptr<Connection>> connections_;
    std::vector<Refused> refused_;
    mutable std::mutex logLock_;
};
