// The server's side of one connection.
#include "server/wire/WireSession.h"

#include <algorithm>

#include "platform/base/OleAuto.h"
#include "platform/base/SysUtils.h"
#include "platform/data/wire/WireMessages.h"
#include "server/wire/WireDispatcher.h"

namespace {

constexpr std::size_t kMaxHelloFrame = 64 * 1024;

bool Serves(const TWireServerOptions& options, const AnsiString& progId) {
    for (const AnsiString& served : options.progIds)
        if (SameText(served, progId)) return true;
    return false;
}

class TSession {
  public:
    TSession(TWireSocket& socket, const TWireServerOptions& options,
             const std::function<void(const std::string&)>& log, const std::atomic<bool>& stopping)
        : socket_(socket), options_(options), log_(log), stopping_(stopping) {}

    void Run() noexcept {
        try {
            Serve();
        } catch (const EWireClosed&) {
            Log(stopping_ ? "closed: the server is stopping" : "disconnected by the client");
        } catch (const EWireTimeout& e) {
            Answer(e);
            Log("closed: " + e.Message());
        } catch (const EWireProtocolError& e) {
            Answer(e);
            Log("closed on a protocol error: " + e.Message());
        } catch (const std::exception& e) {
            Log(std::string(stopping_ ? "closed: the server is stopping (" : "closed on an error (") +
                e.what() + ")");
        }
        socket_.Drain(options_.lingerMs);
    }

  private:
    void Serve() {
        // The hello is due at once, within the read time-out, not the idle one; it is small, and a
        // client that has not said who it is gets no large buffer.
        TWireLimits helloLimits = options_.limits;
        helloLimits.idleTimeoutMs = options_.limits.readTimeoutMs;
        helloLimits.maxFrameSize = std::min<std::size_t>(options_.limits.maxFrameSize, kMaxHelloFrame);
        TWireFrame frame = socket_.ReadFrame(helloLimits);
        if (frame.kind != TWireFrameKind::Hello) {
            throw EWireProtocolError(std::string("Expected a hello frame, got a ") +
                                     WireFrameKindName(frame.kind) + " frame");
        }
        const TWireHello hello = DecodeHello(frame.payload);
        Log("hello: program " + WireLogText(hello.program) + ", user " + WireLogText(hello.user) +
            ", company " + WireLogText(hello.company) + ", database " + WireLogText(hello.database) +
            ", server " + WireLogText(hello.serverName));
        Variant object;
        try {
            if (!Serves(options_, hello.serverName))
                throw EOleError("This server does not serve " + hello.serverName);
            object = CreateOleObject(hello.serverName);
        } catch (const std::exception& e) {
            Answer(e);
            Log(std::string("refused: ") + e.what());
            return;
        }
        socket_.SendFrame(TWireFrameKind::Hello, EncodeWelcome({hello.serverName, options_.description}),
                          options_.limits);
        for (;;) {
            frame = socket_.ReadFrame(options_.limits);
            if (frame.kind == TWireFrameKind::Bye) {
                Log("closed by the client after " + std::to_string(calls_) + " call(s)");
                return;
            }
            if (frame.kind != TWireFrameKind::Call) {
                throw EWireProtocolError(std::string("Expected a call frame, got a ") +
                                         WireFrameKindName(frame.kind) + " frame");
            }
            const TWireReply reply =
                DispatchWireCall(*object.AsDispatch(), frame.payload, options_.limits.maxFrameSize);
            ++calls_;
            socket_.SendFrame(reply.kind, reply.payload, options_.limits);
        }
    }

    // Tells the client why its connection ends (call id 0). Best effort: the client may be gone or not
    // reading, and the connection is closed either way.
    void Answer(const std::exception& e) noexcept {
        // A client that does not take a small frame within a second will not read it at all.
        TWireLimits quick = options_.limits;
        quick.readTimeoutMs = std::min(quick.readTimeoutMs > 0 ? quick.readTimeoutMs : 1000, 1000);
        try {
            socket_.SendFrame(TWireFrameKind::Error, EncodeError(WireErrorFrom(0, e)), quick);
        } catch (const std::exception&) {
        }
    }

    void Log(const std::string& event) const noexcept {
        try {
            // Events quote what clients sent (a ProgID in an error): one line each, whatever it held.
            log_(WireLogText(event, 1000));
        } catch (const std::exception&) {
            // A log sink that fails must not take the connection's clean-up with it.
        }
    }

    TWireSocket& socket_;
    const TWireServerOptions& options_;
    const std::function<void(const std::string&)>& log_;
    const std::atomic<bool>& stopping_;
    int calls_ = 0;
};

}  // namespace

void RunWireSession(TWireSocket& socket, const TWireServerOptions& options,
                    const std::function<void(const std::string&)>& log, const std::atomic<bool>& stopping) {
    TSession(socket, options, log, stopping).Run();
}

std::string WireLogText(const std::string& text, std::size_t maxBytes) {
    std::string safe = text.substr(0, maxBytes);
    for (char& c : safe) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    if (text.size() > maxBytes) safe += "...";
    return safe.empty() ? "-" : safe;
}
