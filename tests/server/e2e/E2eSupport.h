// The end-to-end tests' pieces: an appserver process over a private database on each backend, clients
// signed in to it over TCP, and declarations written as change packets.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Variant.h"
#include "platform/data/AppServer.h"
#include "platform/data/DataPacket.h"
#include "platform/data/SocketConnection.h"
#include "platform/data/wire/WireSocket.h"
#include "server/db/Database.h"
#include "tests/server/DeclarationPackets.h"
#include "tests/server/RawFrames.h"
#include "tests/server/db/PgTestSchema.h"

// A running appserver; its stderr is read through a pipe, as it comes (a daemon that logs much never waits
// for the test to read). The destructor kills it (SIGKILL) and waits.
class TDaemonProcess {
  public:
    // Starts APPSERVER_PATH with the arguments; each "NAME=VALUE" of environment is added to its own;
    // input is what it reads on its standard input.
    TDaemonProcess(std::vector<std::string> args, std::vector<std::string> environment = {},
                   const std::string& input = "");
    ~TDaemonProcess();
    TDaemonProcess(const TDaemonProcess&) = delete;
    TDaemonProcess& operator=(const TDaemonProcess&) = delete;

    // Reads stderr until a line holds text; returns that line, or "" when stderr ends or a generous
    // bound passes (the test then fails on the missing line, it does not hang).
    std::string WaitForLine(const std::string& text);
    // The port of "listening on", after "database ready" (0 when the daemon did not get that far).
    int ReadyPort();
    // Sends the signal and waits for the process; returns the exit code, or 128 + the signal.
    int Kill(int signal);
    // Sends the signal and waits at most boundSeconds (a bound against a hang, not a measure of speed);
    // returns as Kill does, or -1 when the process did not end (it is then killed).
    int Stop(int signal, int boundSeconds);
    // The most memory the process has held so far (VmHWM, in kB).
    long PeakMemoryKb() const;
    pid_t Pid() const { return pid_; }
    // Waits for the process to end by itself; returns as Kill does.
    int Wait() { return Kill(0); }
    bool Running() const { return !exited_; }
    // What the daemon said so far.
    std::string Output() const;

  private:
    pid_t pid_ = -1;
    int err_ = -1;
    bool exited_ = false;
    mutable std::mutex lock_;
    std::condition_variable more_;
    bool ended_ = false;
    std::string buffer_;
    std::size_t scanned_ = 0;
    std::thread reader_;
};

// A private database on each backend (SQLite: a file in a temporary folder; PostgreSQL: a schema of its
// own in the cluster of ZTRQ_PG_CONNINFO, owned by the daemon's role ztrq_app, skipped with a reason
// when that is not set: PgTestSchema.h), a daemon over it on a free port (on PostgreSQL as ztrq_app, no
// superuser, with clients' queries as ztrq_reader: scripts/pg-roles.sql), and a direct connection for
// checking what was written.
class E2eTest : public ::testing::TestWithParam<DbBackend> {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The daemon's database options (--sqlite FILE or --pg CONNINFO).
    std::vector<std::string> DatabaseArgs() const;
    // Starts (or restarts) the daemon; environment as for TDaemonProcess. Fails the test when it does
    // not become ready.
    void StartDaemon(std::vector<std::string> environment = {});
    // Starts (or restarts) the daemon with further options.
    void StartDaemonWith(const std::vector<std::string>& options, std::vector<std::string> environment = {});
    // Runs call on a thread of its own against a daemon started with the pause hook of
    // PausingConnection.h, waits until the daemon pauses after the statement pauseAfter and kills it
    // (SIGKILL) there. Fails the test unless the daemon paused and call ended with the socket error of a
    // crashed server.
    void KillWhenPaused(const std::string& pauseAfter, const std::function<void()>& call);
    // A direct connection to the daemon's database (after the daemon created it).
    DbConnection& Db();
    Int64 Count(const std::string& sql) { return Db().QueryScalar(sql).AsInt64(); }

    // A connection to the application server of the daemon, signed in as user for ZTRQ31 in DEMO.
    std::unique_ptr<TSocketConnection> SignedIn(const char* user = "CHEN");
    // A connection to the daemon whose hello names CHEN with the demo password (not opened yet).
    std::unique_ptr<TSocketConnection> Connection(const char* progId = "HUVEK44S.Class1");
    // The message a sign-in (signIn) raises, "" when it does not; one refused for coming too soon after
    // failures of its address is tried again when the pause it names is over, as a person would.
    static std::string RefusalAfterPauses(const std::function<void()>& signIn);
    // Waits until failures of this machine's sign-ins hold no sign-in up (the longest pause so far).
    static void WaitOutSignInPauses();

    std::unique_ptr<TDaemonProcess> daemon_;
    int port_ = 0;

  private:
    // The direct connection's database (on PostgreSQL the cluster's superuser in the test's schema).
    DbConfig config_;
    std::string folder_;
    std::unique_ptr<pgtest::TPgTestSchema> schema_;
    std::unique_ptr<DbConnection> db_;
};

std::string BackendName(const ::testing::TestParamInfo<DbBackend>& info);

// The demo password of a demo user: the user in lower case and "-demo".
std::string DemoPassword(const std::string& user);

#define INSTANTIATE_E2E_BACKENDS(Suite)                                                                    \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values(DbBackend::SQLite, DbBackend::PostgreSQL), \
                             BackendName)

// Change packets of the program's document, built from a packet read from "pvdMain".
namespace e2e {

using declpackets::ChangeHead;
using declpackets::ChangeLine;
using declpackets::Nested;
using declpackets::NewDeclaration;
using declpackets::TValues;

// The head rows that condition selects ("1=2": none, the structure only).
TDataPacket Fetch(const Variant& server, const char* condition);
// Applies a delta through "pvdMain"; the errors the server reported.
std::vector<TUpdateErrorInfo> Apply(const Variant& server, const TDataPacket& delta);

// The frames the daemon sends until it closes the connection.
std::vector<TWireFrame> ReadUntilClosed(TWireSocket& socket);
// "SimpleSql" of sql on server.
Variant SimpleSql(const Variant& server, const std::string& sql);
// The message of what call raises ("" when it does not).
std::string Raised(const std::function<void()>& call);

}  // namespace e2e
