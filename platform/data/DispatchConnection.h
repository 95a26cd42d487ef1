// TDispatchConnection: a data module's connection to an application server object, as a component.
//
// The server object is reached one of two ways:
//   - in process: OpenInProcess creates the object registered under ServerName (CreateOleObject), or
//     SetAppServerObject hands over an object made elsewhere;
//   - over TCP: Open connects a TSocketConnection to Address:Port and asks it for ServerName.
// Either way AppServer is the object as a dispatch Variant (members called by name), and GetServer gives
// client datasets whose RemoteServer is this component an IAppServer over it (TDispatchAppServer).
//
//     TDispatchConnection* midas = new TDispatchConnection(dataModule);
//     midas->SetServerName("HUVEK44S.Class1");
//     midas->SetAddress("10.0.0.5");
//     midas->Open();                         // or midas->OpenInProcess()
//     midas->AppServer().Exec("Connect", {request});
//
// Failures raise: an unknown ProgID raises EOleError "Invalid class string: X" from OpenInProcess; an
// unreachable server raises ESocketError ("cannot connect to 10.0.0.5:211: Connection refused") from
// Open. A failed open leaves the connection closed. AppServer on a closed connection raises
// EDatabaseError "<Name>: The connection to the application server is not open".
//
// The object broker and the callback switch are kept for the resources that set them; this connection
// balances no load and takes no callbacks.
#pragma once

#include <memory>
#include <string>

#include "platform/base/Variant.h"
#include "platform/data/AppServer.h"

class TSocketConnection;

class TDispatchConnection : public TCustomRemoteServer {
    ZTRQ_CLASS(TDispatchConnection, TCustomRemoteServer)
  public:
    explicit TDispatchConnection(TComponent* owner);
    ~TDispatchConnection() override;

    // --- Where the server is (changing one closes an open connection) ----------------------------------
    const AnsiString& Address() const noexcept { return address_; }
    void SetAddress(const AnsiString& address);
    int Port() const noexcept { return port_; }
    void SetPort(int port);
    const AnsiString& ServerName() const noexcept { return serverName_; }
    void SetServerName(const AnsiString& name);
    TComponent* ObjectBroker() const noexcept { return objectBroker_; }
    void SetObjectBroker(TComponent* broker);
    bool SupportCallbacks() const noexcept { return supportCallbacks_; }
    void SetSupportCallbacks(bool on) { supportCallbacks_ = on; }
    // Milliseconds to wait for the TCP connection to be made (0 waits for ever).
    int ConnectTimeout() const noexcept { return connectTimeoutMs_; }
    void SetConnectTimeout(int ms) { connectTimeoutMs_ = ms; }

    // Who connects, named in the TCP handshake (the server logs it), and the user's sign-in ticket that
    // proves it ("": none; TSocketConnection::SetTicket).
    void SetIdentity(const AnsiString& programCode, const AnsiString& user, const AnsiString& company,
                     const AnsiString& database, const std::string& ticket = std::string());

    // --- Opening and closing ------------------------------------------------------------------------------
    // True while a server object is held (in process, or over an open socket).
    bool Connected() const;
    // True when the server object lives in this process.
    bool InProcess() const noexcept { return inProcess_; }
    // Connects over TCP to Address:Port for ServerName.
    void Open();
    // Creates the server object registered under ServerName in this process.
    void OpenInProcess();
    // Uses the given automation object as the server (in process).
    void SetAppServerObject(const Variant& server);
    // Drops the server object and closes the socket; nothing happens when closed.
    void Close();

    // The server object; raises EDatabaseError when the connection is not open.
    Variant AppServer() const;
    std::shared_ptr<IAppServer> GetServer() override;

    void Notification(TComponent* component, TOperation operation) override;

  private:
    void CloseForChange();

    AnsiString address_;
    int port_ = 211;
    AnsiString serverName_;
    TComponent* objectBroker_ = nullptr;
    bool supportCallbacks_ = true;
    int connectTimeoutMs_ = 10'000;
    AnsiString programCode_, user_, company_, database_;
    std::string ticket_;

    std::unique_ptr<TSocketConnection> socket_;
    Variant appServer_;
    bool inProcess_ = false;
};
