// The server's side of one connection.
#include "server/wire/WireSession.h"

#include <malloc.h>

#include <algorithm>

#include "platform/base/AnswerRelease.h"
#include "platform/base/MemoryBudget.h"
#include "platform/base/OleAuto.h"
#include "platform/base/SysUtils.h"
#include "platform/data/wire/WireMessages.h"
#include "server/wire/WireDispatcher.h"
#include "server/wire/WireFrameReader.h"
#include "server/wire/WireServerObject.h"

namespace {

constexpr std::size_t kMaxHelloFrame = 64 * 1024;

// A refusal of the hello, answered to the client (as the class named) before the connection closes.
using EWireRefused = ERemoteError;

// A call that held much gives the memory it freed back to the system as it ends, so that what the calls
// of many threads freed does not stay with the process.
class TReleaseFreedMemory {
  public:
    explicit TReleaseFreedMemory(const TMemoryCharge& charge) noexcept : charge_(charge) {}
    ~TReleaseFreedMemory() {
        if (charge_.Charged() >= kLargeCall) ::malloc_trim(0);
    }
    TReleaseFreedMemory(const TReleaseFreedMemory&) = delete;
    TReleaseFreedMemory& operator=(const TReleaseFreedMemory&) = delete;

  private:
    static constexpr std::size_t kLargeCall = 16u << 20;
    const TMemoryCharge& charge_;
};

bool Serves(const TWireServerOptions& options, const AnsiString& progId) {
    for (const AnsiString& served : options.progIds)
        if (SameText(served, progId)) return true;
    return false;
}

class TSession {
  public:
    TSession(TWireSocket& socket, const TWireServerOptions& options,
             const std::function<void(const std::string&)>& log, const std::atomic<bool>& stopping,
             const TWireSessionHooks& hooks, SSL_CTX* tls, const std::string& peerHost)
        : socket_(socket),
          options_(options),
          log_(log),
          stopping_(stopping),
          hooks_(hooks),
          tls_(tls),
          peerHost_(peerHost) {}

    void Run() noexcept {
        try {
            Serve();
        } catch (const EWireRefused& e) {
            Answer(e);
            Log("refused: " + e.Message());
        } catch (const EWireClosed&) {
            Log(stopping_    ? "closed: the server is stopping"
                : unchecked_ ? "closed before its hello was checked"
                             : "disconnected by the client");
        } catch (const EWireTimeout& e) {
            Answer(e);
            Log("closed: " + e.Message());
        } catch (const EWireProtocolError& e) {
            Answer(e);
            Log("closed on a protocol error: " + e.Message());
        } catch (const EMemoryBudget& e) {
            // A frame that did not fit the budget was not read to its end: the connection cannot go on.
            Answer(e);
            Log("closed: " + e.Message());
        } catch (const std::exception& e) {
            Log(std::string(stopping_ ? "closed: the server is stopping (" : "closed on an error (") +
                e.what() + ")");
        }
        if (hooks_.ending) hooks_.ending();
        socket_.Drain(options_.lingerMs);
    }

  private:
    // Until the hello is in: TLS when the server has a certificate (a client on this machine may come
    // without), then the hello itself, all within the hello's time.
    TWireHello ReadHello() {
        helloDeadline_ = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(std::max(1, options_.helloTimeoutMs));
        const TWireDeadline deadline = helloDeadline_;
        if (tls_) {
            const bool local = socket_.PeerIsLoopback();
            if (socket_.PeekTlsHello(options_.limits.readTimeoutMs, deadline)) {
                socket_.StartTls(tls_, true, "", options_.limits.readTimeoutMs, deadline);
            } else if (!local) {
                throw EWireRefused("This server speaks TLS only: connect with TLS", "ESocketError");
            }
        }
        // The hello is small, and a client that has not said who it is gets no large buffer.
        TWireLimits helloLimits = options_.limits;
        helloLimits.idleTimeoutMs = options_.limits.readTimeoutMs;
        helloLimits.maxFrameSize = std::min<std::size_t>(options_.limits.maxFrameSize, kMaxHelloFrame);
        TWireFrame frame = socket_.ReadFrame(helloLimits, deadline);
        if (frame.kind != TWireFrameKind::Hello) {
            throw EWireProtocolError(std::string("Expected a hello frame, got a ") +
                                     WireFrameKindName(frame.kind) + " frame");
        }
        TWireHello hello = DecodeHello(frame.payload);
        if (hooks_.helloRead) hooks_.helloRead();
        return hello;
    }

