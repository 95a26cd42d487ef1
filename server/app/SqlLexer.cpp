/*
 * Splits client SQL into tokens by scanning left to right. Each step picks a token kind from the
 * first byte (and from the second, for comments and "$$"), finds where the token ends and cuts
 * that substring, so the token texts joined give the input back. Any byte that starts no other
 * kind becomes a one-byte Symbol.
 */
#include "server/app/SqlLexer.h"

#include <cctype>

#include "server/app/AppServerErrors.h"

namespace {

// Bytes of 0x80 and above count as letters, so the bytes of a multibyte character stay inside one
// word.
bool IsWordStart(unsigned char c) {
    return std::isalpha(c) || c == '_' || c >= 0x80;
}
bool IsWordChar(unsigned char c) {
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

// The end of a quoted run that starts at pos (on the quote); a doubled quote stays inside.
std::size_t QuotedEnd(const std::string& sql, std::size_t pos, char quote, const char* what) {
    std::size_t i = pos + 1;
    while (true) {
        i = sql.find(quote, i);
        if (i == std::string::npos)
            throw ESqlRefused(std::string("The statement has an unterminated ") + what);
        // A doubled quote is an escaped quote. In 'it''s' the quote after t is followed by
        // another, so the scan skips both and ends after the last quote.
        if (i + 1 < sql.size() && sql[i + 1] == quote) {
            i += 2;
            continue;
        }
        return i + 1;
    }
}

}  // namespace

bool TSqlToken::Is(const char* keyword) const {
    return kind == Word && UpperWord(text) == keyword;
}

std::string UpperWord(const std::string& word) {
    // Changes only a to z, so the result does not depend on the locale and all other bytes stay as
    // they are.
    std::string upper = word;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

std::vector<TSqlToken> LexSql(const std::string& sql) {
    std::vector<TSqlToken> tokens;
    std::size_t i = 0;
    const std::size_t n = sql.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(sql[i]);
        std::size_t end = i + 1;
        TSqlToken::Kind kind = TSqlToken::Symbol;
        if (std::isspace(c)) {
            while (end < n && std::isspace(static_cast<unsigned char>(sql[end])))
                ++end;
            kind = TSqlToken::Space;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            // A line comment runs up to the newline, which is left for the next Space token, or to
            // the end of the input.
            end = sql.find('\n', i);
            end = end == std::string::npos ? n : end;
            kind = TSqlToken::Comment;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            end = sql.find("*/", i + 2);
            if (end == std::string::npos) throw ESqlRefused("The statement has an unterminated comment");
            end += 2;
            kind = TSqlToken::Comment;
        } else if (c == '\'') {
            end = QuotedEnd(sql, i, '\'', "text literal");
            kind = TSqlToken::String;
        } else if (c == '"') {
            end = QuotedEnd(sql, i, '"', "quoted name");
            kind = TSqlToken::QuotedName;
        } else if (std::isdigit(c)) {
            // Dots are taken too, so 12.50 is one Number token.
            while (end < n && (std::isdigit(static_cast<unsigned char>(sql[end])) || sql[end] == '.'))
                ++end;
            kind = TSqlToken::Number;
        } else if (IsWordStart(c)) {
            while (end < n && IsWordChar(static_cast<unsigned char>(sql[end])))
                ++end;
            kind = TSqlToken::Word;
        } else if (c == '$' && i + 1 < n && sql[i + 1] == '$') {
            end = i + 2;
        }
        tokens.push_back({kind, sql.substr(i, end - i)});
        i = end;
    }
    return tokens;
}
