// The client side of the wire protocol: the connection, its channel and the proxy object.
#include "platform/data/SocketConnection.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/OleAuto.h"
#include "platform/base/SysUtils.h"
#include "platform/data/wire/WireMessages.h"
#include "platform/data/wire/WireSocket.h"

// One open connection: the socket and the call sequence, shared by the TSocketConnection and every
// AppServer variant handed out (which may outlive the connection).
class TSocketChannel {
  public:
    TSocketChannel(TWireSocket socket, const TWireLimits& limits, std::string endpoint,
                   AnsiString description)
        : socket_(std::move(socket)),
          limits_(limits),
          endpoint_(std::move(endpoint)),
          description_(std::move(description)) {}

    bool IsOpen() const {
        std::lock_guard guard(lock_);
        return socket_.IsOpen();
    }
    bool IsTls() const {
        std::lock_guard guard(lock_);
        return socket_.IsTls();
    }
    const AnsiString& Description() const noexcept { return description_; }

    // The error a call on a closed channel raises.
    ESocketError NotConnected() const {
        std::lock_guard guard(lock_);
        return NotConnectedLocked();
    }

    Variant Call(const AnsiString& member, InvokeKind kind, std::vector<Variant>& args) {
        std::lock_guard guard(lock_);
        if (!socket_.IsOpen()) throw NotConnectedLocked();
        if (socket_.HasInput()) DropOnNotice();
        if (++lastId_ == 0) lastId_ = 1;  // 0 marks a fault of the connection itself
        const std::uint32_t id = lastId_;
        // Raises EVariantWriteError for an argument that is an object; nothing is sent then.
        const std::string payload = EncodeCall(id, member, kind, args);
        TWireFrame answer;
        try {
            socket_.SendFrame(TWireFrameKind::Call, payload, limits_);
            answer = socket_.ReadFrame(limits_);
        } catch (const EWireFrameTooLarge& e) {
            // A call too large to send leaves the connection as it was; a too large answer does not.
            if (payload.size() + kWireFrameHeadSize > limits_.maxFrameSize) throw;
            Drop<EWireProtocolError>("The answer of the application server at " + endpoint_ + " to '" +
                                     member + "' is too large: " + e.Message());
        } catch (const EWireTimeout&) {
            Drop<EWireTimeout>("No answer from the application server at " + endpoint_ + " to '" + member +
                               "' within " + std::to_string(limits_.readTimeoutMs) + " ms");
        } catch (const EWireClosed&) {
            Drop<ESocketError>("The application server at " + endpoint_ + " closed the connection");
        } catch (const ESocketError& e) {
            Drop<ESocketError>("The connection to the application server at " + endpoint_ +
                               " failed: " + e.Message());
        }
        return TakeAnswer(id, member, answer, args);
    }

    // Says goodbye and closes.
    void Close() noexcept {
        std::lock_guard guard(lock_);
        if (!socket_.IsOpen()) return;
        TWireLimits quick = limits_;
        quick.readTimeoutMs = 1000;
        try {
            socket_.SendFrame(TWireFrameKind::Bye, {}, quick);
        } catch (const std::exception&) {
            // The goodbye is a courtesy: a server that is gone or not reading needs none.
        }
        socket_.Close();
        reason_ = "the connection was closed";
    }

  private:
    ESocketError NotConnectedLocked() const {
        return ESocketError("Not connected to the application server at " + endpoint_ +
                            (reason_.empty() ? std::string() : ": " + reason_));
    }

    // Closes the connection and raises E with the reason; later calls raise it too.
    template <class E>
    [[noreturn]] void Drop(const std::string& reason) {
        socket_.Close();
        reason_ = reason;
        throw E(reason);
    }

    // Nothing is due from the server between calls: what is there is the server closing the
    // connection (an error with the reason, a goodbye, or the end of input).
    [[noreturn]] void DropOnNotice() {
        std::string reason = "The application server at " + endpoint_ + " closed the connection";
        try {
            const TWireFrame notice = socket_.ReadFrame(limits_);
            if (notice.kind == TWireFrameKind::Error) reason += ": " + DecodeError(notice.payload).message;
        } catch (const EWireClosed&) {
            // The end of input: the plain reason says it all.
        } catch (const ESocketError& e) {
            reason += ": " + e.Message();
        }
        Drop<ESocketError>(reason);
    }

    // The result of call id (with the arguments it wrote put into args), or the server's error raised.
    Variant TakeAnswer(std::uint32_t id, const AnsiString& member, const TWireFrame& answer,
                       std::vector<Variant>& args) {
        TWireResult result;
        TWireError error;
        try {
            switch (answer.kind) {
                case TWireFrameKind::Result:
                    result = DecodeResult(answer.payload);
                    if (result.id != id)
                        throw EWireProtocolError("the answer is for call " + std::to_string(result.id));
                    for (const auto& [index, value] : result.changedArgs)
                        if (index >= args.size())
                            throw EWireProtocolError("the answer writes a missing argument");
                    break;
                case TWireFrameKind::Error:
                    error = DecodeError(answer.payload);
                    if (error.id != id && error.id != 0) {
                        throw EWireProtocolError("the error is for call " + std::to_string(error.id));
                    }
                    break;
                case TWireFrameKind::Bye:
                    Drop<ESocketError>("The application server at " + endpoint_ + " closed the connection");
                default:
                    throw EWireProtocolError(std::string("a ") + WireFrameKindName(answer.kind) +
                                             " frame came");
            }
        } catch (const EWireProtocolError& e) {
            Drop<EWireProtocolError>("The application server at " + endpoint_ + " answered '" + member +
                                     "' with a faulty frame: " + e.Message());
        }
        if (answer.kind == TWireFrameKind::Error) {
            // Call id 0: the server gave up the connection (it found our frame faulty, or it is stopping).
            if (error.id == 0) {
                Drop<ESocketError>("The application server at " + endpoint_ +
                                   " closed the connection: " + error.message);
            }
            RaiseRemoteError(error.className, error.message, error.memberNotFound);
        }
        for (auto& [index, value] : result.changedArgs)
            args[index] = std::move(value);
        return std::move(result.value);
    }

