/*
 * Prepares each app-server test by migrating the backend's database, granting client reading on
 * PostgreSQL, fixing the clock at 10:30 on 2026-12-05, and signing a server object in as CHEN for
 * ZTRQ31 in DEMO. The helpers build unsigned servers over fresh connections, Connect requests, and
 * GETCOUNTER calls on server_.
 */
#include "tests/server/app/AppServerFixture.h"

#include "platform/base/DateUtils.h"
#include "server/app/ClientReadGrants.h"

void AppServerTest::SetUp() {
    DbTestBase::SetUp();
    // A skipped backend gets no migrations, clock or server.
    if (IsSkipped()) return;
    ApplyMigrations(Db());
    if (Backend() == DbBackend::PostgreSQL) GrantClientReading(Db(), Config().readerTarget);
    SetClock([] { return EncodeDate(2026, 12, 5) + EncodeTime(10, 30, 0, 0); });
    server_ = SignedIn();
}

void AppServerTest::TearDown() {
    server_ = Variant();
    ResetClock();
    DbTestBase::TearDown();
}

Variant AppServerTest::NewServer() {
    ServerConfig config;
    config.database = Config();
    return CreateAppServer(Open(), config);
}

Variant AppServerTest::ConnectRequest(const char* program, const char* user, const char* company,
                                      const char* database) {
    return VarArrayOf({Variant(program), Variant(user), Variant(company), Variant(database), Variant(true),
                       Variant(false)});
}

Variant AppServerTest::SignedIn(const char* user, const char* program) {
    Variant server = NewServer();
    // Connect answers 0 on success; a failure only marks the test, and the server is still
    // returned.
    EXPECT_EQ(server.Exec("Connect", {ConnectRequest(program, user, "DEMO", "DEMO")}).AsInteger(), 0);
    return server;
}

Variant AppServerTest::Counter(const char* name, const Variant& params) {
    return server_.Exec("GETCOUNTER",
                        {Variant(name), params, VarArrayOf({Variant("DEMO"), Variant("DEMO")})});
}

// Splits at CRLF and returns the first "name=" line's rest, e.g. "BaseLimited=Y" gives "Y";
// "<missing>" when no line matches.
std::string SessionValue(const AnsiString& list, const std::string& name) {
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find("\r\n", start);
        if (end == std::string::npos) end = list.size();
        const std::string line = list.substr(start, end - start);
        if (line.compare(0, name.size() + 1, name + "=") == 0) return line.substr(name.size() + 1);
        start = end + 2;
    }
    return "<missing>";
}
