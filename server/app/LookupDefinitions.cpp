/*
 * Reads a lookup's definition (its head, key conditions and columns) from the SYS_LOOKUP tables,
 * raising EDatabaseError for a broken one, and builds the search query from it. FindLookup checks
 * the order, search column, key positions and placeholders once, so BuildLookupQuery can splice
 * those texts into SQL. That query wraps the stored SQL as the subquery L and adds key conditions,
 * a search prefix and the user's base-data limits, binding values in the order their placeholders
 * appear.
 */
#include "server/app/LookupDefinitions.h"

#include <algorithm>
#include <map>

#include "platform/base/SysUtils.h"
#include "server/app/ServerArgs.h"
#include "server/db/SqlText.h"

namespace {

// Key positions of conditions run from 1 to this; a condition's position picks the key value it
// binds.
constexpr int kMaxKeyPosition = 100;

[[noreturn]] void Broken(const std::string& kind, const std::string& subKind, const std::string& problem) {
    throw EDatabaseError("The lookup definition " + kind + " " + subKind + " " + problem);
}

// Escapes the LIKE wildcards and the escape character itself, so the text matches as typed. Done on
// UTF-16: in a double-byte code page the second byte of a character may be one of them.
WideString LikePrefix(const WideString& text) {
    // Each wildcard and backslash gets a backslash, and "%" is appended: "50%_a" becomes
    // "50\%\_a%", which matches texts starting with "50%_a".
    WideString out;
    for (char16_t c : text) {
        if (c == u'%' || c == u'_' || c == u'\\') out += u'\\';
        out += c;
    }
    return out + u"%";
}

WideString TrimWide(const WideString& text) {
    // Strips every character up to the space, control characters included; an all-blank text
    // becomes empty.
    std::size_t first = 0, last = text.size();
    while (first < last && text[first] <= u' ')
        ++first;
    while (last > first && text[last - 1] <= u' ')
        --last;
    return text.substr(first, last - first);
}

}  // namespace

const TLookupColumn* TLookupDefinition::FindColumn(const std::string& field) const {
    for (const auto& c : columns)
        if (SameText(c.field, field)) return &c;
    return nullptr;
}

std::vector<std::string> TLookupDefinition::ReturnFields() const {
    std::vector<const TLookupColumn*> returned;
    for (const auto& c : columns)
        if (c.returnPosition > 0) returned.push_back(&c);
    std::sort(returned.begin(), returned.end(), [](const TLookupColumn* a, const TLookupColumn* b) {
        return a->returnPosition < b->returnPosition;
    });
    std::vector<std::string> fields;
    for (const auto* c : returned)
        fields.push_back(c->field);
    return fields;
}

bool TLookupDefinition::HasBaseData() const {
    for (const auto& c : columns)
        if (!c.baseKind.empty()) return true;
    return false;
}

