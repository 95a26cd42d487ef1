#include "server/db/SqliteConnection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/db/SqlText.h"

namespace {

// The UTF-8 code points of the text, each as its byte range.
std::vector<std::pair<std::size_t, std::size_t>> CodePoints(const std::string& text) {
    std::vector<std::pair<std::size_t, std::size_t>> points;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0) {
            length = 4;
        } else if (c >= 0xE0) {
            length = 3;
        } else if (c >= 0xC0) {
            length = 2;
        }
        length = std::min(length, text.size() - i);
        points.emplace_back(i, length);
        i += length;
    }
    return points;
}

// RPAD(text, length[, fill]) as PostgreSQL has it: the text cut or padded with the fill (a blank by
// default) to length characters; NULL when an argument is NULL.
void RpadFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    const auto* raw = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string text = raw ? raw : "";
    const sqlite3_int64 wanted = sqlite3_value_int64(argv[1]);
    std::string fill = " ";
    if (argc > 2) {
        const auto* f = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
        fill = f ? f : "";
    }
    // A width beyond any text a key can hold is refused rather than allocated.
    constexpr sqlite3_int64 kMaxWidth = 10'000'000;
    if (wanted > kMaxWidth) {
        sqlite3_result_error(context, "RPAD: length out of range", -1);
        return;
    }
    const std::size_t width = wanted > 0 ? static_cast<std::size_t>(wanted) : 0;
    const auto points = CodePoints(text);
    std::string result;
    if (points.size() >= width) {
        result = text.substr(0, width < points.size() ? points[width].first : text.size());
    } else {
        result = text;
        const auto fillPoints = CodePoints(fill);
        for (std::size_t n = points.size(), k = 0; n < width && !fillPoints.empty(); ++n, ++k) {
            const auto& [start, length] = fillPoints[k % fillPoints.size()];
            result.append(fill, start, length);
        }
    }
    sqlite3_result_text(context, result.data(), static_cast<int>(result.size()), SQLITE_TRANSIENT);
}

// How many virtual-machine steps a confined statement makes between looks at its clock.
constexpr int kProgressSteps = 10'000;

// Functions that reach outside the database or the statement: a confined statement may not call them.
bool IsOutsideFunction(const char* name) {
    static const char* const kNames[] = {"load_extension", "readfile",         "writefile",
                                         "edit",           "fts3_tokenizer",   "sqlite_dbpage",
                                         "sqlite_dbdata",  "sqlite_offset",    "sqlite_compileoption_get",
                                         "zipfile",        "sqlar_uncompress", "sqlar_compress",
                                         "unhex",          "sqlite_source_id"};
    if (!name) return false;
    for (const char* n : kNames)
        if (sqlite3_stricmp(n, name) == 0) return true;
    return false;
}

