// Shared pieces of the wire tests: a server on a free port serving the test server library, clients,
// and raw frames for the bad-input cases.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/OleAuto.h"
#include "platform/data/SocketConnection.h"
#include "platform/data/wire/WireMessages.h"
#include "platform/data/wire/WireSocket.h"
#include "server/wire/WireServer.h"
#include "tests/server/RawFrames.h"

inline constexpr const char* kEchoProgId = "WireTest.Echo";

// Maps the test ProgIDs to the test server library (loaded on first use, as the daemon does).
inline void RegisterWireTestServers() {
    RegisterOleServerLibrary(kEchoProgId, TEST_WIRE_SERVER_PATH);
    RegisterOleServerLibrary("WireTest.Failing", TEST_WIRE_SERVER_PATH);
}

// The test limits: small, so time-outs and the size limit are reached quickly.
inline TWireServerOptions TestServerOptions() {
    TWireServerOptions options;
    options.port = 0;
    options.limits = {1024 * 1024, 2000, 0};
    options.progIds = {kEchoProgId, "WireTest.Failing"};
    options.lingerMs = 500;
    return options;
}

// A server started on a free port, keeping its log lines.
class TTestWireServer {
  public:
    explicit TTestWireServer(TWireServerOptions options = TestServerOptions()) {
        RegisterWireTestServers();
        options.log = [this](const std::string& line) {
            std::lock_guard guard(lock_);
            lines_.push_back(line);
        };
        server_ = std::make_unique<TWireServer>(std::move(options));
        server_->Start();
    }
    TWireServer& Server() { return *server_; }
    int Port() const { return server_->Port(); }
    std::vector<std::string> Lines() const {
        std::lock_guard guard(lock_);
        return lines_;
    }
    bool Logged(const std::string& text) const {
        const auto lines = Lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

  private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
    std::unique_ptr<TWireServer> server_;
};

inline std::unique_ptr<TSocketConnection> MakeConnection(int port, const AnsiString& progId = kEchoProgId) {
    auto c = std::make_unique<TSocketConnection>();
    c->SetAddress("127.0.0.1");
    c->SetPort(port);
    c->SetServerName(progId);
    c->SetProgramCode("ZTRQ31");
    c->SetUserName("tester");
    c->SetCompany("DEMO");
    c->SetDatabaseName("demo");
    c->SetConnectTimeout(2000);
    c->SetReadTimeout(5000);
    return c;
}

inline std::string HelloPayload(const AnsiString& progId = kEchoProgId) {
    return EncodeHello({"ZTRQ31", "tester", "DEMO", "demo", progId});
}

inline TWireLimits ClientLimits() {
    return {64 * 1024 * 1024, 5000, 5000};
}

// A raw connection that has completed the handshake.
inline TWireSocket RawSession(int port) {
    TWireSocket socket = TWireSocket::Connect("127.0.0.1", port, 2000);
    SendRaw(socket, RawFrame(1, HelloPayload()));
    const TWireFrame welcome = socket.ReadFrame(ClientLimits());
    EXPECT_EQ(welcome.kind, TWireFrameKind::Hello);
    return socket;
}

// Reads frames until the server closes the connection; returns them.
inline std::vector<TWireFrame> ReadUntilClosed(TWireSocket& socket) {
    std::vector<TWireFrame> frames;
    for (;;) {
        try {
            frames.push_back(socket.ReadFrame(ClientLimits()));
        } catch (const EWireClosed&) {
            return frames;
        } catch (const ESocketError&) {
            return frames;
        }
    }
}

// The server still serves a new client.
inline void ExpectServing(int port) {
    auto c = MakeConnection(port);
    c->Open();
    EXPECT_EQ(c->AppServer().Exec("Add", {20, 22}).AsInteger(), 42);
}