std::optional<TLookupDefinition> FindLookup(DbConnection& db, const std::string& kind,
                                            const std::string& subKind) {
    const DbResult head = db.Query(
        "SELECT LK_SQL, LK_ORDER, LK_SEARCH, LK_TITLE_CHS, LK_TITLE_CHT, LK_TITLE_ENG FROM "
        "SYS_LOOKUP WHERE LK_KIND = ? AND LK_SUBKIND = ?",
        {AnsiString(kind), AnsiString(subKind)});
    // No head row means no such lookup: an empty result, not an error.
    if (head.Empty()) return std::nullopt;
    TLookupDefinition d;
    d.kind = kind;
    d.subKind = subKind;
    // The query, order and conditions are the server's own SQL, written in ASCII: read as stored.
    d.sql = VarToStr(head.Value(0, 0));
    try {
        // The order is checked as identifiers because BuildLookupQuery splices it into the ORDER
        // BY; a bad one is refused with the checker's message.
        d.order = CheckIdentifierList(UpperCase(VarToStr(head.Value(0, 1))));
    } catch (const EDatabaseError& e) {
        Broken(kind, subKind, "has a bad order: " + e.Message());
    }
    d.searchColumn = UpperCase(Trim(VarToStr(head.Value(0, 2))));
    if (!d.searchColumn.empty() && !IsValidIdentifier(d.searchColumn))
        Broken(kind, subKind, "has a bad search column '" + d.searchColumn + "'");
    for (int i = 0; i < 3; ++i)
        d.titles[i] = VarToStr(head.Value(0, static_cast<std::size_t>(3 + i)));

    const DbResult conditions = db.Query(
        "SELECT LC_KEY, LK_COND FROM SYS_LOOKUP_COND WHERE LK_KIND = ? AND LK_SUBKIND = ? ORDER BY LC_KEY",
        {AnsiString(kind), AnsiString(subKind)});
    for (std::size_t r = 0; r < conditions.RowCount(); ++r) {
        TLookupCondition c;
        c.key = conditions.Value(r, 0).AsInteger();
        c.condition = VarToStr(conditions.Value(r, 1));
        // Each condition must bind a key position in range and carry exactly one "?", since
        // BuildLookupQuery binds one key value per condition.
        if (c.key < 1 || c.key > kMaxKeyPosition)
            Broken(kind, subKind, "binds key position " + std::to_string(c.key) + " (1 to 100)");
        if (CountPlaceholders(c.condition) != 1)
            Broken(kind, subKind,
                   "has a condition for key " + std::to_string(c.key) + " without exactly one \"?\"");
        d.conditions.push_back(std::move(c));
    }

    const DbResult columns = db.Query(
        "SELECT LC_FIELD, LC_CHS, LC_CHT, LC_ENG, LC_FORMAT, LC_RETURN, LC_BASE_KIND FROM SYS_LOOKUP_COL "
        "WHERE LK_KIND = ? "
        "AND "
        "LK_SUBKIND = ? ORDER BY LC_FIELD",
        {AnsiString(kind), AnsiString(subKind)});
    for (std::size_t r = 0; r < columns.RowCount(); ++r) {
        TLookupColumn c;
        c.field = UpperCase(Trim(VarToStr(columns.Value(r, 0))));
        for (int i = 0; i < 3; ++i)
            c.captions[i] = VarToStr(columns.Value(r, static_cast<std::size_t>(1 + i)));
        c.format = UpperCase(Trim(VarToStr(columns.Value(r, 4))));
        c.returnPosition = columns.Value(r, 5).AsInteger();
        c.baseKind = UpperCase(Trim(VarToStr(columns.Value(r, 6))));
        d.columns.push_back(std::move(c));
    }
    const std::vector<std::string> returned = d.ReturnFields();
    // A lookup must return at least one column; without a search column of its own it searches the
    // first one returned.
    if (returned.empty()) Broken(kind, subKind, "returns no column");
    if (d.searchColumn.empty()) d.searchColumn = returned.front();
    return d;
}

TLookupQuery BuildLookupQuery(const TLookupDefinition& definition, const std::vector<Variant>& keys,
                              const WideString& searchText, const TBaseLimits& limits, int rows, int offset) {
    TLookupQuery q;
    // "WHERE 1 = 1" lets every filter below be added as " AND ...", whether or not another comes
    // before it.
    q.sql = "SELECT * FROM (" + definition.sql + ") L WHERE 1 = 1";
    for (const auto& c : definition.conditions) {
        const std::size_t at = static_cast<std::size_t>(c.key - 1);
        // A condition is left out when fewer keys were passed than its position, or when its key's
        // text is blank: with conditions at keys 1 and 3 and two keys given, only key 1's
        // condition can apply.
        if (at >= keys.size()) continue;
        if (Trim(ScalarText(keys[at], "a key value")).empty()) continue;
        q.sql += " AND (" + c.condition + ")";
        q.params.push_back(keys[at]);
    }
    const WideString search = TrimWide(searchText);
    if (!search.empty()) {
        // A trimmed, non-empty search matches rows whose search column starts with it, with
        // wildcards taken literally.
        q.sql += " AND L." + definition.searchColumn + " LIKE ? ESCAPE '\\'";
        q.params.push_back(Variant(LikePrefix(search)));
    }
    // Each column whose base kind has patterns in limits is restricted by CodeCondition, which is
    // given q.params for the values it binds.
    for (const auto& c : definition.columns) {
        const auto patterns = limits.find(c.baseKind);
        if (c.baseKind.empty() || patterns == limits.end()) continue;
        q.sql += " AND " + CodeCondition("L." + CheckIdentifier(c.field), patterns->second, q.params);
    }
    std::string order;
    for (const auto& o : definition.order)
        order += (order.empty() ? "L." : ", L.") + o;
    q.sql += " ORDER BY " + order;
    // With rows below zero every row is read and offset is ignored; otherwise rows and offset are
    // the last two parameters.
    if (rows >= 0) {
        q.sql += " LIMIT ? OFFSET ?";
        q.params.push_back(Variant(rows));
        q.params.push_back(Variant(offset));
    }
    return q;
}
