// The decimal expansion of a double, rounded half away from zero.
#include "platform/base/FloatDecimal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/base/SysUtils.h"

namespace floatdecimal {

void RoundDigits(Decimal& d, int keep) {
    if (keep < 0) {
        d.digits.clear();
    } else if (static_cast<std::size_t>(keep) < d.digits.size()) {
        // The first dropped digit alone decides, so half away from zero: "125" kept to 2 digits
        // gives "13".
        const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
        d.digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
                d.digits[static_cast<std::size_t>(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++d.digits[static_cast<std::size_t>(i)];
            } else {
                // All kept digits were nines: 9.95 (digits "995", exponent 1) kept to 2 becomes
                // "100" with exponent 2, trimmed to "1", that is 10.
                d.digits.insert(d.digits.begin(), '1');
                ++d.exponent;
            }
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    // Zero always has exponent 0, so results compare and print the same however they became zero.
    if (d.digits.empty()) d.exponent = 0;
}

Decimal ToDecimal(double value, int precision, int decimals) {
    Decimal d;
    if (std::isnan(value)) {
        d.special = "NAN";
        return d;
    }
    if (std::isinf(value)) {
        d.special = value < 0 ? "-INF" : "INF";
        return d;
    }
    d.negative = std::signbit(value);
    if (value == 0) return d;
    precision = std::clamp(precision, 1, 18);
    // glibc prints the exact binary value correctly rounded. Rounding those 40 digits again at 18 or
    // fewer could only go wrong if digits 19 to 40 were all nines or a five and zeros that came from
    // nines, which no double comes near in practice.
    char buf[64];
    // Forty significant digits in the form "d.ddd...e+XX"; the loop below keeps only the digits
    // before the 'e'.
    std::snprintf(buf, sizeof buf, "%.39e", std::fabs(value));
    const char* e = buf;
    while (*e && *e != 'e')
        ++e;
    for (const char* p = buf; p < e; ++p) {
        if (*p >= '0' && *p <= '9') d.digits += *p;
    }
    // The text means d.ddd x 10^x while Decimal means 0.dddd x 10^(x+1): 123.4 prints as
    // "1.234...e+02", giving exponent 3.
    d.exponent = std::atoi(e + 1) + 1;
    RoundDigits(d, std::max(precision, 15));
    if (precision < 15) RoundDigits(d, precision);
    // keep counts the significant digits up to the wanted place: 0.0056 (digits "56", exponent -2)
    // with 2 decimals gives keep 0, which rounds up to "1" with exponent -1, that is 0.01; 0.00056
    // gives keep -1 and becomes zero.
    if (!d.digits.empty() && decimals < kNoDecimalLimit) RoundDigits(d, d.exponent + decimals);
    return d;
}

void SplitDigits(const Decimal& d, std::string& integer, std::string& fraction) {
    integer = "0";
    fraction.clear();
    if (d.digits.empty()) return;
    if (d.exponent <= 0) {
        // Digits "5" with exponent -1 (0.05) give the fraction "05".
        fraction = std::string(static_cast<std::size_t>(-d.exponent), '0') + d.digits;
        return;
    }
    const std::size_t e = static_cast<std::size_t>(d.exponent);
    integer = d.digits.substr(0, std::min(e, d.digits.size()));
    // Digits "12" with exponent 4 pad to the integer "1200"; digits "12345" with exponent 3 split
    // into "123" and "45".
    integer.resize(e, '0');
    if (d.digits.size() > e) fraction = d.digits.substr(e);
}

std::string Sign(const Decimal& d) {
    // A negative value that rounded to zero prints without a minus sign.
    return (d.negative && !d.digits.empty()) ? "-" : "";
}

std::string FixedText(const Decimal& d, int decimals, bool thousands) {
    std::string integer, fraction;
    SplitDigits(d, integer, fraction);
    if (decimals >= 0 && static_cast<int>(fraction.size()) < decimals) {
        fraction.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
    }
    std::string out = Sign(d) + (thousands ? GroupThousands(integer) : integer);
    // With decimals < 0 only significant fraction digits remain, and an integer value has no
    // separator at all.
    if (!fraction.empty()) out += DecimalSeparator + fraction;
    return out;
}

std::string GroupThousands(const std::string& integerDigits) {
    std::string out;
    const std::size_t n = integerDigits.size();
    for (std::size_t i = 0; i < n; ++i) {
        out += integerDigits[i];
        const std::size_t left = n - 1 - i;
        // A separator follows a digit whenever the digits still to come are a nonzero multiple of
        // three, so "1234567" groups as 1, 234, 567.
        if (left > 0 && left % 3 == 0) out += ThousandSeparator;
    }
    return out;
}

}  // namespace floatdecimal
