// Code checks stored as data (table SYS_CHECK): a table code and a sub-kind name a parameterised query
// and the positions of the caller's keys that its placeholders take, in order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/db/DbConnection.h"

struct CheckDefinition {
    std::string table;
    std::string kind;
    std::vector<int> keyPositions;  // 1-based positions in the caller's key array
    std::string sql;
    std::string note;
};

// The definition of a check, or none when the table code and sub-kind are not defined.
std::optional<CheckDefinition> FindCheck(DbConnection& db, const std::string& table, const std::string& kind);

// Runs a check with the caller's keys; raises EDatabaseError when a key position the definition binds is
// missing from keys, or when the definition's placeholders and key positions differ in number.
DbResult RunCheck(DbConnection& db, const CheckDefinition& check, const std::vector<Variant>& keys);
