// Delphi-compatible string, number and formatting routines.
//
// Strings are AnsiString (bytes in the ANSI code page). Every index is 1-based as in Delphi, and every
// routine that looks at characters walks the text character by character, so the trail byte of a
// double-byte character is never taken for an ASCII letter or a delimiter: case mapping, case-insensitive
// comparison, searching and quoting leave double-byte characters whole. Case mapping changes ASCII
// letters only.
//
// Floating-point to text (FloatToStr, FloatToStrF, FormatFloat, Format's %f %e %g %n %m) works on the
// value's decimal expansion to 15 significant digits, the precision a double holds; that expansion is
// then rounded half away from zero to the requested number of decimals. So a value typed as 1.005 is
// "1.01" with two decimals and 2.675 is "2.68": the binary noise beyond the 15th digit never decides a
// rounding. The decimal separator is '.', the thousand separator ','.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/base/Exceptions.h"
#include "platform/base/SysTypes.h"

// ---- Number settings ----------------------------------------------------------------------------------

constexpr char DecimalSeparator = '.';
constexpr char ThousandSeparator = ',';
constexpr int CurrencyDecimals = 2;

// ---- Strings ------------------------------------------------------------------------------------------

// Removes every character <= ' ' from both ends / the start / the end.
AnsiString Trim(const AnsiString& s);
AnsiString TrimLeft(const AnsiString& s);
AnsiString TrimRight(const AnsiString& s);

// ASCII letters are mapped; double-byte characters (and any other byte) are left as they are.
AnsiString UpperCase(const AnsiString& s);
AnsiString LowerCase(const AnsiString& s);
AnsiString AnsiUpperCase(const AnsiString& s);
AnsiString AnsiLowerCase(const AnsiString& s);

// Case-insensitive comparison of ASCII letters, bytewise otherwise: < 0, 0 or > 0.
int CompareText(const AnsiString& a, const AnsiString& b);
bool SameText(const AnsiString& a, const AnsiString& b);
int AnsiCompareText(const AnsiString& a, const AnsiString& b);
bool AnsiSameText(const AnsiString& a, const AnsiString& b);
// Case-sensitive comparison: < 0, 0 or > 0.
int CompareStr(const AnsiString& a, const AnsiString& b);
int AnsiCompareStr(const AnsiString& a, const AnsiString& b);

// The 1-based position of sub in s at or after offset, 0 when absent or sub is empty.
int Pos(const AnsiString& sub, const AnsiString& s, int offset = 1);
// Like Pos, but only matches that start on a character boundary count.
int AnsiPos(const AnsiString& sub, const AnsiString& s);

// Up to count bytes from the 1-based index; an index below 1 counts as 1, past the end gives "".
AnsiString Copy(const AnsiString& s, int index, int count);
// Delphi's Delete(var S, Index, Count) and Insert(Source, var S, Index), both clamped like Copy.
void Delete(AnsiString& s, int index, int count);
void Insert(const AnsiString& source, AnsiString& s, int index);
AnsiString LeftStr(const AnsiString& s, int count);
AnsiString RightStr(const AnsiString& s, int count);
AnsiString MidStr(const AnsiString& s, int start, int count);
AnsiString StringOfChar(char ch, int count);

using TReplaceFlags = unsigned;
enum : unsigned { rfReplaceAll = 1u, rfIgnoreCase = 2u };
// Replaces the first (or, with rfReplaceAll, every) occurrence of oldPattern; matches start on character
// boundaries. An empty oldPattern leaves s unchanged.
AnsiString StringReplace(const AnsiString& s, const AnsiString& oldPattern, const AnsiString& newPattern,
                         TReplaceFlags flags = 0);

// 'text' with embedded quotes doubled.
AnsiString QuotedStr(const AnsiString& s);
AnsiString AnsiQuotedStr(const AnsiString& s, char quote);
// The inverse of AnsiQuotedStr; text that does not start with the quote is returned unchanged.
AnsiString AnsiDequotedStr(const AnsiString& s, char quote);

// True when the single-byte character at the 1-based index is one of delimiters.
bool IsDelimiter(const AnsiString& delimiters, const AnsiString& s, int index);
// The 1-based index of the last single-byte character of s that is one of delimiters, 0 for none.
int LastDelimiter(const AnsiString& delimiters, const AnsiString& s);

// ---- Integers -----------------------------------------------------------------------------------------

AnsiString IntToStr(Integer value);
AnsiString IntToStr(Int64 value);
inline AnsiString IntToStr(long long value) {
    return IntToStr(static_cast<Int64>(value));
}
inline AnsiString IntToStr(unsigned value) {
    return IntToStr(static_cast<Int64>(value));
}
inline AnsiString IntToStr(unsigned long value) {
    return IntToStr(static_cast<Int64>(value));
}
// Upper-case hexadecimal, zero-padded to digits; a negative value shows its two's complement.
AnsiString IntToHex(Integer value, int digits);
AnsiString IntToHex(Int64 value, int digits);

