/*
 * Prepares clients' SQL before it runs. RewriteClientSql turns SQL Server spellings ($$TABLE,
 * db..TABLE, db.dbo.TABLE, NOLOCK hints, ISNULL, TOP n) into forms the database takes.
 * CheckReadOnlySql then refuses anything that is not a single SELECT or WITH statement, or that
 * uses a denied word or a protected table. QueryClientSql does both in that order on the session's
 * client connection, so the checked text is the text that runs. A second part accepts one
 * parameterized DELETE form from clients, and reads a provider's condition and order in order to
 * join the condition to a SELECT.
 */
#include "server/app/ClientSql.h"

#include <cctype>
#include <set>

#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ServerArgs.h"
#include "server/app/SqlLexer.h"
#include "server/db/SqlText.h"

namespace {

using Tokens = std::vector<TSqlToken>;

// The index of the next significant token after i (tokens.size() when none).
std::size_t NextSignificant(const Tokens& t, std::size_t i) {
    // The search starts at i + 1, so token i itself is never returned.
    for (++i; i < t.size(); ++i)
        if (t[i].Significant()) return i;
    return t.size();
}

std::size_t FirstSignificant(const Tokens& t) {
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].Significant()) return i;
    return t.size();
}

// "( NOLOCK )" starting at i: the index after the closing parenthesis, or 0 when it is not one.
std::size_t NoLockHintEnd(const Tokens& t, std::size_t i) {
    // The caller must pass i < t.size(). Returning 0 cannot be confused with a real end, because
    // the closing parenthesis lies at least two tokens after i.
    if (!t[i].IsSymbol("(")) return 0;
    const std::size_t word = NextSignificant(t, i);
    if (word >= t.size() || !t[word].Is("NOLOCK")) return 0;
    const std::size_t close = NextSignificant(t, word);
    if (close >= t.size() || !t[close].IsSymbol(")")) return 0;
    return close + 1;
}

// Drops the blanks at the end of out.
void TrimEnd(std::string& out) {
    // Called before " LIMIT n" is appended, so the limit follows the last word with exactly one
    // blank.
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back())))
        out.pop_back();
}

// ATTACH is not among them: it is the name of the attachments' table, and the statement attaching a
// database cannot hide in a query that must be one statement beginning with SELECT or WITH.
const std::set<std::string>& DeniedWords() {
    // Only Word tokens are compared against this set, upper-cased. Quoted names and literals are
    // checked separately, against the protected tables.
    static const std::set<std::string> words = {
        "INSERT",   "UPDATE",     "DELETE",    "MERGE",      "UPSERT",         "INTO",       "CREATE",
        "DROP",     "ALTER",      "TRUNCATE",  "RENAME",     "GRANT",          "REVOKE",     "DETACH",
        "PRAGMA",   "VACUUM",     "REINDEX",   "ANALYZE",    "COPY",           "EXEC",       "EXECUTE",
        "CALL",     "DO",         "LOCK",      "SET",        "RESET",          "BEGIN",      "COMMIT",
        "ROLLBACK", "SAVEPOINT",  "RELEASE",   "LISTEN",     "NOTIFY",         "UNLISTEN",   "LOAD",
        "PREPARE",  "DEALLOCATE", "DECLARE",   "FETCH",      "MOVE",           "CLUSTER",    "REFRESH",
        "COMMENT",  "SECURITY",   "DISCARD",   "CHECKPOINT", "IMPORT",         "SET_CONFIG", "NEXTVAL",
        "SETVAL",   "LO_IMPORT",  "LO_EXPORT", "DBLINK",     "LOAD_EXTENSION", "READFILE",   "WRITEFILE",
        "SHUTDOWN", "KILL",
    };
    return words;
}

[[noreturn]] void RefuseWrite(const std::string& what) {
    throw ESqlRefused("\"SimpleSql\" runs read-only queries only: " + what);
}

// Functions that run SQL given as text, or read the database's raw pages: with them a statement could
// read a table without naming it.
bool RunsHiddenSql(const std::string& word) {
    // Besides the listed names, any word that contains _TO_XML is refused.
    static const std::set<std::string> words = {"TS_STAT", "TS_REWRITE", "SQLITE_DBPAGE", "SQLITE_DBDATA",
                                                "SQLITE_DBPTR"};
    return words.count(word) || word.find("_TO_XML") != std::string::npos;
}

// Compares exactly, so the caller must upper-case the name first. kProtectedTables ends with a
// null pointer.
bool IsProtectedTable(const std::string& upperName) {
    for (const char* const* t = kProtectedTables; *t; ++t)
        if (upperName == *t) return true;
    return false;
}

