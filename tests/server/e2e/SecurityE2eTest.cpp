// The daemon tried from outside as an attacker would, on each backend: no sign-in without the password,
// clients' SQL refused by the database whatever the lexer misreads, no memory or connection slot for a
// client that has not signed in, long queries ended by their time limit, by their client leaving and by
// SIGTERM, a PostgreSQL connection opened again after the server ended it, and TLS beyond the loopback.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/base/CodePage.h"
#include "platform/data/wire/WireMessages.h"
#include "tests/server/e2e/E2eSupport.h"

namespace {

// A query that runs for hours unless something ends it.
const std::string kLongQuery =
    "WITH RECURSIVE C(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM C WHERE N < 1000000000000) SELECT COUNT(*) "
    "FROM C";

std::string HelloFrame(const char* user, const char* password) {
    return RawFrame(1, EncodeHello({"ZTRQ31", user, "DEMO", "DEMO", "HUVEK44S.Class1", password}));
}

// A raw connection signed in by its hello.
TWireSocket RawSignedIn(int port) {
    TWireSocket socket = TWireSocket::Connect("127.0.0.1", port, 5000);
    SendRaw(socket, HelloFrame("CHEN", "chen-demo"));
    EXPECT_EQ(socket.ReadFrame({1024 * 1024, 60000, 60000}).kind, TWireFrameKind::Hello);
    return socket;
}

std::string SimpleSqlCall(const std::string& sql) {
    return RawFrame(2, EncodeCall(1, "GETCOUNTER", InvokeKind::Method,
                                  {Variant("SimpleSql"), VarArrayOf({Variant(sql.c_str()), Variant(""),
                                                                     Variant("DEMO"), Variant("N")})}));
}

class SecurityE2eTest : public E2eTest {
  protected:
    bool Postgres() const { return GetParam() == DbBackend::PostgreSQL; }
    // The daemon still signs a client in and saves a new declaration for it.
    void ExpectSignInAndSave() {
        auto client = SignedIn("CHEN");
        const Variant server = client->AppServer();
        server.Exec("SetIsSeq", {Variant(true)});
        const TDataPacket read = e2e::Fetch(server, "1=2");
        EXPECT_TRUE(e2e::Apply(server, e2e::NewDeclaration(read.fields, "20261200002", 1, 1)).empty());
    }
};

TEST_P(SecurityE2eTest, NoSignInWithoutTheRightPassword) {
    const std::string wrong = Utf8ToAnsi("用户或密码错误", 936);
    struct {
        const char* user;
        const char* password;
        std::string refusal;
    } cases[] = {
        {"CHEN", "not-chens", wrong},
        {"LIN", "", wrong},
        {"NOBODY", "chen-demo", wrong},
        // A user who may not sign in is not told that his password was right.
        {"SUN", "sun-demo", wrong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.password);
        auto connection = Connection();
        connection->SetUserName(c.user);
        connection->SetPassword(c.password);
        const std::string refusal = RefusalAfterPauses([&] { connection->Open(); });
        EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        EXPECT_FALSE(connection->Connected());
    }
    WaitOutSignInPauses();
    // Claiming another user in "Connect" over a connection signed in as CHEN: refused too.
    auto chen = Connection();
    const Variant asSuperUser = VarArrayOf(
        {Variant("ZTRQ31"), Variant("DS"), Variant("DEMO"), Variant("DEMO"), Variant(true), Variant(false)});
    EXPECT_NE(
        e2e::Raised([&] { chen->AppServer().Exec("Connect", {asSuperUser}); }).find("signed in as CHEN"),
        std::string::npos);
    ExpectSignInAndSave();
    // The log says who was refused, never with what password.
    EXPECT_NE(daemon_->WaitForLine("signed in as CHEN"), "");
    EXPECT_EQ(daemon_->Output().find("not-chens"), std::string::npos);
    EXPECT_NE(daemon_->Output().find("refused"), std::string::npos);
}

TEST_P(SecurityE2eTest, TheDaemonsReadingRoleRefusesWhatTheLexerMisreads) {
    auto client = SignedIn();
    const Variant server = client->AppServer();
    const std::vector<std::string> bypasses =
        Postgres() ? std::vector<std::string>{"SELECT $q$'$q$ AS a, password_hash FROM sys_user_password WHERE "
                                              "$q$'$q$ <> ''",
                                              "SELECT E'\\'' AS a, password_hash FROM sys_user_password WHERE '' <> "
                                              "E'\\''",
                                              "SELECT 1 /* /* */ ' */ AS a, password_hash FROM sys_user_password --'",
                                              "SELECT \"pg_read_file\"('/etc/hostname')",
                                              "SELECT \"pg_terminate_backend\"(pid) FROM \"pg_stat_activity\""}
                   : std::vector<std::string>{"SELECT 1 AS [a'], PASSWORD_HASH FROM SYS_USER_PASSWORD AS [b']",
                                              "SELECT 1 AS `a'`, PASSWORD_HASH FROM SYS_USER_PASSWORD AS `b'`",
                                              "SELECT 1 AS [a'], SETTING_VALUE FROM SYS_USERDEFINE AS [b']"};
    for (const std::string& sql : bypasses) {
        SCOPED_TRACE(sql);
        const std::string refusal = e2e::Raised([&] { e2e::SimpleSql(server, sql); });
        EXPECT_NE(refusal.find("database refused"), std::string::npos) << refusal;
        EXPECT_EQ(refusal.find("$argon2id$"), std::string::npos) << refusal;
    }
    if (Postgres()) {
        // Neither the daemon nor its clients' queries run as a superuser.
        EXPECT_EQ(VarToStr(e2e::SimpleSql(server, "SELECT current_user AS U")[0][0]), "ztrq_reader");
        EXPECT_EQ(
            Count("SELECT COUNT(*) FROM pg_roles WHERE rolname IN ('ztrq_app', 'ztrq_reader') AND rolsuper"),
            0);
    }
    // The session goes on.
    EXPECT_EQ(server.Exec("WhatIs", {Variant("SQLTYPE")}).AsInteger(), 1);
}

TEST_P(SecurityE2eTest, AReaderTakesNoAdvisoryLockAndBuildsNoHugeValueOnPostgres) {
    if (!Postgres()) GTEST_SKIP() << "SQLite takes no advisory locks, and bounds a value by its own limit";
    auto client = SignedIn();
    const Variant server = client->AppServer();
    // The lexer lets a quoted name by; the database refuses it. A lock held would stop the daemons that
    // start (they take one to make the reading views); a huge value takes the database's memory.
    for (const char* sql :
         {"SELECT \"pg_advisory_lock\"(1) AS L", "SELECT \"pg_try_advisory_xact_lock\"(1) AS L",
          "SELECT \"pg_sleep\"(30) AS S", "SELECT length(repeat('ab', 100000000)) AS N",
          "SELECT length(\"pg_catalog\".repeat('ab', 100000000)) AS N",
          "SELECT length(rpad('', 500000000, 'x')) AS N", "SELECT length(lpad('', 500000000)) AS N",
          "SELECT length(replace(rpad('', 100000, 'a'), 'a', rpad('', 10000, 'b'))) AS N",
          "SELECT length(string_agg(MF001, '')) AS N FROM ADMMF, ADMMF B, ADMMF C",
          "SELECT array_length(array_fill(1, ARRAY[100000000]), 1) AS N"}) {
        SCOPED_TRACE(sql);
        const std::string refusal = e2e::Raised([&] { e2e::SimpleSql(server, sql); });
        EXPECT_NE(refusal.find("database refused"), std::string::npos) << refusal;
    }
    // What clients write with those functions still runs.
    EXPECT_EQ(VarToStr(e2e::SimpleSql(server,
                                      "SELECT RPAD(TG001, 6, ' ') || TG002 AS K FROM IPSTG WHERE TG002 = "
                                      "'20261100001'")[0][0]),
              "3301  20261100001");
    EXPECT_EQ(VarToStr(e2e::SimpleSql(server, "SELECT replace(repeat('ab', 3), 'b', 'cd') AS T")[0][0]),
              "acdacdacd");
}

TEST_P(SecurityE2eTest, AFrameOfEmptyArrayElementsBeforeSignInCostsNoMemory) {
    // Sixteen million empty elements: a byte each on the wire, a Variant each in memory, were they
    // decoded. Before sign-in no frame larger than a hello is even read.
    std::string array;
    array.push_back(static_cast<char>(0x80 | varVariant));
    array.push_back(1);                           // one dimension
    array.append(4, '\0');                        // low bound 0
    array += std::string("\x80\x80\x80\x08", 4);  // 16,777,216 elements
    array.append(16u * 1024 * 1024, '\0');
    const long before = daemon_->PeakMemoryKb();
    ASSERT_GT(before, 0);
    for (std::uint8_t kind : {std::uint8_t(1), std::uint8_t(2)}) {
        TWireSocket socket = TWireSocket::Connect("127.0.0.1", port_, 5000);
        SendRaw(socket, RawFrame(kind, array));
        const std::vector<TWireFrame> frames = e2e::ReadUntilClosed(socket);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_NE(std::string(DecodeError(frames[0].payload).message).find("exceeds the maximum frame size"),
                  std::string::npos);
    }
    EXPECT_LT(daemon_->PeakMemoryKb() - before, 10 * 1024) << "kB";
    // Signed in, the same array is refused before it is built.
    auto client = SignedIn();
    const std::string refusal = e2e::Raised([&] {
        client->AppServer().Exec("WhatIs", {VarArrayOf(std::vector<Variant>(2'000'000, Variant()))});
    });
    EXPECT_NE(refusal.find("bytes of memory"), std::string::npos) << refusal;
    ExpectSignInAndSave();
}

TEST_P(SecurityE2eTest, AHugeAnswerIsRefusedBeforeItIsBuilt) {
    auto client = SignedIn();
    const Variant server = client->AppServer();
    const long before = daemon_->PeakMemoryKb();
    // Three million rows of some forty bytes: refused once what was read outgrows the largest frame
    // (16 MiB here), long before the whole answer is read.
    const std::string refusal = e2e::Raised([&] {
        e2e::SimpleSql(
            server,
            "WITH RECURSIVE C(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM C WHERE N < 3000000) SELECT "
            "N, 'a text of some forty bytes, row after row' AS T FROM C");
    });
    EXPECT_NE(refusal.find("The answer is larger than"), std::string::npos) << refusal;
    EXPECT_LT(daemon_->PeakMemoryKb() - before, 128 * 1024) << "kB";
    // The session goes on.
    EXPECT_EQ(VarToStr(e2e::SimpleSql(server, "SELECT MF001 FROM ADMMF WHERE MF001 = 'CHEN'")[0][0]), "CHEN");
}

TEST_P(SecurityE2eTest, AHugeValueIsRefusedBeforeItReachesTheDaemon) {
    auto client = SignedIn();
    const Variant server = client->AppServer();
    const long before = daemon_->PeakMemoryKb();
    // One value of 200 MB, far past the largest frame (16 MiB here): the database refuses to build or
    // send it, and the daemon never holds it.
    const std::string huge = GetParam() == DbBackend::SQLite ? "SELECT 1 AS N, hex(zeroblob(100000000)) AS T"
                                                             : "SELECT 1 AS N, repeat('ab', 100000000) AS T";
    const std::string refusal = e2e::Raised([&] { e2e::SimpleSql(server, huge); });
    EXPECT_FALSE(refusal.empty());
    EXPECT_LT(daemon_->PeakMemoryKb() - before, 128 * 1024) << "kB";
    // Values within the bound still come, and the session goes on.
    const Variant rows =
        e2e::SimpleSql(server, GetParam() == DbBackend::SQLite ? "SELECT hex(zeroblob(500000)) AS T"
                                                               : "SELECT repeat('ab', 500000) AS T");
    EXPECT_EQ(VarToStr(rows[0][0]).size(), 1000000u);
}

TEST_P(SecurityE2eTest, IdleAndSlowConnectionsDoNotLockOutAGoodClient) {
    std::vector<TWireSocket> idle;
    for (int i = 0; i < 200; ++i)
        idle.push_back(TWireSocket::Connect("127.0.0.1", port_, 5000));
    std::vector<TWireSocket> slow;
    for (int i = 0; i < 64; ++i)
        slow.push_back(TWireSocket::Connect("127.0.0.1", port_, 5000));
    // The slow ones trickle a hello, a byte a second each, while the good client signs in and saves.
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        const std::string hello = HelloFrame("CHEN", "chen-demo");
        for (std::size_t at = 0; at < hello.size() && !done; ++at) {
            for (TWireSocket& s : slow)
                ::send(s.Fd(), hello.data() + at, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            for (int i = 0; i < 10 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    ExpectSignInAndSave();
    ExpectSignInAndSave();
    done = true;
    trickle.join();
}

TEST_P(SecurityE2eTest, ALongQueryEndsByItsTimeLimit) {
    StartDaemonWith({"--statement-timeout", "1"});
    auto client = SignedIn();
    const Variant server = client->AppServer();
    const std::string refusal = e2e::Raised([&] { e2e::SimpleSql(server, kLongQuery); });
    EXPECT_NE(refusal.find("time"), std::string::npos) << refusal;
    // The session goes on.
    EXPECT_EQ(VarToStr(e2e::SimpleSql(server, "SELECT MF001 FROM ADMMF WHERE MF001 = 'CHEN'")[0][0]), "CHEN");
}

TEST_P(SecurityE2eTest, ALongQueryEndsWhenItsClientLeaves) {
    StartDaemonWith({"--statement-timeout", "600"});
    TWireSocket socket = RawSignedIn(port_);
    SendRaw(socket, SimpleSqlCall(kLongQuery));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    socket.Close();
    // The daemon notices, ends the query, and the connection's thread ends (a bound, not a speed).
    const std::string gone = daemon_->WaitForLine("went away during a call");
    ASSERT_NE(gone, "") << daemon_->Output();
    const std::string tag = gone.substr(gone.find('#'), gone.find(' ', gone.find('#') + 1) - gone.find('#'));
    EXPECT_NE(daemon_->WaitForLine(tag + " "), "") << daemon_->Output();
    if (Postgres()) {
        EXPECT_EQ(
            Count("SELECT COUNT(*) FROM pg_stat_activity WHERE usename = 'ztrq_reader' AND state = 'active' "
                  "AND application_name = current_setting('application_name')"),
            0);
    }
    ExpectSignInAndSave();
}

TEST_P(SecurityE2eTest, SigtermDuringALongQueryStopsTheDaemon) {
    StartDaemonWith({"--statement-timeout", "600"});
    TWireSocket socket = RawSignedIn(port_);
    SendRaw(socket, SimpleSqlCall(kLongQuery));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // A generous bound: the daemon ends the query rather than waiting for it.
    EXPECT_EQ(daemon_->Stop(SIGTERM, 60), 0) << daemon_->Output();
}

TEST_P(SecurityE2eTest, AConnectionThePostgresServerEndedIsOpenedAgain) {
    if (!Postgres()) GTEST_SKIP() << "SQLite has no server to end a connection";
    auto client = SignedIn();
    const Variant server = client->AppServer();
    EXPECT_EQ(VarToStr(e2e::SimpleSql(server, "SELECT MF001 FROM ADMMF WHERE MF001 = 'CHEN'")[0][0]), "CHEN");
    const TDataPacket read = e2e::Fetch(server, "1=2");
    // Every connection of the daemon's roles ends: its sessions', its sign-in's (this test's daemon's
    // alone: the others running beside it keep theirs).
    EXPECT_GT(Count("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE usename IN "
                    "('ztrq_app', 'ztrq_reader') AND application_name = current_setting('application_name')"),
              0);
    EXPECT_EQ(VarToStr(e2e::SimpleSql(server, "SELECT MF001 FROM ADMMF WHERE MF001 = 'CHEN'")[0][0]), "CHEN");
    EXPECT_TRUE(e2e::Apply(server, e2e::NewDeclaration(read.fields, "20261200002", 1, 1)).empty());
    ExpectSignInAndSave();
}

TEST_P(SecurityE2eTest, BeyondTheLoopbackTheDaemonSpeaksTls) {
    // Without a certificate the daemon does not listen beyond the loopback.
    std::vector<std::string> args{"--address", "0.0.0.0", "--port", "0"};
    for (const std::string& a : DatabaseArgs())
        args.push_back(a);
    TDaemonProcess open(args);
    EXPECT_EQ(open.Wait(), 1);
    EXPECT_NE(open.WaitForLine("TLS"), "");

    // With one, a client that trusts it signs in over TLS.
    char pattern[] = "/tmp/ztrq-e2e-cert-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    ASSERT_EQ(std::system(("bash " + std::string(MAKE_CERT_SCRIPT) + " " + folder + " >/dev/null").c_str()),
              0);
    StartDaemonWith({"--tls-cert", folder + "/server.crt", "--tls-key", folder + "/server.key"});
    auto client = Connection();
    client->SetTlsMode(TSocketConnection::TTlsMode::Always);
    client->SetTrustedCertificates(folder + "/server.crt");
    EXPECT_EQ(client->AppServer().Exec("WhatIs", {Variant("SQLTYPE")}).AsInteger(), 1);
    EXPECT_TRUE(client->Encrypted());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

INSTANTIATE_E2E_BACKENDS(SecurityE2eTest);

}  // namespace
