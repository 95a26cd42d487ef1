/*
 * Tests for the date, number and time-span helpers. Dates are formatted and parsed in five display
 * kinds and checked against the stored yyyymmdd form, including invalid texts that give 0 or "0".
 * Time stamps, date addition and a letter-digit code check follow. On the number side come
 * rounding, tolerant float comparison and an amount-tax calculation that returns four figures. The
 * last tests turn seconds into signed hour spans and add two spans.
 */
#include "runtime/LibSys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/base/DateUtils.h"

namespace {

// This builds a date from plain ints so the case tables can stay as ints.
TDateTime Day(int y, int m, int d) {
    return EncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d));
}

// --- Dates ----------------------------------------------------------------------------------------

struct DateCase {
    int kind;
    AnsiString separator;
    int y, m, d;
    AnsiString text;    // the display text
    AnsiString stored;  // the stored form
};

// Kind 1 is year/month/day, kind 2 month/day/year and kind 3 day/month/year. Kinds 4 and 5 show
// the year minus 1911: 2005 is 94 in kind 4, and kind 5 pads to three digits, giving 094. The
// stored form is always yyyymmdd.
const DateCase kDateCases[] = {
    {1, "/", 2005, 3, 1, "2005/03/01", "20050301"},  {2, "-", 2005, 3, 1, "03-01-2005", "20050301"},
    {3, ".", 2005, 3, 1, "01.03.2005", "20050301"},  {4, "/", 2005, 3, 1, "94/03/01", "20050301"},
    {5, "/", 2005, 3, 1, "094/03/01", "20050301"},   {4, "/", 2004, 3, 5, "93/03/05", "20040305"},
    {5, "-", 2004, 3, 5, "093-03-05", "20040305"},   {2, "/", 2004, 3, 5, "03/05/2004", "20040305"},
    {4, "/", 2024, 12, 31, "113/12/31", "20241231"},  // kind 4 shows a three-digit year as it is
    {5, "/", 1912, 1, 1, "001/01/01", "19120101"},   {4, "/", 1920, 6, 9, "09/06/09", "19200609"},
    {1, "-/", 2005, 3, 1, "2005-03-01", "20050301"},  // only the separator's first character counts
    {3, "/", 2004, 2, 29, "29/02/2004", "20040229"},
};

TEST(LibSysTest, DatesInAllKindsBothWays) {
    for (const DateCase& c : kDateCases) {
        SCOPED_TRACE(c.text);
        const TDateTime date = Day(c.y, c.m, c.d);
        EXPECT_EQ(FormatDateByType(c.kind, c.separator, date), c.text);
        EXPECT_EQ(ParseDateByType(c.text, c.kind, c.separator), date);
        EXPECT_EQ(ReformatDateStr(c.text, c.kind, c.separator), c.stored);
    }
}

TEST(LibSysTest, DateFormattingEdges) {
    // Date 0, a kind outside 1 to 5, and a date past the year 9999 all format as empty. An empty
    // separator gives the stored layout.
    EXPECT_EQ(FormatDateByType(1, "/", 0), "");
    EXPECT_EQ(FormatDateByType(6, "/", Day(2005, 3, 1)), "");
    EXPECT_EQ(FormatDateByType(0, "/", Day(2005, 3, 1)), "");
    EXPECT_EQ(FormatDateByType(1, "", Day(2005, 3, 1)), "20050301");
    EXPECT_EQ(FormatDateByType(1, "/", 3000000), "");  // beyond the year 9999

    const TDateTime stamp = Day(2005, 3, 1) + EncodeTime(7, 8, 9, 45);
    // The time is appended after a space as hh:mm:ss:zzz, with milliseconds in three digits.
    EXPECT_EQ(FormatDateTimeByType(4, "/", stamp), "94/03/01 07:08:09:045");
    EXPECT_EQ(FormatDateTimeByType(2, "-", stamp), "03-01-2005 07:08:09:045");
    EXPECT_EQ(FormatDateTimeByType(1, "/", 0), "");
}