// The text of a literal or quoted name without its quotes, a doubled quote made single.
std::string Unquoted(const std::string& quoted) {
    // Example: 'it''s' gives it's. The quote character is whatever the token opens with, so
    // double-quoted names work the same way.
    std::string text;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        text += quoted[i];
        if (quoted[i] == quoted[0]) ++i;
    }
    return text;
}

[[noreturn]] void RefuseSecret(const std::string& name) {
    throw ESqlRefused("Client SQL may not read the table " + name + ": it holds secrets");
}

// Refuses a statement that names a protected table in any spelling the lexer can see.
void CheckProtectedNames(const Tokens& t) {
    // Bare words, quoted names and trimmed string literals are all compared, so a protected table
    // is refused however it is spelled.
    for (std::size_t i = 0; i < t.size(); ++i) {
        const TSqlToken& tok = t[i];
        if (tok.kind == TSqlToken::Word) {
            const std::string word = UpperWord(tok.text);
            if (IsProtectedTable(word)) RefuseSecret(word);
            if (RunsHiddenSql(word)) RefuseWrite("'" + tok.text + "' is not allowed");
            // The & must come directly after U, with no blank between them, for the escape syntax
            // to apply.
            if (word == "U" && i + 1 < t.size() && t[i + 1].IsSymbol("&"))
                RefuseWrite("names and texts spelled with escapes (U&) are not allowed");
        } else if (tok.kind == TSqlToken::QuotedName) {
            const std::string name = UpperWord(Unquoted(tok.text));
            if (IsProtectedTable(name)) RefuseSecret(name);
        } else if (tok.kind == TSqlToken::String) {
            const std::string text = UpperWord(Trim(Unquoted(tok.text)));
            if (IsProtectedTable(text)) RefuseSecret(text);
        }
    }
}

}  // namespace

// Tokens are copied one at a time except for the rewritten forms. Where a skip lands on a word
// (after $$ or a database prefix), that word is copied on the next round.
std::string RewriteClientSql(const std::string& sql) {
    const Tokens t = LexSql(sql);
    std::string out;
    std::string limit;
    int depth = 0;
    std::size_t i = 0;
    // After dropping words, a blank that would double the one before is dropped too.
    auto dropped = [&](std::size_t next) {
        // Example: "FROM T WITH (NOLOCK) WHERE" gives "FROM T WHERE", because the blank after the
        // dropped hint is skipped when out already ends in one.
        if (next < t.size() && t[next].kind == TSqlToken::Space && !out.empty() &&
            std::isspace(static_cast<unsigned char>(out.back())))
            ++next;
        return next;
    };
    while (i < t.size()) {
        const TSqlToken& tok = t[i];
        // $$TABLE -> TABLE
        if (tok.IsSymbol("$$") && i + 1 < t.size() && t[i + 1].kind == TSqlToken::Word) {
            ++i;
            continue;
        }
        if (tok.kind == TSqlToken::Word) {
            // db..TABLE and db.dbo.TABLE -> TABLE
            if (i + 3 < t.size() && t[i + 1].IsSymbol(".") && t[i + 2].IsSymbol(".") &&
                t[i + 3].kind == TSqlToken::Word) {
                i += 3;
                continue;
            }
            if (i + 4 < t.size() && t[i + 1].IsSymbol(".") && t[i + 2].Is("DBO") && t[i + 3].IsSymbol(".") &&
                t[i + 4].kind == TSqlToken::Word) {
                i += 4;
                continue;
            }
            // WITH (NOLOCK)
            if (tok.Is("WITH")) {
                // WITH is dropped only together with a following "( NOLOCK )". A WITH that opens a
                // common table expression is kept.
                const std::size_t next = NextSignificant(t, i);
                if (next < t.size()) {
                    if (const std::size_t end = NoLockHintEnd(t, next)) {
                        i = dropped(end);
                        continue;
                    }
                }
            }
            // This applies only when "(" directly follows ISNULL. The arguments are copied
            // unchanged.
            if (tok.Is("ISNULL") && i + 1 < t.size() && t[i + 1].IsSymbol("(")) {
                out += "COALESCE";
                ++i;
                continue;
            }
            // Example: "SELECT TOP 10 A FROM T;" becomes "SELECT A FROM T LIMIT 10". TOP inside
            // parentheses, a decimal count and a second TOP are all refused.
            if (tok.Is("TOP")) {
                if (depth > 0) throw ESqlRefused("\"TOP\" is supported in the outermost query only");
                const std::size_t number = NextSignificant(t, i);
                if (number >= t.size() || t[number].kind != TSqlToken::Number ||
                    t[number].text.find('.') != std::string::npos)
                    throw ESqlRefused("\"TOP\" must be followed by a whole number of rows");
                if (!limit.empty()) throw ESqlRefused("The statement has more than one \"TOP\"");
                limit = t[number].text;
                i = dropped(number + 1);
                continue;
            }
        }
        // TABLE(nolock)
        if (const std::size_t end = NoLockHintEnd(t, i)) {
            i = dropped(end);
            continue;
        }
        // depth counts only the parentheses that are copied. Dropped hints do not change it.
        if (tok.IsSymbol("(")) ++depth;
        if (tok.IsSymbol(")")) --depth;
        out += tok.text;
        ++i;
    }
    if (!limit.empty()) {
        TrimEnd(out);
        // Trailing semicolons are removed so that LIMIT ends up inside the statement.
        while (!out.empty() && out.back() == ';') {
            out.pop_back();
            TrimEnd(out);
        }
        out += " LIMIT " + limit;
    }
    return out;
}

