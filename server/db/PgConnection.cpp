#include "server/db/PgConnection.h"

#include <libpq-fe.h>

#include <strings.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/base/SysUtils.h"

#include "server/db/SqlText.h"

namespace {

// Type identifiers of the built-in types (pg_type.oid).
constexpr Oid kBoolOid = 16, kByteaOid = 17, kInt8Oid = 20, kInt2Oid = 21, kInt4Oid = 23, kOidOid = 26,
              kFloat4Oid = 700, kFloat8Oid = 701, kNumericOid = 1700, kBpcharOid = 1042, kVarcharOid = 1043;

DbFieldType TypeOfOid(Oid oid) {
    switch (oid) {
        case kBoolOid:
        case kInt8Oid:
        case kInt2Oid:
        case kInt4Oid:
        case kOidOid:
            return DbFieldType::Integer;
        case kFloat4Oid:
        case kFloat8Oid:
        case kNumericOid:
            return DbFieldType::Float;
        case kByteaOid:
            return DbFieldType::Blob;
        default:
            return DbFieldType::Text;
    }
}

DbErrorKind KindOf(const std::string& state) {
    if (state == "23505") return DbErrorKind::UniqueViolation;
    if (state == "23503") return DbErrorKind::ForeignKeyViolation;
    if (state == "23502") return DbErrorKind::NotNullViolation;
    if (state == "40001" || state == "40P01" || state == "55P03") return DbErrorKind::Busy;
    if (state == "57014") return DbErrorKind::Cancelled;
    if (state.rfind("42", 0) == 0) return DbErrorKind::Syntax;
    if (state.rfind("08", 0) == 0 || state.rfind("57P", 0) == 0) return DbErrorKind::Connection;
    return DbErrorKind::Other;
}

// The numeric part of an SQLSTATE for the engine error's code: the state itself when it is all digits,
// else 0 (the exact state stays available through ESqlError::SqlState).
int CodeOf(const std::string& state) {
    if (state.empty() || state.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::atoi(state.c_str());
}

std::string Trimmed(const char* text) {
    std::string s = text ? text : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// Notices (for example "table already exists, skipping") are information for a console, not errors.
void IgnoreNotice(void*, const char*) {}

bool StartsWith(const std::string& sql, const char* word) {
    const std::size_t n = std::strlen(word);
    return sql.size() >= n && strncasecmp(sql.c_str(), word, n) == 0;
}

bool Succeeded(PGresult* r) {
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_SINGLE_TUPLE;
}

}  // namespace

// Owns a PGresult.
class PgConnection::Result {
  public:
    explicit Result(PGresult* result) : result_(result) {}
    Result(Result&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result& operator=(Result&& other) noexcept {
        std::swap(result_, other.result_);
        return *this;
    }
    ~Result() { PQclear(result_); }
    PGresult* get() const { return result_; }

  private:
    PGresult* result_;
};

// A statement with its placeholders numbered and its values as text.
struct PgConnection::Bound {
    std::string sql;
    std::vector<std::string> texts;
    std::vector<const char*> values;
    Prepared* prepared = nullptr;  // our statement's prepared form, nullptr to run it unprepared
};

namespace {

// The columns of a result and their type identifiers.
struct TPgColumns {
    std::vector<DbColumn> columns;
    std::vector<Oid> types;
};

TPgColumns ColumnsOf(PGresult* r) {
    TPgColumns c;
    const int n = PQnfields(r);
    c.columns.resize(static_cast<std::size_t>(n));
    c.types.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::string name = PQfname(r, i) ? PQfname(r, i) : "";
        for (char& ch : name)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        c.columns[i].name = name;
        c.types[i] = PQftype(r, i);
        c.columns[i].type = TypeOfOid(c.types[i]);
        // For VARCHAR(n) and CHAR(n) the type modifier is n plus the 4-byte header length.
        if ((c.types[i] == kVarcharOid || c.types[i] == kBpcharOid) && PQfmod(r, i) > 4)
            c.columns[i].size = PQfmod(r, i) - 4;
    }
    return c;
}

}  // namespace

PgConnection::PgConnection(const std::string& conninfo) : conninfo_(conninfo) {
    Open();
}

PgConnection::~PgConnection() {
    {
        std::lock_guard guard(cancelLock_);
        PQfreeCancel(cancel_);
        cancel_ = nullptr;
    }
    PQfinish(conn_);
}

void PgConnection::Open() {
    // A new session on the server knows none of the statements prepared on the old one.
    for (auto& entry : prepared_)
        entry.second.name.clear();
    if (conn_) {
        PQreset(conn_);
    } else {
        // A server that cannot be reached, or that takes the connection and never answers, fails the
        // connection in kConnectTimeoutSeconds rather than when the system gives up on it (minutes, or
        // never); a dead peer of an open connection is noticed by TCP keepalives. The connection string
        // (or PGCONNECT_TIMEOUT) may set other values: it comes after these defaults, which it overrides.
        const std::string timeout = std::to_string(kConnectTimeoutSeconds);
        const char* keywords[] = {
            "connect_timeout", "keepalives", "keepalives_idle", "keepalives_interval", "keepalives_count",
            "dbname",          nullptr};
        const char* values[] = {std::getenv("PGCONNECT_TIMEOUT") ? nullptr : timeout.c_str(),
                                "1",
                                "60",
                                "10",
                                "6",
                                conninfo_.c_str(),
                                nullptr};
        conn_ = PQconnectdbParams(keywords, values, 1);
    }
    auto fail = [&](const std::string& what, const std::string& message) {
        throw ESqlError(what + message, 0, "08006", DbErrorKind::Connection, what + message);
    };
    if (!conn_) fail("Cannot connect to the PostgreSQL server: ", "out of memory");
    if (PQstatus(conn_) != CONNECTION_OK)
        fail("Cannot connect to the PostgreSQL server: ", Trimmed(PQerrorMessage(conn_)));
    PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
    if (PQsetClientEncoding(conn_, "UTF8") != 0)
        fail("Cannot set the client encoding: ", Trimmed(PQerrorMessage(conn_)));
    if (statementTimeoutMs_ > 0) {
        Result set(PQexec(conn_, ("SET statement_timeout = " + std::to_string(statementTimeoutMs_)).c_str()));
        if (!Succeeded(set.get())) fail("Cannot set the statement timeout: ", Trimmed(PQerrorMessage(conn_)));
    }
    std::lock_guard guard(cancelLock_);
    PQfreeCancel(cancel_);
    cancel_ = PQgetCancel(conn_);
}

void PgConnection::SetStatementTimeout(int ms) {
    statementTimeoutMs_ = std::max(0, ms);
    FlushDeferred();
    EnsureOpen();
    RunScript("SET statement_timeout = " + std::to_string(statementTimeoutMs_), !InTransaction());
}

bool PgConnection::Broken() const {
    return !conn_ || PQstatus(conn_) == CONNECTION_BAD;
}

void PgConnection::EnsureOpen() {
    if (!Broken()) return;
    if (InTransaction()) {
        const char* text = "The connection to the database was lost; the transaction was rolled back";
        throw ESqlError(text, 0, "08006", DbErrorKind::Connection, text);
    }
    Open();
}

void PgConnection::DoInterrupt() noexcept {
    std::lock_guard guard(cancelLock_);
    if (!cancel_) return;
    char error[256];
    PQcancel(cancel_, error, sizeof error);
}

void PgConnection::Fail(PGresult* result, const std::string& sql) const {
    std::string state, message;
    if (result) {
        const char* s = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        state = s ? s : "";
        const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        message = primary ? primary : Trimmed(PQresultErrorMessage(result));
    }
    if (message.empty() && conn_) message = Trimmed(PQerrorMessage(conn_));
    if (state.empty() && Broken()) state = "08006";
    std::string shown = sql.size() > 200 ? sql.substr(0, 200) + "..." : sql;
    throw ESqlError(MessageText(message + " [SQL: " + shown + "]"), CodeOf(state), state, KindOf(state),
                    MessageText(message));
}

PgConnection::Prepared* PgConnection::PreparedFor(const std::string& sql) {
    const bool ours = !confined_ && (StartsWith(sql, "SELECT") || StartsWith(sql, "INSERT") ||
                                     StartsWith(sql, "UPDATE") || StartsWith(sql, "DELETE"));
    if (!ours) return nullptr;
    if (const auto found = prepared_.find(sql); found != prepared_.end()) return &found->second;
    if (!RoomToPrepare()) return nullptr;
    TranslatedSql translated = NumberPlaceholders(sql);
    return &prepared_.emplace(sql, Prepared{std::move(translated.sql), translated.parameterCount, {}})
                .first->second;
}

bool PgConnection::RoomToPrepare() {
    if (prepared_.size() < kPreparedLimit) return true;
    if (!deferred_.empty()) return false;  // the writes held back refer to the statements kept
    // Start over. Should the server not take the DEALLOCATE now (a failed transaction), the old names stay
    // unused there: new ones never repeat them.
    Result ignored(PQexec(conn_, "DEALLOCATE ALL"));
    prepared_.clear();
    return true;
}

PgConnection::Result PgConnection::EnsurePrepared(const Bound& bound) {
    Prepared* p = bound.prepared;
    if (!p || !p->name.empty()) return Result(nullptr);
    const std::string name = "ztrq_s" + std::to_string(++preparedSerial_);
    Result result(PQprepare(conn_, name.c_str(), p->text.c_str(), static_cast<int>(p->parameters), nullptr));
    if (Succeeded(result.get())) p->name = name;
    return result;
}

bool PgConnection::ForgetStalePlan(const Bound& bound, PGresult* result) {
    // "cached plan must not change result type": a table of the statement changed since it was prepared.
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (!bound.prepared || bound.prepared->name.empty() || !state || std::strcmp(state, kStalePlanState) != 0)
        return false;
    Result ignored(PQexec(conn_, ("DEALLOCATE " + bound.prepared->name).c_str()));
    bound.prepared->name.clear();
    return true;
}

PgConnection::Result PgConnection::RunOnce(const Bound& bound) {
    if (!bound.prepared)
        return Result(PQexecParams(conn_, bound.sql.c_str(), static_cast<int>(bound.values.size()), nullptr,
                                   bound.values.data(), nullptr, nullptr, 0));
    Result preparing = EnsurePrepared(bound);
    if (preparing.get() && !Succeeded(preparing.get())) return preparing;
    return Result(PQexecPrepared(conn_, bound.prepared->name.c_str(), static_cast<int>(bound.values.size()),
                                 bound.values.data(), nullptr, nullptr, 0));
}

PgConnection::Bound PgConnection::BindAll(const std::string& sql, const DbParams& params) {
    Bound bound;
    bound.prepared = PreparedFor(sql);
    if (bound.prepared) {
        CheckParameterCount(sql, bound.prepared->parameters, params.size());
        bound.sql = bound.prepared->text;
    } else {
        TranslatedSql translated = NumberPlaceholders(sql);
        CheckParameterCount(sql, translated.parameterCount, params.size());
        bound.sql = std::move(translated.sql);
    }
    bound.texts.resize(params.size());
    bound.values.assign(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
        BoundValue v = Bind(params[i], i);
        switch (v.kind) {
            case BoundValue::Null:
                continue;
            case BoundValue::Integer:
                bound.texts[i] = std::to_string(v.integer);
                break;
            case BoundValue::Float: {
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%.17g", v.real);
                bound.texts[i] = buffer;
                break;
            }
            case BoundValue::Text:
                bound.texts[i] = std::move(v.text);
                break;
        }
        bound.values[i] = bound.texts[i].c_str();
    }
    return bound;
}

PgConnection::Result PgConnection::Run(const std::string& sql, const DbParams& params, bool repeatable) {
    return RunBound(sql, BindAll(sql, params), repeatable);
}

PgConnection::Result PgConnection::RunOpening(const Bound& bound) {
    Prepared* preparing = bound.prepared && bound.prepared->name.empty() ? bound.prepared : nullptr;
    const int n = static_cast<int>(bound.values.size());
    bool sent =
        PQenterPipelineMode(conn_) == 1 &&
        PQsendQueryParams(conn_, BeginStatement().c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    if (sent && preparing) {
        preparing->name = "ztrq_s" + std::to_string(++preparedSerial_);
        sent = PQsendPrepare(conn_, preparing->name.c_str(), preparing->text.c_str(),
                             static_cast<int>(preparing->parameters), nullptr) == 1;
    }
    if (sent) {
        sent = (bound.prepared ? PQsendQueryPrepared(conn_, bound.prepared->name.c_str(), n,
                                                     bound.values.data(), nullptr, nullptr, 0)
                               : PQsendQueryParams(conn_, bound.sql.c_str(), n, nullptr, bound.values.data(),
                                                   nullptr, nullptr, 0)) == 1;
    }
    if (sent) sent = PQpipelineSync(conn_) == 1;
    Result answer(nullptr), failure(nullptr);
    if (sent) {
        // The answers of BEGIN, of the preparing, of the statement; then the sync's.
        const int commands = preparing ? 3 : 2;
        for (int c = 0; c < commands; ++c) {
            while (PGresult* r = PQgetResult(conn_)) {
                Result holder(r);
                if (Succeeded(r)) {
                    if (c == commands - 1) answer = std::move(holder);
                    continue;
                }
                if (preparing && c == 1) preparing->name.clear();  // the statement was not made
                if (!failure.get() && PQresultStatus(r) != PGRES_PIPELINE_ABORTED)
                    failure = std::move(holder);
            }
        }
        const Result sync(PQgetResult(conn_));
    } else if (preparing) {
        preparing->name.clear();  // the server may or may not have taken it
    }
    PQexitPipelineMode(conn_);
    return failure.get() ? std::move(failure) : std::move(answer);
}

PgConnection::Result PgConnection::RunBound(const std::string& sql, const Bound& bound, bool repeatable) {
    // A transaction whose BEGIN is held back opens with this statement, in the same round trip. Nothing of
    // it has reached the server before: should the connection have broken, the two go again on a new one.
    const bool opening = OnlyBeginHeld();
    if (opening) {
        deferred_.clear();
        beginHeld_ = false;
        repeatable = true;
        if (Broken()) Open();
    } else {
        EnsureOpen();
    }
    auto run = [&] { return opening ? RunOpening(bound) : RunOnce(bound); };
    Result result = run();
    if (!Succeeded(result.get()) && repeatable && Broken()) {
        // The server ended the connection before the statement could do anything: once more, anew.
        Open();
        result = run();
    }
    // A plan gone stale is made anew; inside a transaction the failure has ended it, so only the next
    // statement gains.
    if (!Succeeded(result.get()) && ForgetStalePlan(bound, result.get()) && !InTransaction() &&
        !confinedOpen_)
        result = RunOnce(bound);
    if (!Succeeded(result.get())) Fail(result.get(), sql);
    return result;
}

struct PgConnection::Deferred {
    std::string sql;
    Bound bound;
};

void PgConnection::DoExecuteDeferred(const std::string& sql, const DbParams& params) {
    deferred_.push_back({sql, BindAll(sql, params)});
}

bool PgConnection::OnlyBeginHeld() const noexcept {
    return beginHeld_ && deferred_.size() == 1;
}

void PgConnection::DropDeferred() noexcept {
    // A held BEGIN stays noted: the ROLLBACK that follows has nothing to end on the server.
    deferred_.clear();
}

void PgConnection::FlushDeferred() {
    if (deferred_.empty()) return;
    std::vector<Deferred> writes = std::move(deferred_);
    deferred_.clear();
    const bool opening = beginHeld_;
    beginHeld_ = false;
    // Nothing of a transaction whose BEGIN is among these has reached the server: a connection the server
    // ended may be opened again for it, and the first pipeline sent again when the connection broke under
    // it (whatever the server took of it went with its session, uncommitted).
    if (opening && Broken())
        Open();
    else
        EnsureOpen();
    for (std::size_t first = 0; first < writes.size(); first += kPipelineLength) {
        const std::size_t count = std::min(kPipelineLength, writes.size() - first);
        if (first > 0 || !opening) {
            SendPipeline(writes, first, count);
            continue;
        }
        try {
            SendPipeline(writes, first, count);
        } catch (const ESqlError&) {
            if (!Broken()) throw;
            Open();
            SendPipeline(writes, first, count);
        }
    }
}

void PgConnection::SendPipeline(std::vector<Deferred>& writes, std::size_t first, std::size_t count) {
    // Each command sent: a write, or the preparing of its statement before it.
    struct TCommand {
        std::size_t write;
        Prepared* preparing;
    };
    std::vector<TCommand> commands;
    bool sent = PQenterPipelineMode(conn_) == 1;
    for (std::size_t i = first; i < first + count && sent; ++i) {
        Bound& b = writes[i].bound;
        for (std::size_t v = 0; v < b.values.size(); ++v)
            if (b.values[v]) b.values[v] = b.texts[v].c_str();
        const int n = static_cast<int>(b.values.size());
        if (Prepared* p = b.prepared; p && p->name.empty()) {
            p->name = "ztrq_s" + std::to_string(++preparedSerial_);
            commands.push_back({i, p});
            sent = PQsendPrepare(conn_, p->name.c_str(), p->text.c_str(), static_cast<int>(p->parameters),
                                 nullptr) == 1;
            if (!sent) break;
        }
        sent = (b.prepared ? PQsendQueryPrepared(conn_, b.prepared->name.c_str(), n, b.values.data(), nullptr,
                                                 nullptr, 0)
                           : PQsendQueryParams(conn_, b.sql.c_str(), n, nullptr, b.values.data(), nullptr,
                                               nullptr, 0)) == 1;
        if (sent) commands.push_back({i, nullptr});
    }
    if (sent) sent = PQpipelineSync(conn_) == 1;
    Result failure(nullptr);
    std::size_t failed = first;
    if (sent) {
        for (const TCommand& c : commands) {
            while (PGresult* r = PQgetResult(conn_)) {
                Result holder(r);
                const ExecStatusType status = PQresultStatus(r);
                if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) continue;
                if (c.preparing) c.preparing->name.clear();  // the statement was not made
                const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
                if (!c.preparing && state && std::strcmp(state, kStalePlanState) == 0 &&
                    writes[c.write].bound.prepared)
                    writes[c.write]
                        .bound.prepared->name.clear();  // its plan went stale: prepared anew next time
                if (!failure.get() && status != PGRES_PIPELINE_ABORTED) {
                    failure = std::move(holder);
                    failed = c.write;
                }
            }
        }
        const Result sync(PQgetResult(conn_));
    } else {
        // The server may or may not have taken what was sent: nothing of it is relied on.
        for (const TCommand& c : commands)
            if (c.preparing) c.preparing->name.clear();
    }
    PQexitPipelineMode(conn_);
    if (!sent || failure.get()) Fail(failure.get(), writes[failed].sql);
}

Int64 PgConnection::DoExecute(const std::string& sql, const DbParams& params) {
    if (!confined_ && !InTransaction() && params.empty() && sql == BeginStatement()) {
        // The transaction starts with its first statement, in the same round trip (FlushDeferred).
        deferred_.push_back({sql, BindAll(sql, params)});
        beginHeld_ = true;
        return 0;
    }
    if (beginHeld_ && (sql == "COMMIT" || sql == "ROLLBACK") && (deferred_.empty() || OnlyBeginHeld())) {
        // Nothing of the transaction reached the server: there is nothing to end.
        deferred_.clear();
        beginHeld_ = false;
        return 0;
    }
    if (sql == "COMMIT" && !deferred_.empty() && !beginHeld_) {
        // The commit goes with the writes held back, in their round trip; should any of them fail, the
        // server skips it, and the failure is raised as the writes' (the caller rolls back). (A
        // transaction that nothing reached the server of yet sends its writes first, which a connection
        // broken under them may send again, and then commits.)
        deferred_.push_back({sql, BindAll(sql, params)});
        FlushDeferred();
        return 0;
    }
    if (!OnlyBeginHeld()) FlushDeferred();
    Result result = Run(sql, params, !InTransaction() && StartsWith(sql, "BEGIN"));
    const char* count = PQcmdTuples(result.get());
    return count && *count ? std::strtoll(count, nullptr, 10) : 0;
}

namespace {

// Appends row of r to result; returns the bytes it takes in the answer.
std::size_t AppendRow(PGresult* r, int row, const TPgColumns& c, DbResult& result,
                      const std::function<Variant(std::string)>& text,
                      const std::function<Variant(Int64)>& integer) {
    const int n = static_cast<int>(c.columns.size());
    std::vector<Variant> values;
    values.reserve(static_cast<std::size_t>(n));
    std::size_t bytes = 0;
    for (int i = 0; i < n; ++i) {
        bytes += sizeof(Variant);
        if (PQgetisnull(r, row, i)) {
            values.push_back(Variant::Null());
            continue;
        }
        const char* value = PQgetvalue(r, row, i);
        const auto length = static_cast<std::size_t>(PQgetlength(r, row, i));
        switch (c.types[i]) {
            case kBoolOid:
                values.push_back(Variant(value[0] == 't' ? 1 : 0));
                break;
            case kInt8Oid:
            case kInt2Oid:
            case kInt4Oid:
            case kOidOid:
                values.push_back(integer(std::strtoll(value, nullptr, 10)));
                break;
            case kFloat4Oid:
            case kFloat8Oid:
            case kNumericOid:
                values.push_back(Variant(std::strtod(value, nullptr)));
                break;
            case kByteaOid: {
                std::size_t size = 0;
                unsigned char* data = PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &size);
                values.push_back(Variant(AnsiString(reinterpret_cast<const char*>(data), size)));
                PQfreemem(data);
                bytes += size;
                break;
            }
            default:
                values.push_back(text(std::string(value, length)));
                bytes += length;
                break;
        }
    }
    result.AddRow(std::move(values));
    return bytes;
}

}  // namespace

DbResult PgConnection::ReadRows(const std::string& sql, const Bound& bound, std::size_t maxBytes,
                                bool repeatable) {
    auto text = [this](std::string utf8) { return TextValue(std::move(utf8)); };
    auto integer = [](Int64 v) { return IntegerValue(v); };
    if (maxBytes == 0) {
        const Result holder = RunBound(sql, bound, repeatable);
        PGresult* r = holder.get();
        const TPgColumns c = ColumnsOf(r);
        DbResult result(c.columns);
        for (int row = 0; row < PQntuples(r); ++row)
            AppendRow(r, row, c, result, text, integer);
        return result;
    }
    // One row at a time, so that an answer past the bound is refused before it is all read.
    EnsureOpen();
    for (int attempt = 0;; ++attempt) {
        const Result preparing = EnsurePrepared(bound);
        if (preparing.get() && !Succeeded(preparing.get())) {
            if (attempt == 0 && repeatable && Broken()) {
                Open();
                continue;
            }
            Fail(preparing.get(), sql);
        }
        const int sent = bound.prepared ? PQsendQueryPrepared(conn_, bound.prepared->name.c_str(),
                                                              static_cast<int>(bound.values.size()),
                                                              bound.values.data(), nullptr, nullptr, 0)
                                        : PQsendQueryParams(conn_, bound.sql.c_str(),
                                                            static_cast<int>(bound.values.size()), nullptr,
                                                            bound.values.data(), nullptr, nullptr, 0);
        if (sent == 0) {
            if (attempt == 0 && repeatable && Broken()) {
                Open();
                continue;
            }
            Fail(nullptr, sql);
        }
        PQsetSingleRowMode(conn_);
        DbResult result;
        TPgColumns c;
        bool described = false;
        std::size_t answer = 0;
        bool failed = false;
        Result failure(nullptr);
        try {
            while (PGresult* next = PQgetResult(conn_)) {
                Result holder(next);
                if (failed) continue;
                const ExecStatusType status = PQresultStatus(next);
                if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
                    failed = true;
                    failure = std::move(holder);
                    continue;
                }
                if (!described) {
                    c = ColumnsOf(next);
                    result = DbResult(c.columns);
                    described = true;
                }
                for (int row = 0; row < PQntuples(next); ++row)
                    CountAnswer(answer, AppendRow(next, row, c, result, text, integer), maxBytes);
            }
        } catch (const EDbAnswerTooLarge&) {
            // The rest of the answer is not wanted: end the statement and let what was sent go by.
            DoInterrupt();
            while (PGresult* rest = PQgetResult(conn_))
                PQclear(rest);
            throw;
        }
        if (!failed) return result;
        if (attempt == 0 && repeatable && Broken() && result.RowCount() == 0) {
            Open();
            continue;
        }
        if (attempt == 0 && result.RowCount() == 0 && ForgetStalePlan(bound, failure.get()) &&
            !InTransaction() && !confinedOpen_)
            continue;
        Fail(failure.get(), sql);
    }
}

