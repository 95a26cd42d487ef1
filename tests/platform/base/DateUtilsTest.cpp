/*
 * Tests the date utilities. A TDateTime's whole part counts days from 1899-12-30, and its fraction
 * is the time of day. The tests cover encoding and decoding with range checks, month and year
 * arithmetic, day of week, format tokens and string parsing. They also cover an injectable clock
 * behind Now, Date and Time. Failures raise EConvertError with fixed messages, while the Try
 * variants return false and leave their output alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "platform/base/DateUtils.h"

namespace {

// Passes only if f throws EConvertError with exactly this message. Returning normally is recorded
// as a failure.
template <typename F>
void ExpectConvertError(F f, const AnsiString& message) {
    try {
        f();
        ADD_FAILURE() << "no EConvertError, expected: " << message;
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

// A fixed layout down to milliseconds lets one string comparison check both the date and the time
// of day.
AnsiString Ymd(TDateTime d) {
    return FormatDateTime("yyyy/mm/dd hh:nn:ss.zzz", d);
}

TEST(DateUtilsEncode, KnownSerialNumbers) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
    EXPECT_EQ(EncodeDate(2024, 2, 29), 45351);
    // Serials -693593 and 2958465 bound the supported range, from year 1 to 9999-12-31.
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    // For dates before serial 0 the time of day is subtracted, so 1899-12-29 06:00 is -1 - 0.25 =
    // -1.25.
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
}

TEST(DateUtilsEncode, InvalidDatesAndTimesRaise) {
    struct Ymd3 {
        int y, m, d;
    };
    for (const Ymd3& c : {Ymd3{2023, 2, 29}, Ymd3{1900, 2, 29}, Ymd3{0, 1, 1}, Ymd3{10000, 1, 1},
                          Ymd3{2024, 13, 1}, Ymd3{2024, 0, 1}, Ymd3{2024, 4, 31}, Ymd3{2024, 1, 0}}) {
        // The sentinel 7 checks that a failed TryEncodeDate leaves d untouched. 1900-02-29 fails
        // because 1900 is not a leap year, and years 0 and 10000 are out of range.
        TDateTime d = 7;
        EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, d)) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(d, 7);
        EXPECT_FALSE(IsValidDate(c.y, c.m, c.d));
    }
    EXPECT_TRUE(IsValidDate(2000, 2, 29));
    ExpectConvertError([] { EncodeDate(2023, 2, 29); }, "Invalid argument to date encode");
    ExpectConvertError([] { EncodeTime(24, 0, 0, 0); }, "Invalid argument to time encode");
    ExpectConvertError([] { EncodeTime(0, 60, 0, 0); }, "Invalid argument to time encode");
    ExpectConvertError([] { EncodeTime(0, 0, 0, 1000); }, "Invalid argument to time encode");
}

TEST(DateUtilsEncode, CalendarRules) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(2023, 2), 28);
    EXPECT_EQ(DaysInAMonth(2023, 4), 30);
    EXPECT_EQ(DaysInAMonth(2023, 12), 31);
    // A month out of range gives 0 days instead of an exception.
    EXPECT_EQ(DaysInAMonth(2023, 13), 0);
}

TEST(DateUtilsDecode, RoundTripsEveryFewHundredDays) {
    // Steps by 997 from the first to the last supported day. Each serial gets a 0.75 time
    // fraction, which decoding must drop to return the same date.
    for (int serial = -693593; serial <= 2958465; serial += 997) {
        Word y, m, d;
        // Before 1899-12-30 the time of day is subtracted: -1.75 is 1899-12-29 18:00.
        DecodeDate(serial >= 0 ? serial + 0.75 : serial - 0.75, y, m, d);
        ASSERT_EQ(EncodeDate(y, m, d), serial) << y << "-" << m << "-" << d;
    }
    Word y, m, d;
    DecodeDate(2958465, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 99991231);
    DecodeDate(2958466, y, m, d);  // past 9999-12-31
    // The day after 9999-12-31 is out of range and decodes to all zeros.
    EXPECT_EQ(y + m + d, 0);
}

TEST(DateUtilsDecode, TimeRoundsToTheMillisecond) {
    Word h, n, s, ms;
    // 23:59:59.999 must decode without rounding up into the next second.
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
    EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 235959999);
    // Adding 2000 whole days leaves the time of day unchanged.
    DecodeTime(EncodeTime(10, 20, 30, 40) + 2000, h, n, s, ms);
    EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 102030040);
    // A time that rounds up to midnight belongs to the next day.
    EXPECT_EQ(Ymd(1.99999999999), "1900/01/01 00:00:00.000");
    EXPECT_EQ(Ymd(-1.25), "1899/12/29 06:00:00.000");
    EXPECT_EQ(YearOf(45351), 2024);
    EXPECT_EQ(MonthOf(45351), 2);
    EXPECT_EQ(DayOf(45351), 29);
}

TEST(DateUtilsArithmetic, IncMonthClampsToTheMonthEnd) {
    const double time = EncodeTime(8, 30, 0, 0);
    struct Case {
        int y, m, d, months;
        const char* expected;
    };
    // IncMonth keeps the time of day and clamps the day to the length of the target month. For
    // example, 31 January plus one month gives 29 February in 2024 and 28 February in 2023, and
    // minus 13 months from January 2024 gives December 2022.
    for (const Case& c :
         {Case{2024, 1, 31, 1, "2024/02/29 08:30:00.000"}, Case{2023, 1, 31, 1, "2023/02/28 08:30:00.000"},
          Case{2024, 3, 31, -1, "2024/02/29 08:30:00.000"}, Case{2024, 12, 15, 1, "2025/01/15 08:30:00.000"},
          Case{2024, 1, 15, -13, "2022/12/15 08:30:00.000"}, Case{2024, 2, 29, 12, "2025/02/28 08:30:00.000"},
          Case{2024, 5, 31, 0, "2024/05/31 08:30:00.000"}}) {
        EXPECT_EQ(Ymd(IncMonth(EncodeDate(c.y, c.m, c.d) + time, c.months)), c.expected)
            << c.y << "-" << c.m << "-" << c.d << " + " << c.months;
    }
    EXPECT_EQ(Ymd(IncYear(EncodeDate(2024, 2, 29), 1)), "2025/02/28 00:00:00.000");
    EXPECT_EQ(IncDay(EncodeDate(2024, 2, 28), 2), EncodeDate(2024, 3, 1));
    // Moving one month past 9999-12 leaves the supported range and raises.
    EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
}

TEST(DateUtilsArithmetic, DayOfWeekStartsOnSunday) {
    // Serial 0 is a Saturday and returns 7, so the numbers run from 1 for Sunday to 7 for
    // Saturday. -1.25 still falls on 1899-12-29, a Friday, and returns 6.
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);  // a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 29) - 0.25), 6);
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 7)), 1);
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 1) + 0.9), 2);
    EXPECT_EQ(DayOfWeek(EncodeDate(2004, 3, 5)), 6);
}

TEST(DateUtilsFormat, TokensOfTheModule) {
    const TDateTime t = EncodeDateTime(2004, 3, 5, 14, 7, 9, 45);
    struct Case {
        const char* format;
        const char* text;
    };
    // Year, month and day tokens ignore case. The am/pm and A/P tokens switch the hour to 12-hour
    // form. Quoted text is copied as is, and characters that are not tokens pass through
    // unchanged.
    for (const Case& c : {Case{"yyyymmdd", "20040305"},
                          Case{"yyyy/mm/dd", "2004/03/05"},
                          Case{"YYYYMMDD", "20040305"},
                          Case{"yyyymm", "200403"},
                          Case{"yyyymmddhhnnss", "20040305140709"},
                          Case{"hh:nn:ss", "14:07:09"},
                          Case{"YYYY/MM/DD hh:nn:ss:zzz", "2004/03/05 14:07:09:045"},
                          Case{"YYYY-mm-DD HH:nn:ss", "2004-03-05 14:07:09"},
                          Case{"yy/m/d h:n:s z", "04/3/5 14:7:9 45"},
                          Case{"hh:mm", "14:07"},  // m right after an hour is the minute
                          Case{"mm/dd hh", "03/05 14"},
                          Case{"h:nn am/pm", "2:07 pm"},
                          Case{"hh AMPM", "02 PM"},
                          Case{"h A/P", "2 P"},
                          Case{"'Date:' yyyy \"mm\"", "Date: 2004 mm"},
                          Case{"ddd mmm|dddd mmmm", "Fri Mar|Friday March"},
                          Case{"ddddd t", "2004/03/05 14:07"},
                          Case{"c", "2004/03/05 14:07:09"},
                          Case{"", "2004/03/05 14:07:09"},
                          Case{"x-q", "x-q"}}) {
        EXPECT_EQ(FormatDateTime(c.format, t), c.text) << c.format;
    }
    // Hour 0 in 12-hour form prints as 12.
    EXPECT_EQ(FormatDateTime("hh:nn am/pm", EncodeTime(0, 5, 0, 0)), "12:05 am");
    // "c" omits the time part when the time is exactly midnight.
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2004, 3, 5)), "2004/03/05");
    EXPECT_EQ(DateToStr(t), "2004/03/05");
    EXPECT_EQ(TimeToStr(t), "14:07:09");
    EXPECT_EQ(DateTimeToStr(t), "2004/03/05 14:07:09");
}

TEST(DateUtilsParse, DatesAndTimes) {
    const TDateTime d = EncodeDate(2004, 3, 5);
    // Accepted forms are slash-separated with one- or two-digit parts, or eight digits run
    // together, and surrounding spaces are ignored. Dashes, trailing text, invalid days and too
    // few digits are rejected below.
    for (const char* text : {"2004/03/05", "2004/3/5", "20040305", " 2004/03/05 "}) {
        EXPECT_EQ(StrToDate(text), d) << text;
    }
    for (const char* text : {"2004/02/30", "abc", "2004-03-05", "", "20041305", "2004/03/05/01", "2004//05",
                             "2004/03/05x", "200435"}) {
        // The sentinel 1 checks that a failed TryStrToDate leaves v untouched.
        TDateTime v = 1;
        EXPECT_FALSE(TryStrToDate(text, v)) << text;
        EXPECT_EQ(v, 1);
    }
    ExpectConvertError([] { StrToDate("abc"); }, "'abc' is not a valid date");
    EXPECT_EQ(StrToDateDef("x", 3), 3);
    EXPECT_DOUBLE_EQ(StrToTime("14:07"), EncodeTime(14, 7, 0, 0));
    EXPECT_DOUBLE_EQ(StrToTime("2:07:09 PM"), EncodeTime(14, 7, 9, 0));
    // In 12-hour input, 12 am maps to hour 0, so the result is midnight.
    EXPECT_DOUBLE_EQ(StrToTime("12:00 am"), 0);
    EXPECT_DOUBLE_EQ(StrToTime("14:07:09.045"), EncodeTime(14, 7, 9, 45));
    ExpectConvertError([] { StrToTime("25:00"); }, "'25:00' is not a valid time");
    EXPECT_DOUBLE_EQ(StrToDateTime("2004/03/05 14:07:09"), EncodeDateTime(2004, 3, 5, 14, 7, 9, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime("2004/03/05"), d);
    ExpectConvertError([] { StrToDateTime("2004/03/05 x"); }, "'2004/03/05 x' is not a valid date and time");
}

class DateUtilsClock : public ::testing::Test {
  protected:
    // Restores the system clock so that an injected clock never leaks into other tests.
    void TearDown() override { ResetClock(); }
};

TEST_F(DateUtilsClock, InjectedClockDrivesNowDateAndTime) {
    const TDateTime fixed = EncodeDateTime(2004, 3, 5, 14, 7, 9, 45);
    SetClock([fixed] { return fixed; });
    EXPECT_EQ(Now(), fixed);
    EXPECT_EQ(Date(), EncodeDate(2004, 3, 5));
    EXPECT_NEAR(Time(), EncodeTime(14, 7, 9, 45), 1e-9);  // the date's digits cost the time some bits
    EXPECT_EQ(FormatDateTime("yyyymmdd", Date()), "20040305");
    // Two-digit years and "m/d" texts are read around the clock's year.
    EXPECT_EQ(StrToDate("3/5"), EncodeDate(2004, 3, 5));
    EXPECT_EQ(StrToDate("53/1/1"), EncodeDate(2053, 1, 1));
    EXPECT_EQ(StrToDate("55/1/1"), EncodeDate(1955, 1, 1));
}

TEST_F(DateUtilsClock, ResetClockReturnsToTheLocalSystemTime) {
    SetClock([] { return 1.0; });
    ResetClock();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r gives broken-down local time, with the year counted from 1900 and the month from
    // 0, hence the offsets below.
    localtime_r(&now, &local);
    const TDateTime expected =
        EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                       local.tm_sec > 59 ? 59 : local.tm_sec, 0);
    // Same local date and time of day, within a minute of slack for a slow machine.
    EXPECT_NEAR(Now(), expected, 60.0 / SecsPerDay);
}

}  // namespace
