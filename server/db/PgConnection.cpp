#include "server/db/PgConnection.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

}  // namespace

// Owns a PGresult.
class PgConnection::Result {
  public:
    explicit Result(PGresult* result) : result_(result) {}
    Result(Result&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    ~Result() { PQclear(result_); }
    PGresult* get() const { return result_; }

  private:
    PGresult* result_;
};

PgConnection::PgConnection(const std::string& conninfo) {
    conn_ = PQconnectdb(conninfo.c_str());
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        std::string message = conn_ ? Trimmed(PQerrorMessage(conn_)) : "out of memory";
        PQfinish(conn_);
        conn_ = nullptr;
        throw ESqlError("Cannot connect to the PostgreSQL server: " + message, 0, "08006",
                        DbErrorKind::Connection);
    }
    PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
    if (PQsetClientEncoding(conn_, "UTF8") != 0) {
        std::string message = Trimmed(PQerrorMessage(conn_));
        PQfinish(conn_);
        conn_ = nullptr;
        throw ESqlError("Cannot set the client encoding: " + message, 0, "08006", DbErrorKind::Connection);
    }
}

PgConnection::~PgConnection() {
    PQfinish(conn_);
}

void PgConnection::Fail(PGresult* result, const std::string& sql) const {
    std::string state, message;
    if (result) {
        const char* s = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        state = s ? s : "";
        const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        message = primary ? primary : Trimmed(PQresultErrorMessage(result));
    }
    if (message.empty()) message = Trimmed(PQerrorMessage(conn_));
    if (state.empty() && PQstatus(conn_) != CONNECTION_OK) state = "08006";
    std::string shown = sql.size() > 200 ? sql.substr(0, 200) + "..." : sql;
    throw ESqlError(MessageText(message + " [SQL: " + shown + "]"), CodeOf(state), state, KindOf(state));
}

PgConnection::Result PgConnection::Run(const std::string& sql, const DbParams& params) {
    TranslatedSql translated = NumberPlaceholders(sql);
    CheckParameterCount(sql, translated.parameterCount, params.size());
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
        BoundValue v = Bind(params[i], i);
        switch (v.kind) {
            case BoundValue::Null:
                continue;
            case BoundValue::Integer:
                texts[i] = std::to_string(v.integer);
                break;
            case BoundValue::Float: {
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%.17g", v.real);
                texts[i] = buffer;
                break;
            }
            case BoundValue::Text:
                texts[i] = std::move(v.text);
                break;
        }
        values[i] = texts[i].c_str();
    }
    Result result(PQexecParams(conn_, translated.sql.c_str(), static_cast<int>(params.size()), nullptr,
                               values.data(), nullptr, nullptr, 0));
    ExecStatusType status = result.get() ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(result.get(), sql);
    return result;
}

Int64 PgConnection::DoExecute(const std::string& sql, const DbParams& params) {
    Result result = Run(sql, params);
    const char* count = PQcmdTuples(result.get());
    return count && *count ? std::strtoll(count, nullptr, 10) : 0;
}

DbResult PgConnection::DoQuery(const std::string& sql, const DbParams& params) {
    Result holder = Run(sql, params);
    PGresult* r = holder.get();
    const int n = PQnfields(r), rows = PQntuples(r);
    std::vector<DbColumn> columns(static_cast<std::size_t>(n));
    std::vector<Oid> types(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        columns[i].name = ColumnName(PQfname(r, i));
        types[i] = PQftype(r, i);
        columns[i].type = TypeOfOid(types[i]);
        // For VARCHAR(n) and CHAR(n) the type modifier is n plus the 4-byte header length.
        if ((types[i] == kVarcharOid || types[i] == kBpcharOid) && PQfmod(r, i) > 4)
            columns[i].size = PQfmod(r, i) - 4;
    }
    DbResult result(std::move(columns));
    for (int row = 0; row < rows; ++row) {
        std::vector<Variant> values;
        values.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            if (PQgetisnull(r, row, i)) {
                values.push_back(Variant::Null());
                continue;
            }
            const char* text = PQgetvalue(r, row, i);
            switch (types[i]) {
                case kBoolOid:
                    values.push_back(Variant(text[0] == 't' ? 1 : 0));
                    break;
                case kInt8Oid:
                case kInt2Oid:
                case kInt4Oid:
                case kOidOid:
                    values.push_back(IntegerValue(std::strtoll(text, nullptr, 10)));
                    break;
                case kFloat4Oid:
                case kFloat8Oid:
                case kNumericOid:
                    values.push_back(Variant(std::strtod(text, nullptr)));
                    break;
                case kByteaOid: {
                    std::size_t size = 0;
                    unsigned char* bytes =
                        PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
                    values.push_back(Variant(AnsiString(reinterpret_cast<const char*>(bytes), size)));
                    PQfreemem(bytes);
                    break;
                }
                default:
                    values.push_back(
                        TextValue(std::string(text, static_cast<std::size_t>(PQgetlength(r, row, i)))));
                    break;
            }
        }
        result.AddRow(std::move(values));
    }
    return result;
}

void PgConnection::DoExecuteScript(const std::string& sql) {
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
