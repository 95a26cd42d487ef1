/*
 * Checks the number conversions. These cover integer to decimal and hex text, and integer parsing
 * with '$' or '0x' hex prefixes and strict range checks. They also cover float parsing, general
 * and formatted float output, and currency text. A failed parse either raises EConvertError with a
 * fixed message, returns false from the Try form with the output untouched, or returns the default
 * from the Def form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/base/SysUtils.h"

namespace {

// Runs f and passes only if it throws EConvertError with exactly this message.
template <typename F>
void ExpectConvertError(F f, const AnsiString& message) {
    try {
        f();
        ADD_FAILURE() << "no EConvertError, expected: " << message;
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

TEST(SysUtilsNumbers, IntToStrAndHex) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-42), "-42");
    EXPECT_EQ(IntToStr(static_cast<Int64>(1) << 40), "1099511627776");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    // The digit count is a minimum: 0x1234 needs four digits and gets them.
    EXPECT_EQ(IntToHex(0x1234, 2), "1234");
    // A negative value is shown as its two's-complement bits. So a 32-bit -1 gives eight F digits
    // and the 64-bit overload gives sixteen, more than the width asked for.
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
    EXPECT_EQ(IntToHex(static_cast<Int64>(-1), 4), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToHex(0, 0), "0");
}

TEST(SysUtilsNumbers, StrToIntAcceptsDelphiSyntax) {
    struct Case {
        const char* text;
        Integer value;
    };
    // Hex text is read as 32-bit bits, so $FFFFFFFF wraps to -1. Leading zeros stay decimal, so
    // 007 is 7.
    for (const Case& c : {Case{"12", 12}, Case{"  12", 12}, Case{"-12", -12}, Case{"+5", 5}, Case{"007", 7},
                          Case{"$FF", 255}, Case{"0x1f", 31}, Case{"-$10", -16}, Case{"$FFFFFFFF", -1},
                          Case{"2147483647", 2147483647}, Case{"-2147483648", -2147483647 - 1}}) {
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    }
    EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<Int64>::max());
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<Int64>::min());
    EXPECT_EQ(StrToInt64("$FFFFFFFFFF"), 0xFFFFFFFFFFLL);
}

TEST(SysUtilsNumbers, StrToIntRejectsEverythingElse) {
    // Trailing blanks, fractions, exponents and bare prefixes are refused. So are values past the
    // 32-bit range, such as 2147483648 or the nine hex digits of $100000000.
    for (const char* text : {"", " ", "12 ", "1.5", "abc", "$", "-", "0x", "2147483648", "-2147483649",
                             "$100000000", "1e3", "12a"}) {
        Integer v = 99;
        EXPECT_FALSE(TryStrToInt(text, v)) << text;
        // A failed TryStrToInt leaves the output at its earlier value.
        EXPECT_EQ(v, 99);
        EXPECT_EQ(StrToIntDef(text, -7), -7);
    }
    ExpectConvertError([] { StrToInt("x"); }, "'x' is not a valid integer value");
    ExpectConvertError([] { StrToInt64("9223372036854775808"); },
                       "'9223372036854775808' is not a valid integer value");
    EXPECT_EQ(StrToInt64Def("", 5), 5);
}

TEST(SysUtilsNumbers, StrToFloat) {
    struct Case {
        const char* text;
        double value;
    };
    // Surrounding blanks and control characters are skipped, and a point with digits on only one
    // side is allowed: +.5 is 0.5 and 1. is 1.
    for (const Case& c : {Case{"1.5", 1.5}, Case{" 1.5 ", 1.5}, Case{"-2.5e3", -2500}, Case{"+.5", 0.5},
                          Case{"1.", 1.0}, Case{"1E-2", 0.01}, Case{"0", 0}, Case{"\t3\r\n", 3}}) {
        EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value) << c.text;
    }
    for (const char* text :
         {"", "abc", "1,5", "1.2.3", "1e", "--1", "0x10", "inf", "nan", ".", "1 2", "e5"}) {
        double v = 9;
        EXPECT_FALSE(TryStrToFloat(text, v)) << text;
        EXPECT_EQ(v, 9);
    }
    ExpectConvertError([] { StrToFloat("abc"); }, "'abc' is not a valid floating point value");
    EXPECT_EQ(StrToFloatDef("x", 7.5), 7.5);
}

TEST(SysUtilsNumbers, FloatToStrGivesFifteenSignificantDigits) {
    struct Case {
        double value;
        const char* text;
    };
    // Output rounds to 15 significant digits: 1/3 shows fifteen 3s, and 0.1+0.2 rounds to 0.3.
    // Plain form is used while the rounded integer part fits in 15 digits and the value is at
    // least 0.0001. So 1e15 and 1e-5 switch to exponent form.
    for (const Case& c :
         {Case{0, "0"}, Case{1.5, "1.5"}, Case{-1.5, "-1.5"}, Case{100, "100"},
          Case{1.0 / 3, "0.333333333333333"}, Case{2.0 / 3, "0.666666666666667"}, Case{0.1 + 0.2, "0.3"},
          Case{1e14, "100000000000000"}, Case{999999999999999.0, "999999999999999"}, Case{1e15, "1E15"},
          Case{123456789012345678.0, "1.23456789012346E17"}, Case{1e100, "1E100"}, Case{0.0001, "0.0001"},
          Case{0.00012, "0.00012"}, Case{0.00001, "1E-5"}, Case{-1.5e-10, "-1.5E-10"},
          Case{9.9999999999999999e-5, "0.0001"}}) {
        EXPECT_EQ(FloatToStr(c.value), c.text) << c.text;
    }
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(FloatToStr(std::nan("")), "NAN");
}

TEST(SysUtilsNumbers, FloatToStrF) {
    EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 2), "1234.57");
    EXPECT_EQ(FloatToStrF(1234.5678, ffNumber, 15, 2), "1,234.57");
    EXPECT_EQ(FloatToStrF(-1234567.5, ffNumber, 15, 0), "-1,234,568");
    // 0.5 with no decimals rounds up to 1, and a negative that rounds to zero loses its sign.
    EXPECT_EQ(FloatToStrF(0.5, ffFixed, 15, 0), "1");
    EXPECT_EQ(FloatToStrF(-0.004, ffFixed, 15, 2), "0.00");
    EXPECT_EQ(FloatToStrF(123.456, ffFixed, 4, 2), "123.50");  // 4 significant digits first
    EXPECT_EQ(FloatToStrF(1e20, ffFixed, 15, 2), "1E20");      // more integer digits than precision
    EXPECT_EQ(FloatToStrF(1234.5, ffGeneral, 15, 0), "1234.5");
    // ffGeneral with 3 digits can't show 1234.5 in plain form, so it rounds to 1.23 and uses
    // exponent form.
    EXPECT_EQ(FloatToStrF(1234.5, ffGeneral, 3, 0), "1.23E3");
    // In ffExponent the precision is the mantissa's digit count and the last argument is the
    // minimum number of exponent digits. So 4 and 2 give 1.235E+03, and 3 and 3 give 1.20E-004.
    EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2), "1.235E+03");
    EXPECT_EQ(FloatToStrF(-0.00012, ffExponent, 3, 3), "-1.20E-004");
    EXPECT_EQ(FloatToStrF(0, ffExponent, 3, 0), "0.00E+0");
}

TEST(SysUtilsNumbers, CurrToStrKeepsFourDecimals) {
    EXPECT_EQ(CurrToStr(1.5), "1.5");
    EXPECT_EQ(CurrToStr(100), "100");
    // Currency keeps four decimals, so 1.23456 rounds to 1.2346. -0.00004 rounds to zero and is
    // printed without a sign.
    EXPECT_EQ(CurrToStr(1.23456), "1.2346");
    EXPECT_EQ(CurrToStr(-0.00004), "0");
}

}  // namespace
