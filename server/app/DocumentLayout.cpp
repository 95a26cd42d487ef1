/*
 * Builds the tables of a program's document from its program settings. The settings are rows of
 * ADMMC, with MC002 as the name and MC003 as the value, selected by MC001 = program; they are
 * gathered into a name-to-value map. LayoutFromSettings reads the head from the M11 settings,
 * which it requires, and then up to two nested tables from the D11 and H11 settings, skipping any
 * without a table name. LoadDocumentLayout runs the settings query and then LayoutFromSettings; a
 * caller can run the same query and parameters inside a larger read.
 */
#include "server/app/DocumentLayout.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/db/SqlText.h"

namespace {

// The settings a layout is made of: the table, key and select text of the head, the body and the fees.
constexpr const char* kPrefixes[] = {"M11", "D11", "H11"};
// Each prefix joined with each suffix gives the nine setting names, such as "D11_KEY".
constexpr const char* kSuffixes[] = {"_TABLE", "_KEY", "_SELECT"};

// A setting with no row reads as empty text, which ReadTable takes as not set.
AnsiString Setting(const TLayoutSettings& settings, const std::string& name) {
    const auto found = settings.find(name);
    return found == settings.end() ? AnsiString() : found->second;
}

TDocumentTable ReadTable(const TLayoutSettings& settings, const char* prefix, const char* fieldName) {
    TDocumentTable t;
    t.fieldName = fieldName;
    t.table = UpperCase(Trim(Setting(settings, AnsiString(prefix) + "_TABLE")));
    // An empty table name returns the table with no keys or select; the caller decides whether
    // that is an error (the head) or a missing nested table (skipped).
    if (t.table.empty()) return t;
    CheckIdentifier(t.table);
    const AnsiString keys = Trim(Setting(settings, AnsiString(prefix) + "_KEY"));
    if (keys.empty()) throw EAppServerError("The program setting " + AnsiString(prefix) + "_KEY is missing");
    // Keys are upper-cased before being checked, so they match the upper-case column names from
    // TableColumns.
    t.keys = CheckIdentifierList(UpperCase(keys));
    t.select = Trim(Setting(settings, AnsiString(prefix) + "_SELECT"));
    if (t.select.empty()) t.select = "SELECT * FROM " + t.table;
    return t;
}

}  // namespace

bool IsProgram(const AnsiString& program, const char* code) noexcept {
    std::string_view name(program);
    // Bytes at or below the space character are dropped from both ends, and only ASCII letters are
    // folded, so "  ztrq31 " matches "ZTRQ31"; the view reads program in place.
    while (!name.empty() && static_cast<unsigned char>(name.front()) <= ' ')
        name.remove_prefix(1);
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ')
        name.remove_suffix(1);
    const std::string_view wanted(code);
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return name.size() == wanted.size() && std::equal(name.begin(), name.end(), wanted.begin(),
                                                      [&](char a, char b) { return upper(a) == upper(b); });
}

const TDocumentTable& TDocumentLayout::TableOf(const std::string& fieldName) const {
    if (fieldName.empty()) return head;
    // The first nested table whose field name matches, ignoring case, wins.
    for (const auto& d : details)
        if (SameText(d.fieldName, fieldName)) return d;
    throw EAppServerError("The document has no nested dataset '" + fieldName + "'");
}

TDocumentLayout LoadDocumentLayout(TServerSession& session) {
    return LoadDocumentLayout(session, session.Identity().program);
}

TDocumentLayout LoadDocumentLayout(TServerSession& session, const AnsiString& program) {
    const DbResult rows = session.Db().Query(LayoutSettingsQuery(), LayoutSettingsParams(program));
    TLayoutSettings settings;
    for (std::size_t i = 0; i < rows.RowCount(); ++i)
        settings.emplace(VarToStr(rows.Value(i, 0)), VarToStr(rows.Value(i, 1)));
    return LayoutFromSettings(program, settings);
}

std::string LayoutSettingsQuery() {
    std::string names;
    for (const char* prefix : kPrefixes)
        for (const char* suffix : kSuffixes)
            names += std::string(names.empty() ? "'" : ", '") + prefix + suffix + "'";
    return "SELECT MC002 AS NAME, MC003 AS VALUE FROM ADMMC WHERE MC001 = ? AND MC002 IN (" + names + ")";
}

DbParams LayoutSettingsParams(const AnsiString& program) {
    return {Variant(program)};
}

TDocumentLayout LayoutFromSettings(const AnsiString& program, const TLayoutSettings& settings) {
    TDocumentLayout layout;
    layout.head = ReadTable(settings, kPrefixes[0], "");
    if (layout.head.table.empty())
        throw EAppServerError("The program '" + program + "' has no head table (M11_TABLE)");
    // The body is read before the fees, so details keep that order when both are set.
    for (auto [prefix, field] : {std::pair{kPrefixes[1], "qryBody"}, std::pair{kPrefixes[2], "qryHand"}}) {
        TDocumentTable detail = ReadTable(settings, prefix, field);
        if (detail.table.empty()) continue;
        // Only the count is checked: with a head key of TG001, TG002, a nested key needs at least
        // three columns. Whether its first columns are the head's is not checked.
        if (detail.keys.size() <= layout.head.keys.size())
            throw EAppServerError("The program setting " + AnsiString(prefix) +
                                  "_KEY must begin with the head's key and add the line's own");
        layout.details.push_back(std::move(detail));
    }
    return layout;
}

std::vector<std::string> TableColumns(DbConnection& db, const std::string& table) {
    // The false condition returns no rows but still gives the result's columns.
    const DbResult none = db.Query("SELECT * FROM " + CheckIdentifier(table) + " WHERE 1 = 0");
    std::vector<std::string> columns;
    for (const auto& c : none.Columns())
        columns.push_back(UpperCase(c.name));
    return columns;
}
