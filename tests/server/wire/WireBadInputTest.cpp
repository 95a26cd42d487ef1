// Bad input on the server: each faulty client gets an error answer where it can still read one and is
// disconnected, and the server goes on serving the next client.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <thread>

#include "tests/server/wire/WireTestSupport.h"

namespace {

class WireBadInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TWireServerOptions options = TestServerOptions();
        options.limits.readTimeoutMs = 300;
        options.lingerMs = 100;
        server_ = std::make_unique<TTestWireServer>(options);
    }
    std::unique_ptr<TTestWireServer> server_;
};

std::string LengthField(std::uint32_t length) {
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    return bytes;
}

std::string GarbledBytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

struct BadInput {
    const char* name;
    // Bytes sent after connecting (after the handshake when handshake is set).
    std::string bytes;
    bool handshake;
    // Stop writing after the bytes (a client that sends a partial frame and waits).
    bool shutdownWrite;
    // The error answer the client reads before the server closes ("" for none expected).
    const char* answer;
};

}  // namespace

TEST_F(WireBadInputTest, FaultyClientsAreAnsweredAndDisconnected) {
    const std::string call = EncodeCall(1, "Echo", InvokeKind::Method, {Variant("abc")});
    const std::vector<BadInput> cases{
        {"oversized frame", LengthField(512u * 1024 * 1024), true, false, "exceeds the maximum frame size"},
        {"oversized hello", LengthField(0xFFFFFFFFu), false, false, "exceeds the maximum frame size"},
        {"hello over its own limit", LengthField(100'000), false, false, "A frame of 100000 bytes exceeds"},
        {"truncated frame, writer closed", RawFrame(2, call).substr(0, 9), true, true, "Truncated frame"},
        {"truncated frame, writer stalls", RawFrame(2, call).substr(0, 9), true, false,
         "Timed out reading a frame"},
        {"truncated length", std::string("\x20\x00", 2), true, true, "Truncated frame"},
        {"frame too short", LengthField(1) + "\x01", true, false, "too short"},
        {"garbled frame", GarbledBytes(300), true, false, ""},
        {"garbled call payload", RawFrame(2, GarbledBytes(64)), true, false, "Malformed call frame"},
        {"wrong version", RawFrame(2, call, 7), true, false, "Unsupported wire protocol version 7"},
        {"unknown frame kind", RawFrame(9, call), true, false, "Unknown frame kind 9"},
        {"call before hello", RawFrame(2, call), false, false, "Expected a hello frame, got a call frame"},
        {"hello twice", RawFrame(1, HelloPayload()), true, false, "Expected a call frame, got a hello frame"},
        {"result from a client", RawFrame(3, call), true, false, "Expected a call frame, got a result frame"},
        {"garbled hello", RawFrame(1, GarbledBytes(40)), false, false, "Malformed hello frame"},
        {"unknown ProgID", RawFrame(1, HelloPayload("No.Such")), false, false,
         "This server does not serve No.Such"},
        {"ProgID with a line break", RawFrame(1, HelloPayload("Bad\nName")), false, false,
         "does not serve Bad\nName"},
        {"failing factory", RawFrame(1, HelloPayload("WireTest.Failing")), false, false,
         "The test server cannot start"},
        {"silent client", "", false, false, "The connection was idle for more than 300 ms"},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        TWireSocket socket = c.handshake ? RawSession(server_->Port())
                                         : TWireSocket::Connect("127.0.0.1", server_->Port(), 2000);
        SendRaw(socket, c.bytes);
        if (c.shutdownWrite) ::shutdown(socket.Fd(), SHUT_WR);
        const std::vector<TWireFrame> frames = ReadUntilClosed(socket);
        ASSERT_EQ(frames.size(), 1u) << "expected one error answer, then the close";
        ASSERT_EQ(frames[0].kind, TWireFrameKind::Error);
        const TWireError error = DecodeError(frames[0].payload);
        EXPECT_EQ(error.id, 0u);
        EXPECT_NE(std::string(error.message).find(c.answer), std::string::npos) << error.message;
        ExpectServing(server_->Port());
    }
    EXPECT_TRUE(server_->Logged("closed on a protocol error: A frame of 536870912 bytes exceeds"));
    EXPECT_TRUE(server_->Logged("refused: This server does not serve No.Such"));
    // What a client sent never breaks a log line.
    EXPECT_TRUE(server_->Logged("server Bad?Name"));
    EXPECT_TRUE(server_->Logged("refused: This server does not serve Bad?Name"));
}

// A client that vanishes in the middle of a frame or of the handshake costs the server nothing.
TEST_F(WireBadInputTest, VanishingClients) {
    for (const std::string& bytes :
         {std::string(), RawFrame(1, HelloPayload()).substr(0, 7), LengthField(100)}) {
        TWireSocket socket = TWireSocket::Connect("127.0.0.1", server_->Port(), 2000);
        SendRaw(socket, bytes);
        socket.Close();
    }
    ExpectServing(server_->Port());
}

// The client connection refuses faulty answers: a server speaking garbage drops the connection with a
// protocol error.
TEST_F(WireBadInputTest, ClientRefusesAFaultyServer) {
    TWireSocket listener;
    // A one-shot fake server on a free port: answers the hello, then garbles its answer to the call.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    listener = TWireSocket(fd);
    std::thread fake([&] {
        TWireSocket peer(::accept(listener.Fd(), nullptr, nullptr));
        peer.ReadFrame(ClientLimits());
        peer.SendFrame(TWireFrameKind::Hello, EncodeWelcome({kEchoProgId, "fake"}), ClientLimits());
        peer.ReadFrame(ClientLimits());
        SendRaw(peer, RawFrame(3, GarbledBytes(20)));
        ReadUntilClosed(peer);
    });
    auto c = MakeConnection(ntohs(address.sin_port));
    c->Open();
    Variant app = c->AppServer();
    EXPECT_THROW(app.Exec("Echo", {1}), EWireProtocolError);
    EXPECT_FALSE(c->Connected());
    c->Close();
    fake.join();
}

// Over the cap, a client is told the server is busy; once a slot frees, clients are served again.
TEST(WireConnectionCap, BusyServerRefusesExtraClients) {
    TWireServerOptions options = TestServerOptions();
    options.maxConnections = 2;
    TTestWireServer server(options);
    auto first = MakeConnection(server.Port());
    auto second = MakeConnection(server.Port());
    first->Open();
    second->Open();
    auto third = MakeConnection(server.Port());
    try {
        third->Open();
        FAIL() << "a third client was served";
    } catch (const ESocketError& e) {
        EXPECT_NE(std::string(e.Message()).find("The server is busy"), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(third->Connected());
    first->Close();
    for (int i = 0; i < 100 && server.Server().ConnectionCount() > 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    third->Open();
    EXPECT_EQ(third->AppServer().Exec("Add", {1, 1}).AsInteger(), 2);
    EXPECT_EQ(second->AppServer().Exec("Add", {2, 2}).AsInteger(), 4);
}
