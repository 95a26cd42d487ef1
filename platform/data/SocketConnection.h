// TSocketConnection: the client's connection to the application server daemon over TCP.
//
// Open connects to Address:Port, names the server object it wants (ServerName, a ProgID such as
// "HUVEK44S.Class1") and who is asking (program, user, company, database) in the opening handshake, and
// makes AppServer a dispatch Variant whose member calls travel to that object on the server:
//
//     TSocketConnection midas;
//     midas.SetAddress("10.0.0.5");
//     midas.SetServerName("HUVEK44S.Class1");
//     midas.Open();
//     Variant server = midas.AppServer();
//     server.Exec("Connect", {VarArrayOf({...})});
//
// Calls behave as they do on an in-process object: arguments passed with Variant::ByRef (and the vector
// of ExecRef) receive what the member wrote into them, and an exception the member raised is raised
// again here with its message and class (ERemoteError, keeping the server's class name, for a class this
// side does not know). Objects cannot cross the wire: passing one raises EVariantWriteError before
// anything is sent.
//
// Sign-in: the hello carries the user's password (SetPassword), or a sign-in ticket in its place
// (SetTicket: the ticket a host got from the server when it signed in with the password, handed to its
// programs with the session), which the server checks before it makes the object.
//
// TLS: a connection to a server beyond this machine always speaks TLS (the password never crosses a
// network in clear) and verifies the server's certificate against the system's trusted authorities and
// those of the file that the environment variable ZTRQ_TLS_CA_FILE names (or SetTrustedCertificates); a
// connection to this machine speaks plain, unless TLS is asked for (SetTlsMode).
//
// Transport failures raise ESocketError (WireErrors.h): "cannot connect to 1.2.3.4:211: Connection
// refused" for an unreachable server, EWireTimeout when the server does not answer within ReadTimeout.
// A connection that fails or that the server drops is closed: that call raises, and so does every
// later call on the AppServer variant, until the connection is opened again.
//
// Only the platform's base (and the wire protocol's headers) is used, so the connection links into the
// data library without the rest of it. One call at a time travels on a connection; calls from several
// threads wait for each other.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"
#include "platform/data/wire/WireErrors.h"

class TSocketChannel;

class TSocketConnection {
  public:
    TSocketConnection();
    // Closes the connection. An AppServer variant kept beyond it raises ESocketError on its next call.
    ~TSocketConnection();
    TSocketConnection(const TSocketConnection&) = delete;
    TSocketConnection& operator=(const TSocketConnection&) = delete;

    // Where the server listens. Changing the address, port or server name of an open connection closes
    // it (the next Open uses the new values).
    const AnsiString& Address() const noexcept { return address_; }
    void SetAddress(const AnsiString& address);
    int Port() const noexcept { return port_; }
    void SetPort(int port);
    const AnsiString& ServerName() const noexcept { return serverName_; }
    void SetServerName(const AnsiString& serverName);

    // Who connects, named in the opening handshake (the server logs it).
    const AnsiString& ProgramCode() const noexcept { return programCode_; }
    void SetProgramCode(const AnsiString& value) { programCode_ = value; }
    const AnsiString& UserName() const noexcept { return userName_; }
    void SetUserName(const AnsiString& value) { userName_ = value; }
    const AnsiString& Company() const noexcept { return company_; }
    void SetCompany(const AnsiString& value) { company_ = value; }
    const AnsiString& DatabaseName() const noexcept { return databaseName_; }
    void SetDatabaseName(const AnsiString& value) { databaseName_ = value; }
    // The user's password for the hello.
    void SetPassword(const std::string& password) { password_ = password; }
    // The user's sign-in ticket for the hello ("": none), sent in place of the password.
    void SetTicket(const std::string& ticket) { ticket_ = ticket; }

    // TLS to a server beyond this machine only (Auto), or to every server (Always).
    enum class TTlsMode { Auto, Always };
    void SetTlsMode(TTlsMode mode) { tlsMode_ = mode; }
    // A file of further trusted certificates (PEM) in place of ZTRQ_TLS_CA_FILE's.
    void SetTrustedCertificates(const std::string& file) { caFile_ = file; }
    // True when the open connection speaks TLS.
    bool Encrypted() const;

    // Time-outs in milliseconds (0 waits for ever): making the TCP connection, and waiting for an
    // answer (or for the rest of a frame). The largest frame sent or received.
    int ConnectTimeout() const noexcept { return connectTimeoutMs_; }
    void SetConnectTimeout(int ms) { connectTimeoutMs_ = ms; }
    int ReadTimeout() const noexcept { return readTimeoutMs_; }
    void SetReadTimeout(int ms) { readTimeoutMs_ = ms; }
    std::size_t MaxFrameSize() const noexcept { return maxFrameSize_; }
    void SetMaxFrameSize(std::size_t bytes) { maxFrameSize_ = bytes; }

    // True while the connection is open (false once it failed or the server dropped it).
    bool Connected() const;
    void SetConnected(bool connected);
    // Connects and completes the handshake (a connection that failed is opened anew). Raises
    // ESocketError when the server cannot be reached or does not answer, and the server's error (for
    // example EOleError "Invalid class string: X") when it refuses the server name.
    void Open();
    // Says goodbye to the server and closes; nothing happens when closed.
    void Close();

    // The server object. A closed connection is opened first; a connection that failed raises
    // ESocketError with the reason until it is opened again.
    Variant AppServer();
    // The server's description of itself from the handshake ("" when closed).
    AnsiString ServerDescription() const;

  private:
    void CloseForChange();

    AnsiString address_;
    int port_ = 211;
    AnsiString serverName_;
    AnsiString programCode_;
    AnsiString userName_;
    AnsiString company_;
    AnsiString databaseName_;
    std::string password_;
    std::string ticket_;
    TTlsMode tlsMode_ = TTlsMode::Auto;
    std::string caFile_;
    int connectTimeoutMs_ = 10'000;
    // Long enough for the server's longest work (a large save or report) to come back.
    int readTimeoutMs_ = 600'000;
    std::size_t maxFrameSize_;
    std::shared_ptr<TSocketChannel> channel_;
    Variant appServer_;
};
