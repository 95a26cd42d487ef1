/*
 * Keeps a user's saved query schemes in SYS_CONDITION, keyed by company, creator, program and
 * name; the company and creator bound in SQL always come from the session. LoadSchemeTable only
 * records which program the next SchemePacket lists, and SchemePacket falls back to the session's
 * program when none is recorded. InsertScheme, DeleteScheme and RenameScheme check their keys
 * through ReadKey. Through Answer they return an empty text on success and return an
 * EAppServerError's message instead of raising it.
 */
#include "server/app/QuerySchemes.h"

#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/app/PacketFields.h"
#include "server/app/ServerArgs.h"
#include "server/app/ServerDates.h"

namespace {

// This limit is counted in characters, not bytes, by NameLength.
constexpr std::size_t kMaxNameLength = 20;

struct TSchemeKey {
    Variant name;  // as the client sent it (wide or ANSI text), trimmed
    AnsiString program;
};

// A name as bound: wide text keeps its characters whatever the code page.
Variant TrimmedName(const Variant& value) {
    // Wide text is trimmed as wide text, so characters outside the code page are kept; a name made
    // only of blanks becomes empty.
    if (VarType(value) == varOleStr) {
        WideString w = value.AsWideString();
        const auto first = w.find_first_not_of(u" \t\r\n");
        const auto last = w.find_last_not_of(u" \t\r\n");
        return Variant(first == WideString::npos ? WideString() : w.substr(first, last - first + 1));
    }
    return Variant(Trim(VarToStr(value)));
}

// The number of characters of a name.
std::size_t NameLength(const Variant& name) {
    if (VarType(name) == varOleStr) return name.AsWideString().size();
    // ANSI text is converted to wide text first, so each character counts once rather than each
    // byte.
    return MultiByteToWide(0, VarToStr(name)).size();
}

// Reads [name, user, program code] starting at element first; the user must be the session's.
TSchemeKey ReadKey(TServerSession& session, const TRequest& r, int nameAt, int userAt, int programAt) {
    TSchemeKey key;
    // An array in the name's place is refused before trimming; any other value is treated as text.
    if (VarIsArray(r.Value(nameAt))) r.Fail("the scheme name must be a text");
    key.name = TrimmedName(r.Value(nameAt));
    const std::size_t length = NameLength(key.name);
    if (length == 0) r.Fail("the scheme name is empty");
    if (length > kMaxNameLength) r.Fail("the scheme name is longer than 20 characters");
    // The user sent must match the session's user, ignoring case, but the SQL always binds the
    // session's own user text.
    if (!SameText(Trim(r.Text(userAt, "the user")), session.Identity().user))
        r.Fail("a session works on its own user's schemes only");
    key.program = UpperCase(r.RequiredText(programAt, "the program code"));
    return key;
}

bool SchemeExists(TServerSession& session, const TSchemeKey& key) {
    const TSessionIdentity& id = session.Identity();
    // The name binds exactly as the client sent it, whether wide or ANSI text.
    return session.Db()
               .QueryScalar(
                   "SELECT COUNT(*) FROM SYS_CONDITION WHERE COMPANY = ? AND CREATOR = ? AND PROGRAMME = ? "
                   "AND NCONDITION = ?",
                   {Variant(id.company), Variant(id.user), Variant(key.program), key.name})
               .AsInteger() > 0;
}

// Runs body and turns a refusal into the text the methods answer.
template <class Body>
AnsiString Answer(Body body) {
    try {
        return body();
    } catch (const EAppServerError& e) {
        return e.Message();
    }
}

}  // namespace

void LoadSchemeTable(TServerSession& session, const Variant& key) {
    TRequest r("LoadTable", key);
    r.RequireCount(2, "[user, program code]");
    if (!SameText(Trim(r.Text(0, "the user")), session.Identity().user))
        r.Fail("a session lists its own user's schemes only");
    // This is stored on the session for the next SchemePacket call, which still filters by the
    // identity's user rather than by schemeUser.
    session.schemeUser = session.Identity().user;
    session.schemeProgram = UpperCase(r.RequiredText(1, "the program code"));
}

TDataPacket SchemePacket(TServerSession& session) {
    const TSessionIdentity& id = session.Identity();
    const AnsiString program = session.schemeProgram.empty() ? id.program : session.schemeProgram;
    const DbResult rows = session.Db().Query(
        "SELECT NCONDITION, CREATOR, PROGRAMME, CREATE_DATE, VCONDITION, ACTIVEPAGE FROM SYS_CONDITION "
        "WHERE COMPANY = ? AND CREATOR = ? AND PROGRAMME = ? ORDER BY NCONDITION",
        {Variant(id.company), Variant(id.user), Variant(program)});
    return ResultPacket(rows, kSchemeProviderName);
}

