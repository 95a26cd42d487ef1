// The wire server under clients that want in without signing in: a hello must arrive whole within its
// time however it is trickled, connections still signing in are capped per address (the oldest go), one
// user's signed-in connections are capped, a call's arguments may not take far more memory than their bytes,
// and beyond the loopback the server speaks TLS with a certificate the client verifies.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/server/wire/WireTestSupport.h"

namespace {

// A self-signed certificate for 127.0.0.1 and localhost, made by the install script.
class TTestCertificate {
  public:
    TTestCertificate() {
        char pattern[] = "/tmp/ztrq-cert-XXXXXX";
        if (::mkdtemp(pattern)) folder_ = pattern;
        const std::string command =
            std::string("bash ") + MAKE_CERT_SCRIPT + " " + folder_ + " 127.0.0.1 localhost >/dev/null";
        made_ = !folder_.empty() && std::system(command.c_str()) == 0;
    }
    ~TTestCertificate() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    bool Made() const { return made_; }
    std::string Certificate() const { return folder_ + "/server.crt"; }
    std::string Key() const { return folder_ + "/server.key"; }

  private:
    std::string folder_;
    bool made_ = false;
};

bool ClosedByServer(TWireSocket& socket) {
    // The server closed it: the end of input, or a reset, comes at once.
    pollfd p{socket.Fd(), POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return false;
    char byte = 0;
    return ::recv(socket.Fd(), &byte, 1, MSG_DONTWAIT) <= 0;
}

}  // namespace

TEST(WireSecurityTest, AHelloTrickledPastItsTimeIsRefused) {
    TWireServerOptions options = TestServerOptions();
    options.helloTimeoutMs = 600;
    options.limits.readTimeoutMs = 5000;
    TTestWireServer server(options);
    TWireSocket socket = TWireSocket::Connect("127.0.0.1", server.Port(), 2000);
    // Each byte comes well within the read time-out, the whole hello never within its time.
    const std::string hello = RawFrame(1, HelloPayload());
    std::vector<TWireFrame> frames;
    for (char byte : hello) {
        if (::send(socket.Fd(), &byte, 1, MSG_NOSIGNAL) != 1) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (socket.HasInput()) break;
    }
    frames = ReadUntilClosed(socket);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].kind, TWireFrameKind::Error);
    EXPECT_NE(std::string(DecodeError(frames[0].payload).message).find("its time is up"), std::string::npos);
    ExpectServing(server.Port());
}

TEST(WireSecurityTest, ConnectionsStillSigningInAreCappedAndTheOldestGo) {
    TWireServerOptions options = TestServerOptions();
    options.maxPendingPerPeer = 4;
    options.maxPending = 8;
    options.helloTimeoutMs = 60'000;
    options.limits.readTimeoutMs = 60'000;
    options.maxConnections = 2;
    TTestWireServer server(options);
    std::vector<TWireSocket> idle;
    for (int i = 0; i < 12; ++i)
        idle.push_back(TWireSocket::Connect("127.0.0.1", server.Port(), 2000));
    // The first eight made room for the last four; a good client still gets in (and evicts one more).
    ExpectServing(server.Port());
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(ClosedByServer(idle[static_cast<std::size_t>(i)])) << i;
    // Signed-in connections count against the cap of connections served; those signing in do not. The
    // good client's place is free once the server has seen it go.
    for (int i = 0; i < 1000 && server.Server().SignedInCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.Server().SignedInCount(), 0);
    TWireSocket first = RawSession(server.Port());
    TWireSocket second = RawSession(server.Port());
    TWireSocket third = TWireSocket::Connect("127.0.0.1", server.Port(), 2000);
    SendRaw(third, RawFrame(1, HelloPayload()));
    const std::vector<TWireFrame> frames = ReadUntilClosed(third);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NE(std::string(DecodeError(frames[0].payload).message).find("busy"), std::string::npos);
    EXPECT_EQ(server.Server().SignedInCount(), 2);
}

