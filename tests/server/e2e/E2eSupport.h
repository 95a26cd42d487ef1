// The end-to-end tests' pieces: an appserver process over a private database on each backend, clients
// signed in to it over TCP, and declarations written as change packets.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Variant.h"
#include "platform/data/AppServer.h"
#include "platform/data/DataPacket.h"
#include "platform/data/SocketConnection.h"
#include "server/db/Database.h"

// A running appserver; its stderr is read through a pipe. The destructor kills it (SIGKILL) and waits.
class TDaemonProcess {
  public:
    // Starts APPSERVER_PATH with the arguments; each "NAME=VALUE" of environment is added to its own.
    TDaemonProcess(std::vector<std::string> args, std::vector<std::string> environment = {});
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
    // Waits for the process to end by itself; returns as Kill does.
    int Wait() { return Kill(0); }
    bool Running() const { return !exited_; }
    const std::string& Output() const { return buffer_; }

  private:
    pid_t pid_ = -1;
    int err_ = -1;
    bool exited_ = false;
    std::string buffer_;
    std::size_t scanned_ = 0;
};

// A private database on each backend (SQLite: a file in a temporary folder; PostgreSQL: a schema of its
// own in the cluster of ZTRQ_PG_CONNINFO, skipped with a reason when that is not set), a daemon over it
// on a free port, and a direct connection for checking what was written.
class E2eTest : public ::testing::TestWithParam<DbBackend> {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The daemon's database options (--sqlite FILE or --pg CONNINFO).
    std::vector<std::string> DatabaseArgs() const;
    // Starts (or restarts) the daemon; environment as for TDaemonProcess. Fails the test when it does
    // not become ready.
    void StartDaemon(std::vector<std::string> environment = {});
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
    // A raw connection to the daemon (not signed in).
    std::unique_ptr<TSocketConnection> Connection(const char* progId = "HUVEK44S.Class1");

    std::unique_ptr<TDaemonProcess> daemon_;
    int port_ = 0;

  private:
    DbConfig config_;
    std::string folder_;
    std::string schema_;
    std::unique_ptr<DbConnection> db_;
};

std::string BackendName(const ::testing::TestParamInfo<DbBackend>& info);

#define INSTANTIATE_E2E_BACKENDS(Suite)                                                                    \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values(DbBackend::SQLite, DbBackend::PostgreSQL), \
                             BackendName)

// Change packets of the program's document, built from a packet read from "pvdMain".
namespace e2e {

using TValues = std::map<std::string, Variant>;

// The head rows that condition selects ("1=2": none, the structure only).
TDataPacket Fetch(const Variant& server, const char* condition);
// Applies a delta through "pvdMain"; the errors the server reported.
std::vector<TUpdateErrorInfo> Apply(const Variant& server, const TDataPacket& delta);
const TPacketFieldDefs& Nested(const TPacketFieldDefs& fields, const char* name);
// A delta that changes values of the first head row read (FLAG stays as read unless values set it).
TDataPacket ChangeHead(const TDataPacket& read, const TValues& values);
// A delta that changes values of the first body line of the first head row read (the head unchanged).
TDataPacket ChangeLine(const TDataPacket& read, const TValues& values);
// A delta with one new declaration of type 3301 under the proposed number: bodyLines body lines and
// feeLines fee lines.
TDataPacket NewDeclaration(const TPacketFieldDefs& fields, const std::string& number, int bodyLines,
                           int feeLines);

}  // namespace e2e
