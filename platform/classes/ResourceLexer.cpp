/*
 * Turns form-resource text into a flat vector of tokens that always ends with one End token. The
 * Lexer keeps a reference to the text, a byte position and a 1-based line counter. Run skips
 * blanks and comments, then picks Ident, Number, String, Binary or a one-character symbol from the
 * first character, and stamps each token with the line it starts on. A malformed token throws
 * EReadError through Fail, carrying the resource name and the current line. TokenizeResource
 * builds one Lexer per call, so the referenced text outlives it.
 */
#include "platform/classes/ResourceLexer.h"

#include <cctype>
#include <charconv>

#include "platform/classes/ClassesErrors.h"

namespace {

// Encodes a code point as one to four UTF-8 bytes, chosen by its range. For example cp 0xE9 is
// below 0x800, so it yields 0xC0|0x03 = 0xC3 and then 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Returns -1 for a non-hex character, so callers can loop while the result is non-negative.
int HexValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// The cast to unsigned char keeps bytes above 0x7F, such as UTF-8 lead bytes, inside the range
// that std::isalpha is defined for.
bool IsIdentStart(char ch) {
    return std::isalpha(static_cast<unsigned char>(ch)) || ch == '_';
}

bool IsIdentPart(char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
}

class Lexer {
  public:
    Lexer(const AnsiString& resource, const std::string& text) : resource_(resource), s_(text) {}

    std::vector<TResToken> Run() {
        std::vector<TResToken> tokens;
        for (;;) {
            SkipBlanks();
            TResToken t;
            // The line is taken before dispatch, so a binary block spanning several lines records
            // the line it starts on.
            t.line = line_;
            if (pos_ >= s_.size()) {
                // The End token carries the last line, and the parser relies on it being present
                // to stop its lookahead.
                tokens.push_back(t);
                return tokens;
            }
            char ch = s_[pos_];
            if (IsIdentStart(ch)) {
                Ident(t);
            } else if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '$' ||
                       ((ch == '-' || ch == '+') && pos_ + 1 < s_.size() &&
                        (std::isdigit(static_cast<unsigned char>(s_[pos_ + 1])) || s_[pos_ + 1] == '$'))) {
                // A sign joins a number only when a digit or '$' follows at once. '-5' is one
                // Integer token, while '+' followed by a blank or a quote stays a Symbol for
                // string concatenation.
                Number(t);
            } else if (ch == '\'' || ch == '#') {
                String(t);
            } else if (ch == '{') {
                Binary(t);
            } else if (std::string_view(":=[](),<>+").find(ch) != std::string_view::npos) {
                t.kind = TResToken::Kind::Symbol;
                t.text = std::string(1, ch);
                ++pos_;
            } else {
                Fail("Unexpected character '" + std::string(1, ch) + "'");
            }
            tokens.push_back(std::move(t));
        }
    }

  private:
    // The message uses line_, the line where scanning is now, so inside a multi-line binary block
    // it names the later line.
    [[noreturn]] void Fail(const std::string& text) const { throw EReadError(resource_, line_, text); }

