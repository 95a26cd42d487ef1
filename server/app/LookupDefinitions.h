// Lookup definitions stored as data (tables SYS_LOOKUP, SYS_LOOKUP_COND, SYS_LOOKUP_COL, migration
// 0007): for a kind and a sub-kind, the base query, the conditions the caller's keys add, the order, the
// column a search text matches, and the columns with their captions, display kinds and return positions.
//
// The statement the lookup server runs is composed from these pieces only; the caller contributes values,
// which are always bound:
//     SELECT * FROM (<base query>) L WHERE 1 = 1 [AND (<condition of key n>) ...]
//         [AND L.<search column> LIKE ? ESCAPE '\'] [AND (<base-data limit of a column>) ...]
//         ORDER BY <order> [LIMIT ? OFFSET ?]
// A key that is blank or missing leaves its condition out. For a user limited to some base data, each
// column of that kind adds (L.<column> IS NULL OR L.<column> = '' OR L.<column> LIKE ? OR ...) with the
// user's code patterns ("%" any text, "_" one character).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"
#include "server/app/BaseDataRights.h"
#include "server/db/DbConnection.h"

// The languages of the captions, in the order the definitions store them.
enum class TLookupLanguage { CHS, CHT, ENG };
inline constexpr const char* kLookupLanguageCodes[] = {"CHS", "CHT", "ENG"};

struct TLookupColumn {
    std::string field;       // result column of the base query, upper case
    AnsiString captions[3];  // CHS, CHT, ENG (database code page)
    std::string format;      // display kind: "", "D", "Y", "YM", "%", "C", "L"
    int returnPosition = 0;  // 1-based position in a picked row, 0 not returned
    std::string baseKind;    // base-data kind of the codes it holds ("" none), upper case
};

struct TLookupCondition {
    int key = 0;            // 1-based position in the caller's keys
    std::string condition;  // with exactly one "?"
};

struct TLookupDefinition {
    std::string kind;
    std::string subKind;
    std::string sql;                           // the base query
    std::vector<std::string> order;            // result columns
    std::string searchColumn;                  // result column a search text matches
    AnsiString titles[3];                      // CHS, CHT, ENG
    std::vector<TLookupCondition> conditions;  // by key position
    std::vector<TLookupColumn> columns;        // as stored, by field name

    const TLookupColumn* FindColumn(const std::string& field) const;
    // The returned columns' fields in return order.
    std::vector<std::string> ReturnFields() const;
    // True when a column holds codes of base data under base-data limits.
    bool HasBaseData() const;
};

// The definition of kind and sub-kind (compared as stored, trimmed and upper-cased by the caller), or
// none. Raises EDatabaseError for a definition that is broken: an order or search column that is not an
// identifier, a condition without exactly one "?", a key position out of 1..100, no returned column.
std::optional<TLookupDefinition> FindLookup(DbConnection& db, const std::string& kind,
                                            const std::string& subKind);

// The statement and its bound values for the caller's keys and an optional search text (matched from
// the start of the search column; "%" and "_" in it match themselves). rows >= 0 adds LIMIT and OFFSET;
// rows < 0 selects every row.
struct TLookupQuery {
    std::string sql;
    DbParams params;
};
// limits: the user's code patterns by base-data kind (LoadBaseLimits; empty when not limited).
TLookupQuery BuildLookupQuery(const TLookupDefinition& definition, const std::vector<Variant>& keys,
                              const WideString& searchText, const TBaseLimits& limits, int rows = -1,
                              int offset = 0);
