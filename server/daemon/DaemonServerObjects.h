// The daemon's application and lookup server objects over its database.
//
// The listener starts before the database is opened, so that an address the daemon cannot use is
// reported at once, without touching the database, and the port is known while a first start creates,
// migrates and seeds the database. A client whose hello arrives in between waits for its object:
//
//     TServerObjectsGate gate;        // ProgIDs registered: their objects wait for Open
//     server.Start();
//     gate.Open(config);              // migrates, registers the real objects, lets the waiting ones on
//
// When Open fails, the waiting and later clients get its error, and Open raises it.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "server/app/ServerConfig.h"

class TServerObjectsGate {
  public:
    TServerObjectsGate();
    ~TServerObjectsGate();
    TServerObjectsGate(const TServerObjectsGate&) = delete;
    TServerObjectsGate& operator=(const TServerObjectsGate&) = delete;

    // Brings the database's schema up to date and registers the server objects over it (each
    // application server object wrapped in a TPausingConnection when the test hook's variable is set).
    void Open(const ServerConfig& config);

  private:
    struct State {
        std::mutex lock;
        std::condition_variable opened;
        bool open = false;
        std::string error;  // why Open failed ("" when it did not)
    };
    std::shared_ptr<State> state_;
};