// Any semicolon followed by more significant text is refused, while a single trailing one is
// allowed. Words beginning with PG_ are refused alongside the denied set.
void CheckReadOnlySql(const std::string& sql) {
    const Tokens t = LexSql(sql);
    const std::size_t first = FirstSignificant(t);
    if (first >= t.size()) RefuseWrite("the statement is empty");
    if (!t[first].Is("SELECT") && !t[first].Is("WITH"))
        RefuseWrite("a query begins with SELECT or WITH, not '" + t[first].text + "'");
    for (std::size_t i = first; i < t.size(); ++i) {
        const TSqlToken& tok = t[i];
        if (tok.IsSymbol(";") && NextSignificant(t, i) < t.size()) RefuseWrite("one statement at a time");
        if (tok.kind != TSqlToken::Word) continue;
        const std::string word = UpperWord(tok.text);
        if (DeniedWords().count(word) || word.rfind("PG_", 0) == 0)
            RefuseWrite("'" + tok.text + "' is not allowed");
    }
    CheckProtectedNames(t);
}

DbResult QueryClientSql(TServerSession& session, const std::string& clientSql, const DbParams& params) {
    const std::string sql = RewriteClientSql(clientSql);
    CheckReadOnlySql(sql);
    DbConnection& reader = session.ClientDb();
    try {
        // The answer is capped at the session's maxAnswerBytes.
        return reader.Query(sql, params, session.Config().maxAnswerBytes);
    } catch (const ESqlError& e) {
        // The database's own words: the statement is the client's, and the server's are not told.
        throw ESqlRefused("The database refused the query: " + e.Primary());
    }
}

// ---- Accepted writes

namespace {

// One DELETE that clients may send. Other columns may join the condition, but every key column
// must be named and the company column must match the session's company.
struct TWriteForm {
    const char* table;
    // Every column the condition must name (so that a write reaches one document's rows only).
    std::vector<const char*> keyColumns;
    // The column holding the company: it must equal the session's.
    const char* companyColumn;
};

const std::vector<TWriteForm>& WriteForms() {
    static const std::vector<TWriteForm> forms = {
        {"ATTACH", {"PARENT", "COMPANYID", "KEYVALUES"}, "COMPANYID"},
    };
    return forms;
}

[[noreturn]] void RefuseTransaction(const std::string& what) {
    throw ESqlRefused("\"TransactionSQL\" refused the statement (" + what + "); it accepts only " +
                      kAcceptedWritesText);
}

}  // namespace

const char* const kAcceptedWritesText =
    "DELETE FROM ATTACH WHERE Parent = '...' AND CompanyID = '<the session's company>' AND KeyValues = '...'";