std::string Upper(const char* text) {
    std::string out = text ? text : "";
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

constexpr std::size_t kCacheLimit = 200;

// Rows held back go in statements of at most this many rows (and of no more parameters than SQLite takes).
constexpr std::size_t kHeldRowsLimit = 64;

// Where the row of marks of "INSERT INTO t (a, b) VALUES (?, ?)" starts; npos for any other statement,
// which is not held back.
std::size_t RowOfMarks(const std::string& sql) {
    constexpr std::string_view kValues = " VALUES (";
    if (sql.rfind("INSERT INTO ", 0) != 0 || sql.back() != ')') return std::string::npos;
    const std::size_t values = sql.find(kValues);
    if (values == std::string::npos) return std::string::npos;
    const std::size_t row = values + kValues.size() - 1;
    for (std::size_t i = row + 1; i + 1 < sql.size(); ++i)
        if (sql[i] != '?' && sql[i] != ',' && sql[i] != ' ') return std::string::npos;
    return row;
}

DbErrorKind KindOf(int extendedCode) {
    switch (extendedCode) {
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_UNIQUE:
            return DbErrorKind::UniqueViolation;
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            return DbErrorKind::ForeignKeyViolation;
        case SQLITE_CONSTRAINT_NOTNULL:
            return DbErrorKind::NotNullViolation;
        default:
            break;
    }
    switch (extendedCode & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return DbErrorKind::Busy;
        case SQLITE_CANTOPEN:
        case SQLITE_NOTADB:
            return DbErrorKind::Connection;
        case SQLITE_INTERRUPT:
            return DbErrorKind::Cancelled;
        default:
            return DbErrorKind::Other;
    }
}

// The SQLSTATE nearest to an SQLite failure, so callers can log one kind of code for both backends.
const char* SqlStateOf(DbErrorKind kind) {
    switch (kind) {
        case DbErrorKind::UniqueViolation:
            return "23505";
        case DbErrorKind::ForeignKeyViolation:
            return "23503";
        case DbErrorKind::NotNullViolation:
            return "23502";
        case DbErrorKind::Busy:
            return "55P03";
        case DbErrorKind::Syntax:
            return "42601";
        case DbErrorKind::Connection:
            return "08006";
        case DbErrorKind::Cancelled:
            return "57014";
        default:
            return "HY000";
    }
}

DbFieldType TypeOfDeclared(const char* declared) {
    if (!declared || !*declared) return DbFieldType::Unknown;
    std::string t = declared;
    for (char& c : t)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (t.find("INT") != std::string::npos) return DbFieldType::Integer;
    if (t.find("CHAR") != std::string::npos || t.find("CLOB") != std::string::npos ||
        t.find("TEXT") != std::string::npos)
        return DbFieldType::Text;
    if (t.find("BLOB") != std::string::npos) return DbFieldType::Blob;
    return DbFieldType::Float;  // REAL, FLOAT, DOUBLE, NUMERIC, DECIMAL
}

// The n of a declared type "VARCHAR(n)", 0 for other declarations.
int SizeOfDeclared(const char* declared) {
    if (!declared) return 0;
    const char* open = std::strchr(declared, '(');
    if (!open || TypeOfDeclared(declared) != DbFieldType::Text) return 0;
    return std::atoi(open + 1);
}

DbFieldType TypeOfValue(int storageClass) {
    switch (storageClass) {
        case SQLITE_INTEGER:
            return DbFieldType::Integer;
        case SQLITE_FLOAT:
            return DbFieldType::Float;
        case SQLITE_TEXT:
            return DbFieldType::Text;
        case SQLITE_BLOB:
            return DbFieldType::Blob;
        default:
            return DbFieldType::Unknown;
    }
}

}  // namespace

// Resets a cached statement when the call that used it ends. (Its bindings stay: the next call binds
// every parameter again.)
class SqliteConnection::Statement {
  public:
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~Statement() { sqlite3_reset(stmt_); }
    sqlite3_stmt* get() const { return stmt_; }

  private:
    sqlite3_stmt* stmt_;
};

