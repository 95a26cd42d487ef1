#include "tests/server/app/AppServerFixture.h"

#include "platform/base/DateUtils.h"
#include "server/app/ClientReadGrants.h"
#include "server/app/ServerLog.h"

void AppServerTest::SetUp() {
    DbTestBase::SetUp();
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
    EXPECT_EQ(server.Exec("Connect", {ConnectRequest(program, user, "DEMO", "DEMO")}).AsInteger(), 0);
    return server;
}

Variant AppServerTest::Counter(const char* name, const Variant& params) {
    return server_.Exec("GETCOUNTER",
                        {Variant(name), params, VarArrayOf({Variant("DEMO"), Variant("DEMO")})});
}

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

TServerLogCapture::TServerLogCapture() {
    SetServerLogSink([this](const std::string& line) {
        std::lock_guard guard(lock_);
        log_ += line + "\n";
    });
}

TServerLogCapture::~TServerLogCapture() {
    SetServerLogSink(nullptr);
}

std::string TServerLogCapture::Text() const {
    std::lock_guard guard(lock_);
    return log_;
}

std::string TServerLogCapture::Incident(const std::string& number) const {
    const std::string log = Text();
    const std::size_t at = number.empty() ? std::string::npos : log.find("incident " + number + " ");
    if (at == std::string::npos) return "";
    const std::size_t start = log.rfind('\n', at);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    return log.substr(from, log.find('\n', at) - from);
}

std::string IncidentNumber(const std::string& message) {
    // The incidents are numbered "serial-stamp" (ServerLog.h).
    for (std::size_t at = message.find_first_of("0123456789"); at != std::string::npos;
         at = message.find_first_of("0123456789", at + 1)) {
        const std::size_t end = message.find_first_not_of("0123456789-", at);
        const std::string number =
            message.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::size_t dash = number.find('-');
        if (dash != std::string::npos && dash > 0 && dash + 1 < number.size() &&
            number.find('-', dash + 1) == std::string::npos)
            return number;
        if (end == std::string::npos) break;
        at = end;
    }
    return "";
}
