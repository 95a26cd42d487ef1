// A small lexer for client SQL: enough to tell words, numbers, string literals, quoted names, comments
// and symbols apart, so that rewriting and checking never look inside a literal or a comment.
#pragma once

#include <string>
#include <vector>

struct TSqlToken {
    enum Kind { Word, Number, String, QuotedName, Symbol, Space, Comment };
    Kind kind = Symbol;
    std::string text;

    bool Significant() const noexcept { return kind != Space && kind != Comment; }
    // A word equal to keyword, ignoring case (keyword in upper case).
    bool Is(const char* keyword) const;
    bool IsSymbol(const char* symbol) const noexcept { return kind == Symbol && text == symbol; }
};

// The tokens of sql, which joined give sql back. Raises ESqlRefused for an unterminated literal, quoted
// name or comment.
std::vector<TSqlToken> LexSql(const std::string& sql);

// The upper-case form of a word (ASCII letters only).
std::string UpperWord(const std::string& word);
