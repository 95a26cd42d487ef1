/*
 * Loads a stored check for a table and kind from SYS_CHECK and runs it. FindCheck parses the
 * comma-separated, 1-based key positions. RunCheck first confirms that the positions match the
 * query's placeholders, then binds the caller's keys at those positions, in list order, as the
 * query's parameters.
 */
#include "server/db/CheckDefinitions.h"

#include <cstdlib>

#include "server/db/SqlText.h"

namespace {

// Parses "2,1" into {2, 1}. Each item must be a whole number from 1 to 100. An empty list, an
// empty item as in "1,,2", or a trailing comma as in "1," leaves an empty item and throws.
std::vector<int> ParsePositions(const std::string& list, const std::string& what) {
    std::vector<int> positions;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        long value = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || value < 1 || value > 100) {
            throw EDatabaseError("The check " + what + " has an invalid key list '" + list + "'");
        }
        positions.push_back(static_cast<int>(value));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return positions;
}

}  // namespace

std::optional<CheckDefinition> FindCheck(DbConnection& db, const std::string& table,
                                         const std::string& kind) {
    DbResult r = db.Query("SELECT CK_KEYS, CK_SQL, CK_NOTE FROM SYS_CHECK WHERE CK_TABLE = ? AND CK_KIND = ?",
                          {AnsiString(table), AnsiString(kind)});
    // Only the first row is read when several match.
    if (r.Empty()) return std::nullopt;
    CheckDefinition check;
    check.table = table;
    check.kind = kind;
    check.keyPositions = ParsePositions(r.Value(0, 0).AsString(), table + " " + kind);
    // The query text is the server's own SQL, written in ASCII: read it as stored.
    check.sql = r.Value(0, 1).AsString();
    check.note = VarToStr(r.Value(0, 2));
    return check;
}

DbResult RunCheck(DbConnection& db, const CheckDefinition& check, const std::vector<Variant>& keys) {
    const std::string what = check.table + " " + check.kind;
    // Comparing the counts first gives a clear error for a mismatched definition.
    if (CountPlaceholders(check.sql) != check.keyPositions.size()) {
        throw EDatabaseError("The check " + what + " binds " + std::to_string(check.keyPositions.size()) +
                             " key(s) to a query with " + std::to_string(CountPlaceholders(check.sql)) +
                             " placeholder(s)");
    }
    DbParams params;
    params.reserve(check.keyPositions.size());
    for (int position : check.keyPositions) {
        if (position > static_cast<int>(keys.size())) {
            throw EDatabaseError("The check " + what + " needs key " + std::to_string(position) + ", " +
                                 std::to_string(keys.size()) + " given");
        }
        // Positions are 1-based: with keys {K1, K2} and positions {2, 1}, the parameters are K2
        // then K1. For a definition from FindCheck each position is at least 1, so position - 1 is
        // never negative.
        params.push_back(keys[static_cast<std::size_t>(position - 1)]);
    }
    return db.Query(check.sql, params);
}
