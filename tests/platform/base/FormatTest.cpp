/*
 * Checks Format, which takes a printf-like pattern and a braced list of FormatArg values of mixed
 * types. Its output is compared with expected text for integers, strings, widths and precisions,
 * floating-point styles and argument indexes. A specifier that does not suit its argument's type,
 * an unknown specifier, or a missing argument must raise EConvertError whose message quotes the
 * whole pattern.
 */
#include <gtest/gtest.h>

#include "platform/base/SysUtils.h"

namespace {

TEST(Format, IntegersStringsAndWidths) {
    EXPECT_EQ(Format("%s-%d", {"ab", 12}), "ab-12");
    EXPECT_EQ(Format("%s", {AnsiString("x y")}), "x y");
    EXPECT_EQ(Format("%s", {'c'}), "c");
    // '%S' prints like '%s', and a precision on a string cuts it to that many characters.
    EXPECT_EQ(Format("%S|%.2s", {"Up", "abcdef"}), "Up|ab");
    EXPECT_EQ(Format("%5d|%-5d|%5s|%-5s|", {42, 42, "ab", "ab"}), "   42|42   |   ab|ab   |");
    // A width narrower than the number never truncates it.
    EXPECT_EQ(Format("%3d", {12345}), "12345");
    EXPECT_EQ(Format("%d", {static_cast<Int64>(1) << 40}), "1099511627776");
    // The int -1 shown as unsigned gives its 32-bit pattern, 4294967295, while the Int64 above
    // keeps all of its 40-bit value.
    EXPECT_EQ(Format("%u", {-1}), "4294967295");
    // Hex digits come out upper case whatever the specifier's case, and a precision pads with
    // zeros, so 255 gives 'FF' or '00FF'.
    EXPECT_EQ(Format("%x|%X|%.4x", {255, 255, 255}), "FF|FF|00FF");
    EXPECT_EQ(Format("%x", {-1}), "FFFFFFFF");
    EXPECT_EQ(Format("100%% of %d%%", {5}), "100% of 5%");
    EXPECT_EQ(Format("no specifiers", {}), "no specifiers");
}

TEST(Format, PrecisionPadsIntegersAfterTheSign) {
    EXPECT_EQ(Format("%.2d", {5}), "05");
    EXPECT_EQ(Format("%.2d", {123}), "123");
    // The zeros go after the minus sign: -5 with precision 2 gives '-05', and a width then pads on
    // the left of the sign.
    EXPECT_EQ(Format("%.2d", {-5}), "-05");
    EXPECT_EQ(Format("%5.3d", {-7}), " -007");
    // '*' takes the width or precision from the next argument, so 4 is used up before 7 is
    // printed.
    EXPECT_EQ(Format("%.*d", {4, 7}), "0007");
    EXPECT_EQ(Format("%*d", {4, 7}), "   7");
    EXPECT_EQ(Format("%d%.2d%.2d", {2004, 3, 5}), "20040305");
    EXPECT_EQ(Format("%.2d:%.2d:%.2d:%.3d", {9, 5, 7, 45}), "09:05:07:045");
}

TEST(Format, FloatingPoint) {
    EXPECT_EQ(Format("%f", {1.5}), "1.50");  // two decimals by default
    EXPECT_EQ(Format("%f", {-1234567.891}), "-1234567.89");
    EXPECT_EQ(Format("%.*f", {3, 2.0}), "2.000");
    EXPECT_EQ(Format("%3.2f", {3.14159}), "3.14");
    EXPECT_EQ(Format("%8.2f|%-8.1f|", {-3.14159, 2.25}), "   -3.14|2.3     |");
    // Halves round away from zero: 2.5 gives '3', and 1.005 gives '1.01' although the nearest
    // double lies just below 1.005.
    EXPECT_EQ(Format("%.0f", {2.5}), "3");
    EXPECT_EQ(Format("%.2f", {1.005}), "1.01");
    // A value that rounds to zero prints without a minus sign.
    EXPECT_EQ(Format("%.2f", {-0.001}), "0.00");
    // '%n' groups thousands with commas; '%m' also groups, with two decimals by default.
    EXPECT_EQ(Format("%n", {1234567.891}), "1,234,567.89");
    EXPECT_EQ(Format("%.0n|%m", {-1234.5, 1234.5}), "-1,235|1,234.50");
    // '%e' defaults to 15 significant digits and a three-digit signed exponent; '%.3e' keeps three
    // significant digits.
    EXPECT_EQ(Format("%e", {1234.5}), "1.23450000000000E+003");
    EXPECT_EQ(Format("%.3e", {-0.0012345}), "-1.23E-003");
    EXPECT_EQ(Format("%g|%g", {1.0 / 3, 1e20}), "0.333333333333333|1E20");
    EXPECT_EQ(Format("%f", {1.5f}), "1.50");
}

TEST(Format, IndexesSelectArguments) {
    EXPECT_EQ(Format("%1:s %0:s", {"a", "b"}), "b a");
    // An explicit index moves the running position, so after '%1:' the next plain '%s' takes
    // argument 2.
    EXPECT_EQ(Format("%1:s %s", {"a", "b", "c"}), "b c");
    EXPECT_EQ(Format("%0:s-%0:s", {"x"}), "x-x");
    // The index comes before the flags and the width.
    EXPECT_EQ(Format("%0:5d|%0:-5d|", {7}), "    7|7    |");
}

TEST(Format, BadSpecifiersAndArgumentsRaise) {
    struct Case {
        const char* fmt;
        std::initializer_list<FormatArg> args;
        const char* message;
    };
    // Type mismatches, unknown letters, a trailing '%' and a '.' with no digits all give the
    // 'invalid' message; running out of arguments, whether in sequence or through an index past
    // the end, gives 'No argument'.
    const Case cases[] = {
        {"%d", {"x"}, "Format '%d' invalid or incompatible with argument"},
        {"%d", {1.5}, "Format '%d' invalid or incompatible with argument"},
        {"%f", {1}, "Format '%f' invalid or incompatible with argument"},
        {"%s", {1}, "Format '%s' invalid or incompatible with argument"},
        {"%x", {"a"}, "Format '%x' invalid or incompatible with argument"},
        {"%.*d", {"2", 1}, "Format '%.*d' invalid or incompatible with argument"},
        {"%q", {1}, "Format '%q' invalid or incompatible with argument"},
        {"abc%", {1}, "Format 'abc%' invalid or incompatible with argument"},
        {"%.d", {1}, "Format '%.d' invalid or incompatible with argument"},
        {"%d %d", {1}, "No argument for format '%d %d'"},
        {"%2:d", {1, 2}, "No argument for format '%2:d'"},
    };
    // Each case must throw EConvertError with exactly its message; a pattern that formats without
    // throwing is recorded as a failure and the loop goes on.
    for (const Case& c : cases) {
        try {
            Format(c.fmt, c.args);
            ADD_FAILURE() << "no exception for " << c.fmt;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

}  // namespace