TEST(WireSecurityTest, AHelloWaitingForItsCheckIsNotCheckedOnceItsConnectionIsClosedToMakeRoom) {
    // The check of a hello waits for its turn until its connection is gone; past the cap of all
    // connections signing in, the address holding the most gives up its oldest.
    std::atomic<int> asked{0}, givenUp{0};
    TWireServerOptions options = TestServerOptions();
    options.maxPendingPerPeer = 2;
    options.maxPending = 3;
    options.signIn = [&](const TWireHello&, const TWireHelloContext& context) {
        ++asked;
        while (!context.abandoned() && std::chrono::steady_clock::now() < context.deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (context.abandoned()) ++givenUp;
        return TWireSignInAnswer{false, "not checked in time"};
    };
    TTestWireServer server(options);
    std::vector<TWireSocket> waiting;
    for (const char* from : {"127.0.0.2", "127.0.0.2", "127.0.0.3"}) {
        waiting.push_back(ConnectFrom(from, server.Port()));
        SendRaw(waiting.back(), RawFrame(1, HelloPayload()));
    }
    for (int i = 0; i < 500 && asked < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(asked, 3);
    // A fourth from another address: the first of 127.0.0.2, which holds the most, goes, its hello never
    // answered.
    TWireSocket fourth = ConnectFrom("127.0.0.4", server.Port());
    EXPECT_TRUE(ClosedByServer(waiting[0]));
    for (int i = 0; i < 500 && !server.Logged("closed before its hello was checked"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(givenUp, 1);
    EXPECT_TRUE(server.Logged("closed before its hello was checked"));
    // Of addresses that hold as many, what is idle goes first (the fourth); a full address loses only what
    // it holds idle: a third hello of 127.0.0.3 is told the server is busy.
    waiting.push_back(ConnectFrom("127.0.0.3", server.Port()));
    SendRaw(waiting.back(), RawFrame(1, HelloPayload()));
    for (int i = 0; i < 500 && asked < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    TWireSocket refused = ConnectFrom("127.0.0.3", server.Port());
    const std::vector<TWireFrame> frames = ReadUntilClosed(refused);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NE(std::string(DecodeError(frames[0].payload).message).find("busy"), std::string::npos);
    EXPECT_EQ(givenUp, 1);
}

TEST(WireSecurityTest, OneUserCannotTakeEveryPlaceOfTheServer) {
    TWireServerOptions options = TestServerOptions();
    options.signIn = [](const TWireHello&, const TWireHelloContext&) { return TWireSignInAnswer{true, ""}; };
    options.maxConnections = 4;
    options.maxConnectionsPerUser = 2;
    TTestWireServer server(options);
    auto hello = [](const AnsiString& user) {
        return RawFrame(1, EncodeHello({"ZTRQ31", user, "DEMO", "demo", kEchoProgId}));
    };
    auto signIn = [&](const AnsiString& user) {
        TWireSocket socket = TWireSocket::Connect("127.0.0.1", server.Port(), 2000);
        SendRaw(socket, hello(user));
        return socket;
    };
    TWireSocket first = signIn("tester");
    TWireSocket second = signIn(" TESTER ");
    ASSERT_EQ(first.ReadFrame(ClientLimits()).kind, TWireFrameKind::Hello);
    ASSERT_EQ(second.ReadFrame(ClientLimits()).kind, TWireFrameKind::Hello);
    // The user's third connection is refused, however the name is written; another user still gets in.
    TWireSocket third = signIn("Tester");
    const std::vector<TWireFrame> frames = ReadUntilClosed(third);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].kind, TWireFrameKind::Error);
    EXPECT_NE(std::string(DecodeError(frames[0].payload).message).find("the most the server allows one user"),
              std::string::npos);
    TWireSocket other = signIn("other");
    EXPECT_EQ(other.ReadFrame(ClientLimits()).kind, TWireFrameKind::Hello);
    EXPECT_EQ(server.Server().SignedInCount(), 3);
    // Once one of his connections ends, the user gets in again.
    SendRaw(first, RawFrame(static_cast<std::uint8_t>(TWireFrameKind::Bye), ""));
    first.Close();
    bool admitted = false;
    for (int i = 0; i < 100 && !admitted; ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        TWireSocket again = signIn("tester");
        admitted = again.ReadFrame(ClientLimits()).kind == TWireFrameKind::Hello;
    }
    EXPECT_TRUE(admitted);
}

TEST(WireSecurityTest, ArgumentsMayNotTakeFarMoreMemoryThanTheirBytes) {
    // An array of a million Empty elements: a byte each on the wire, a whole Variant each in memory.
    TByteWriter w;
    w.WriteVarUInt(1);
    w.WriteBytes("Echo");
    w.WriteByte(static_cast<std::uint8_t>(InvokeKind::Method));
    w.WriteVarUInt(1);
    w.WriteByte(0x80 | varVariant);
    w.WriteVarUInt(1);
    w.WriteInt32(0);
    w.WriteVarUInt(1'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        w.WriteByte(varEmpty);
    try {
        DecodeCall(w.Bytes());
        FAIL() << "decoded";
    } catch (const EWireProtocolError& e) {
        EXPECT_NE(e.Message().find("bytes of memory"), std::string::npos) << e.Message();
    }
    // So are a million arguments; a call of ordinary size decodes.
    TByteWriter many;
    many.WriteVarUInt(1);
    many.WriteBytes("Echo");
    many.WriteByte(static_cast<std::uint8_t>(InvokeKind::Method));
    many.WriteVarUInt(1'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        many.WriteByte(varEmpty);
    EXPECT_THROW(DecodeCall(many.Bytes()), EWireProtocolError);
    const std::vector<Variant> fine{VarArrayOf(std::vector<Variant>(1000, Variant(7))), Variant("text")};
    EXPECT_EQ(DecodeCall(EncodeCall(1, "Echo", InvokeKind::Method, fine)).args.size(), 2u);
}

TEST(WireSecurityTest, BeyondTheLoopbackTheServerNeedsACertificate) {
    TWireServerOptions options = TestServerOptions();
    options.address = "0.0.0.0";
    TWireServer server(options);
    try {
        server.Start();
        FAIL() << "listening beyond the loopback without TLS";
    } catch (const ESocketError& e) {
        EXPECT_NE(e.Message().find("TLS"), std::string::npos) << e.Message();
    }
    TTestCertificate certificate;
    ASSERT_TRUE(certificate.Made());
    options.tlsCertificateFile = certificate.Certificate();
    options.tlsKeyFile = "/nonexistent/server.key";
    EXPECT_THROW(TWireServer(options).Start(), ESocketError);
}

TEST(WireSecurityTest, TheClientSpeaksTlsAndVerifiesTheServer) {
    TTestCertificate certificate;
    ASSERT_TRUE(certificate.Made());
    TWireServerOptions options = TestServerOptions();
    options.tlsCertificateFile = certificate.Certificate();
    options.tlsKeyFile = certificate.Key();
    TTestWireServer server(options);

    // TLS, the server's certificate trusted: calls go through encrypted.
    auto secure = MakeConnection(server.Port());
    secure->SetTlsMode(TSocketConnection::TTlsMode::Always);
    secure->SetTrustedCertificates(certificate.Certificate());
    EXPECT_EQ(secure->AppServer().Exec("Echo", {Variant("over TLS")}).AsString(), "over TLS");
    EXPECT_TRUE(secure->Encrypted());
    EXPECT_TRUE(server.Logged(", TLS"));
    // A certificate the client does not trust, or one for another name: no connection.
    auto untrusting = MakeConnection(server.Port());
    untrusting->SetTlsMode(TSocketConnection::TTlsMode::Always);
    untrusting->SetTrustedCertificates("/dev/null");
    EXPECT_THROW(untrusting->Open(), ESocketError);
    TTestCertificate other;
    ASSERT_TRUE(other.Made());
    auto wrongName = MakeConnection(server.Port());
    wrongName->SetAddress("127.0.0.1");
    wrongName->SetTlsMode(TSocketConnection::TTlsMode::Always);
    wrongName->SetTrustedCertificates(other.Certificate());
    EXPECT_THROW(wrongName->Open(), ESocketError);
    // A client on this machine may still speak plain.
    auto plain = MakeConnection(server.Port());
    EXPECT_EQ(plain->AppServer().Exec("Echo", {Variant("plain")}).AsString(), "plain");
    EXPECT_FALSE(plain->Encrypted());
}
