/*
 * Maps a program to its head's sign-off status column and enforces the sign-off rules on saves.
 * JudgeSavedSignOff climbs from a change to its document's head, reads the stored status with
 * StoredSignOffStatus by the original key, and refuses changes to documents in sign-off and status
 * edits a plain save may not make. WriteSignOffStatus is the writer the sign-off flow uses.
 * ConfirmSignOffSetting picks a settings table by the company's SYS_PARAM switches.
 */
#include "server/app/SignOffColumns.h"

#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ServerDates.h"

namespace {

struct TSignOffColumn {
    const char* program;
    const char* status;
};

// Only ZTRQ31 has an entry; SignOffStatusColumn returns nullptr for any other program, and the
// judge then skips it.
constexpr TSignOffColumn kPrograms[] = {
    {"ZTRQ31", "TG047"},
};

constexpr const char* kSignOffOnly = "; the sign-off status is written by the sign-off flow only";

AnsiString StatusText(const Variant& value) {
    // Null or empty becomes ""; anything else is trimmed and upper-cased, so " s" counts as "S".
    return value.IsNull() || value.IsEmpty() ? AnsiString() : UpperCase(Trim(VarToStr(value)));
}

[[noreturn]] void Refuse(const AnsiString& problem) {
    throw EAppServerError(problem);
}

// The key values of the row a change started from (the head's key for a line's master).
DbParams OriginalKey(const TDeltaChange& change, const TDocumentTable& table) {
    // Modified and deleted rows are located by their old values, so a save that edits a key is
    // still judged against the stored row. at() throws when a key field's index falls outside the
    // values.
    const std::vector<Variant>& values =
        change.kind == usModified || change.kind == usDeleted ? change.oldValues : change.newValues;
    DbParams key;
    for (const std::string& name : table.keys)
        key.push_back(values.at(static_cast<std::size_t>(change.FieldIndex(name))));
    return key;
}

AnsiString KeyText(const DbParams& key) {
    AnsiString text;
    for (const Variant& value : key)
        text += (text.empty() ? "" : "-") + Trim(VarToStr(value));
    return text;
}

AnsiString SettingOf(DbConnection& db, const std::string& sql, const AnsiString& program,
                     const AnsiString& type) {
    const DbResult rows = db.Query(sql, {Variant(program), Variant(type)});
    // Prefers the row whose first column equals the type. Otherwise it takes the first row, which
    // the query limits to the type or '****'. No rows gives "".
    for (std::size_t i = 0; i < rows.RowCount(); ++i)
        if (Trim(VarToStr(rows.Value(i, 0))) == Trim(type)) return Trim(VarToStr(rows.Value(i, 1)));
    return rows.Empty() ? AnsiString() : Trim(VarToStr(rows.Value(0, 1)));
}

}  // namespace

const char* SignOffStatusColumn(const AnsiString& program) {
    for (const TSignOffColumn& c : kPrograms)
        if (IsProgram(program, c.program)) return c.status;
    return nullptr;
}

bool IsInSignOff(const AnsiString& status) {
    const AnsiString s = UpperCase(Trim(status));
    return s == "S" || s == "1" || s == "4" || s == "5" || s == "6";
}

AnsiString StoredSignOffStatus(DbConnection& db, const AnsiString& program, const TDocumentTable& head,
                               const DbParams& keys) {
    const char* column = SignOffStatusColumn(program);
    if (!column) return AnsiString();
    std::string where;
    // One condition per key name, stopping at the shorter of the key names and the values.
    for (std::size_t k = 0; k < head.keys.size() && k < keys.size(); ++k)
        where += (where.empty() ? " WHERE " : " AND ") + head.keys[k] + " = ?";
    return StatusText(db.QueryScalar("SELECT " + std::string(column) + " FROM " + head.table + where, keys));
}

AnsiString ConfirmSignOffSetting(DbConnection& db, const AnsiString& company, const AnsiString& program,
                                 const AnsiString& type) {
    const auto param = [&](const char* code) {
        return Trim(
            VarToStr(db.QueryScalar("SELECT PARAM_VALUE FROM SYS_PARAM WHERE COMPANY = ? AND PARAM_CODE = ?",
                                    {Variant(company), Variant(code)})));
    };
    // While SYS060 is not "Y", no document type signs off on confirm.
    if (param("SYS060") != "Y") return AnsiString();
    if (param("SYS174") == "Y")
        return SettingOf(db,
                         "SELECT MC002, MC006 FROM VLSMC WHERE MC001 = ? AND (MC002 = ? OR MC002 = '****') "
                         "ORDER BY MC002",
                         program, type);
    return SettingOf(db,
                     "SELECT MQ002, MQ003 FROM ADMMQ WHERE MQ001 = ? AND (MQ002 = ? OR MQ002 = '****') "
                     "ORDER BY MQ002",
                     program, type);
}

