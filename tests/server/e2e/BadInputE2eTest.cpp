// Bad input against the daemon's real server objects: malformed frames, unknown members, arguments of
// the wrong shape and free SQL that tries to write. Each gets an error; the daemon serves on and stops
// cleanly afterwards.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include "platform/data/wire/WireMessages.h"
#include "platform/data/wire/WireSocket.h"
#include "tests/server/e2e/E2eSupport.h"

namespace {

// Adds a liveness probe and a row counter to E2eTest, for use after each bad input.
class BadInputE2eTest : public E2eTest {
  protected:
    // The daemon still signs a new client in and answers it.
    void ExpectServing() {
        auto client = SignedIn();
        // Signs in a brand-new client, so it shows that the daemon still accepts sessions, not
        // only that an old one survives.
        EXPECT_EQ(client->AppServer().Exec("WhatIs", {Variant("SQLTYPE")}).AsInteger(), 1);
    }
    // Counts through the test's direct database connection, not through the daemon.
    Int64 Rows(const char* table) { return Count(std::string("SELECT COUNT(*) FROM ") + table); }
};

using e2e::ReadUntilClosed;

// One byte sequence that breaks the protocol, sent after a valid handshake.
struct TRawCase {
    const char* name;
    std::string bytes;
    bool shutWrite;  // the client stops sending after the bytes (a frame cut short)
};

// Each case uses a fresh socket and completes the hello exchange first, so the bytes under test
// reach a signed-in session. Only then does the daemon see the broken frame.
TEST_P(BadInputE2eTest, MalformedFramesAreAnsweredAndTheDaemonServesOn) {
    const std::string hello =
        RawFrame(1, EncodeHello({"ZTRQ31", "CHEN", "DEMO", "DEMO", "HUVEK44S.Class1", "chen-demo"}));
    const std::string call = EncodeCall(1, "WhatIs", InvokeKind::Method, {Variant("TODAY")});
    // The third and fourth arguments of RawFrame set the version and the declared length.
    // 0x7FFFFFF0 (2147483632) is far above the 16777216 frame limit that StartDaemonWith passes.
    // The "garbled bytes" string gives its length of 11 explicitly, so the embedded zero bytes are
    // kept.
    const std::vector<TRawCase> cases = {
        {"truncated frame", RawFrame(2, call).substr(0, 9), true},
        {"length beyond the payload", RawFrame(2, call, kWireVersion, 4000), true},
        {"oversized frame", RawFrame(2, "", kWireVersion, 0x7FFFFFF0u), false},
        {"garbled bytes", std::string("\x05\x00\x00\x00garbage", 11), false},
        {"unknown version", RawFrame(2, call, 99), false},
        {"unknown frame kind", RawFrame(77, call), false},
        {"garbled call payload", RawFrame(2, "\x01\xFF\xFF\xFF\xFF\xFF garbage"), false},
        {"call with bytes after its end", RawFrame(2, call + "extra"), false},
        {"a second hello",
         RawFrame(1, EncodeHello({"ZTRQ31", "CHEN", "DEMO", "DEMO", "HUVEK44S.Class1", "chen-demo"})), false},
    };
    for (const TRawCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWireSocket socket = TWireSocket::Connect("127.0.0.1", port_, 5000);
        SendRaw(socket, hello);
        // Uses the same frame cap and time bounds as ReadUntilClosed.
        const TWireFrame welcome = socket.ReadFrame({64 * 1024 * 1024, 10000, 10000});
        ASSERT_EQ(welcome.kind, TWireFrameKind::Hello);
        SendRaw(socket, c.bytes);
        // Half-closing the write side makes the daemon read end of stream in the middle of the
        // frame, instead of waiting for the rest.
        if (c.shutWrite) ::shutdown(socket.Fd(), SHUT_WR);
        const std::vector<TWireFrame> frames = ReadUntilClosed(socket);
        // Nothing is run; at most an error answer comes back before the connection is closed.
        ASSERT_LE(frames.size(), 1u);
        if (!frames.empty()) {
            EXPECT_EQ(frames[0].kind, TWireFrameKind::Error);
        }
        ExpectServing();
    }
    // A hello asking for an object the daemon does not serve.
    TWireSocket socket = TWireSocket::Connect("127.0.0.1", port_, 5000);
    // No handshake precedes this hello, so the single Error frame is the whole answer.
    SendRaw(socket,
            RawFrame(1, EncodeHello({"ZTRQ31", "CHEN", "DEMO", "DEMO", "ZTRQ.NoSuchServer", "chen-demo"})));
    const std::vector<TWireFrame> frames = ReadUntilClosed(socket);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].kind, TWireFrameKind::Error);
    ExpectServing();
    // Exit status 0 on SIGTERM shows that the bad input left the daemon able to stop cleanly.
    EXPECT_EQ(daemon_->Kill(SIGTERM), 0) << daemon_->Output();
}

