// A test hook for the fault tests: a database connection that stops for good after a chosen statement
// inside a transaction, so that a test can kill the daemon while a change packet is half written.
//
// The daemon wraps each server object's connection in it only when the environment variable
// ZTRQ_APPSERVER_PAUSE_AFTER is set, to the start of a statement (compared without case, blanks as
// written), for example "INSERT INTO IPSTG": after such a statement has run in a transaction, the
// connection writes "appserver: test hook: paused after <statement start> in a transaction" to stderr
// and blocks the calling thread until the process ends. Without the variable nothing is wrapped.
#pragma once

#include <memory>
#include <string>

#include "server/db/DbConnection.h"

inline constexpr const char* kPauseAfterVariable = "ZTRQ_APPSERVER_PAUSE_AFTER";

class TPausingConnection : public DbConnection {
  public:
    TPausingConnection(std::unique_ptr<DbConnection> inner, std::string pauseAfter);

    DbBackend Backend() const noexcept override { return inner_->Backend(); }
    Int64 LastInsertId() override { return inner_->LastInsertId(); }
    void SetStatementTimeout(int ms) override { inner_->SetStatementTimeout(ms); }
    void ConfineToReading(const DbReadConfinement& confinement) override {
        inner_->ConfineToReading(confinement);
    }
    std::unique_ptr<DbConnection> OpenReader(const std::string& readerTarget) const override {
        return inner_->OpenReader(readerTarget);
    }

  protected:
    Int64 DoExecute(const std::string& sql, const DbParams& params) override;
    DbResult DoQuery(const std::string& sql, const DbParams& params, std::size_t maxBytes) override;
    void DoExecuteScript(const std::string& sql) override;
    void DoInterrupt() noexcept override { inner_->Interrupt(); }
    // The backends' own opening statements (SQLite takes the write lock at once).
    std::string BeginStatement() const override;

  private:
    // The inner connection converts text with this connection's code page.
    DbConnection& Inner();
    // Stops for good after sql when it is the statement to pause after, run in a transaction.
    void PauseIfAsked(const std::string& sql);

    std::unique_ptr<DbConnection> inner_;
    std::string pauseAfter_;
};
