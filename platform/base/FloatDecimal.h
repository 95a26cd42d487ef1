// The decimal digits of a double, rounded the way the formatting routines of SysUtils round (internal).
#pragma once

#include <string>

namespace floatdecimal {

// value = 0.d1 d2 d3 ... x 10^exponent. digits has no trailing zeros; it is empty for zero (or a value
// that rounds to zero), exponent then being 0. special is "INF", "-INF" or "NAN" for those values.
struct Decimal {
    bool negative = false;
    int exponent = 0;
    std::string digits;
    std::string special;
};

// The value to 15 significant digits (a double's own precision; up to 18 when precision asks for more),
// rounded half away from zero; then that expansion rounded half away from zero to `precision`
// significant digits and to `decimals` places after the point (9999 for no limit).
Decimal ToDecimal(double value, int precision, int decimals);

constexpr int kNoDecimalLimit = 9999;

// Rounds the digits to keep significant digits (keep <= 0 rounds to 0 or one unit of the next higher
// place), half away from zero; trailing zeros are removed.
void RoundDigits(Decimal& d, int keep);

// The integer digits ("0" when there are none) and the fraction digits of a rounded decimal.
void SplitDigits(const Decimal& d, std::string& integer, std::string& fraction);

// "-" for a negative value that did not round to zero, else "".
std::string Sign(const Decimal& d);

// Fixed notation with exactly `decimals` places (only the significant ones when decimals < 0), the
// integer digits grouped when thousands is set.
std::string FixedText(const Decimal& d, int decimals, bool thousands);

// Groups the digits of an integer text with ThousandSeparator.
std::string GroupThousands(const std::string& integerDigits);

}  // namespace floatdecimal