// Blanks and comments are dropped first, then trailing semicolons. Example: "DELETE FROM Attach
// WHERE Parent = 'P' AND CompanyID = 'C' AND KeyValues = 'K'" gives "DELETE FROM ATTACH WHERE
// PARENT = ? AND COMPANYID = ? AND KEYVALUES = ?" with three wide-string parameters, so no value
// is ever written into the SQL text.
TAcceptedWrite ParseAcceptedWrite(const std::string& sql, const AnsiString& company) {
    Tokens all = LexSql(sql);
    Tokens t;
    for (auto& tok : all)
        if (tok.Significant()) t.push_back(tok);
    while (!t.empty() && t.back().IsSymbol(";"))
        t.pop_back();
    if (t.size() < 4 || !t[0].Is("DELETE") || !t[1].Is("FROM") || t[2].kind != TSqlToken::Word)
        RefuseTransaction("not a DELETE FROM a table");
    const std::string table = UpperWord(t[2].text);
    const TWriteForm* form = nullptr;
    for (const auto& f : WriteForms())
        if (table == f.table) form = &f;
    if (!form) RefuseTransaction("table " + table + " is not written by clients");
    if (!t[3].Is("WHERE")) RefuseTransaction("a condition is required");

    TAcceptedWrite write;
    write.sql = "DELETE FROM " + table + " WHERE ";
    write.table = table;
    std::set<std::string> named;
    bool companyMatches = false;
    std::size_t i = 4;
    // Each round takes exactly column = 'value', and then either the statement ends or AND
    // follows.
    while (true) {
        if (i + 2 >= t.size() || t[i].kind != TSqlToken::Word || !t[i + 1].IsSymbol("=") ||
            t[i + 2].kind != TSqlToken::String)
            RefuseTransaction("the condition must be column = 'value' joined by AND");
        const std::string column = UpperWord(t[i].text);
        CheckIdentifier(column);
        const std::string value = Unquoted(t[i + 2].text);
        if (!named.insert(column).second) RefuseTransaction("column " + column + " is named twice");
        // The comparison is done in UTF-8, because the value came from UTF-8 SQL text. If the
        // company column is never named, companyMatches stays false.
        if (column == form->companyColumn) companyMatches = value == AnsiToUtf8(company);
        // named already holds the new column at this point, so AND goes before every term except
        // the first.
        if (named.size() > 1) write.sql += " AND ";
        write.sql += column + " = ?";
        write.params.push_back(Variant(Utf8ToWide(value)));
        write.named[column] = value;
        i += 3;
        if (i == t.size()) break;
        if (!t[i].Is("AND")) RefuseTransaction("the condition must be column = 'value' joined by AND");
        ++i;
    }
    for (const char* key : form->keyColumns)
        if (!named.count(key)) RefuseTransaction(std::string("the condition must name ") + key);
    if (!companyMatches) RefuseTransaction("rows of another company");
    return write;
}

// A wide-string variant converts straight to UTF-8. Any other variant is read as ANSI text and
// converted from codePage, unless codePage is 65001.
std::string ClientSqlText(const Variant& text, int codePage, const char* what) {
    if (VarType(text) == varOleStr) return WideToUtf8(text.AsWideString());
    const AnsiString ansi = ScalarText(text, what);
    return codePage == 65001 ? ansi : AnsiToUtf8(ansi, codePage);
}

// Request value 0 is the condition and value 1 is the order. A condition of "All", in any case,
// means no condition.
TProviderOpening ReadProviderOpening(const char* provider, const Variant& request, int codePage) {
    TRequest r(provider, request);
    const std::string what = std::string("\"") + provider + "\": the ";
    TProviderOpening opening;
    opening.condition = Trim(ClientSqlText(r.Value(0), codePage, (what + "condition").c_str()));
    if (SameText(opening.condition, "All")) opening.condition.clear();
    opening.order = Trim(ClientSqlText(r.Value(1), codePage, (what + "order").c_str()));
    return opening;
}

// Only a WHERE at parenthesis depth 0 counts. "SELECT * FROM (SELECT * FROM U WHERE C=1) X" gives
// false.
bool HasOwnWhere(const std::string& select) {
    int depth = 0;
    for (const auto& t : LexSql(select)) {
        if (t.IsSymbol("(")) ++depth;
        if (t.IsSymbol(")")) --depth;
        if (depth == 0 && t.Is("WHERE")) return true;
    }
    return false;
}

// The condition must balance its own parentheses and contain no ";". It is then added in
// parentheses, so an OR inside it stays under the AND: "... WHERE A=1" with "B=2 OR C=3" gives
// "... WHERE A=1 AND (B=2 OR C=3)".
std::string WithCondition(const std::string& select, const std::string& condition) {
    if (condition.empty()) return select;
    int depth = 0;
    for (const auto& t : LexSql(condition)) {
        if (t.IsSymbol("(")) ++depth;
        if (t.IsSymbol(")") && --depth < 0)
            throw ESqlRefused("The condition closes a parenthesis it did not open");
        if (t.IsSymbol(";")) throw ESqlRefused("The condition may not end the statement");
    }
    if (depth != 0) throw ESqlRefused("The condition leaves a parenthesis open");
    return select + (HasOwnWhere(select) ? " AND (" : " WHERE (") + condition + ")";
}
