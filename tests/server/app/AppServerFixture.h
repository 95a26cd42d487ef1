// A migrated demo database on each backend, an application server object over a connection of its own,
// and the server's clock fixed at 2026-12-05.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/base/CodePage.h"
#include "platform/base/Variant.h"
#include "server/app/AppServer.h"
#include "tests/server/db/TestDatabase.h"

class AppServerTest : public DbTestBase {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A new server object over a new connection (not signed in).
    Variant NewServer();
    // A new server object signed in as user for the program in the demo company.
    Variant SignedIn(const char* user = "CHEN", const char* program = "ZTRQ31");
    static Variant ConnectRequest(const char* program, const char* user, const char* company,
                                  const char* database);

    // "GETCOUNTER" on server_.
    Variant Counter(const char* name, const Variant& params);
    Int64 Count(const std::string& sql) { return Db().QueryScalar(sql).AsInt64(); }

    Variant server_;
};

// A UTF-8 text of the test source in the database code page, as the server answers it.
inline AnsiString Cp936(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

// The name=value lines of a session list.
std::string SessionValue(const AnsiString& list, const std::string& name);
