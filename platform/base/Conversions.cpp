// Number <-> text conversions of SysUtils.h: IntToStr, IntToHex, StrToInt*, StrToFloat*, FloatToStr*,
// CurrToStr.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/base/FloatDecimal.h"
#include "platform/base/SysUtils.h"

using floatdecimal::Decimal;
using floatdecimal::ToDecimal;

namespace {

constexpr int kNoLimit = 9999;

// Builds the digits least significant first by inserting each nibble at the front; the do-while
// makes 0 give "0". Zeros are added on the left up to digits, and a longer result is never cut, so
// v = 0x1F with digits 4 gives "001F", and with digits 1 gives "1F".
AnsiString HexDigits(std::uint64_t v, int digits) {
    static const char kHex[] = "0123456789ABCDEF";
    AnsiString out;
    do {
        out.insert(out.begin(), kHex[v & 0xF]);
        v >>= 4;
    } while (v != 0);
    if (static_cast<int>(out.size()) < digits)
        out.insert(0, static_cast<std::size_t>(digits) - out.size(), '0');
    return out;
}

// Parses Delphi's integer syntax into a magnitude and sign. maxHex is the largest hexadecimal value
// accepted (it wraps to a negative number of the target width); decimal values must fit [min, max].
bool ParseInteger(const AnsiString& s, std::int64_t min, std::int64_t max, std::uint64_t maxHex,
                  std::int64_t& out) {
    // Only blanks and tabs may come before the number, and nothing may follow it: any character
    // that is not a digit of the base returns false. The sign comes before the "$" or "0x" prefix,
    // so "-$10" is accepted.
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // No digits after the sign or prefix ("", "-", "$", "0x") is not a number.
    if (i >= s.size()) return false;
    std::uint64_t mag = 0;
    // A negative decimal may reach max + 1 so that min itself can be read: for Integer the limit
    // is 2147483648 after '-' and 2147483647 otherwise. Hexadecimal uses maxHex whatever the sign.
    const std::uint64_t limit = base == 16 ? maxHex : static_cast<std::uint64_t>(max) + (negative ? 1 : 0);
    for (; i < s.size(); ++i) {
        const char c = s[i];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return false;
        }
        // Tests mag * base + digit > limit without overflowing: with limit 2147483647, mag
        // 214748364 and digit 8, (2147483647 - 8) / 10 = 214748363 is below mag, so "2147483648"
        // is rejected.
        if (mag > (limit - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base))
            return false;
        mag = mag * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    if (base == 16) {
        // The two's complement of the target width: $FFFFFFFF is -1 as an Integer.
        std::int64_t v = static_cast<std::int64_t>(mag);
        // For the 32-bit target, the low 32 bits are read as signed, so $80000000 gives
        // -2147483648.
        if (max == std::numeric_limits<std::int32_t>::max())
            v = static_cast<std::int32_t>(static_cast<std::uint32_t>(mag));
        out = negative ? -v : v;
        return true;
    }
    if (negative) {
        // The magnitude max + 1 maps straight to min: for Int64 that is 2^63, which cannot be made
        // an int64 and then negated.
        out = mag == static_cast<std::uint64_t>(max) + 1 ? min : -static_cast<std::int64_t>(mag);
    } else {
        out = static_cast<std::int64_t>(mag);
    }
    return true;
}

// Raises EConvertError quoting the input as given, untrimmed.
[[noreturn]] void InvalidInteger(const AnsiString& s) {
    throw EConvertError("'" + s + "' is not a valid integer value");
}

// Gives only the magnitude, zero-padded to minDigits; callers write the sign. Exponent -5 with
// minDigits 2 gives "05".
AnsiString ExponentDigits(int exponent, int minDigits) {
    AnsiString e = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(e.size()) < minDigits)
        e.insert(0, static_cast<std::size_t>(minDigits) - e.size(), '0');
    return e;
}

// Scientific form is chosen when the decimal point lies past the clamped precision or more than
// three places before the first digit. Digits "123" at exponent 5 with precision 3 give "1.23E4";
// digits "12" at exponent -4 give "1.2E-5". A positive exponent has no '+', and digits (clamped to
// 0-4) is only the minimum exponent width. A non-empty special text from ToDecimal is returned
// unchanged.
AnsiString GeneralText(double value, int precision, int digits) {
    const Decimal d = ToDecimal(value, precision, kNoLimit);
    if (!d.special.empty()) return d.special;
    if (d.digits.empty()) return "0";
    if (d.exponent > std::clamp(precision, 1, 18) || d.exponent < -3) {
        AnsiString out = floatdecimal::Sign(d) + d.digits.substr(0, 1);
        if (d.digits.size() > 1) out += DecimalSeparator + d.digits.substr(1);
        const int exponent = d.exponent - 1;
        return out + "E" + (exponent < 0 ? "-" : "") + ExponentDigits(exponent, std::clamp(digits, 0, 4));
    }
    return floatdecimal::FixedText(d, -1, false);
}