TEST(LibSysTest, InvalidDisplayDates) {
    struct Case {
        AnsiString text;
        int kind;
        AnsiString separator;
    };
    const Case cases[] = {
        {"2005/02/30", 1, "/"},  // past the month's end: refused, not carried into March
        {"02/29/2005", 2, "/"}, {"31/04/2005", 3, "/"},  {"94/02/29", 4, "/"},  // 2005 is no leap year
        {"2005/13/01", 1, "/"}, {"2005/00/10", 1, "/"},  {"2005/03/00", 1, "/"},
        {"2005/03", 1, "/"},    {"2005/x3/01", 1, "/"},  {"2005-03-01", 1, "/"},
        {"", 1, "/"},           {"   ", 1, "/"},         {"2005/03/01", 6, "/"},
        {"2005/03/01", 0, "/"}, {"10000/01/01", 1, "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " kind " + std::to_string(c.kind));
        // Every bad text parses to 0. ReformatDateStr gives "0" for these cases only with a valid
        // kind, because the other kinds are not checked through it.
        EXPECT_EQ(ParseDateByType(c.text, c.kind, c.separator), 0);
        if (c.kind >= 1 && c.kind <= 5) {
            EXPECT_EQ(ReformatDateStr(c.text, c.kind, c.separator), "0");
        }
    }
    // Spaces around the parts are ignored, and one-digit month and day are accepted.
    EXPECT_EQ(ParseDateByType(" 2005 / 3 / 1 ", 1, "/"), Day(2005, 3, 1));
}

TEST(LibSysTest, ReformatWithoutSeparatorReadsTheStoredLayout) {
    // A text without the separator is read as yyyymmdd whatever the kind, and it must be exactly
    // eight digits making a real date.
    EXPECT_EQ(ReformatDateStr("20050301", 1, "/"), "20050301");
    EXPECT_EQ(ReformatDateStr("20050301", 2, "/"), "20050301");
    EXPECT_EQ(ReformatDateStr("20050301", 4, "/"), "20050301");
    EXPECT_EQ(ReformatDateStr("20050230", 1, "/"), "0");
    EXPECT_EQ(ReformatDateStr("2005", 1, "/"), "0");
    EXPECT_EQ(ReformatDateStr("2005031", 1, "/"), "0");
    EXPECT_EQ(ReformatDateStr("2005 301", 1, "/"), "0");
    EXPECT_EQ(ReformatDateStr("2005/3/1", 1, ""), "0");
}

TEST(LibSysTest, StoredDates) {
    struct Case {
        AnsiString text;
        bool valid;
    };
    // Only real dates from 17530101 to 99991231 are valid, and exactly eight digits are needed.
    const Case cases[] = {
        {"20050301", true},  {"17530101", true},  {"99991231", true},   {"20040229", true},
        {"17521231", false}, {"20040230", false}, {"20050229", false},  {"20051301", false},
        {"00000000", false}, {"2005031", false},  {"200503011", false}, {"2005030a", false},
        {"2005 301", false}, {"2005+301", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidYmd(c.text), c.valid);
        if (c.valid) {
            // Every valid text comes back unchanged after converting to a date and formatting it
            // again.
            EXPECT_EQ(FormatDateTime("yyyymmdd", YmdToDate(c.text)), c.text);
        }
    }
    EXPECT_EQ(YmdToDate("20050230"), 0);
    EXPECT_NE(YmdToDate("17521231"), 0);  // a real date, only outside the valid range
}

TEST(LibSysTest, TimeStamps) {
    const TDateTime day = Day(2005, 3, 1);
    // A stamp is yyyymmdd, optionally followed by hh, mm, ss and zzz. "2005030123" stops after the
    // hour, giving 23:00.
    EXPECT_DOUBLE_EQ(StampToDateTime("20050301123456789"), day + EncodeTime(12, 34, 56, 789));
    EXPECT_DOUBLE_EQ(StampToDateTime("20050301"), day);
    EXPECT_DOUBLE_EQ(StampToDateTime("2005030123"), day + EncodeTime(23, 0, 0, 0));
    // An all-zero date part leaves just the time of day.
    EXPECT_DOUBLE_EQ(StampToDateTime("00000000123456000"), EncodeTime(12, 34, 56, 0));
    // An impossible date, hour 25, minute 60 or a non-digit all give 0.
    EXPECT_EQ(StampToDateTime("20050230120000000"), 0);
    EXPECT_EQ(StampToDateTime("20050301250000000"), 0);
    EXPECT_EQ(StampToDateTime("20050301126000000"), 0);
    EXPECT_EQ(StampToDateTime("2005x301"), 0);
    EXPECT_EQ(StampToDateTime(""), 0);
}

TEST(LibSysTest, VarDateAdd) {
    struct Case {
        Variant date;
        int n;
        AnsiString unit, expected;
    };
    // Month and year steps clamp to the month's end: 31 January plus one month is 28 February, and
    // 29 February plus a year is 28 February. Minus 14 months from March 2005 goes back to January
    // 2004. An unknown unit returns the date unchanged, and an unreadable date gives an empty
    // text.
    const Case cases[] = {
        {Variant("20050131"), 1, "M", "20050228"},
        {Variant("20040229"), 1, "Y", "20050228"},
        {Variant("20051231"), 1, "D", "20060101"},
        {Variant("20050301"), -1, "D", "20050228"},
        {Variant("20050301"), -14, "M", "20040101"},
        {Variant::FromDate(Day(2005, 3, 1)), 30, "D", "20050331"},
        {Variant("20050301"), 3, "X", "20050301"},
        {Variant("20050230"), 1, "D", ""},
        {Variant("abc"), 1, "D", ""},
        {Variant::Null(), 1, "D", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(VarDateAdd(c.date, c.n, c.unit), c.expected);
    }
}

TEST(LibSysTest, LetterDigitCodes) {
    // Two capital letters then eight digits give "Y". The right length in the wrong form gives
    // "N", and any other length gives "E".
    const std::pair<AnsiString, AnsiString> cases[] = {
        {"AB12345678", "Y"}, {"ab12345678", "N"},  {"A112345678", "N"}, {"AB1234567X", "N"},
        {"AB1234567", "E"},  {"AB123456789", "E"}, {"", "E"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CheckLetterDigitCode(text), expected) << text;
}

// --- Numbers --------------------------------------------------------------------------------------

TEST(LibSysTest, RoundTo) {
    struct Case {
        int decimals;
        double value, expected;
    };
    // Halves round away from zero even where the binary value lies just below, as with 2.675 and
    // 1.005. A negative decimal count acts as 0.
    const Case cases[] = {
        {2, 2.675, 2.68},
        {2, -2.675, -2.68},
        {2, 1.005, 1.01},
        {2, 1.004, 1.0},
        {0, 2.5, 3},
        {0, -2.5, -3},
        {0, 0.49, 0},
        {3, 1.0005, 1.001},
        {2, 0.1 + 0.2, 0.3},
        {2, 0, 0},
        {-1, 2.5, 3},
        {4, 1.23456789, 1.2346},
        {6, 1.0 / 3, 0.333333},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " to " + std::to_string(c.decimals));
        EXPECT_DOUBLE_EQ(RoundTo(c.decimals, c.value), c.expected);
    }
}

TEST(LibSysTest, CompareFloat) {
    struct Case {
        double a, b;
        int expected;
    };
    // Differences of 1e-11 and 5e-11 compare equal, while 1e-7 does not, which puts the tolerance
    // somewhere between these values.
    const Case cases[] = {
        {1.00000000001, 1, 0}, {0.1 + 0.2, 0.3, 0}, {1.0000001, 1, 1}, {1, 1.0000001, -1},
        {-5, 5, -1},           {5, -5, 1},          {0, -0.0, 0},      {117, 117.00000000005, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareFloat(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

struct TaxCase {
    const char* title;
    AnsiString docCurrency, localCurrency;
    double taxRate;
    AnsiString taxKind;
    double exchangeRate;
    int docDecimals, localDecimals;
    double amount;
    bool withQuantity;
    double quantity, price;
    double net, tax, localNet, localTax;
};

// Kind 1 includes tax as amount × rate / (1 + rate): 117 × 0.17 / 1.17 = 17, so the net is 100.
// Kind 2 adds tax on top. Any other kind has no tax. The local figures come from amount × exchange
// rate, rounded on their own: 0.3 × 2 = 0.6, then 0.6 / 1.17 gives 0.51, not 0.26 × 2. With rate
// −1 the divisor 0 becomes 1, so tax = 117 × −1 = −117 and net = 117 + 117 = 234.
const TaxCase kTaxCases[] = {
    {"same, tax included", "RMB", "RMB", 0.17, "1", 1, 2, 2, 117, false, 0, 0, 100, 17, 100, 17},
    {"same, tax added", "RMB", "RMB", 0.17, "2", 1, 2, 2, 100, false, 0, 0, 100, 17, 100, 17},
    {"same, no tax", "RMB", "RMB", 0.17, "3", 1, 2, 2, 100.004, false, 0, 0, 100, 0, 100, 0},
    {"same, no tax kind", "RMB", "RMB", 0.17, "", 1, 2, 2, 100, false, 0, 0, 100, 0, 100, 0},
    {"foreign, tax included", "USD", "RMB", 0.17, "1", 6.5, 2, 2, 117, false, 0, 0, 100, 17, 650, 110.5},
    {"foreign, tax added", "USD", "RMB", 0.17, "2", 6.5, 2, 2, 100, false, 0, 0, 100, 17, 650, 110.5},
    {"foreign, no tax", "USD", "RMB", 0.17, "9", 6.5, 2, 2, 100, false, 0, 0, 100, 0, 650, 0},
    {"foreign, local decimals 0", "USD", "RMB", 0.17, "2", 6.55, 2, 0, 10.1, false, 0, 0, 10.1, 1.72, 66, 11},
    // Quantity times price equal to the amount: the amount is taken from them.
    {"same, quantity form", "RMB", "RMB", 0.17, "2", 1, 2, 2, 33.33, true, 3, 11.11, 33.33, 5.67, 33.33,
     5.67},
    {"foreign, quantity form", "USD", "RMB", 0.17, "1", 2, 2, 2, 0.3, true, 3, 0.1, 0.26, 0.04, 0.51, 0.09},
    // Quantity times price different from the amount: the amount stays.
    {"same, amount differs", "RMB", "RMB", 0.17, "2", 1, 2, 2, 100, true, 3, 40, 100, 17, 100, 17},
    // A tax rate of -100% would divide by zero: the divisor becomes 1.
    {"same, rate -1", "RMB", "RMB", -1, "1", 1, 2, 2, 117, false, 0, 0, 234, -117, 234, -117},
};

TEST(LibSysTest, CalcAmountTax) {
    for (const TaxCase& c : kTaxCases) {
        SCOPED_TRACE(c.title);
        // The request holds eight elements; the quantity form adds quantity and price as a ninth
        // and tenth.
        Variant request = VarArrayOf({c.docCurrency, c.localCurrency, c.taxRate, c.taxKind, c.exchangeRate,
                                      c.docDecimals, c.localDecimals, c.amount});
        if (c.withQuantity)
            request = VarArrayOf({c.docCurrency, c.localCurrency, c.taxRate, c.taxKind, c.exchangeRate,
                                  c.docDecimals, c.localDecimals, c.amount, c.quantity, c.price});
        Variant result;
        CalcAmountTax(request, result);
        ASSERT_TRUE(VarIsArray(result));
        // The result is always an array of four: net, tax, local net and local tax.
        ASSERT_EQ(VarArrayHighBound(result, 1), 3);
        EXPECT_NEAR(result[0].AsFloat(), c.net, 1e-9);
        EXPECT_NEAR(result[1].AsFloat(), c.tax, 1e-9);
        EXPECT_NEAR(result[2].AsFloat(), c.localNet, 1e-9);
        EXPECT_NEAR(result[3].AsFloat(), c.localTax, 1e-9);
    }
}

TEST(LibSysTest, CalcAmountTaxRefusesIncompleteRequests) {
    const Variant requests[] = {
        VarArrayOf({"RMB", "RMB", 0.17, "1", 1, 2, 2}),                  // seven elements
        VarArrayOf({"RMB", "RMB", 0.17, "1", 1, 2, 2, "not a number"}),  // amount unreadable
        Variant(117),
        Variant(),
    };
    for (const Variant& request : requests) {
        // The 5 placed in the result beforehand shows that even a refused request replaces it with
        // an array of four zeros.
        Variant result = Variant(5);
        CalcAmountTax(request, result);
        ASSERT_TRUE(VarIsArray(result));
        for (int i = 0; i <= 3; ++i)
            EXPECT_EQ(result[i].AsFloat(), 0.0);
    }
}

// --- Time spans -----------------------------------------------------------------------------------

TEST(LibSysTest, SecondsToSpan) {
    // Hours are zero-padded to at least four digits and grow beyond that as needed. Negative spans
    // take a leading minus, even under one hour.
    const std::pair<Int64, AnsiString> cases[] = {
        {-3661, "-0001:01:01"}, {0, "0000:00:00"},         {3661, "0001:01:01"},
        {45296, "0012:34:56"},  {36000000, "10000:00:00"}, {-59, "-0000:00:59"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(SecondsToSpan(seconds), text) << seconds;
    // The most negative Int64 still gives a text that starts with a minus sign.
    EXPECT_EQ(SecondsToSpan(std::numeric_limits<Int64>::min()).substr(0, 1), "-");
}

TEST(LibSysTest, AddTimeSpans) {
    struct Case {
        AnsiString a, b;
        int sign;
        Int64 seconds;
        AnsiString text;
    };
    // Spans need at least three hour digits, with minutes and seconds as digits; surrounding
    // spaces are trimmed. For example, 3661 + 59 = 3720 seconds is one hour and two minutes. Only
    // signs 1 and −1 are taken.
    const Case cases[] = {
        {"001:01:01", "000:00:59", 1, 3720, "0001:02:00"},
        {"001:01:01", "000:00:59", -1, 3602, "0001:00:02"},
        {"000:00:01", "000:00:02", -1, -1, "-0000:00:01"},
        {" 0100:00:00 ", "0000:30:00", 1, 361800, "0100:30:00"},
        // Not spans, or a bad sign: the initial result.
        {"1:01:01", "000:00:01", 1, 0, "000:00:00"},
        {"001:01:01", "000:0a:01", 1, 0, "000:00:00"},
        {"001:01:01:01", "000:00:01", 1, 0, "000:00:00"},
        {"001-01-01", "000:00:01", 1, 0, "000:00:00"},
        {"001:01:01", "000:00:01", 2, 0, "000:00:00"},
        {"001:01:01", "000:00:01", 0, 0, "000:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " " + std::to_string(c.sign) + " " + c.b);
        const Variant result = AddTimeSpans(c.a, c.b, c.sign);
        ASSERT_TRUE(VarIsArray(result));
        // The result pairs the seconds with their span text. Refused input gives 0 and
        // "000:00:00", which has only three hour digits, unlike the text of a real result.
        EXPECT_EQ(result[0].AsInt64(), c.seconds);
        EXPECT_EQ(result[1].AsString(), c.text);
    }
}

}  // namespace
