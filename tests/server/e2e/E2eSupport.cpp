#include "tests/server/e2e/E2eSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "platform/base/CodePage.h"

extern char** environ;

TDaemonProcess::TDaemonProcess(std::vector<std::string> args, std::vector<std::string> environment) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::string path = APPSERVER_PATH;
    std::vector<char*> argv{path.data()};
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The given variables replace the inherited ones of the same name.
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        const std::string_view name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& given : environment)
            replaced = replaced || given.compare(0, name.size() + 1, std::string(name) + "=") == 0;
        if (!replaced) envp.push_back(*e);
    }
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        // The daemon dies with the test (the forking thread), even when the test itself crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::execve(path.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    err_ = pipeFds[0];
    if (pid_ < 0) throw std::runtime_error("fork failed");
}

TDaemonProcess::~TDaemonProcess() {
    if (!exited_) Kill(SIGKILL);
    ::close(err_);
}

std::string TDaemonProcess::WaitForLine(const std::string& text) {
    // A bound against a daemon that hangs, not a measure of speed: a first start migrates and seeds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (;;) {
        const auto end = buffer_.find('\n', scanned_);
        if (end != std::string::npos) {
            std::string line = buffer_.substr(scanned_, end - scanned_);
            scanned_ = end + 1;
            if (line.find(text) != std::string::npos) return line;
            continue;
        }
        if (std::chrono::steady_clock::now() > deadline) return "";
        pollfd p{err_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char chunk[4096];
        const ssize_t n = ::read(err_, chunk, sizeof chunk);
        if (n <= 0) return "";
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

int TDaemonProcess::ReadyPort() {
    const std::string line = WaitForLine("listening on ");
    const auto colon = line.rfind(':');
    if (colon == std::string::npos) return 0;
    const int port = std::atoi(line.c_str() + colon + 1);
    return WaitForLine("database ready").empty() ? 0 : port;
}

int TDaemonProcess::Kill(int signal) {
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string BackendName(const ::testing::TestParamInfo<DbBackend>& info) {
    return info.param == DbBackend::SQLite ? "SQLite" : "PostgreSQL";
}

void E2eTest::SetUp() {
    config_.backend = GetParam();
    if (GetParam() == DbBackend::SQLite) {
        char pattern[] = "/tmp/ztrq-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        config_.target = folder_ + "/ztrq.db";
    } else {
        const char* conninfo = std::getenv("ZTRQ_PG_CONNINFO");
        if (!conninfo || !*conninfo) {
            GTEST_SKIP()
                << "PostgreSQL is not configured: set ZTRQ_PG_CONNINFO (eval \"$(scripts/pg.sh start)\")";
        }
        static std::atomic<int> counter{0};
        schema_ = "e2e" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        OpenDatabase({DbBackend::PostgreSQL, conninfo})
            ->ExecuteScript("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_);
        config_.target = std::string(conninfo) + " options='-c search_path=" + schema_ + "'";
    }
    StartDaemon();
}

void E2eTest::TearDown() {
    daemon_.reset();
    db_.reset();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    if (!schema_.empty()) {
        OpenDatabase({DbBackend::PostgreSQL, std::getenv("ZTRQ_PG_CONNINFO")})
            ->ExecuteScript("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
    }
}

std::vector<std::string> E2eTest::DatabaseArgs() const {
    return {GetParam() == DbBackend::SQLite ? "--sqlite" : "--pg", config_.target};
}

void E2eTest::StartDaemon(std::vector<std::string> environment) {
    daemon_.reset();
    std::vector<std::string> args{"--port", "0", "--read-timeout", "5", "--max-frame-size", "16777216"};
    for (const std::string& a : DatabaseArgs())
        args.push_back(a);
    daemon_ = std::make_unique<TDaemonProcess>(std::move(args), std::move(environment));
    port_ = daemon_->ReadyPort();
    ASSERT_GT(port_, 0) << daemon_->Output();
}

void E2eTest::KillWhenPaused(const std::string& pauseAfter, const std::function<void()>& call) {
    std::string failure;
    std::thread caller([&] {
        try {
            call();
            failure = "the call returned although the daemon was killed";
        } catch (const ESocketError&) {
            // The connection died with the daemon: what the client sees of a crashed server.
        } catch (const std::exception& e) {
            failure = std::string("unexpected error: ") + e.what();
        }
    });
    const bool paused = !daemon_->WaitForLine("test hook: paused after " + pauseAfter).empty();
    EXPECT_EQ(daemon_->Kill(SIGKILL), 128 + SIGKILL);
    caller.join();
    EXPECT_TRUE(paused) << daemon_->Output();
    EXPECT_EQ(failure, "");
}

DbConnection& E2eTest::Db() {
    if (!db_) db_ = OpenDatabase(config_);
    return *db_;
}

std::unique_ptr<TSocketConnection> E2eTest::Connection(const char* progId) {
    auto c = std::make_unique<TSocketConnection>();
    c->SetAddress("127.0.0.1");
    c->SetPort(port_);
    c->SetServerName(progId);
    c->SetProgramCode("ZTRQ31");
    c->SetUserName("CHEN");
    c->SetCompany("DEMO");
    c->SetDatabaseName("DEMO");
    c->SetConnectTimeout(5000);
    c->SetReadTimeout(60000);
    return c;
}

std::unique_ptr<TSocketConnection> E2eTest::SignedIn(const char* user) {
    auto c = Connection();
    c->SetUserName(user);
    const Variant request = VarArrayOf(
        {Variant("ZTRQ31"), Variant(user), Variant("DEMO"), Variant("DEMO"), Variant(true), Variant(false)});
    EXPECT_EQ(c->AppServer().Exec("Connect", {request}).AsInteger(), 0);
    return c;
}

namespace e2e {

namespace {

TPacketRow NewRow(const TPacketFieldDefs& fields, const TValues& values) {
    TPacketRow row = MakeEmptyRow(fields, usInserted);
    for (const auto& [name, value] : values) {
        const int at = FindPacketField(fields, name.c_str());
        if (at < 0) throw std::runtime_error("no field " + name);
        row.values.at(static_cast<std::size_t>(at)) = value;
    }
    return row;
}

std::string LineNumber(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", i);
    return text;
}

}  // namespace

TDataPacket Fetch(const Variant& server, const char* condition) {
    TDispatchAppServer app(server);
    int recsOut = 0;
    Variant request = VarArrayOf({Variant(Utf8ToWide(condition)), Variant(WideString())});
    return app.AS_GetRecords("pvdMain", -1, recsOut, grMetaData | grReset, "", Variant(), request);
}

std::vector<TUpdateErrorInfo> Apply(const Variant& server, const TDataPacket& delta) {
    TDispatchAppServer app(server);
    int errorCount = 0;
    Variant owner;
    const TDataPacket errors = app.AS_ApplyUpdates("pvdMain", delta, 0, errorCount, owner);
    std::vector<TUpdateErrorInfo> list = ReadErrorPacket(errors);
    EXPECT_EQ(static_cast<std::size_t>(errorCount), list.size());
    return list;
}

const TPacketFieldDefs& Nested(const TPacketFieldDefs& fields, const char* name) {
    return fields.at(static_cast<std::size_t>(FindPacketField(fields, name))).fields;
}

namespace {

// The pair of an update of row: the row as read (without nested rows) and the row with values changed.
std::pair<TPacketRow, TPacketRow> Modified(const TPacketFieldDefs& fields, const TPacketRow& row,
                                           const TValues& values) {
    TPacketRow original = row;
    for (auto& set : original.details)
        set.clear();
    std::vector<Variant> now = original.values;
    for (const auto& [name, value] : values)
        now.at(static_cast<std::size_t>(FindPacketField(fields, name.c_str()))) = value;
    TPacketRow modified = MakeModifiedRow(fields, original.values, now);
    return {std::move(original), std::move(modified)};
}

}  // namespace

TDataPacket ChangeHead(const TDataPacket& read, const TValues& values) {
    TDataPacket delta;
    delta.kind = pkDelta;
    delta.fields = read.fields;
    auto [original, modified] = Modified(read.fields, read.rows.at(0), values);
    delta.rows.push_back(std::move(original));
    delta.rows.push_back(std::move(modified));
    return delta;
}

TDataPacket ChangeLine(const TDataPacket& read, const TValues& values) {
    TDataPacket delta;
    delta.kind = pkDelta;
    delta.fields = read.fields;
    TPacketRow head = read.rows.at(0);
    for (auto& set : head.details)
        set.clear();
    auto [original, modified] =
        Modified(Nested(read.fields, "qryBody"), read.rows.at(0).details.at(0).at(0), values);
    head.details.at(0).push_back(std::move(original));
    head.details.at(0).push_back(std::move(modified));
    delta.rows.push_back(std::move(head));
    return delta;
}

TDataPacket NewDeclaration(const TPacketFieldDefs& fields, const std::string& number, int bodyLines,
                           int feeLines) {
    TDataPacket delta;
    delta.kind = pkDelta;
    delta.fields = fields;
    TPacketRow head = NewRow(fields, {{"TG001", Variant("3301")},
                                      {"TG002", Variant(number)},
                                      {"TG003", Variant("20261205")},
                                      {"TG006", Variant("S001")},
                                      {"TG017", Variant("USD")},
                                      {"TG018", Variant(7.08)},
                                      {"COMPANY", Variant("DEMO")},
                                      {"CREATOR", Variant("CHEN")},
                                      {"FLAG", Variant(1)}});
    const TPacketFieldDefs& body = Nested(fields, "qryBody");
    const TPacketFieldDefs& fees = Nested(fields, "qryHand");
    for (int i = 1; i <= bodyLines; ++i) {
        head.details[0].push_back(NewRow(body, {{"TI001", Variant("3301")},
                                                {"TI002", Variant(number)},
                                                {"TI003", Variant(LineNumber(i))},
                                                {"TI010", Variant("M0003")},
                                                {"TI014", Variant(10 + i)},
                                                {"TI017", Variant(2.5 * i)},
                                                {"FLAG", Variant(1)}}));
    }
    for (int i = 1; i <= feeLines; ++i) {
        head.details[1].push_back(NewRow(fees, {{"TH001", Variant("3301")},
                                                {"TH002", Variant(number)},
                                                {"TH003", Variant(LineNumber(i))},
                                                {"TH004", Variant("F02")},
                                                {"TH005", Variant(100 * i)},
                                                {"FLAG", Variant(1)}}));
    }
    delta.rows.push_back(std::move(head));
    return delta;
}

}  // namespace e2e