void JudgeSavedSignOff(DbConnection& db, const AnsiString& program, const TDocumentTable& head,
                       const TDeltaChange& change, const std::vector<std::string>& stored) {
    const char* column = SignOffStatusColumn(program);
    if (!column) return;
    // A head change has no master; a line change climbs to its head through master.
    const bool isHead = change.master == nullptr;
    // A line belongs to its document: a document in sign-off keeps its lines too.
    const TDeltaChange* top = &change;
    while (top->master)
        top = top->master;
    const TDeltaChange& document = *top;
    // For a new document, its lines are not checked, and the head's status may only be empty, "0"
    // or "N".
    if (document.kind == usInserted) {
        if (!isHead) return;
        for (std::size_t f = 0; f < stored.size(); ++f) {
            // stored holds, for each field index, the column that field writes; the names are
            // compared without case.
            if (!SameText(stored[f], column)) continue;
            const AnsiString status = StatusText(change.newValues.at(f));
            if (!status.empty() && status != "0" && status != "N")
                Refuse("The sign-off status " + AnsiString(column) +
                       " of a new document must be 0 or N, not " + status + kSignOffOnly);
        }
        return;
    }
    const DbParams key = OriginalKey(document, head);
    const AnsiString now = StoredSignOffStatus(db, program, head, key);
    // Any actual change to any row of a document whose stored status is in sign-off is refused;
    // unmodified rows, which only carry a master, pass.
    if (IsInSignOff(now) && change.kind != usUnmodified)
        Refuse("The document " + KeyText(key) + " of " + head.table + " is in sign-off (" + column + " " +
               now + ") and cannot be changed or deleted");
    // Only a modified head can write the status column; the loop stops at the shorter of stored
    // and changed.
    if (!isHead || change.kind != usModified) return;
    for (std::size_t f = 0; f < stored.size() && f < change.changed.size(); ++f) {
        if (!change.changed[f] || !SameText(stored[f], column)) continue;
        const AnsiString wanted = StatusText(change.newValues.at(f));
        // Taking an approved document back to pending drops its approval: nothing a clerk gains by it.
        if (wanted == now || (now == "3" && wanted == "0")) continue;
        Refuse("The sign-off status " + AnsiString(column) + " of " + head.table +
               " cannot be changed from " + (now.empty() ? AnsiString("empty") : now) + " to " +
               (wanted.empty() ? AnsiString("empty") : wanted) + " by a save" + kSignOffOnly);
    }
}

void WriteSignOffStatus(DbConnection& db, const AnsiString& program, const TDocumentTable& head,
                        const DbParams& keys, const AnsiString& status, const AnsiString& user) {
    const char* column = SignOffStatusColumn(program);
    // Raises an error instead of doing nothing, because its callers rely on the status being
    // written.
    if (!column) throw EAppServerError("The documents of " + program + " have no sign-off status");
    std::string where;
    for (std::size_t k = 0; k < head.keys.size() && k < keys.size(); ++k)
        where += (where.empty() ? " WHERE " : " AND ") + head.keys[k] + " = ?";
    // Status, user and date fill the SET placeholders first; the key values follow in the order of
    // the WHERE.
    DbParams params{Variant(status), Variant(user), Variant(TodayText())};
    params.insert(params.end(), keys.begin(), keys.end());
    // FLAG counts on, with 998 becoming 999 and 999 becoming 1. Any count of updated rows other
    // than exactly one raises an error.
    if (db.Execute(
            "UPDATE " + head.table + " SET " + column +
                " = ?, MODIFIER = ?, MODI_DATE = ?, FLAG = CASE WHEN FLAG >= 999 THEN 1 ELSE FLAG + 1 END" +
                where,
            params) != 1)
        throw EAppServerError("The document " + KeyText(keys) + " of " + head.table + " does not exist");
}