// Leading blanks, a sign, decimal digits or hexadecimal after '$' or "0x"; anything else (trailing
// text, an overflow) raises EConvertError "'s' is not a valid integer value".
Integer StrToInt(const AnsiString& s);
Integer StrToIntDef(const AnsiString& s, Integer defaultValue);
bool TryStrToInt(const AnsiString& s, Integer& value);
Int64 StrToInt64(const AnsiString& s);
Int64 StrToInt64Def(const AnsiString& s, Int64 defaultValue);
bool TryStrToInt64(const AnsiString& s, Int64& value);

// ---- Floating point -----------------------------------------------------------------------------------

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// The shortest text with 15 significant digits; exponent notation ("1E15", "1E-5") when the value is
// 1E15 or more, or below 1E-4 in magnitude.
AnsiString FloatToStr(double value);
// ffGeneral: like FloatToStr with the given precision (digits = least exponent digits).
// ffExponent: "d.dddE+ddd", precision significant digits, at least digits exponent digits.
// ffFixed / ffNumber: digits decimals (ffNumber with thousand separators); when the value needs more
//   integer digits than precision, the ffGeneral text.
// ffCurrency: as ffNumber (no currency symbol).
AnsiString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
// A currency amount (4 decimals at most), shortest text.
AnsiString CurrToStr(double value);

// Formats by a mask of up to three sections "positive;negative;zero": '0' digit, '#' optional digit,
// '.' decimal point, ',' thousand separators, "E+00"/"E-00" exponent, quoted text literal, anything
// else literal. An empty mask is FloatToStr. See the note at the top about rounding.
AnsiString FormatFloat(const AnsiString& mask, double value);
// FormatFloat of a currency amount: the value is first rounded to the 4 decimals a currency holds.
AnsiString FormatCurr(const AnsiString& mask, double value);

// Surrounding blanks are ignored; '.' decimal point, optional exponent. Anything else raises
// EConvertError "'s' is not a valid floating point value".
double StrToFloat(const AnsiString& s);
double StrToFloatDef(const AnsiString& s, double defaultValue);
bool TryStrToFloat(const AnsiString& s, double& value);

// ---- Format -------------------------------------------------------------------------------------------

// One argument of Format: an integer, a 64-bit integer, a floating-point number, a string or a character.
// String arguments are referenced, not copied: a FormatArg lives only for the Format call it is built for.
class FormatArg {
  public:
    enum class Kind { Integer, Int64, Float, String, Char };

    FormatArg(int v) : kind_(Kind::Integer), int_(v) {}
    FormatArg(long v) : kind_(Kind::Int64), int_(v) {}
    FormatArg(long long v) : kind_(Kind::Int64), int_(v) {}
    FormatArg(unsigned v) : kind_(Kind::Int64), int_(v) {}
    FormatArg(unsigned long v) : kind_(Kind::Int64), int_(static_cast<std::int64_t>(v)) {}
    FormatArg(unsigned long long v) : kind_(Kind::Int64), int_(static_cast<std::int64_t>(v)) {}
    FormatArg(double v) : kind_(Kind::Float), float_(v) {}
    FormatArg(float v) : kind_(Kind::Float), float_(v) {}
    FormatArg(long double v) : kind_(Kind::Float), float_(static_cast<double>(v)) {}
    FormatArg(char c) : kind_(Kind::Char), char_(c) {}
    FormatArg(const char* s) : kind_(Kind::String), str_(s ? std::string_view(s) : std::string_view()) {}
    FormatArg(const AnsiString& s) : kind_(Kind::String), str_(s) {}
    FormatArg(std::string_view s) : kind_(Kind::String), str_(s) {}
    // A boolean is not a Format argument in Delphi; refuse it rather than print it as a number.
    FormatArg(bool) = delete;

    Kind kind() const { return kind_; }
    std::int64_t asInt() const { return int_; }
    double asFloat() const { return float_; }
    std::string_view asString() const { return str_; }
    char asChar() const { return char_; }

  private:
    Kind kind_;
    std::int64_t int_ = 0;
    double float_ = 0;
    std::string_view str_;
    char char_ = 0;
};

// Delphi's Format: "%" ["index:"] ["-"] [width] ["." precision] type, width and precision may be '*'
// (taken from the next argument). Types: d u x X (integers; precision = least digits, zeros after the
// sign), e f g n m (floating point; f n m default to 2 decimals, e g to 15 digits), s S (string or
// character; precision = most characters), %% a percent sign. A missing or mismatched
// argument, or a malformed specifier, raises EConvertError.
AnsiString Format(const AnsiString& fmt, std::initializer_list<FormatArg> args);
