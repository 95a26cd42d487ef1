/*
 * Runs the appserver binary as a child process and supports the end-to-end suites built on it.
 * TDaemonProcess forks and runs the daemon with a merged environment, feeds it optional standard
 * input once, and collects its stderr on a reader thread. WaitForLine scans that buffer line by
 * line under lock_ and the condition variable, and ReadyPort uses it to learn the chosen port.
 * E2eTest::SetUp prepares a SQLite folder or a PostgreSQL schema and starts a daemon on it. Db
 * opens a direct connection on first use, and Connection and SignedIn make TCP clients.
 */
#include "tests/server/e2e/E2eSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "platform/base/CodePage.h"

extern char** environ;

TDaemonProcess::TDaemonProcess(std::vector<std::string> args, std::vector<std::string> environment,
                               const std::string& input) {
    // Both pipes are close-on-exec. In the child, only the copies made by dup2 survive execve,
    // since dup2 does not copy the flag.
    int pipeFds[2];
    int inFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0 || ::pipe2(inFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::string path = APPSERVER_PATH;
    // argv[0] is the binary's path. The entries point into path and args, which stay alive until
    // execve.
    std::vector<char*> argv{path.data()};
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The given variables replace the inherited ones of the same name.
    std::vector<char*> envp;
    // For example, with environment {"HOME=/tmp/x"}, the inherited HOME entry is left out and the
    // given one is appended after the inherited entries.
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
    // A failed execve ends the child with status 127, without running the parent's cleanup.
    if (pid_ == 0) {
        // The daemon dies with the test (the forking thread), even when the test itself crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::dup2(inFds[0], STDIN_FILENO);
        ::execve(path.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    ::close(inFds[0]);
    // The input is written in one call, and a write error is ignored. Closing the write end
    // afterwards gives the daemon end of file.
    if (!input.empty() && ::write(inFds[1], input.data(), input.size()) < 0) {
        // The daemon went before it read: the test sees it in what the daemon said.
    }
    ::close(inFds[1]);
    err_ = pipeFds[0];
    if (pid_ < 0) throw std::runtime_error("fork failed");
    // Appends each chunk under lock_ and wakes waiters. End of file or a read error sets ended_,
    // so WaitForLine stops waiting.
    reader_ = std::thread([this] {
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::read(err_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            std::lock_guard guard(lock_);
            if (n <= 0) {
                ended_ = true;
                more_.notify_all();
                return;
            }
            buffer_.append(chunk, static_cast<std::size_t>(n));
            more_.notify_all();
        }
    });
}

TDaemonProcess::~TDaemonProcess() {
    // Kills and reaps the daemon only if Stop or Kill has not already done so.
    if (!exited_) Kill(SIGKILL);
    // The daemon's end closed the pipe (a child it left behind may hold it: the reader is let go then).
    if (reader_.joinable()) reader_.join();
    ::close(err_);
}

std::string TDaemonProcess::Output() const {
    // Returns a copy under the lock, because the reader thread may be appending.
    std::lock_guard guard(lock_);
    return buffer_;
}

// scanned_ marks how far lines have been consumed. Successive calls continue after the last line
// read and never match the same line twice, and a line without its newline yet is left for later.
// The result is "" once output ends or 120 s pass without a match.
std::string TDaemonProcess::WaitForLine(const std::string& text) {
    // A bound against a daemon that hangs, not a measure of speed: a first start migrates and seeds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::unique_lock guard(lock_);
    for (;;) {
        const auto end = buffer_.find('\n', scanned_);
        if (end != std::string::npos) {
            std::string line = buffer_.substr(scanned_, end - scanned_);
            scanned_ = end + 1;
            if (line.find(text) != std::string::npos) return line;
            continue;
        }
        // Ending is checked only after scanning, so lines already buffered when the pipe closed
        // are still found.
        if (ended_ || std::chrono::steady_clock::now() > deadline) return "";
        more_.wait_until(guard, deadline);
    }
}

int TDaemonProcess::ReadyPort() {
    const std::string line = WaitForLine("listening on ");
    const auto colon = line.rfind(':');
    if (colon == std::string::npos) return 0;
    const int port = std::atoi(line.c_str() + colon + 1);
    return WaitForLine("database ready").empty() ? 0 : port;
}

int TDaemonProcess::Stop(int signal, int boundSeconds) {
    ::kill(pid_, signal);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(boundSeconds);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            Kill(SIGKILL);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    exited_ = true;
    // A normal exit gives its code and a signal gives 128 plus the signal number, so SIGKILL (9)
    // gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

long TDaemonProcess::PeakMemoryKb() const {
    // VmHWM is the peak resident size in kB. The result is -1 once the process's /proc entry or
    // that line is gone.
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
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

std::string DemoPassword(const std::string& user) {
    // "CHEN" becomes "chen-demo".
    std::string password;
    for (char c : user)
        password += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return password + "-demo";
}

void E2eTest::SetUp() {
    // config_ also serves Db. On PostgreSQL it holds the admin target, while the daemon gets the
    // server and reader targets from DatabaseArgs.
    config_.backend = GetParam();
    if (GetParam() == DbBackend::SQLite) {
        char pattern[] = "/tmp/ztrq-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        config_.target = folder_ + "/ztrq.db";
    } else {
        if (pgtest::Cluster().empty()) GTEST_SKIP() << pgtest::kNotConfigured;
        schema_ = std::make_unique<pgtest::TPgTestSchema>("e2e");
        config_.target = schema_->AdminTarget();
    }
    StartDaemon();
}

void E2eTest::TearDown() {
    // The daemon and the direct connection go before the folder or schema they use.
    daemon_.reset();
    db_.reset();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    schema_.reset();
}

std::vector<std::string> E2eTest::DatabaseArgs() const {
    if (GetParam() == DbBackend::SQLite) return {"--sqlite", config_.target};
    return {"--pg", schema_->ServerTarget(), "--pg-reader", schema_->ReaderTarget()};
}

void E2eTest::StartDaemon(std::vector<std::string> environment) {
    StartDaemonWith({}, std::move(environment));
}

void E2eTest::StartDaemonWith(const std::vector<std::string>& options, std::vector<std::string> environment) {
    // Any earlier daemon is killed first. Port 0 lets the daemon choose a port, and 16777216 is 16
    // MiB. Extra options come after the database arguments.
    daemon_.reset();
    std::vector<std::string> args{"--port", "0", "--read-timeout", "5", "--max-frame-size", "16777216"};
    for (const std::string& a : DatabaseArgs())
        args.push_back(a);
    for (const std::string& o : options)
        args.push_back(o);
    daemon_ = std::make_unique<TDaemonProcess>(std::move(args), std::move(environment));
    port_ = daemon_->ReadyPort();
    ASSERT_GT(port_, 0) << daemon_->Output();
}

void E2eTest::KillWhenPaused(const std::string& pauseAfter, const std::function<void()>& call) {
    std::string failure;
    // The call blocks until the daemon reaches the pause hook, so it runs on its own thread.
    // failure is read only after join.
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
    // A killed daemon's status is 128 + SIGKILL. The client's call must then end with
    // ESocketError.
    EXPECT_EQ(daemon_->Kill(SIGKILL), 128 + SIGKILL);
    caller.join();
    EXPECT_TRUE(paused) << daemon_->Output();
    EXPECT_EQ(failure, "");
}

DbConnection& E2eTest::Db() {
    // Opened on first use, against the same database the daemon serves.
    if (!db_) db_ = OpenDatabase(config_);
    return *db_;
}

std::unique_ptr<TSocketConnection> E2eTest::Connection(const char* progId) {
    // Not yet opened. The default user is CHEN with the demo password.
    auto c = std::make_unique<TSocketConnection>();
    c->SetAddress("127.0.0.1");
    c->SetPort(port_);
    c->SetServerName(progId);
    c->SetProgramCode("ZTRQ31");
    c->SetUserName("CHEN");
    c->SetCompany("DEMO");
    c->SetDatabaseName("DEMO");
    c->SetPassword(DemoPassword("CHEN"));
    c->SetConnectTimeout(5000);
    c->SetReadTimeout(60000);
    return c;
}

std::unique_ptr<TSocketConnection> E2eTest::SignedIn(const char* user) {
    auto c = Connection();
    c->SetUserName(user);
    c->SetPassword(DemoPassword(user));
    // The request holds program code, user, company, database and two flags, the same shape
    // ExpectServes uses.
    const Variant request = VarArrayOf(
        {Variant("ZTRQ31"), Variant(user), Variant("DEMO"), Variant("DEMO"), Variant(true), Variant(false)});
    EXPECT_EQ(c->AppServer().Exec("Connect", {request}).AsInteger(), 0);
    return c;
}

std::string E2eTest::RefusalAfterPauses(const std::function<void()>& signIn) {
    // Retries while the refusal asks the user to wait. The number after the "请 " marker, which is
    // 3 bytes in code page 936, is read as seconds, and the loop sleeps that long plus 100 ms. It
    // returns any other message, or the refusal on the tenth failure, and "" once sign-in
    // succeeds.
    for (int attempt = 0;; ++attempt) {
        try {
            signIn();
            return "";
        } catch (const Exception& e) {
            const std::string text = e.Message();
            const std::size_t seconds = text.find(Utf8ToAnsi("请 ", 936));
            if (attempt > 8 || seconds == std::string::npos) return text;
            std::this_thread::sleep_for(
                std::chrono::milliseconds(100 + 1000 * std::atoi(text.c_str() + seconds + 3)));
        }
    }
}

void E2eTest::WaitOutSignInPauses() {
    // A few failures in a test: their pause is at most a couple of seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
}

namespace e2e {

std::vector<TWireFrame> ReadUntilClosed(TWireSocket& socket) {
    std::vector<TWireFrame> frames;
    for (;;) {
        try {
            // Frames are collected until the socket throws, whether because it closed or timed
            // out.
            frames.push_back(socket.ReadFrame({64 * 1024 * 1024, 10000, 10000}));
        } catch (const ESocketError&) {
            return frames;  // closed (EWireClosed), or a time-out that the test reports
        }
    }
}

std::string Raised(const std::function<void()>& call) {
    try {
        call();
        return "";
    } catch (const Exception& e) {
        // Returns the error message, or "" when the call succeeds.
        return e.Message();
    }
}

Variant SimpleSql(const Variant& server, const std::string& sql) {
    // The SQL is passed as a wide string, with the same four-element parameter shape the bad-input
    // test uses.
    return server.Exec("GETCOUNTER", {Variant("SimpleSql"), VarArrayOf({Variant(Utf8ToWide(sql)), Variant(""),
                                                                        Variant("DEMO"), Variant("N")})});
}

TDataPacket Fetch(const Variant& server, const char* condition) {
    TDispatchAppServer app(server);
    int recsOut = 0;
    Variant request = VarArrayOf({Variant(Utf8ToWide(condition)), Variant(WideString())});
    // The flags ask for metadata and a fresh start, so the packet carries its field definitions.
    return app.AS_GetRecords("pvdMain", -1, recsOut, grMetaData | grReset, "", Variant(), request);
}

std::vector<TUpdateErrorInfo> Apply(const Variant& server, const TDataPacket& delta) {
    TDispatchAppServer app(server);
    int errorCount = 0;
    Variant owner;
    const TDataPacket errors = app.AS_ApplyUpdates("pvdMain", delta, 0, errorCount, owner);
    std::vector<TUpdateErrorInfo> list = ReadErrorPacket(errors);
    // The server's reported error count must equal the number of entries in the error packet.
    EXPECT_EQ(static_cast<std::size_t>(errorCount), list.size());
    return list;
}

}  // namespace e2e