namespace {

// A new database file is its owner's alone (it holds the password hashes); SQLite gives its journal and
// write-ahead log the file's own permissions. An existing file is left as it is.
void CreatePrivateFile(const std::string& path) {
    if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) return;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path, int busyTimeoutMs, bool readOnly) : path_(path) {
    if (!readOnly) CreatePrivateFile(path);
    // One thread uses a connection at a time (DbConnection.h), so SQLite need not lock it on every call;
    // sqlite3_interrupt, the one call that may come from another thread, takes no lock.
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw ESqlError("Cannot open the database '" + path + "': " + message, rc, "08006",
                        DbErrorKind::Connection);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    // The clients' "||" dialect pads key columns with RPAD, which SQLite does not have of its own.
    for (int args : {2, 3})
        sqlite3_create_function(db_, "RPAD", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                nullptr, RpadFunction, nullptr, nullptr);
    try {
        // WAL lets readers go on while one connection writes; NORMAL synchronisation in WAL mode keeps
        // every committed transaction across a crash of the process. A reader takes the file as it is.
        DoExecuteScript(readOnly
                            ? "PRAGMA query_only=ON;"
                            : "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteConnection::~SqliteConnection() {
    ClearCache();
    sqlite3_close(db_);
}

void SqliteConnection::ClearCache() noexcept {
    for (auto& [sql, stmt] : cache_)
        sqlite3_finalize(stmt);
    cache_.clear();
    last_ = nullptr;
}

void SqliteConnection::Fail(int rc, const std::string& sql) const {
    int extended = sqlite3_extended_errcode(db_);
    if (extended == SQLITE_OK) extended = rc;
    std::string message = sqlite3_errmsg(db_);
    DbErrorKind kind = KindOf(extended);
    if (kind == DbErrorKind::Other && (rc & 0xFF) == SQLITE_ERROR && sql.size() > 0 &&
        (message.find("syntax error") != std::string::npos || message.find("no such ") == 0)) {
        kind = DbErrorKind::Syntax;
    }
    if (extended == SQLITE_INTERRUPT && (confined_ || timeoutMs_ > 0))
        message = "the statement ran out of time or was cancelled";
    std::string shown = sql.size() > 200 ? sql.substr(0, 200) + "..." : sql;
    throw ESqlError(MessageText(message + (shown.empty() ? "" : " [SQL: " + shown + "]")), extended,
                    SqlStateOf(kind), kind, MessageText(message));
}

std::unique_ptr<DbConnection> SqliteConnection::OpenReader(const std::string&) const {
    auto reader = std::make_unique<SqliteConnection>(path_, 10000, true);
    reader->SetCodePage(CodePage());
    return reader;
}

void SqliteConnection::ConfineToReading(const DbReadConfinement& confinement) {
    ClearCache();
    // The views of the rows a statement may read, named as their tables: the temporary schema, searched
    // first, gives them for the tables' names.
    DoExecuteScript("PRAGMA query_only=OFF;");
    for (const auto& [table, condition] : confinement.rowConditions)
        DoExecuteScript("CREATE TEMP VIEW " + CheckIdentifier(table) + " AS SELECT * FROM main." + table +
                        " WHERE " + condition + ";");
    confinement_ = confinement;
    confined_ = true;
    DoExecuteScript("PRAGMA query_only=ON;");
    if (confinement_.maxValueBytes > 0) sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, confinement_.maxValueBytes);
    // No statement may attach another file, however it got that far.
    sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_set_authorizer(db_, &SqliteConnection::Authorize, this);
    sqlite3_progress_handler(db_, kProgressSteps, &SqliteConnection::Progress, this);
}

int SqliteConnection::Authorize(void* self, int action, const char* a, const char* b, const char* database,
                                const char* view) {
    const auto* c = static_cast<const SqliteConnection*>(self);
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_READ: {
            // a: the table, b: the column, view: the view that reads it (no statement can make one: only
            // this connection's own views). A common table expression is read without a database: it is
            // no table of the file, and what it reads is authorized for itself.
            if (!database) return SQLITE_OK;
            const std::string table = Upper(a);
            const bool confinedRows = c->confinement_.rowConditions.count(table) > 0;
            if (sqlite3_stricmp(database, "temp") == 0) {
                // The views of the confined rows, and nothing else of the temporary schema.
                if (!confinedRows) return SQLITE_DENY;
            } else {
                if (sqlite3_stricmp(database, "main") != 0) return SQLITE_DENY;
                if (!c->confinement_.readableTables.count(table)) return SQLITE_DENY;
                // A table of confined rows is read through its view only.
                if (confinedRows && !view) return SQLITE_DENY;
            }
            const auto hidden = c->confinement_.nullColumns.find(table);
            if (hidden != c->confinement_.nullColumns.end() && hidden->second.count(Upper(b)))
                return SQLITE_IGNORE;
            return SQLITE_OK;
        }
        case SQLITE_FUNCTION:
            // b: the function's name.
            return IsOutsideFunction(b) ? SQLITE_DENY : SQLITE_OK;
        default:
            // Writes, schema changes, pragmas, transactions, attaching: none.
            return SQLITE_DENY;
    }
}

int SqliteConnection::Progress(void* self) {
    const auto* c = static_cast<const SqliteConnection*>(self);
    if (c->Interrupted()) return 1;
    return c->TimeLimitMs() > 0 && std::chrono::steady_clock::now() > c->deadline_ ? 1 : 0;
}

void SqliteConnection::StartClock() {
    if (TimeLimitMs() > 0)
        deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeLimitMs());
}

