/*
 * Each public entry point refuses work once the connection is interrupted, then hands the
 * statement to the backend's Do* hooks. A depth counter decides whether BeginTransaction, Commit
 * and Rollback act on the real transaction or on a numbered savepoint. Bind and TextValue convert
 * text between the connection's code page and the UTF-8 the database stores. Commit and Rollback
 * skip the interrupt check, so a transaction can still be ended after Interrupt.
 */
#include "server/db/DbConnection.h"

#include <cctype>

#include "platform/base/CodePage.h"
#include "platform/base/MemoryBudget.h"

namespace {

// Bytes 0x80 and above fail either test: they are negative when char is signed and above 0x7E when
// it is unsigned.
bool IsPrintableAscii(const std::string& text) {
    for (const char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// The savepoint set while depth_ was d is named after d: BeginTransaction at depth 1 sets
// ztrq_sp1, and Commit or Rollback at depth 2 names SavepointName(1).
std::string SavepointName(int depth) {
    return "ztrq_sp" + std::to_string(depth);
}

}  // namespace

Int64 DbConnection::Execute(const std::string& sql, const DbParams& params) {
    CheckNotInterrupted();
    return DoExecute(sql, params);
}

void DbConnection::ExecuteDeferred(const std::string& sql, const DbParams& params) {
    CheckNotInterrupted();
    // Outside a transaction there is no later statement or commit to carry a held-back write, so
    // it runs at once.
    if (InTransaction())
        DoExecuteDeferred(sql, params);
    else
        DoExecute(sql, params);
}

void DbConnection::SendDeferred() {
    CheckNotInterrupted();
    DoSendDeferred();
}

DbResult DbConnection::Query(const std::string& sql, const DbParams& params, std::size_t maxBytes) {
    CheckNotInterrupted();
    return DoQuery(sql, params, maxBytes);
}

Variant DbConnection::QueryScalar(const std::string& sql, const DbParams& params) {
    CheckNotInterrupted();
    return DoQuery(sql, params, 0).Scalar();
}

void DbConnection::ExecuteScript(const std::string& sql) {
    CheckNotInterrupted();
    DoExecuteScript(sql);
}

// The flag is set before the backend is told, so every entry point called after this refuses, even
// one whose statement the backend cancel did not reach.
void DbConnection::Interrupt() noexcept {
    interrupted_ = true;
    DoInterrupt();
}

void DbConnection::CheckNotInterrupted() const {
    if (interrupted_) throw ESqlError("The work was cancelled", 0, "57014", DbErrorKind::Cancelled);
}

// The budget is charged double the row's bytes, and its failure is turned into EDbAnswerTooLarge.
// With maxBytes 1000, a total of 900 and a row of 150, the total becomes 1050 and the call throws.
// A total exactly at the limit passes.
void DbConnection::CountAnswer(std::size_t& total, std::size_t rowBytes, std::size_t maxBytes) {
    try {
        // The rows, and the answer the caller builds of them.
        ChargeMemory(2 * rowBytes);
    } catch (const EMemoryBudget& e) {
        throw EDbAnswerTooLarge(e.Message());
    }
    total += rowBytes;
    if (maxBytes > 0 && total > maxBytes) {
        throw EDbAnswerTooLarge("The answer is larger than " + std::to_string(maxBytes) +
                                " bytes: narrow the query (a condition, fewer columns)");
    }
}

void DbConnection::BeginTransaction() {
    CheckNotInterrupted();
    if (depth_ == 0) {
        DoExecute(BeginStatement(), {});
    } else {
        DoExecute("SAVEPOINT " + SavepointName(depth_), {});
    }
    // depth_ grows only after BEGIN or SAVEPOINT succeeded, so a failed start leaves the depth as
    // it was.
    ++depth_;
}

void DbConnection::Commit() {
    if (depth_ == 0) throw EDatabaseError("Commit without an active transaction");
    if (depth_ > 1) {
        // An inner commit only releases its savepoint; writes held back stay held until the
        // outermost statement sends them.
        DoExecute("RELEASE SAVEPOINT " + SavepointName(depth_ - 1), {});
        --depth_;
        return;
    }
    try {
        DoExecute("COMMIT", {});
    } catch (...) {
        // A failed COMMIT can leave the transaction open (SQLite while another writer holds the lock):
        // end it so the connection is usable again. The ROLLBACK's own failure adds nothing to the
        // error being raised, which is the one the caller must see.
        try {
            DropDeferred();
            DoExecute("ROLLBACK", {});
        } catch (...) {
        }
        // The depth is reset even on failure, so the next BeginTransaction issues BEGIN again
        // instead of a savepoint.
        depth_ = 0;
        throw;
    }
    depth_ = 0;
}

void DbConnection::Rollback() {
    if (depth_ == 0) throw EDatabaseError("Rollback without an active transaction");
    // Held-back writes are dropped before any rollback statement, at every depth.
    DropDeferred();
    if (depth_ > 1) {
        std::string name = SavepointName(depth_ - 1);
        // The depth drops before the statements run, so a failing ROLLBACK TO still leaves the
        // connection at the outer level.
        --depth_;
        DoExecute("ROLLBACK TO SAVEPOINT " + name, {});
        DoExecute("RELEASE SAVEPOINT " + name, {});
        return;
    }
    // Zeroed before ROLLBACK, so a failing ROLLBACK still leaves the connection counted as outside
    // a transaction.
    depth_ = 0;
    DoExecute("ROLLBACK", {});
}

void DbConnection::SetCodePage(int codePage) {
    // CP_UTF8 is 65001. A rejected value leaves the current code page in place.
    if (codePage != 936 && codePage != 950 && codePage != 437 && codePage != CP_UTF8) {
        throw EDatabaseError("Unsupported database code page " + std::to_string(codePage));
    }
    codePage_ = codePage;
}

DbConnection::BoundValue DbConnection::Bind(const Variant& value, std::size_t position) const {
    BoundValue out;
    const int type = VarType(value);
    // Every integer width binds as Int64. varEmpty and varNull fall through to the default Null
    // kind.
    if (VarTypeIsInteger(type)) {
        out.kind = BoundValue::Integer;
        out.integer = value.AsInt64();
        return out;
    }
    switch (type) {
        case varEmpty:
        case varNull:
            break;
        case varBoolean:
            out.kind = BoundValue::Integer;
            out.integer = value.AsBoolean() ? 1 : 0;
            break;
        case varSingle:
        case varDouble:
        case varCurrency:
        case varDate: {
            out.kind = BoundValue::Float;
            // A real as it is stored (the most common kind bound), else converted (currency).
            const double* stored = value.Deref().StoredReal();
            out.real = stored ? *stored : value.AsFloat();
            break;
        }
        case varString:
            out.kind = BoundValue::Text;
            out.text = *value.Deref().StoredString();
            // Printable ASCII reads the same in every code page the database may have (and in UTF-8).
            if (codePage_ != CP_UTF8 && !IsPrintableAscii(out.text))
                out.text = AnsiToUtf8(out.text, codePage_);
            break;
        case varOleStr:
            out.kind = BoundValue::Text;
            // Wide text is converted from UTF-16 whatever the connection's code page is.
            out.text = WideToUtf8(value.AsWideString());
            break;
        default:
            // position is 0-based; the message counts from 1.
            throw EDatabaseError("Parameter " + std::to_string(position + 1) + " of type " +
                                 VarTypeAsText(type) + " cannot be bound to SQL");
    }
    return out;
}

Variant DbConnection::TextValue(std::string utf8) const {
    if (codePage_ == CP_UTF8) return Variant(std::move(utf8));
    return Variant(Utf8ToAnsi(utf8, codePage_));
}

AnsiString DbConnection::MessageText(const std::string& utf8) const {
    return codePage_ == CP_UTF8 ? utf8 : Utf8ToAnsi(utf8, codePage_);
}

std::string DbConnection::ColumnName(const char* name) {
    // A null name gives an empty string. Each byte goes through unsigned char, as std::toupper
    // requires.
    std::string out = name ? name : "";
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

Variant DbConnection::IntegerValue(Int64 value) {
    // For example, -5 stays varInteger and 3000000000 becomes varInt64.
    if (value >= INT32_MIN && value <= INT32_MAX) return Variant(static_cast<int>(value));
    return Variant(value);
}

void DbConnection::CheckParameterCount(const std::string& sql, std::size_t expected, std::size_t given) {
    if (expected == given) return;
    // Only the first 200 bytes of a long statement are quoted, followed by "...".
    std::string shown = sql.size() > 200 ? sql.substr(0, 200) + "..." : sql;
    throw EDatabaseError("The statement expects " + std::to_string(expected) + " parameter(s), " +
                         std::to_string(given) + " given: " + shown);
}

DbTransaction::DbTransaction(DbConnection& db) : db_(db) {
    // If BeginTransaction throws, the guard is never constructed and its destructor does not run.
    db_.BeginTransaction();
}

DbTransaction::~DbTransaction() {
    if (!open_) return;
    // The scope is left without a commit, usually because an exception is unwinding: roll back. A
    // destructor must not throw, and the exception in flight is the one that explains the failure.
    try {
        db_.Rollback();
    } catch (...) {
    }
}

void DbTransaction::Commit() {
    if (!open_) throw EDatabaseError("The transaction is already finished");
    // open_ is cleared first, so a failing commit is not rolled back again by the destructor. The
    // connection itself already ends the outermost transaction when COMMIT fails.
    open_ = false;
    db_.Commit();
}

void DbTransaction::Rollback() {
    if (!open_) throw EDatabaseError("The transaction is already finished");
    open_ = false;
    db_.Rollback();
}