DbResult PgConnection::DoQuery(const std::string& sql, const DbParams& params, std::size_t maxBytes) {
    // A bounded query reads its answer a row at a time: a BEGIN held back goes before it, on its own.
    if (maxBytes > 0 || !OnlyBeginHeld()) FlushDeferred();
    if (confined_) return QueryConfined(sql, params, maxBytes);
    return ReadRows(sql, BindAll(sql, params), maxBytes, !InTransaction());
}

DbResult PgConnection::QueryConfined(const std::string& sql, const DbParams& params, std::size_t maxBytes) {
    for (int attempt = 0;; ++attempt) {
        try {
            return QueryConfinedOnce(sql, params, maxBytes);
        } catch (const ESqlError& e) {
            // A statement prepared before whose tables changed since (their views made again) failed its
            // transaction: it is prepared anew, in a transaction of its own.
            if (attempt > 0 || e.SqlState() != kStalePlanState) throw;
        }
    }
}

DbResult PgConnection::QueryConfinedOnce(const std::string& sql, const DbParams& params,
                                         std::size_t maxBytes) {
    // Each query in a transaction of its own that cannot write, with its settings set anew (so that a
    // statement that changed the session's cannot lift them for the next one).
    Bound bound = BindAll(sql, params);
    RunScript(confinedBegin_, true);
    confinedOpen_ = true;
    auto rollBack = [this] {
        confinedOpen_ = false;
        if (!Broken()) {
            Result ignored(PQexec(conn_, "ROLLBACK"));
        }
    };
    try {
        // A statement the connection ran before runs as it was prepared then: planned once (generically,
        // as the transaction's settings ask), however many times it runs. It is prepared in its
        // transaction, where its names are those the confinement gives them.
        const auto known = prepared_.find(bound.sql);
        if (known != prepared_.end()) {
            bound.prepared = &known->second;
        } else {
            std::string text = bound.sql;
            if (!rowBoundTest_.empty()) {
                // A row larger than the bound is refused by the database before it is sent, for libpq takes
                // a row whole, however large. The statement is read as a sub-query for that; parsed alone
                // first, so that it is one statement whose brackets close where its text ends.
                Result parsed(
                    PQprepare(conn_, "", bound.sql.c_str(), static_cast<int>(bound.values.size()), nullptr));
                if (!Succeeded(parsed.get())) Fail(parsed.get(), sql);
                std::string inner = bound.sql;
                while (!inner.empty() &&
                       (std::isspace(static_cast<unsigned char>(inner.back())) || inner.back() == ';'))
                    inner.pop_back();
                text = "SELECT ztrq_answer.* FROM (\n" + inner + "\n) AS ztrq_answer WHERE " + rowBoundTest_;
            }
            if (RoomToPrepare())
                bound.prepared =
                    &prepared_.emplace(bound.sql, Prepared{text, bound.values.size(), {}}).first->second;
            bound.sql = std::move(text);
        }
        DbResult result = ReadRows(sql, bound, maxBytes, false);
        confinedOpen_ = false;
        Run("ROLLBACK", {}, false);
        return result;
    } catch (const ESqlError& e) {
        rollBack();
        if (e.SqlState() != kRowTooLargeState) throw;
        throw EDbAnswerTooLarge(e.Primary() + ": narrow the query (a condition, fewer columns)");
    } catch (...) {
        rollBack();
        throw;
    }
}