void SqliteConnection::SetStatementTimeout(int ms) {
    timeoutMs_ = std::max(0, ms);
    if (timeoutMs_ > 0) sqlite3_progress_handler(db_, kProgressSteps, &SqliteConnection::Progress, this);
}

void SqliteConnection::DoInterrupt() noexcept {
    if (db_) sqlite3_interrupt(db_);
}

sqlite3_stmt* SqliteConnection::Cached(const std::string& sql) {
    // A save runs one statement for row after row: the last one is looked at before the cache.
    if (last_ && last_->first == sql) return last_->second;
    if (auto found = cache_.find(sql); found != cache_.end()) {
        last_ = &*found;
        return found->second;
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                &stmt, &tail);
    if (rc != SQLITE_OK) Fail(rc, sql);
    if (!stmt) throw EDatabaseError("The statement is empty");
    if (tail && std::strspn(tail, " \t\r\n;") != std::strlen(tail)) {
        sqlite3_finalize(stmt);
        throw EDatabaseError("Only one statement may be run at a time: " + sql);
    }
    if (cache_.size() >= kCacheLimit) ClearCache();
    last_ = &*cache_.emplace(sql, stmt).first;
    return stmt;
}

void SqliteConnection::BindValue(sqlite3_stmt* stmt, int index, const BoundValue& v,
                                 const std::string& sql) const {
    int rc = SQLITE_OK;
    switch (v.kind) {
        case BoundValue::Null:
            rc = sqlite3_bind_null(stmt, index);
            break;
        case BoundValue::Integer:
            rc = sqlite3_bind_int64(stmt, index, v.integer);
            break;
        case BoundValue::Float:
            rc = sqlite3_bind_double(stmt, index, v.real);
            break;
        case BoundValue::Text:
            // Bound in place: the text stays where it is until the statement has run.
            rc = sqlite3_bind_text64(stmt, index, v.text.data(), v.text.size(), SQLITE_STATIC, SQLITE_UTF8);
            break;
    }
    if (rc != SQLITE_OK) {
        sqlite3_clear_bindings(stmt);
        Fail(rc, sql);
    }
}

sqlite3_stmt* SqliteConnection::Prepare(const std::string& sql, const DbParams& params) {
    SendHeld();
    sqlite3_stmt* stmt = Cached(sql);
    CheckParameterCount(sql, static_cast<std::size_t>(sqlite3_bind_parameter_count(stmt)), params.size());
    // The values stay in bound_ until the statement has run (the next statement binds anew). The vector
    // is sized first, so that no text moves while others are bound.
    bound_.resize(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        bound_[i] = Bind(params[i], i);
        BindValue(stmt, static_cast<int>(i) + 1, bound_[i], sql);
    }
    return stmt;
}

void SqliteConnection::DoExecuteDeferred(const std::string& sql, const DbParams& params) {
    if (held_.width == 0 || held_.sql != sql) {
        SendHeld();
        const std::size_t row = RowOfMarks(sql);
        const auto marks = row == std::string::npos
                               ? 0
                               : static_cast<std::size_t>(std::count(
                                     sql.begin() + static_cast<std::ptrdiff_t>(row), sql.end(), '?'));
        if (marks == 0) {
            DoExecute(sql, params);  // not a statement that is held back
            return;
        }
        const auto variables = static_cast<std::size_t>(sqlite3_limit(db_, SQLITE_LIMIT_VARIABLE_NUMBER, -1));
        held_.sql = sql;
        held_.head = row;
        held_.width = marks;
        held_.limit = std::clamp<std::size_t>(variables / marks, 1, kHeldRowsLimit);
    }
    CheckParameterCount(sql, held_.width, params.size());
    const std::size_t before = held_.values.size();
    try {
        for (std::size_t i = 0; i < params.size(); ++i)
            held_.values.push_back(Bind(params[i], i));
    } catch (...) {
        held_.values.resize(before);  // none of the row is held
        throw;
    }
    if (held_.Rows() == held_.limit) SendHeld();
}

void SqliteConnection::SendHeld() {
    std::size_t rows = held_.Rows();
    if (rows == 0) return;
    try {
        // Whole statements of the limit, then of halving sizes: a handful of texts serve every count.
        std::size_t first = 0;
        for (std::size_t size = held_.limit; rows > 0; size = std::max<std::size_t>(size / 2, 1)) {
            for (; rows >= size; rows -= size, first += size)
                InsertHeld(first, size);
        }
    } catch (...) {
        held_.values.clear();
        throw;
    }
    held_.values.clear();
}