AnsiString InsertScheme(TServerSession& session, const Variant& scheme) {
    return Answer([&]() -> AnsiString {
        TRequest r("InsertConTable", scheme);
        r.RequireCount(7, "[name, user, date, program code, scheme text, active page, replace flag]");
        const TSchemeKey key = ReadKey(session, r, 0, 1, 3);
        const AnsiString date =
            ClientDate(r.Text(2, "the creation date"), "\"InsertConTable\": the creation date");
        const Variant& text = r.Value(4);
        if (VarIsArray(text)) r.Fail("the scheme text must be a text");
        const int page = r.Integer(5, "the active page");
        if (page < 0 || page > 2) r.Fail("the active page must be 0, 1 or 2");
        const bool replace = r.Boolean(6, "the replace flag");
        const TSessionIdentity& id = session.Identity();
        DbConnection& db = session.Db();
        DbTransaction transaction(db);
        const DbParams where = {Variant(id.company), Variant(id.user), Variant(key.program), key.name};
        // The existence check, the delete and the insert all run in one transaction; with replace
        // set, the old row is deleted before the new one is inserted under the same key.
        if (SchemeExists(session, key)) {
            // Without the replace flag, an existing name gets a message, not an error.
            if (!replace) return "A scheme of that name already exists";
            db.Execute(
                "DELETE FROM SYS_CONDITION WHERE COMPANY = ? AND CREATOR = ? AND PROGRAMME = ? AND "
                "NCONDITION = ?",
                where);
        }
        DbParams row = where;
        // A Null scheme text is stored as empty text, and the values are pushed in the order of
        // the INSERT's column list.
        row.push_back(text.IsNull() ? Variant(AnsiString()) : text);
        row.push_back(Variant(page));
        row.push_back(Variant(date));
        db.Execute(
            "INSERT INTO SYS_CONDITION (COMPANY, CREATOR, PROGRAMME, NCONDITION, VCONDITION, ACTIVEPAGE, "
            "CREATE_DATE) VALUES (?, ?, ?, ?, ?, ?, ?)",
            row);
        transaction.Commit();
        return "";
    });
}

AnsiString DeleteScheme(TServerSession& session, const Variant& keyValues) {
    return Answer([&]() -> AnsiString {
        TRequest r("DeleteConTable", keyValues);
        r.RequireCount(3, "[name, user, program code]");
        const TSchemeKey key = ReadKey(session, r, 0, 1, 2);
        const TSessionIdentity& id = session.Identity();
        const Int64 deleted = session.Db().Execute(
            "DELETE FROM SYS_CONDITION WHERE COMPANY = ? AND CREATOR = ? AND PROGRAMME = ? AND NCONDITION = "
            "?",
            {Variant(id.company), Variant(id.user), Variant(key.program), key.name});
        // Zero affected rows means there was no such scheme, so no lookup is needed beforehand.
        return deleted == 0 ? AnsiString("The scheme does not exist") : AnsiString();
    });
}

AnsiString RenameScheme(TServerSession& session, const Variant& oldKeyValues, const Variant& newKeyValues) {
    return Answer([&]() -> AnsiString {
        TRequest oldRequest("ChangeConName", oldKeyValues);
        TRequest newRequest("ChangeConName", newKeyValues);
        oldRequest.RequireCount(3, "[name, user, program code]");
        newRequest.RequireCount(3, "[new name, user, program code]");
        const TSchemeKey from = ReadKey(session, oldRequest, 0, 1, 2);
        const TSchemeKey to = ReadKey(session, newRequest, 0, 1, 2);
        // Both keys must name the same program, so a rename changes only the name.
        if (from.program != to.program) newRequest.Fail("a scheme keeps its program");
        // An unchanged name counts as success, and nothing is written.
        if (from.name == to.name) return "";
        if (!SchemeExists(session, from)) return "The scheme does not exist";
        // The source is checked before the target so that a missing scheme and a clashing name
        // each get their own message; the update then changes the name in place.
        if (SchemeExists(session, to)) return "A scheme of that name already exists";
        const TSessionIdentity& id = session.Identity();
        session.Db().Execute(
            "UPDATE SYS_CONDITION SET NCONDITION = ? WHERE COMPANY = ? AND CREATOR = ? AND PROGRAMME = ? AND "
            "NCONDITION = ?",
            {to.name, Variant(id.company), Variant(id.user), Variant(from.program), from.name});
        return "";
    });
}
