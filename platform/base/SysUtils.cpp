// The string routines of SysUtils.h: trimming, case, comparison, searching, copying, quoting.
#include "platform/base/SysUtils.h"

#include <algorithm>

#include "platform/base/AnsiChars.h"

using ansichars::CharLen;

namespace {

// Compares as unsigned so that bytes 0x80 and above, lead bytes among them, are never taken as
// blanks; every control character and the space count as blank.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// Copies s and applies map to single-byte characters only, stepping by CharLen, so neither byte of
// a double-byte character is touched, even one that falls in the ASCII letter range.
template <typename Map>
AnsiString MapLetters(const AnsiString& s, Map map) {
    AnsiString result = s;
    for (std::size_t i = 0; i < result.size();) {
        const std::size_t len = CharLen(result, i);
        if (len == 1) result[i] = map(result[i]);
        i += len;
    }
    return result;
}

// Compares character by character; ASCII letters fold to upper case when ignoreCase.
int CompareChars(const AnsiString& a, const AnsiString& b, bool ignoreCase) {
    // Walks a's characters and compares their bytes pairwise as unsigned values, so bytes 0x80 and
    // above sort after ASCII; folding applies only where a's character is single-byte. When one
    // text is a prefix of the other, the shorter sorts first: "ab" against "abc" gives -1.
    std::size_t i = 0;
    while (i < a.size() && i < b.size()) {
        const std::size_t len = CharLen(a, i);
        for (std::size_t k = 0; k < len && i + k < b.size(); ++k) {
            char ca = a[i + k];
            char cb = b[i + k];
            if (ignoreCase && len == 1) {
                ca = ansichars::UpperAscii(ca);
                cb = ansichars::UpperAscii(cb);
            }
            if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
        }
        i += len;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool MatchAt(const AnsiString& s, std::size_t pos, const AnsiString& sub, bool ignoreCase) {
    // Callers pass a pos below s.size(), so the subtraction cannot wrap; a sub that would run past
    // the end is no match.
    if (s.size() - pos < sub.size()) return false;
    for (std::size_t k = 0; k < sub.size(); ++k) {
        char a = s[pos + k];
        char b = sub[k];
        if (ignoreCase) {
            a = ansichars::UpperAscii(a);
            b = ansichars::UpperAscii(b);
        }
        if (a != b) return false;
    }
    return true;
}

// The 0-based position of sub in s at or after from, matching only on character boundaries.
std::size_t FindOnBoundary(const AnsiString& s, const AnsiString& sub, std::size_t from, bool ignoreCase) {
    // Scans from the start rather than from from, so every candidate position stays on a character
    // boundary; positions before from are stepped over, not tested.
    std::size_t i = 0;
    while (i < s.size()) {
        if (i >= from && MatchAt(s, i, sub, ignoreCase)) return i;
        i += CharLen(s, i);
    }
    return AnsiString::npos;
}

}  // namespace

// Example: "  a b\t" becomes "a b", and a text made only of blanks becomes "".
AnsiString Trim(const AnsiString& s) {
    return TrimRight(TrimLeft(s));
}

AnsiString TrimLeft(const AnsiString& s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return s.substr(i);
}

AnsiString TrimRight(const AnsiString& s) {
    std::size_t n = s.size();
    while (n > 0 && IsBlank(s[n - 1]))
        --n;
    return s.substr(0, n);
}

AnsiString UpperCase(const AnsiString& s) {
    return MapLetters(s, ansichars::UpperAscii);
}
AnsiString LowerCase(const AnsiString& s) {
    return MapLetters(s, ansichars::LowerAscii);
}
AnsiString AnsiUpperCase(const AnsiString& s) {
    return UpperCase(s);
}
AnsiString AnsiLowerCase(const AnsiString& s) {
    return LowerCase(s);
}

int CompareText(const AnsiString& a, const AnsiString& b) {
    return CompareChars(a, b, true);
}
bool SameText(const AnsiString& a, const AnsiString& b) {
    // The sizes are checked first, which settles any length mismatch without walking the
    // characters.
    return a.size() == b.size() && CompareChars(a, b, true) == 0;
}
int AnsiCompareText(const AnsiString& a, const AnsiString& b) {
    return CompareChars(a, b, true);
}
bool AnsiSameText(const AnsiString& a, const AnsiString& b) {
    return SameText(a, b);
}
int CompareStr(const AnsiString& a, const AnsiString& b) {
    return CompareChars(a, b, false);
}
int AnsiCompareStr(const AnsiString& a, const AnsiString& b) {
    return CompareChars(a, b, false);
}

int Pos(const AnsiString& sub, const AnsiString& s, int offset) {
    // A plain byte search, so a match may begin on a trail byte; AnsiPos is the boundary-aware
    // search. Example: Pos("b", "abcb", 3) searches from index 2 and returns 4, and an offset past
    // the end returns 0.
    if (sub.empty() || offset < 1 || static_cast<std::size_t>(offset) > s.size()) return 0;
    const std::size_t at = s.find(sub, static_cast<std::size_t>(offset - 1));
    return at == AnsiString::npos ? 0 : static_cast<int>(at) + 1;
}

int AnsiPos(const AnsiString& sub, const AnsiString& s) {
    if (sub.empty()) return 0;
    // Unlike Pos there is no offset: the search always starts at the first character.
    const std::size_t at = FindOnBoundary(s, sub, 0, false);
    return at == AnsiString::npos ? 0 : static_cast<int>(at) + 1;
}

AnsiString Copy(const AnsiString& s, int index, int count) {
    // An index below 1 moves the start to 1 without shortening count, and substr cuts a count that
    // runs past the end: Copy("hello", 0, 2) is "he" and Copy("hello", 2, 10) is "ello".
    if (index < 1) index = 1;
    if (count <= 0 || static_cast<std::size_t>(index) > s.size()) return AnsiString();
    return s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
}

void Delete(AnsiString& s, int index, int count) {
    // Nothing is erased for an index outside 1..size or a count below 1; a count running past the
    // end erases to the end.
    if (index < 1 || count <= 0 || static_cast<std::size_t>(index) > s.size()) return;
    s.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
}

void Insert(const AnsiString& source, AnsiString& s, int index) {
    if (index < 1) index = 1;
    // An index past the end appends source to s.
    const std::size_t at = std::min(static_cast<std::size_t>(index - 1), s.size());
    s.insert(at, source);
}

AnsiString LeftStr(const AnsiString& s, int count) {
    return Copy(s, 1, count);
}

AnsiString RightStr(const AnsiString& s, int count) {
    if (count <= 0) return AnsiString();
    // A count above the length gives the whole text.
    const std::size_t n = std::min(static_cast<std::size_t>(count), s.size());
    return s.substr(s.size() - n);
}

AnsiString MidStr(const AnsiString& s, int start, int count) {
    return Copy(s, start, count);
}

AnsiString StringOfChar(char ch, int count) {
    return count > 0 ? AnsiString(static_cast<std::size_t>(count), ch) : AnsiString();
}

AnsiString StringReplace(const AnsiString& s, const AnsiString& oldPattern, const AnsiString& newPattern,
                         TReplaceFlags flags) {
    if (oldPattern.empty()) return s;
    const bool ignoreCase = (flags & rfIgnoreCase) != 0;
    AnsiString result;
    std::size_t from = 0;
    // Copies the text between matches, then resumes just after the replaced match, so matches
    // never overlap and newPattern is never searched again. With "aXbXc", "X" and "--", no flags
    // give "a--bXc" and rfReplaceAll gives "a--b--c".
    while (true) {
        const std::size_t at = FindOnBoundary(s, oldPattern, from, ignoreCase);
        if (at == AnsiString::npos) break;
        result.append(s, from, at - from);
        result += newPattern;
        from = at + oldPattern.size();
        if ((flags & rfReplaceAll) == 0) break;
    }
    result.append(s, from, AnsiString::npos);
    return result;
}

AnsiString QuotedStr(const AnsiString& s) {
    return AnsiQuotedStr(s, '\'');
}

AnsiString AnsiQuotedStr(const AnsiString& s, char quote) {
    AnsiString result(1, quote);
    // Each single-byte quote inside is doubled: it's with ' becomes 'it''s'. A quote byte inside a
    // double-byte character is copied once.
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = CharLen(s, i);
        if (len == 1 && s[i] == quote) result += quote;
        result.append(s, i, len);
        i += len;
    }
    result += quote;
    return result;
}

AnsiString AnsiDequotedStr(const AnsiString& s, char quote) {
    if (s.empty() || s[0] != quote) return s;
    AnsiString result;
    // A pair of quotes collapses to one, and the first lone quote ends the text; anything after it
    // is dropped, so 'it''s'x gives it's.
    std::size_t i = 1;
    bool closed = false;
    while (i < s.size()) {
        const std::size_t len = CharLen(s, i);
        if (len == 1 && s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                result += quote;
                i += 2;
                continue;
            }
            closed = true;
            ++i;
            break;
        }
        result.append(s, i, len);
        i += len;
    }
    // An unterminated quote is not a quoted text: keep it as it was.
    return closed ? result : s;
}

bool IsDelimiter(const AnsiString& delimiters, const AnsiString& s, int index) {
    if (index < 1 || static_cast<std::size_t>(index) > s.size()) return false;
    const std::size_t target = static_cast<std::size_t>(index - 1);
    // Steps character by character up to the index; if the index falls inside a double-byte
    // character, the walk passes it and the result is false.
    std::size_t i = 0;
    while (i < target)
        i += CharLen(s, i);
    if (i != target || CharLen(s, i) != 1) return false;  // a trail byte or a lead byte
    return delimiters.find(s[i]) != AnsiString::npos;
}

int LastDelimiter(const AnsiString& delimiters, const AnsiString& s) {
    int last = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = CharLen(s, i);
        // Only single-byte characters are tested, and the last match wins: delimiters ".\" in
        // "a\b.c" give 4.
        if (len == 1 && delimiters.find(s[i]) != AnsiString::npos) last = static_cast<int>(i) + 1;
        i += len;
    }
    return last;
}
