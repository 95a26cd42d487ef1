/*
 * Wraps another DbConnection and forwards every call to it. After an Execute or Query whose text
 * starts with the configured prefix, run inside a transaction, the calling thread blocks for good.
 * The statement has already run by then, so its change stays uncommitted in the open transaction.
 */
#include "server/daemon/PausingConnection.h"

#include <unistd.h>

#include <cstdio>

#include "platform/base/SysUtils.h"

TPausingConnection::TPausingConnection(std::unique_ptr<DbConnection> inner, std::string pauseAfter)
    : inner_(std::move(inner)), pauseAfter_(std::move(pauseAfter)) {
    SetCodePage(inner_->CodePage());
}

DbConnection& TPausingConnection::Inner() {
    // The wrapper's code page can change after construction, so it is copied to the inner
    // connection before each call.
    if (inner_->CodePage() != CodePage()) inner_->SetCodePage(CodePage());
    return *inner_;
}

void TPausingConnection::PauseIfAsked(const std::string& sql) {
    if (InTransaction() && !pauseAfter_.empty() && sql.size() >= pauseAfter_.size() &&
        SameText(sql.substr(0, pauseAfter_.size()), pauseAfter_)) {
        std::fprintf(stderr, "appserver: test hook: paused after %s in a transaction\n", pauseAfter_.c_str());
        std::fflush(stderr);
        // pause() returns only after a caught signal, so the loop keeps the thread blocked.
        for (;;)
            ::pause();
    }
}

Int64 TPausingConnection::DoExecute(const std::string& sql, const DbParams& params) {
    const Int64 rows = Inner().Execute(sql, params);
    PauseIfAsked(sql);
    return rows;
}

DbResult TPausingConnection::DoQuery(const std::string& sql, const DbParams& params, std::size_t maxBytes) {
    DbResult rows = Inner().Query(sql, params, maxBytes);
    PauseIfAsked(sql);
    return rows;
}

// Scripts never pause.
void TPausingConnection::DoExecuteScript(const std::string& sql) {
    Inner().ExecuteScript(sql);
}

std::string TPausingConnection::BeginStatement() const {
    return inner_->Backend() == DbBackend::SQLite ? "BEGIN IMMEDIATE" : "BEGIN";
}
