/*
 * Publishes the connection's properties for resource loading and holds either an in-process
 * automation object or a socket together with the server object that socket returned. The address,
 * port and server name setters close an open connection before storing the new value. Open,
 * OpenInProcess and SetAppServerObject each close first, so at most one kind of connection is held
 * at a time. AppServer checks Connected before handing out the object, and GetServer wraps it in a
 * TDispatchAppServer. The object broker is tracked through free notification so its pointer is
 * cleared when it is destroyed.
 */
#include "platform/data/DispatchConnection.h"

#include "platform/base/OleAuto.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/data/SocketConnection.h"

ZTRQ_PUBLISHED(TDispatchConnection) {
    c.Property("Address", &TDispatchConnection::Address, &TDispatchConnection::SetAddress);
    // These defaults equal the member initializers (port_ = 211, supportCallbacks_ = true).
    c.Property("Port", &TDispatchConnection::Port, &TDispatchConnection::SetPort).Default(211);
    c.Property("ServerName", &TDispatchConnection::ServerName, &TDispatchConnection::SetServerName);
    c.Property("ObjectBroker", &TDispatchConnection::ObjectBroker, &TDispatchConnection::SetObjectBroker);
    c.Property("SupportCallbacks", &TDispatchConnection::SupportCallbacks,
               &TDispatchConnection::SetSupportCallbacks)
        .Default(true);
}

TDispatchConnection::TDispatchConnection(TComponent* owner) : TCustomRemoteServer(owner) {}

TDispatchConnection::~TDispatchConnection() {
    Close();
}

void TDispatchConnection::SetAddress(const AnsiString& address) {
    if (address == address_) return;
    CloseForChange();
    address_ = address;
}

void TDispatchConnection::SetPort(int port) {
    if (port == port_) return;
    CloseForChange();
    port_ = port;
}

void TDispatchConnection::SetServerName(const AnsiString& name) {
    if (name == serverName_) return;
    CloseForChange();
    serverName_ = name;
}

void TDispatchConnection::SetObjectBroker(TComponent* broker) {
    if (broker == objectBroker_) return;
    // Stops the old broker from notifying this component; the new one is registered so that
    // Notification can clear objectBroker_ when it is freed.
    if (objectBroker_) objectBroker_->RemoveFreeNotification(this);
    objectBroker_ = broker;
    if (broker) broker->FreeNotification(this);
}

void TDispatchConnection::SetIdentity(const AnsiString& programCode, const AnsiString& user,
                                      const AnsiString& company, const AnsiString& database,
                                      const std::string& ticket) {
    // Only stored for the next Open; a connection that is already open keeps the identity it was
    // opened with.
    programCode_ = programCode;
    user_ = user;
    company_ = company;
    database_ = database;
    ticket_ = ticket;
}

void TDispatchConnection::CloseForChange() {
    // Loading a resource sets the properties of a connection that is not open yet.
    Close();
}

bool TDispatchConnection::Connected() const {
    // In process, holding the object counts as connected; over TCP the socket's own state decides,
    // so a dropped socket reports false even while appServer_ is still set.
    if (inProcess_) return !appServer_.IsEmpty();
    return socket_ && socket_->Connected();
}

void TDispatchConnection::Open() {
    Close();
    // The socket stays local until both Open and AppServer succeed; if either throws, it is
    // destroyed here and the connection stays closed after the Close above.
    auto socket = std::make_unique<TSocketConnection>();
    socket->SetAddress(address_);
    socket->SetPort(port_);
    socket->SetServerName(serverName_);
    socket->SetProgramCode(programCode_);
    socket->SetUserName(user_);
    socket->SetCompany(company_);
    socket->SetDatabaseName(database_);
    socket->SetTicket(ticket_);
    socket->SetConnectTimeout(connectTimeoutMs_);
    socket->Open();
    Variant server = socket->AppServer();
    socket_ = std::move(socket);
    appServer_ = server;
    inProcess_ = false;
}

void TDispatchConnection::OpenInProcess() {
    Close();
    // If CreateOleObject throws, the Close above has already run, so the connection is left
    // closed.
    SetAppServerObject(CreateOleObject(serverName_));
}

void TDispatchConnection::SetAppServerObject(const Variant& server) {
    // The type is checked before Close, so a non-dispatch argument leaves the current connection
    // as it was.
    if (VarType(server) != varDispatch)
        throw EOleError(Name() + ": the application server is not an automation object");
    Close();
    appServer_ = server;
    inProcess_ = true;
}

void TDispatchConnection::Close() {
    // The server object is released before the socket it was obtained over is closed.
    appServer_ = Variant();
    inProcess_ = false;
    if (socket_) {
        socket_->Close();
        socket_.reset();
    }
}

Variant TDispatchConnection::AppServer() const {
    if (!Connected()) throw EDatabaseError(Name() + ": The connection to the application server is not open");
    return appServer_;
}

std::shared_ptr<IAppServer> TDispatchConnection::GetServer() {
    // Builds a new wrapper on each call; AppServer raises when the connection is not open.
    return std::make_shared<TDispatchAppServer>(AppServer());
}

void TDispatchConnection::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == opRemove && component == objectBroker_) objectBroker_ = nullptr;
}
