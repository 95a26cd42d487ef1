// The appserver executable: serving a library's object on a free port, shutting down cleanly on SIGTERM
// and SIGINT, refusing a bad command line.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/server/wire/WireTestSupport.h"

namespace {

// A running daemon; its stderr is read through a pipe.
class TDaemon {
  public:
    // Starts the daemon with the given arguments and keeps a read end of its stderr. In the child,
    // stderr is redirected to the pipe and the appserver is run; if execv fails, the child exits
    // with status 127.
    explicit TDaemon(std::vector<std::string> args) {
        int pipeFds[2];
        // O_CLOEXEC keeps both pipe ends out of the daemon. The dup2 copy on stderr does not carry
        // the flag, so stderr is the only one that stays open there.
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(pipeFds[1], STDERR_FILENO);
            std::vector<char*> argv;
            // execv takes non-const char*, hence data() on strings that stay alive until the call.
            static std::string path = APPSERVER_PATH;
            argv.push_back(path.data());
            for (std::string& a : args)
                argv.push_back(a.data());
            // execv needs the argument list ended by a null pointer.
            argv.push_back(nullptr);
            ::execv(path.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        // The parent has closed its write end, so a read returns 0 once the daemon's stderr
        // closes.
        err_ = pipeFds[0];
    }
    // Kills and reaps a daemon that was never waited for, so a failing test leaves no process
    // running.
    ~TDaemon() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(err_);
    }

    // Reads stderr until a line holds text (or the daemon's stderr ends); returns that line.
    std::string WaitForLine(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            // scanned_ marks the first unmatched byte. Skipped and returned lines stay in buffer_
            // for Output() but are never matched again, so successive calls must ask for lines in
            // the order the daemon writes them.
            const auto end = buffer_.find('\n', scanned_);
            if (end != std::string::npos) {
                std::string line = buffer_.substr(scanned_, end - scanned_);
                scanned_ = end + 1;
                if (line.find(text) != std::string::npos) return line;
                continue;
            }
            // After ten seconds an empty string is returned, which the tests check against.
            if (std::chrono::steady_clock::now() > deadline) return "";
            pollfd p{err_, POLLIN, 0};
            // Polling in 100 ms steps lets the deadline be checked even while the daemon writes
            // nothing.
            if (::poll(&p, 1, 100) <= 0) continue;
            char chunk[4096];
            const ssize_t n = ::read(err_, chunk, sizeof chunk);
            // End of file or a read error ends the search with an empty string.
            if (n <= 0) return "";
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // The port from the "listening on 127.0.0.1:PORT" line.
    int Port() {
        const std::string line = WaitForLine("listening on ");
        const auto colon = line.rfind(':');
        return colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
    }

    // Sends the signal and waits for the exit status.
    int Stop(int signal) {
        ::kill(pid_, signal);
        return Wait();
    }
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exited_ = true;
        // A daemon killed by a signal reports 128 plus its number, so SIGKILL gives 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    const std::string& Output() const { return buffer_; }

  private:
    pid_t pid_ = -1;
    int err_ = -1;
    bool exited_ = false;
    std::string buffer_;
    std::size_t scanned_ = 0;
};

// Port 0 lets the system choose a free port, which Port() then reads back from the daemon's log.
std::vector<std::string> ServeTestLibrary() {
    return {"--port", "0",       "--read-timeout",
            "0.5",    "--serve", std::string(kEchoProgId) + "=" + TEST_WIRE_SERVER_PATH};
}

}  // namespace

TEST(AppServerDaemon, ServesClientsAndStopsOnSignals) {
    for (const int signal : {SIGTERM, SIGINT}) {
        TDaemon daemon(ServeTestLibrary());
        const int port = daemon.Port();
        ASSERT_GT(port, 0) << daemon.Output();
        auto c = MakeConnection(port);
        Variant a = 1;
        c->AppServer().Exec("Increment", {Variant::ByRef(a)});
        EXPECT_EQ(a.AsInteger(), 2);
        // A garbled client in between does not disturb the others.
        TWireSocket bad = TWireSocket::Connect("127.0.0.1", port, 2000);
        // The length is given because the literal holds zero bytes, which would otherwise end the
        // string early.
        SendRaw(bad, std::string("\x05\x00\x00\x00garbage", 11));
        EXPECT_EQ(ReadUntilClosed(bad).size(), 1u);
        EXPECT_EQ(c->AppServer().Exec("Echo", {"still here"}).AsString(), "still here");
        EXPECT_NE(daemon.WaitForLine("closed on a protocol error"), "");

        // Both signals must end the daemon with status 0. The log lines below must then appear in
        // this order.
        EXPECT_EQ(daemon.Stop(signal), 0);
        EXPECT_NE(daemon.WaitForLine(signal == SIGINT ? "SIGINT received" : "SIGTERM received"), "");
        EXPECT_NE(daemon.WaitForLine("closed: the server is stopping"), "");
        EXPECT_NE(daemon.WaitForLine("stopped"), "");
        EXPECT_THROW(c->AppServer().Exec("Echo", {1}), ESocketError);
    }
}

TEST(AppServerDaemon, RefusesABadCommandLine) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--port", "70000"},
                                               {"--read-timeout", "soon"},
                                               {"--bogus", "1"},
                                               {"--serve", "=lib.so"},
                                               {"--port"}}) {
        TDaemon daemon(args);
        // Every bad command line must exit with status 2. args[0] names the failing case.
        EXPECT_EQ(daemon.Wait(), 2) << args[0];
        EXPECT_NE(daemon.WaitForLine("usage: appserver"), "") << args[0];
    }
}

TEST(AppServerDaemon, ReportsAnAddressItCannotUse) {
    TTestWireServer taken;
    // The port is already held by another server, so the daemon must exit with status 1.
    TDaemon daemon({"--port", std::to_string(taken.Port())});
    EXPECT_EQ(daemon.Wait(), 1);
    EXPECT_NE(daemon.WaitForLine("cannot listen on 127.0.0.1:" + std::to_string(taken.Port())), "");
}
