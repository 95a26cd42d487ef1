// The client connection's own behaviour: opening, unreachable and silent servers, time-outs, a dropped
// connection, closing.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <thread>

#include "tests/server/wire/WireTestSupport.h"

namespace {

// A port nobody listens on: bound, then released.
int FreePort() {
    TWireSocket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s.Fd(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(s.Fd(), reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "no exception";
}

}  // namespace

TEST(SocketConnection, UnreachableServerGivesAClearError) {
    const int port = FreePort();
    auto c = MakeConnection(port);
    EXPECT_EQ(MessageOf([&] { c->Open(); }),
              "cannot connect to 127.0.0.1:" + std::to_string(port) + ": Connection refused");
    EXPECT_FALSE(c->Connected());
    EXPECT_THROW(c->Open(), ESocketError);

    // An address that does not answer (or a network that is not there): the error names it, whatever the
    // reason; the connect time-out bounds the wait.
    c->SetAddress("1.2.3.4");
    c->SetPort(211);
    c->SetConnectTimeout(200);
    const std::string message = MessageOf([&] { c->Open(); });
    EXPECT_EQ(message.rfind("cannot connect to 1.2.3.4:211: ", 0), 0u) << message;

    c->SetAddress("no-such-host.invalid");
    EXPECT_EQ(MessageOf([&] { c->Open(); }).rfind("cannot connect to no-such-host.invalid:211: ", 0), 0u);
    c->SetAddress("");
    EXPECT_EQ(MessageOf([&] { c->Open(); }), "cannot connect to the application server: no address given");
}

TEST(SocketConnection, RefusedServerNameRaisesTheServersError) {
    TTestWireServer server;
    auto c = MakeConnection(server.Port(), "No.Such");
    EXPECT_EQ(MessageOf([&] { c->Open(); }), "This server does not serve No.Such");
    EXPECT_FALSE(c->Connected());
    c->SetServerName("");
    EXPECT_EQ(MessageOf([&] { c->Open(); }),
              "cannot connect to 127.0.0.1:" + std::to_string(server.Port()) + ": no server name given");
}

// A server that accepts but never answers: the handshake times out, then a call does.
TEST(SocketConnection, SilentServerTimesOut) {
    TWireSocket listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener.Fd(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener.Fd(), 4), 0);
    socklen_t size = sizeof address;
    ::getsockname(listener.Fd(), reinterpret_cast<sockaddr*>(&address), &size);
    const int port = ntohs(address.sin_port);

    auto c = MakeConnection(port);
    c->SetReadTimeout(200);
    try {
        c->Open();
        FAIL() << "opened against a silent server";
    } catch (const EWireTimeout& e) {
        EXPECT_EQ(e.Message(), "cannot connect to 127.0.0.1:" + std::to_string(port) +
                                   ": no answer to the handshake within 200 ms");
    }

    // The timed-out attempt is still queued on the listener: take it out of the way.
    TWireSocket stale(::accept(listener.Fd(), nullptr, nullptr));
    // Answers the handshake, then keeps silent.
    std::thread fake([&] {
        TWireSocket peer(::accept(listener.Fd(), nullptr, nullptr));
        peer.ReadFrame(ClientLimits());
        peer.SendFrame(TWireFrameKind::Hello, EncodeWelcome({kEchoProgId, "silent"}), ClientLimits());
        ReadUntilClosed(peer);
    });
    c->Open();
    Variant app = c->AppServer();
    EXPECT_EQ(MessageOf([&] { app.Exec("Echo", {1}); }),
              "No answer from the application server at 127.0.0.1:" + std::to_string(port) +
                  " to 'Echo' within 200 ms");
    EXPECT_FALSE(c->Connected());
    c->Close();
    fake.join();
}

// A dropped connection raises on the next call, on every later call, and on AppServer, until opened
// again.
TEST(SocketConnection, DroppedConnectionRaisesOnTheNextCall) {
    auto server = std::make_unique<TTestWireServer>();
    const int port = server->Port();
    auto c = MakeConnection(port);
    c->Open();
    Variant app = c->AppServer();
    EXPECT_EQ(app.Exec("Add", {1, 2}).AsInteger(), 3);
    server.reset();  // stops: the connection is closed under the client
    EXPECT_THROW(app.Exec("Add", {1, 2}), ESocketError);
    EXPECT_FALSE(c->Connected());
    const std::string again = MessageOf([&] { app.Exec("Add", {1, 2}); });
    EXPECT_EQ(
        again.rfind("Not connected to the application server at 127.0.0.1:" + std::to_string(port) + ": ", 0),
        0u)
        << again;
    EXPECT_THROW(c->AppServer(), ESocketError);

    TWireServerOptions options = TestServerOptions();
    options.port = port;
    TTestWireServer restarted(options);
    c->Open();
    EXPECT_EQ(c->AppServer().Exec("Add", {2, 2}).AsInteger(), 4);
    // The old variant stays bound to the old connection.
    EXPECT_THROW(app.Exec("Add", {1, 2}), ESocketError);
}

// The server drops an idle client with a reason the client reports on its next call.
TEST(SocketConnection, IdleConnectionIsDroppedByTheServer) {
    TWireServerOptions options = TestServerOptions();
    options.limits.idleTimeoutMs = 100;
    TTestWireServer server(options);
    auto c = MakeConnection(server.Port());
    Variant app = c->AppServer();
    EXPECT_EQ(app.Exec("Add", {1, 2}).AsInteger(), 3);
    for (int i = 0; i < 200 && server.Server().ConnectionCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string message = MessageOf([&] { app.Exec("Add", {1, 2}); });
    EXPECT_NE(message.find("closed the connection: The connection was idle for more than 100 ms"),
              std::string::npos)
        << message;
    EXPECT_FALSE(c->Connected());
    EXPECT_TRUE(server.Logged("closed: The connection was idle for more than 100 ms"));
}

TEST(SocketConnection, CloseAndChangesOfTheEndpoint) {
    TTestWireServer server;
    auto c = MakeConnection(server.Port());
    c->SetConnected(true);
    EXPECT_TRUE(c->Connected());
    Variant app = c->AppServer();
    // Changing where to connect closes the open connection.
    c->SetPort(server.Port());
    EXPECT_TRUE(c->Connected());
    c->SetServerName("wiretest.echo");
    EXPECT_FALSE(c->Connected());
    EXPECT_THROW(app.Exec("Add", {1, 2}), ESocketError);
    // AppServer opens a closed connection; the ProgID is matched case-insensitively.
    EXPECT_EQ(c->AppServer().Exec("Add", {1, 2}).AsInteger(), 3);
    c->SetConnected(false);
    EXPECT_FALSE(c->Connected());
    EXPECT_EQ(c->ServerDescription(), "");
    for (int i = 0; i < 200 && server.Server().ConnectionCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(server.Logged("closed by the client after 1 call(s)"));
    EXPECT_TRUE(server.Logged(
        "hello: program ZTRQ31, user tester, company DEMO, database demo, server wiretest.echo"));
}
