// TWireServer: the application server's listener. Serves automation objects over the wire protocol:
// each connection gets its own object, made by CreateOleObject from the ProgID its hello names (so the
// server objects plug in by registering a factory), on a thread of its own, up to a cap.
//
// One connection's failure is its own: a malformed, truncated, oversized or garbled frame, a time-out or
// a client that vanishes closes that connection (with an Error answer where the client can still read
// one) and everyone else is served on. Every connection event is logged as one line.
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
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

    // Binds, listens and starts accepting. Raises ESocketError when the address cannot be bound.
    void Start();
    // Stops accepting, closes every connection (a call under way finishes first) and waits for their
    // threads. Safe to call more than once.
    void Stop();

    // The port listened on (the one the system picked for port 0).
    int Port() const noexcept { return port_; }
    // Connections being served now.
    int ConnectionCount() const;

  private:
    struct Connection {
        int id = 0;
        std::string peer;
        TWireSocket socket;
        std::thread thread;
        bool done = false;
    };
    // A connection refused for lack of room: its "busy" answer is written, and it is drained until the
    // client goes or the deadline passes.
    struct Refused {
        TWireSocket socket;
        std::chrono::steady_clock::time_point deadline;
    };

    void AcceptLoop();
    void Accept();
    void Serve(Connection* connection);
    void Refuse(TWireSocket socket, const std::string& tag);
    void DrainRefused(const std::vector<int>& readable);
    // Joins the threads of connections that ended.
    void Reap();
    void Log(const std::string& line) const;

    TWireServerOptions options_;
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
