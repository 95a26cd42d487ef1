// The daemon's check of a hello's user and password, or sign-in ticket (SignIn.h, SignInTickets.h), before
// any object is made for it: at the
// pace of failures, in the turns of the password checks, over a database connection of its own, which
// one check at a time uses for the look-up; the slow part of the check runs without it.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/db/Database.h"
#include "server/wire/WireServerOptions.h"

class TDaemonSignIn {
  public:
    explicit TDaemonSignIn(DbConfig database);

    TWireSignInAnswer Check(const TWireHello& hello, const TWireHelloContext& context);

  private:
    // Runs what needs the connection (opened on first use) under its lock.
    template <class F>
    auto WithDb(F f);

    DbConfig database_;
    std::mutex lock_;
    std::unique_ptr<DbConnection> db_;
    AnsiString refusal_;
    AnsiString tooSoon_;
};