// The mantissa always has exactly precision digits, padded with zeros or cut, and the exponent
// always carries '+' or '-'. Digits "15" at exponent 2 with precision 4 and digits 2 give
// "1.500E+01"; zero gives "0.000E+00".
AnsiString ExponentText(double value, int precision, int digits) {
    precision = std::clamp(precision, 1, 18);
    const Decimal d = ToDecimal(value, precision, kNoLimit);
    if (!d.special.empty()) return d.special;
    AnsiString mantissa = d.digits.empty() ? AnsiString("0") : d.digits;
    mantissa.resize(static_cast<std::size_t>(precision), '0');
    AnsiString out = floatdecimal::Sign(d) + mantissa.substr(0, 1);
    if (precision > 1) out += DecimalSeparator + mantissa.substr(1);
    const int exponent = d.digits.empty() ? 0 : d.exponent - 1;
    return out + "E" + (exponent < 0 ? "-" : "+") + ExponentDigits(exponent, std::clamp(digits, 0, 4));
}

}  // namespace

AnsiString IntToStr(Integer value) {
    return std::to_string(value);
}
AnsiString IntToStr(Int64 value) {
    return std::to_string(value);
}

// The cast to unsigned shows a negative as its two's complement: -1 gives "FFFFFFFF". The Int64
// overload gives 16 digits for a negative.
AnsiString IntToHex(Integer value, int digits) {
    return HexDigits(static_cast<std::uint32_t>(value), digits);
}
AnsiString IntToHex(Int64 value, int digits) {
    return HexDigits(static_cast<std::uint64_t>(value), digits);
}

// Hexadecimal is accepted up to $FFFFFFFF and wraps to a negative Integer; on failure value is
// left untouched.
bool TryStrToInt(const AnsiString& s, Integer& value) {
    std::int64_t v;
    if (!ParseInteger(s, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max(),
                      0xFFFFFFFFu, v)) {
        return false;
    }
    value = static_cast<Integer>(v);
    return true;
}

Integer StrToInt(const AnsiString& s) {
    Integer v;
    if (!TryStrToInt(s, v)) InvalidInteger(s);
    return v;
}

Integer StrToIntDef(const AnsiString& s, Integer defaultValue) {
    Integer v;
    return TryStrToInt(s, v) ? v : defaultValue;
}

// The hexadecimal limit is the whole unsigned 64-bit range, so "$FFFFFFFFFFFFFFFF" reads as -1.
bool TryStrToInt64(const AnsiString& s, Int64& value) {
    std::int64_t v;
    if (!ParseInteger(s, std::numeric_limits<Int64>::min(), std::numeric_limits<Int64>::max(),
                      std::numeric_limits<std::uint64_t>::max(), v)) {
        return false;
    }
    value = v;
    return true;
}

Int64 StrToInt64(const AnsiString& s) {
    Int64 v;
    if (!TryStrToInt64(s, v)) InvalidInteger(s);
    return v;
}

Int64 StrToInt64Def(const AnsiString& s, Int64 defaultValue) {
    Int64 v;
    return TryStrToInt64(s, v) ? v : defaultValue;
}

// The syntax is checked by hand before from_chars, so only digits, one DecimalSeparator and an
// exponent with at least one digit are accepted ("inf", "nan" and "1e" are rejected). The sign is
// taken here and from_chars starts after it, since from_chars does not accept a leading '+'.
// Either side of the separator may be empty (".5", "5."), but not both.
bool TryStrToFloat(const AnsiString& s, double& value) {
    const AnsiString t = Trim(s);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    const std::size_t start = i;
    std::size_t mantissaDigits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        ++i, ++mantissaDigits;
    if (i < t.size() && t[i] == DecimalSeparator) {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        const std::size_t expStart = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        if (i == expStart) return false;
    }
    if (i != t.size()) return false;
    double v = 0;
    const auto r = std::from_chars(t.data() + start, t.data() + t.size(), v);
    // A value out of the double range makes from_chars report an error, which returns false.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
    value = negative ? -v : v;
    return true;
}

double StrToFloat(const AnsiString& s) {
    double v;
    if (!TryStrToFloat(s, v)) throw EConvertError("'" + s + "' is not a valid floating point value");
    return v;
}

double StrToFloatDef(const AnsiString& s, double defaultValue) {
    double v;
    return TryStrToFloat(s, v) ? v : defaultValue;
}

// Fifteen significant digits with no exponent padding: digits "1" at exponent 21 give "1E20".
AnsiString FloatToStr(double value) {
    return GeneralText(value, 15, 0);
}

AnsiString FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    switch (format) {
        case ffGeneral:
            return GeneralText(value, precision, digits);
        case ffExponent:
            return ExponentText(value, precision, digits);
        case ffFixed:
        case ffNumber:
        // The three fixed styles share one path; only ffFixed passes false to FixedText. A number
        // whose integer part needs more digits than precision falls back to the general format
        // with no exponent padding.
        case ffCurrency: {
            precision = std::clamp(precision, 1, 18);
            digits = std::clamp(digits, 0, 18);
            const Decimal d = ToDecimal(value, precision, digits);
            if (!d.special.empty()) return d.special;
            if (d.exponent > precision) return GeneralText(value, precision, 0);
            return floatdecimal::FixedText(d, digits, format != ffFixed);
        }
    }
    // A format value outside the listed cases is written in the general format.
    return GeneralText(value, precision, digits);
}

AnsiString CurrToStr(double value) {
    // Fifteen significant digits and 4 as ToDecimal's third argument.
    return floatdecimal::FixedText(ToDecimal(value, 15, 4), -1, false);
}