    bool Abandoned() const { return stopping_ || (hooks_.abandoned && hooks_.abandoned()); }

    void SignIn(const TWireHello& hello) {
        if (!options_.signIn) return;
        // A connection closed to make room while its hello came is gone: its hello is not checked.
        unchecked_ = true;
        if (Abandoned()) throw EWireClosed("the connection was closed before its hello was checked");
        TWireHelloContext context;
        context.peer = peerHost_;
        context.deadline = helloDeadline_;
        context.abandoned = [this] { return Abandoned(); };
        const TWireSignInAnswer answer = options_.signIn(hello, context);
        if (answer.accepted) {
            unchecked_ = false;
            return;
        }
        if (Abandoned()) throw EWireClosed("the connection was closed before its hello was checked");
        throw EWireRefused(answer.refusal, "ESessionRefused");
    }

    void Serve() {
        const TWireHello hello = ReadHello();
        Log("hello: program " + WireLogText(hello.program) + ", user " + WireLogText(hello.user) +
            ", company " + WireLogText(hello.company) + ", database " + WireLogText(hello.database) +
            ", server " + WireLogText(hello.serverName) + (socket_.IsTls() ? ", TLS" : ""));
        if (!Serves(options_, hello.serverName))
            throw EWireRefused("This server does not serve " + hello.serverName, "EOleError");
        SignIn(hello);
        if (hooks_.admit) {
            const std::string refusal = hooks_.admit(options_.signIn ? hello.user : std::string());
            if (!refusal.empty()) throw EWireRefused(refusal, "ESocketError");
        }
        Variant object;
        IWireServerObject* wired = nullptr;
        try {
            object = CreateOleObject(hello.serverName);
            wired = dynamic_cast<IWireServerObject*>(object.AsDispatch());
            if (wired && options_.signIn) wired->WireSignIn(hello, peerHost_);
        } catch (const std::exception& e) {
            throw EWireRefused(e.what(), ExceptionClassName(e));
        }
        if (options_.signIn) Log("signed in as " + WireLogText(hello.user));
        socket_.SendFrame(TWireFrameKind::Hello, EncodeWelcome({hello.serverName, options_.description}),
                          options_.limits);
        TWireFrameReader reader(socket_);
        const std::string account = options_.signIn ? UpperCase(Trim(hello.user)) : std::string();
        for (;;) {
            // What the call holds, from its frame to its answer, is charged to the memory budget of its
            // user and of everyone's calls (MemoryBudget.h), and what it freed goes back to the system.
            TMemoryCharge charge(account);
            TReleaseFreedMemory release(charge);
            TWireFrame frame = reader.ReadFrame(options_.limits);
            if (frame.kind == TWireFrameKind::Bye) {
                Log("closed by the client after " + std::to_string(calls_) + " call(s)");
                return;
            }
            if (frame.kind != TWireFrameKind::Call) {
                throw EWireProtocolError(std::string("Expected a call frame, got a ") +
                                         WireFrameKindName(frame.kind) + " frame");
            }
            if (hooks_.callStarted) {
                // The cancel holds the object, so that it may run after the call has ended.
                hooks_.callStarted(wired ? std::function<void()>([object, wired] { wired->WireCancel(); })
                                         : std::function<void()>());
            }
            // What the call no longer needs is freed once its answer has gone (as this scope ends).
            TAnswerReleaseScope afterAnswer;
            TWireReply reply;
            try {
                reply = DispatchWireCall(*object.AsDispatch(), frame.payload, options_.limits.maxFrameSize);
            } catch (...) {
                if (hooks_.callEnded) hooks_.callEnded();
                throw;
            }
            if (hooks_.callEnded) hooks_.callEnded();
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
    const TWireSessionHooks& hooks_;
    SSL_CTX* tls_;
    std::string peerHost_;
    TWireDeadline helloDeadline_{};
    // The hello was read and its sign-in not answered (a connection gone then was never answered).
    bool unchecked_ = false;
    int calls_ = 0;
};

}  // namespace

void RunWireSession(TWireSocket& socket, const TWireServerOptions& options,
                    const std::function<void(const std::string&)>& log, const std::atomic<bool>& stopping,
                    const TWireSessionHooks& hooks, SSL_CTX* tls, const std::string& peerHost) {
    TSession(socket, options, log, stopping, hooks, tls, peerHost).Run();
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
