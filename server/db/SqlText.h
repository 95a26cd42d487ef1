// Pieces of SQL text: placeholders and identifiers.
//
// Our statements write every parameter as "?" (the SQLite form). PostgreSQL numbers its parameters, so
// the PostgreSQL connection rewrites each "?" outside string literals, quoted identifiers and comments
// as $1, $2, ...
//
// Table and column names that come from data (program definitions name tables, clients name fields)
// are never quoted into SQL: they must match the identifier pattern [A-Za-z_][A-Za-z0-9_]* (at most 63
// characters, PostgreSQL's limit), which leaves no room for quotes, blanks, comments or separators.
// Values are bound, never written into the text, but where a statement cannot take parameters (the
// definition of a view): there SqlLiteral writes them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct TranslatedSql {
    std::string sql;
    std::size_t parameterCount = 0;
};

// Counts the "?" placeholders of a statement (outside literals, quoted identifiers and comments).
std::size_t CountPlaceholders(const std::string& sql);
// Rewrites the "?" placeholders as $1, $2, ... in order.
TranslatedSql NumberPlaceholders(const std::string& sql);

// True when name is a plain identifier by the pattern above.
bool IsValidIdentifier(const std::string& name) noexcept;
// Returns name when it is a plain identifier; raises EDatabaseError naming what was refused otherwise.
const std::string& CheckIdentifier(const std::string& name);
// "TABLE.COLUMN" or "COLUMN": each part a plain identifier.
const std::string& CheckQualifiedName(const std::string& name);
// A comma-separated list of identifiers ("TG001,TG002"), blanks around the items allowed; returns the
// trimmed items. An empty list or an empty item is refused.
std::vector<std::string> CheckIdentifierList(const std::string& list);

// A text (UTF-8) as an SQL literal: in single quotes, each quote in it doubled (the standard's way, which
// both backends take). Raises EDatabaseError for a text with a NUL character.
std::string SqlLiteral(const std::string& text);
