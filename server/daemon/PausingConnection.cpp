#include "server/daemon/PausingConnection.h"

#include <unistd.h>

#include <cstdio>

#include "platform/base/SysUtils.h"

TPausingConnection::TPausingConnection(std::unique_ptr<DbConnection> inner, std::string pauseAfter)
    : inner_(std::move(inner)), pauseAfter_(std::move(pauseAfter)) {
    SetCodePage(inner_->CodePage());
}

DbConnection& TPausingConnection::Inner() {
    if (inner_->CodePage() != CodePage()) inner_->SetCodePage(CodePage());
    return *inner_;
}

Int64 TPausingConnection::DoExecute(const std::string& sql, const DbParams& params) {
    const Int64 rows = Inner().Execute(sql, params);
    if (InTransaction() && !pauseAfter_.empty() && sql.size() >= pauseAfter_.size() &&
        SameText(sql.substr(0, pauseAfter_.size()), pauseAfter_)) {
        std::fprintf(stderr, "appserver: test hook: paused after %s in a transaction\n", pauseAfter_.c_str());
        std::fflush(stderr);
        for (;;)
            ::pause();
    }
    return rows;
}

DbResult TPausingConnection::DoQuery(const std::string& sql, const DbParams& params, std::size_t maxBytes) {
    return Inner().Query(sql, params, maxBytes);
}

void TPausingConnection::DoExecuteScript(const std::string& sql) {
    Inner().ExecuteScript(sql);
}

std::string TPausingConnection::BeginStatement() const {
    return inner_->Backend() == DbBackend::SQLite ? "BEGIN IMMEDIATE" : "BEGIN";
}