std::unique_ptr<DbConnection> PgConnection::OpenReader(const std::string& readerTarget) const {
    if (readerTarget.empty()) {
        throw EDatabaseError(
            "Clients' queries need a PostgreSQL role that may only read, and none is configured (the "
            "daemon's --pg-reader)");
    }
    auto reader = std::make_unique<PgConnection>(readerTarget);
    reader->SetCodePage(CodePage());
    return reader;
}

void PgConnection::ConfineToReading(const DbReadConfinement& confinement) {
    const DbResult role =
        DoQuery("SELECT current_user, rolsuper FROM pg_roles WHERE rolname = current_user", {}, 0);
    if (role.Empty() || VarToStr(role.Value(0, 1)) != "0") {
        throw EDatabaseError("The role " + (role.Empty() ? std::string("?") : VarToStr(role.Value(0, 0))) +
                             " may not run clients' queries: it is a superuser");
    }
    const std::string schema = VarToStr(DoQuery("SELECT current_schema()", {}, 0).Scalar());
    const std::string reading = ClientReadingSchema(schema), limited = ClientLimitedSchema(schema);
    for (const std::string& views : {reading, limited}) {
        if (DoQuery("SELECT 1 FROM pg_namespace WHERE nspname = ?", {Variant(views)}, 0).Empty()) {
            throw EDatabaseError("Clients' queries read the schema " + schema +
                                 " through the views of the schema " + views +
                                 ", which is missing; the daemon makes it as it starts");
        }
    }
    auto identifier = [this](const std::string& name) {
        char* quoted = PQescapeIdentifier(conn_, name.c_str(), name.size());
        if (!quoted) throw EDatabaseError("Cannot quote the name " + name);
        std::string text = quoted;
        PQfreemem(quoted);
        return text;
    };
    // The statements prepared before were prepared under the confinement of before.
    Result deallocated(PQexec(conn_, "DEALLOCATE ALL"));
    prepared_.clear();
    // A statement prepared is planned once, for any values (a server that has the setting, 12 on): the
    // queries of a list run again and again, and planning one that joins its lookups can take longer than
    // running it.
    const std::string generic =
        PQserverVersion(conn_) >= 120000 ? "SET LOCAL plan_cache_mode = force_generic_plan; " : "";
    std::string begin =
        "BEGIN READ ONLY; " + generic +
        "SET LOCAL statement_timeout = " + std::to_string(std::max(0, confinement.statementTimeoutMs)) +
        "; SET LOCAL search_path = " + (confinement.limitedRows ? identifier(limited) + ", " : "") +
        identifier(reading) + ", pg_catalog, " + identifier(schema);
    for (const auto& [name, value] : confinement.settings)
        begin += "; SET LOCAL " + CheckQualifiedName(name) + " = " + Literal(value);
    confinedBegin_ = begin;
    rowBoundTest_.clear();
    if (confinement.maxValueBytes > 0) {
        const std::string size = "pg_column_size(ztrq_answer.*)",
                          bound = std::to_string(confinement.maxValueBytes);
        rowBoundTest_ = size + " <= " + bound + " OR " + identifier(schema) + "." + kRowTooLargeFunction +
                        "(" + size + ", " + bound + ")";
    }
    confined_ = true;
}

std::string PgConnection::Literal(const std::string& text) const {
    char* quoted = PQescapeLiteral(conn_, text.c_str(), text.size());
    if (!quoted) throw EDatabaseError("Cannot quote a text for SQL: " + Trimmed(PQerrorMessage(conn_)));
    std::string literal = quoted;
    PQfreemem(quoted);
    return literal;
}

void PgConnection::RunScript(const std::string& sql, bool repeatable) {
    EnsureOpen();
    Result result(PQexec(conn_, sql.c_str()));
    if (!Succeeded(result.get()) && repeatable && Broken()) {
        Open();
        result = Result(PQexec(conn_, sql.c_str()));
    }
    if (!Succeeded(result.get())) Fail(result.get(), sql);
}

void PgConnection::DoExecuteScript(const std::string& sql) {
    FlushDeferred();
    EnsureOpen();
    Result result(PQexec(conn_, sql.c_str()));
    ExecStatusType status = result.get() ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
        Fail(result.get(), sql);
    }
}

Int64 PgConnection::LastInsertId() {
    Variant v = QueryScalar("SELECT lastval()");
    return v.IsNull() ? 0 : v.AsInt64();
}
