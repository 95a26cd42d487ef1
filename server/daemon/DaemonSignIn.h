// The daemon's check of a hello's user and password (SignIn.h), before any object is made for it: over
// a database connection of its own, which one check at a time uses for the look-up; the slow part of the
// check runs without it.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/db/Database.h"
#include "server/wire/WireServerOptions.h"

class TDaemonSignIn {
  public:
    explicit TDaemonSignIn(DbConfig database);

    TWireSignInAnswer Check(const TWireHello& hello, const std::string& peer);

  private:
    DbConfig database_;
    std::mutex lock_;
    std::unique_ptr<DbConnection> db_;
    AnsiString refusal_;
};