// Each call must throw on the client. The probe right after it on the same connection shows that
// one failed call leaves the session usable.
TEST_P(BadInputE2eTest, UnknownMembersAndWrongArgumentsRaiseOnTheClient) {
    auto client = SignedIn();
    Variant server = client->AppServer();
    struct TCall {
        const char* member;
        std::vector<Variant> args;
    };
    const std::vector<TCall> calls = {
        {"NoSuchMethod", {}},
        {"WhatIs", {}},
        {"WhatIs", {Variant("NOSUCHVALUE")}},
        {"WhatIs", {VarArrayOf({Variant(1), Variant(2)})}},
        {"SetTopRow", {Variant("many")}},
        {"SetIsSeq", {Variant("maybe")}},
        {"AS_GetRecords", {Variant(1)}},
        {"AS_GetRecords",
         {Variant("pvdNoSuch"), Variant(20), Variant(0), Variant(0), Variant(""), Variant(), Variant()}},
        {"AS_ApplyUpdates", {Variant("pvdMain"), Variant("not a packet"), Variant(0), Variant(0), Variant()}},
        {"AS_ApplyUpdates",
         {Variant("pvdMain"), VarArrayOf({Variant(1), Variant("x")}), Variant(0), Variant(0), Variant()}},
        {"GETCOUNTER", {Variant("SimpleSql"), Variant(5)}},
        {"GETCOUNTER", {Variant("NoSuchFunction"), VarArrayOf({Variant(1)})}},
        {"GetMessage", {VarArrayOf({Variant("E")}), Variant(1)}},
    };
    for (const TCall& c : calls) {
        SCOPED_TRACE(c.member);
        EXPECT_THROW(server.Exec(c.member, c.args), Exception);
        // The same connection answers the next call.
        EXPECT_EQ(server.Exec("WhatIs", {Variant("SQLTYPE")}).AsInteger(), 1);
    }
    // A sign-in of the wrong shape refuses that session only.
    for (const Variant& request : {Variant("ZTRQ31"), VarArrayOf({Variant(1), Variant(2)}), Variant()}) {
        // The sign-in request here is not shaped like SignedIn's six-element array. After it, even
        // the probe on that connection must throw, while ExpectServing then signs in elsewhere.
        auto refused = Connection();
        EXPECT_THROW(refused->AppServer().Exec("Connect", {request}), Exception);
        EXPECT_THROW(refused->AppServer().Exec("WhatIs", {Variant("SQLTYPE")}), Exception);
    }
    ExpectServing();
}

// Free SQL through GETCOUNTER "SimpleSql" must be read-only. This covers writes hidden after a
// semicolon, inside a WITH, or as SELECT INTO. The row counts and the TG038 check afterwards show
// that none of them changed data.
TEST_P(BadInputE2eTest, SimpleSqlThatTriesToWriteIsRefused) {
    auto client = SignedIn();
    Variant server = client->AppServer();
    const Int64 fees = Rows("IPSTH"), heads = Rows("IPSTG");
    for (const char* sql :
         {"DELETE FROM IPSTH", "SELECT TG001 FROM IPSTG; DELETE FROM IPSTH", "UPDATE IPSTG SET TG038 = 'x'",
          "WITH D AS (DELETE FROM IPSTH RETURNING *) SELECT * FROM D", "SELECT * INTO IPSTH_COPY FROM IPSTH",
          "DROP TABLE IPSTH", "INSERT INTO IPSTG (TG001, TG002) VALUES ('3301', 'X')"}) {
        SCOPED_TRACE(sql);
        const Variant params = VarArrayOf({Variant(sql), Variant(""), Variant("DEMO"), Variant("N")});
        EXPECT_THROW(server.Exec("GETCOUNTER", {Variant("SimpleSql"), params,
                                                VarArrayOf({Variant("DEMO"), Variant("DEMO")})}),
                     Exception);
    }
    // Counts were taken before the calls, so any partial write would show here.
    EXPECT_EQ(Rows("IPSTH"), fees);
    EXPECT_EQ(Rows("IPSTG"), heads);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTG WHERE TG038 = 'x'"), 0);
    ExpectServing();
}

INSTANTIATE_E2E_BACKENDS(BadInputE2eTest);

}  // namespace
