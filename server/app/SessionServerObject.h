// What the application server and the lookup server objects share: a session over a database
// connection of their own (ServerSession.h), signed in by the daemon's hello when served over the wire,
// their work ended when their client goes, and their failures told to the client as ServerLog.h says
// (the server's own business logged under an incident number, never sent).
#pragma once

#include <memory>
#include <string>

#include "platform/base/OleAuto.h"
#include "server/app/ServerSession.h"
#include "server/wire/WireServerObject.h"

class TSessionServerObject : public TAutoObject, public IWireServerObject {
  public:
    TServerSession& Session() noexcept { return session_; }

    Variant Invoke(const AnsiString& member, InvokeKind kind, Args& args) override;
    void WireSignIn(const TWireHello& hello, const std::string& peer) override;
    void WireCancel() noexcept override { session_.Interrupt(); }

  protected:
    // what: the object in the log's words ("the lookup server").
    TSessionServerObject(std::unique_ptr<DbConnection> db, const ServerConfig& config, std::string what);

    TServerSession session_;

  private:
    std::string what_;
};