    mutable std::mutex lock_;
    TWireSocket socket_;
    TWireLimits limits_;
    std::string endpoint_;
    AnsiString description_;
    // Why the channel closed.
    std::string reason_;
    std::uint32_t lastId_ = 0;
};

namespace {

// The server object as the client sees it: every member call goes over the channel.
class TRemoteServer : public TAutoObject {
  public:
    explicit TRemoteServer(std::shared_ptr<TSocketChannel> channel) : channel_(std::move(channel)) {}

    Variant Invoke(const AnsiString& member, InvokeKind kind, Args& args) override {
        return channel_->Call(member, kind, args);
    }
    // The server resolves members when they are called; asking first would cost a round trip.
    bool HasMember(const AnsiString&) const override { return true; }

  private:
    std::shared_ptr<TSocketChannel> channel_;
};

}  // namespace

bool TSocketConnection::Encrypted() const {
    return channel_ && channel_->IsTls();
}

TSocketConnection::TSocketConnection() : maxFrameSize_(kWireDefaultMaxFrameSize) {}

TSocketConnection::~TSocketConnection() {
    Close();
}

void TSocketConnection::CloseForChange() {
    if (channel_) Close();
}

void TSocketConnection::SetAddress(const AnsiString& address) {
    if (address == address_) return;
    CloseForChange();
    address_ = address;
}

void TSocketConnection::SetPort(int port) {
    if (port == port_) return;
    CloseForChange();
    port_ = port;
}

void TSocketConnection::SetServerName(const AnsiString& serverName) {
    if (serverName == serverName_) return;
    CloseForChange();
    serverName_ = serverName;
}

bool TSocketConnection::Connected() const {
    return channel_ && channel_->IsOpen();
}

void TSocketConnection::SetConnected(bool connected) {
    if (connected) {
        Open();
    } else {
        Close();
    }
}

void TSocketConnection::Open() {
    if (Connected()) return;
    Close();
    if (address_.empty()) throw ESocketError("cannot connect to the application server: no address given");
    const std::string endpoint = WireEndpointText(address_, port_);
    if (serverName_.empty()) throw ESocketError("cannot connect to " + endpoint + ": no server name given");
    const TWireLimits limits{maxFrameSize_, readTimeoutMs_, readTimeoutMs_};
    TWireSocket socket = TWireSocket::Connect(address_, port_, connectTimeoutMs_);
    TWireFrame answer;
    TWireWelcome welcome;
    try {
        if (tlsMode_ == TTlsMode::Always || !socket.PeerIsLoopback()) {
            const char* fromEnvironment = std::getenv("ZTRQ_TLS_CA_FILE");
            const std::string caFile = !caFile_.empty() ? caFile_ : fromEnvironment ? fromEnvironment : "";
            const auto context = TWireTlsContext::ForClient(caFile);
            socket.StartTls(context->Get(), false, address_, connectTimeoutMs_);
        }
        socket.SendFrame(TWireFrameKind::Hello,
                         EncodeHello({programCode_, userName_, company_, databaseName_, serverName_,
                                      ticket_.empty() ? password_ : std::string(), ticket_}),
                         limits);
        answer = socket.ReadFrame(limits);
        if (answer.kind == TWireFrameKind::Error) {
            const TWireError error = DecodeError(answer.payload);
            RaiseRemoteError(error.className, error.message, error.memberNotFound);
        }
        if (answer.kind != TWireFrameKind::Hello) {
            throw EWireProtocolError(std::string("a ") + WireFrameKindName(answer.kind) +
                                     " frame in answer to the handshake");
        }
        welcome = DecodeWelcome(answer.payload);
    } catch (const EWireTimeout&) {
        throw EWireTimeout("cannot connect to " + endpoint + ": no answer to the handshake within " +
                           std::to_string(readTimeoutMs_) + " ms");
    } catch (const EWireClosed&) {
        throw ESocketError("cannot connect to " + endpoint + ": the server closed the connection");
    } catch (const EWireProtocolError& e) {
        throw EWireProtocolError("cannot connect to " + endpoint + ": " + e.Message());
    } catch (const ESocketError& e) {
        // A transport failure, or the server refusing the connection (busy).
        throw ESocketError("cannot connect to " + endpoint + ": " + e.Message());
    }
    channel_ = std::make_shared<TSocketChannel>(std::move(socket), limits, endpoint, welcome.description);
    appServer_ = Variant(static_cast<TAutoObject*>(new TRemoteServer(channel_)));
}

void TSocketConnection::Close() {
    if (channel_) channel_->Close();
    channel_.reset();
    appServer_ = Variant();
}

Variant TSocketConnection::AppServer() {
    if (channel_ && !channel_->IsOpen()) throw channel_->NotConnected();
    if (!channel_) Open();
    return appServer_;
}

AnsiString TSocketConnection::ServerDescription() const {
    return Connected() ? channel_->Description() : AnsiString();
}