void SqliteConnection::InsertHeld(std::size_t first, std::size_t rows) {
    const std::string_view marks = std::string_view(held_.sql).substr(held_.head);
    std::string sql;
    sql.reserve(held_.sql.size() + (rows - 1) * (marks.size() + 2));
    sql = held_.sql;
    for (std::size_t i = 1; i < rows; ++i)
        sql.append(", ").append(marks);
    Statement stmt(Cached(sql));
    const BoundValue* values = held_.values.data() + first * held_.width;
    for (std::size_t i = 0; i < rows * held_.width; ++i)
        BindValue(stmt.get(), static_cast<int>(i) + 1, values[i], sql);
    StartClock();
    const int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_DONE) Fail(rc, sql);
}

void SqliteConnection::DropDeferred() noexcept {
    held_.values.clear();
}

Int64 SqliteConnection::DoExecute(const std::string& sql, const DbParams& params) {
    Statement stmt(Prepare(sql, params));
    StartClock();
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) Fail(rc, sql);
    return sqlite3_changes64(db_);
}

DbResult SqliteConnection::DoQuery(const std::string& sql, const DbParams& params, std::size_t maxBytes) {
    Statement stmt(Prepare(sql, params));
    sqlite3_stmt* s = stmt.get();
    StartClock();
    std::size_t answer = 0;
    // The columns are read after the first step: a statement kept since a table changed (on another
    // connection, too) is prepared again by that step, with the table's columns as they now are.
    int rc = sqlite3_step(s);
    const int n = sqlite3_column_count(s);
    std::vector<DbColumn> columns(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        columns[i].name = ColumnName(sqlite3_column_name(s, i));
        columns[i].type = TypeOfDeclared(sqlite3_column_decltype(s, i));
        columns[i].size = SizeOfDeclared(sqlite3_column_decltype(s, i));
    }
    DbResult result(std::move(columns));
    for (; rc == SQLITE_ROW; rc = sqlite3_step(s)) {
        std::vector<Variant> row;
        row.reserve(static_cast<std::size_t>(n));
        std::size_t rowBytes = 0;
        for (int i = 0; i < n; ++i) {
            int storage = sqlite3_column_type(s, i);
            const bool sized = storage == SQLITE_TEXT || storage == SQLITE_BLOB;
            rowBytes += ValueBytes(sized ? static_cast<std::size_t>(sqlite3_column_bytes(s, i)) : 0);
            auto& column = result.MutableColumns()[i];
            if (column.type == DbFieldType::Unknown) column.type = TypeOfValue(storage);
            switch (storage) {
                case SQLITE_INTEGER:
                    row.push_back(IntegerValue(sqlite3_column_int64(s, i)));
                    break;
                case SQLITE_FLOAT:
                    row.push_back(Variant(sqlite3_column_double(s, i)));
                    break;
                case SQLITE_TEXT: {
                    auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
                    row.push_back(
                        TextValue(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, i)))));
                    break;
                }
                case SQLITE_BLOB: {
                    auto data = static_cast<const char*>(sqlite3_column_blob(s, i));
                    std::size_t size = static_cast<std::size_t>(sqlite3_column_bytes(s, i));
                    row.push_back(Variant(data ? AnsiString(data, size) : AnsiString()));
                    break;
                }
                default:
                    row.push_back(Variant::Null());
                    break;
            }
        }
        CountAnswer(answer, rowBytes, maxBytes);
        result.AddRow(std::move(row));
    }
    if (rc != SQLITE_DONE) Fail(rc, sql);
    return result;
}

void SqliteConnection::DoExecuteScript(const std::string& sql) {
    SendHeld();
    char* error = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        sqlite3_free(error);  // the same text is read back by Fail through sqlite3_errmsg
        Fail(rc, sql);
    }
}

Int64 SqliteConnection::LastInsertId() {
    SendHeld();
    return sqlite3_last_insert_rowid(db_);
}