    // Newlines advance line_ only here and in Binary. A byte order mark is skipped only at
    // position 0.
    void SkipBlanks() {
        while (pos_ < s_.size()) {
            char ch = s_[pos_];
            if (ch == '\n') {
                ++line_;
                ++pos_;
            } else if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\f') {
                ++pos_;
            } else if (ch == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
                // The comment ends before the newline, which stays for the next pass so the line
                // is still counted.
                while (pos_ < s_.size() && s_[pos_] != '\n')
                    ++pos_;
            } else if (pos_ == 0 && s_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
                pos_ = 3;  // a UTF-8 byte order mark
            } else {
                return;
            }
        }
    }

    // A dot stays inside an identifier only when an identifier-start character follows.
    // "Font.Name" is one token, but in "a." the dot is left behind and later rejected by Run.
    void Ident(TResToken& t) {
        t.kind = TResToken::Kind::Ident;
        std::size_t start = pos_;
        while (pos_ < s_.size() && (IsIdentPart(s_[pos_]) || (s_[pos_] == '.' && pos_ + 1 < s_.size() &&
                                                              IsIdentStart(s_[pos_ + 1])))) {
            ++pos_;
        }
        t.text = s_.substr(start, pos_ - start);
    }

    void Number(TResToken& t) {
        std::size_t start = pos_;
        bool negative = false;
        // Run only dispatches a sign here when a digit or '$' follows, so s_[pos_] after the sign
        // is in range.
        if (s_[pos_] == '-' || s_[pos_] == '+') negative = s_[pos_++] == '-';
        if (s_[pos_] == '$') {
            ++pos_;
            std::size_t digits = pos_;
            std::uint64_t value = 0;
            while (pos_ < s_.size() && HexValue(s_[pos_]) >= 0)
                value = value * 16 + HexValue(s_[pos_++]);
            // Sixteen hex digits fill 64 bits, so the limit keeps the accumulation from
            // overflowing. '$' with no digits fails as well.
            if (pos_ == digits || pos_ - digits > 16) Fail("Invalid hexadecimal number");
            t.kind = TResToken::Kind::Integer;
            t.integer = negative ? -static_cast<Int64>(value) : static_cast<Int64>(value);
            return;
        }
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
            ++pos_;
        bool real = false;
        // A fraction needs a digit after the dot, so in "1." the dot is not consumed.
        if (pos_ + 1 < s_.size() && s_[pos_] == '.' &&
            std::isdigit(static_cast<unsigned char>(s_[pos_ + 1]))) {
            real = true;
            ++pos_;
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
                ++pos_;
        }
        // An exponent alone makes the number real: "2e3" becomes Float 2000. With no exponent
        // digits, as in "2e", from_chars stops before the 'e' and the end check below fails.
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            real = true;
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
                ++pos_;
        }
        std::string text = s_.substr(start, pos_ - start);
        // std::from_chars rejects a leading '+', so it is removed; a leading '-' is kept and
        // parsed by from_chars itself.
        if (text.front() == '+') text.erase(0, 1);
        const char* first = text.data();
        const char* last = text.data() + text.size();
        std::from_chars_result r{};
        if (real) {
            t.kind = TResToken::Kind::Float;
            r = std::from_chars(first, last, t.number);
        } else {
            t.kind = TResToken::Kind::Integer;
            r = std::from_chars(first, last, t.integer);
        }
        // Fails when the value is out of range, such as "99999999999999999999" for Int64, or when
        // from_chars stops before the end of the text.
        if (r.ec != std::errc() || r.ptr != last) Fail("Invalid number " + text);
    }

    // Joins adjacent quoted parts and '#' codes that have no blanks between them. 'a'#13#10'b'
    // gives "a\r\nb" in UTF-8. Inside quotes a doubled quote stands for one quote, and a quoted
    // part may not cross a line.
    void String(TResToken& t) {
        t.kind = TResToken::Kind::String;
        while (pos_ < s_.size() && (s_[pos_] == '\'' || s_[pos_] == '#')) {
            if (s_[pos_] == '\'') {
                ++pos_;
                for (;;) {
                    if (pos_ >= s_.size() || s_[pos_] == '\n') Fail("Unterminated string");
                    if (s_[pos_] == '\'') {
                        if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
                            t.text += '\'';
                            pos_ += 2;
                            continue;
                        }
                        ++pos_;
                        break;
                    }
                    // Bytes inside quotes are copied unchanged, so UTF-8 in the source stays UTF-8
                    // in the token.
                    t.text += s_[pos_++];
                }
            } else {
                ++pos_;
                std::uint32_t cp = 0;
                std::size_t digits = pos_;
                // '#$41' reads the code in hex and '#65' in decimal; both give 'A'.
                if (pos_ < s_.size() && s_[pos_] == '$') {
                    digits = ++pos_;
                    while (pos_ < s_.size() && HexValue(s_[pos_]) >= 0)
                        cp = cp * 16 + HexValue(s_[pos_++]);
                } else {
                    while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
                        cp = cp * 10 + static_cast<std::uint32_t>(s_[pos_++] - '0');
                        // Stopping as soon as the value passes 0x10FFFF keeps a long digit run
                        // from overflowing cp; the check below then fails.
                        if (cp > 0x10FFFF) break;
                    }
                }
                // pos_ == digits means a bare '#' or '#$' with no digits after it.
                if (pos_ == digits || cp > 0x10FFFF) Fail("Invalid character code");
                AppendUtf8(t.text, cp);
            }
        }
    }

    // Reads hex digit pairs between braces into bytes. Blanks and newlines may appear anywhere,
    // even between the two digits of one byte: "{0A 1b}" gives 0x0A and 0x1B.
    void Binary(TResToken& t) {
        t.kind = TResToken::Kind::Binary;
        ++pos_;
        // high holds the first digit of a pending pair, or -1 when no digit is pending.
        int high = -1;
        for (;;) {
            if (pos_ >= s_.size()) Fail("Unterminated binary data");
            char ch = s_[pos_++];
            if (ch == '}') break;
            if (ch == '\n') {
                ++line_;
                continue;
            }
            if (ch == ' ' || ch == '\t' || ch == '\r') continue;
            int v = HexValue(ch);
            if (v < 0) Fail("Invalid binary data");
            if (high < 0) {
                high = v;
            } else {
                t.bytes.push_back(static_cast<Byte>(high * 16 + v));
                high = -1;
            }
        }
        if (high >= 0) Fail("Binary data with an odd number of digits");
    }

    AnsiString resource_;
    // Only a reference is kept, so the text must outlive the Lexer.
    const std::string& s_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace

std::vector<TResToken> TokenizeResource(const AnsiString& resourceName, const std::string& text) {
    return Lexer(resourceName, text).Run();
}
