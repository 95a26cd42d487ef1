/*
 * Parses a whole text as a real number and returns the given default for any text that is not one
 * complete number.
 */
#include "edition7/LibStrs7.h"

#include <charconv>
#include <cmath>

namespace {

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

}  // namespace

double TextToRealOr(const AnsiString& text, double defaultValue) {
    std::size_t i = 0;
    // Only spaces are skipped; a leading tab makes the text unreadable.
    while (i < text.size() && text[i] == ' ')
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i)
            ++digits;
    }
    // Digits on either side of the point count, so ".5" and "5." are read but "." and "-" are not.
    if (digits == 0) return defaultValue;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            ++exponentDigits;
        if (exponentDigits == 0) return defaultValue;
    }
    // Anything after the number, trailing spaces included, gives the default.
    if (i != text.size()) return defaultValue;
    // from_chars takes no "+" sign: it is skipped here and the sign applied afterwards.
    const bool negative = text[start] == '-';
    const std::size_t from = (text[start] == '+' || negative) ? start + 1 : start;
    double value = 0;
    const auto read = std::from_chars(text.data() + from, text.data() + text.size(), value);
    // An out-of-range value such as "1e999" fails or is not finite and gives the default.
    if (read.ec != std::errc() || read.ptr != text.data() + text.size() || !std::isfinite(value))
        return defaultValue;
    return negative ? -value : value;
}
