/*
 * Finds the "?" placeholders of a statement outside quotes and comments, to count them or rewrite
 * them as $1, $2, ..., and checks the names and texts written into SQL. Both placeholder functions
 * share one scanner, which reports the spans of text and the placeholders in order, so the rewrite
 * copies each span unchanged and puts a number between them. A refused name raises EDatabaseError
 * through one helper.
 */
#include "server/db/SqlText.h"

#include "platform/base/Exceptions.h"

namespace {

// Calls onPlaceholder(position) for every "?" that is a placeholder and onText(begin, end) for the text
// between them, skipping '...' literals (with '' inside), "..." identifiers, -- and /* */ comments.
template <class OnText, class OnPlaceholder>
void ScanPlaceholders(const std::string& sql, OnText onText, OnPlaceholder onPlaceholder) {
    std::size_t i = 0, textStart = 0;
    const std::size_t n = sql.size();
    while (i < n) {
        char c = sql[i];
        // A doubled quote stays inside the quotes: in 'it''s ?' the "?" is part of the literal. An
        // unclosed quote takes the rest of the text.
        if (c == '\'' || c == '"') {
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            if (i < n) ++i;  // the closing quote
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            std::size_t end = sql.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 2;
        } else if (c == '?') {
            onText(textStart, i);
            onPlaceholder();
            // Text resumes after the "?", so the mark itself is never copied.
            textStart = ++i;
        } else {
            ++i;
        }
    }
    // Reports the text after the last placeholder, or the whole statement when there is none.
    onText(textStart, n);
}

[[noreturn]] void RefuseIdentifier(const std::string& name) {
    // A long name is cut to 80 characters plus "..." so that it cannot fill the message.
    std::string shown = name.size() > 80 ? name.substr(0, 80) + "..." : name;
    throw EDatabaseError("Invalid SQL identifier '" + shown + "'");
}

}  // namespace

std::size_t CountPlaceholders(const std::string& sql) {
    std::size_t count = 0;
    ScanPlaceholders(
        sql, [](std::size_t, std::size_t) {}, [&] { ++count; });
    return count;
}

TranslatedSql NumberPlaceholders(const std::string& sql) {
    TranslatedSql out;
    out.sql.reserve(sql.size() + 16);
    ScanPlaceholders(
        sql, [&](std::size_t begin, std::size_t end) { out.sql.append(sql, begin, end - begin); },
        [&] { out.sql += '$' + std::to_string(++out.parameterCount); });
    return out;
}

bool IsValidIdentifier(const std::string& name) noexcept {
    if (name.empty() || name.size() > 63) return false;
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name[0])) return false;
    for (char c : name) {
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    }
    return true;
}

const std::string& CheckIdentifier(const std::string& name) {
    if (!IsValidIdentifier(name)) RefuseIdentifier(name);
    return name;
}

const std::string& CheckQualifiedName(const std::string& name) {
    std::size_t dot = name.find('.');
    // Only the first dot splits: "a.b.c" leaves "b.c" as the column, which fails the check.
    bool ok = dot == std::string::npos
                  ? IsValidIdentifier(name)
                  : IsValidIdentifier(name.substr(0, dot)) && IsValidIdentifier(name.substr(dot + 1));
    if (!ok) RefuseIdentifier(name);
    return name;
}

std::vector<std::string> CheckIdentifierList(const std::string& list) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = list.find(',', start);
        std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::size_t b = item.find_first_not_of(" \t");
        std::size_t e = item.find_last_not_of(" \t");
        // A blank or empty item ("A,,B", a trailing comma, an empty list) becomes "", which
        // CheckIdentifier refuses.
        item = b == std::string::npos ? std::string() : item.substr(b, e - b + 1);
        items.push_back(CheckIdentifier(item));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

std::string SqlLiteral(const std::string& text) {
    std::string literal = "'";
    for (char c : text) {
        if (c == '\0') throw EDatabaseError("A text for SQL holds a NUL character");
        literal += c;
        // "O'Brien" becomes 'O''Brien'.
        if (c == '\'') literal += '\'';
    }
    return literal + "'";
}
