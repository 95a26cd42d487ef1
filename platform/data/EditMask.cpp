/*
 * ParseEditMask splits a mask at each unescaped ';' into the mask text, the save-literals flag and
 * the blank character. FormatMaskText and MaskAcceptsText each parse the mask first. Each then
 * walks the mask text with one index while a second index moves through the value. Literals and
 * case switches are read the same way in both walks. Only FormatMaskText applies case and fills
 * blanks, and only MaskAcceptsText checks each value character with MaskInputFits.
 */
#include "platform/data/EditMask.h"

#include <cctype>
#include <vector>

namespace {

// The parts of the text separated by ';' that is not escaped with '\'.
std::vector<AnsiString> SplitUnescaped(const AnsiString& s) {
    // The list starts with one empty part, so text without ';' gives a single part. An escape
    // keeps both the '\' and the next character, so "99\;9;0;*" gives "99\;9", "0" and "*". A '\'
    // at the very end is kept as an ordinary character.
    std::vector<AnsiString> parts(1);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            parts.back() += s[i];
            parts.back() += s[++i];
        } else if (s[i] == ';') {
            parts.emplace_back();
        } else {
            parts.back() += s[i];
        }
    }
    return parts;
}

bool IsInputChar(char c) {
    switch (c) {
        case '0':
        case '9':
        case '#':
        case 'L':
        case 'l':
        case 'A':
        case 'a':
        case 'C':
        case 'c':
            return true;
        default:
            return false;
    }
}

}  // namespace

TEditMaskParts ParseEditMask(const AnsiString& editMask) {
    TEditMaskParts parts;
    if (editMask.empty()) return parts;
    std::vector<AnsiString> p = SplitUnescaped(editMask);
    // Only the last two parts can be the settings; a mask with more ';' keeps the rest as its own text.
    if (p.size() >= 3) {
        // An empty third part gives '_', and of a longer part only the first character counts.
        // Only exactly "0" turns literals off, so an empty second part keeps them.
        parts.BlankChar = p.back().empty() ? '_' : p.back()[0];
        p.pop_back();
        parts.SaveLiterals = p.back() != "0";
        p.pop_back();
    } else if (p.size() == 2) {
        parts.SaveLiterals = p.back() != "0";
        p.pop_back();
    }
    // The rest is joined back with ';', so "a;b;0;x" keeps "a;b" as the mask, and that ';' is then
    // read as a literal.
    for (std::size_t i = 0; i < p.size(); ++i)
        parts.Mask += (i ? ";" : "") + p[i];
    return parts;
}

AnsiString FormatMaskText(const AnsiString& editMask, const AnsiString& value) {
    TEditMaskParts parts = ParseEditMask(editMask);
    const AnsiString& mask = parts.Mask;
    AnsiString out;
    std::size_t v = 0;
    int caseMode = 0;  // 1 upper, -1 lower
    for (std::size_t i = 0; i < mask.size(); ++i) {
        char m = mask[i];
        if (m == '>' || m == '<') {
            if (m == '<' && i + 1 < mask.size() && mask[i + 1] == '>') {
                caseMode = 0;
                ++i;
            } else {
                caseMode = m == '>' ? 1 : -1;
            }
            continue;
        }
        if (m == '!') continue;
        // A '\' with nothing after it is no escape; since it is no input character, it is copied
        // as a literal.
        bool escaped = m == '\\' && i + 1 < mask.size();
        if (escaped || !IsInputChar(m)) {
            char literal = escaped ? mask[++i] : m;
            out += literal;
            // A text that keeps the literals holds this one here; one typed without it does not.
            if (parts.SaveLiterals && v < value.size() && value[v] == literal) ++v;
            continue;
        }
        // The value's character is not checked against the position's kind here. For example, mask
        // ">LL-00" with value "ab12" gives "AB-12": '>' sets upper case, 'a' and 'b' fill the L
        // positions, and '-' is inserted without stepping because value[2] is '1'. The digits then
        // fill the 0 positions.
        if (v < value.size()) {
            char c = value[v++];
            unsigned char uc = static_cast<unsigned char>(c);
            // Only ASCII characters change case; other bytes are copied as they are.
            if (uc < 0x80 && caseMode != 0)
                c = static_cast<char>(caseMode > 0 ? std::toupper(uc) : std::tolower(uc));
            out += c;
        } else {
            out += parts.BlankChar;
        }
    }
    return out;
}

// '0' and '9' accept the same characters here, and 'C', 'c' and any other kind accept every
// character.
bool MaskInputFits(char kind, char ch) {
    unsigned char u = static_cast<unsigned char>(ch);
    switch (kind) {
        case '0':
        case '9':
            return std::isdigit(u) != 0;
        case '#':
            return std::isdigit(u) || ch == '+' || ch == '-';
        case 'L':
        case 'l':
            return std::isalpha(u) || u >= 0x80;
        case 'A':
        case 'a':
            return std::isalnum(u) || u >= 0x80;
        default:
            return true;
    }
}

bool MaskAcceptsText(const AnsiString& editMask, const AnsiString& value) {
    const AnsiString mask = ParseEditMask(editMask).Mask;
    std::size_t v = 0;
    // The walk stops as soon as the value runs out, so a shorter value is accepted with open
    // positions left. For example, "99:99" with "12345": '1' and '2' fill positions, ':' does not
    // match '3' and is passed, and '3' and '4' fill positions. The mask then ends with v at 4, so
    // the result is false.
    for (std::size_t i = 0; i < mask.size() && v < value.size(); ++i) {
        char m = mask[i];
        if (m == '>' || m == '<' || m == '!') continue;
        bool escaped = m == '\\' && i + 1 < mask.size();
        if (escaped || !IsInputChar(m)) {
            char literal = escaped ? mask[++i] : m;
            // A literal is stepped over whenever the value holds it, whatever SaveLiterals says.
            if (value[v] == literal) ++v;
            continue;
        }
        if (!MaskInputFits(m, value[v])) return false;
        ++v;
    }
    return v == value.size();
}
