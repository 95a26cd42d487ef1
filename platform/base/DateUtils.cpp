// The calendar routines of DateUtils.h: encoding, decoding and date arithmetic.
#include "platform/base/DateUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/base/DateParts.h"

const char* const ShortDateFormat = "yyyy/mm/dd";
const char* const LongDateFormat = "yyyy/mm/dd";
const char* const ShortTimeFormat = "hh:nn";
const char* const LongTimeFormat = "hh:nn:ss";
const char* const TimeAMString = "AM";
const char* const TimePMString = "PM";

namespace {

constexpr std::int64_t kMSecsPerDay = 86400000;
// Days from 1970-01-01 to 1899-12-30.
constexpr std::int64_t kUnixToDateTime = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil over the same March-based 400-year eras; yoe removes the leap days of
// 4-, 100- and 400-year cycles before dividing by 365.
void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

}  // namespace

namespace dateparts {

Parts Split(TDateTime value) {
    Parts p;
    // Out of range or not finite: every field, dayNumber included, stays 0.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return p;  // far outside 0001-9999
    double whole = std::trunc(value);
    // The time is taken from the magnitude of the fraction, so -1.25 is day -1 at 06:00.
    std::int64_t ms = std::llround(std::fabs(value - whole) * static_cast<double>(kMSecsPerDay));
    // A fraction that rounds to a full day moves one day away from zero: 0.9999999999 becomes day
    // 1 at 00:00, and -0.9999999999 becomes day -1.
    if (ms >= kMSecsPerDay) {  // rounds up to midnight: the next day (counting away from 1899-12-30)
        ms = 0;
        whole += value < 0 ? -1 : 1;
    }
    std::int64_t y;
    unsigned m, d;
    CivilFromDays(static_cast<std::int64_t>(whole) - kUnixToDateTime, y, m, d);
    // A day outside years 1-9999 keeps year, month and day at 0, but the time and dayNumber are
    // still filled in.
    if (y >= 1 && y <= 9999) {
        p.year = static_cast<int>(y);
        p.month = static_cast<int>(m);
        p.day = static_cast<int>(d);
    }
    p.hour = static_cast<int>(ms / 3600000);
    p.min = static_cast<int>(ms / 60000 % 60);
    p.sec = static_cast<int>(ms / 1000 % 60);
    p.msec = static_cast<int>(ms % 1000);
    p.dayNumber = static_cast<std::int64_t>(whole);
    return p;
}

}  // namespace dateparts

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Unlike IsValidDate, no year range is checked here.
int DaysInAMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInAMonth(year, month);
}

bool IsValidTime(int hour, int min, int sec, int msec) {
    return hour >= 0 && hour < 24 && min >= 0 && min < 60 && sec >= 0 && sec < 60 && msec >= 0 && msec < 1000;
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
    if (!IsValidDate(year, month, day)) return false;
    // Shifts Unix days to TDateTime days: 1899-12-30 gives 0 and 1900-01-01 gives 2.
    date = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                               kUnixToDateTime);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime d;
    if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
    return d;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time) {
    if (!IsValidTime(hour, min, sec, msec)) return false;
    // A fraction of a day: 12:00:00.000 gives 0.5.
    time = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime t;
    if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError("Invalid argument to time encode");
    return t;
}

// Either encode may raise. Before day 0 the time is subtracted, as in TryStrToDateTime.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
    const TDateTime d = EncodeDate(year, month, day);
    const TDateTime t = EncodeTime(hour, min, sec, msec);
    return d >= 0 ? d + t : d - t;
}

// Each decoder calls Split on its own, so the rounding and the 0/0/0 rule for years outside 1-9999
// apply to each.
void DecodeDate(TDateTime date, Word& year, Word& month, Word& day) {
    const dateparts::Parts p = dateparts::Split(date);
    year = static_cast<Word>(p.year);
    month = static_cast<Word>(p.month);
    day = static_cast<Word>(p.day);
}

void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec) {
    const dateparts::Parts p = dateparts::Split(time);
    hour = static_cast<Word>(p.hour);
    min = static_cast<Word>(p.min);
    sec = static_cast<Word>(p.sec);
    msec = static_cast<Word>(p.msec);
}

void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec,
                    Word& msec) {
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, min, sec, msec);
}

int YearOf(TDateTime value) {
    return dateparts::Split(value).year;
}
int MonthOf(TDateTime value) {
    return dateparts::Split(value).month;
}
int DayOf(TDateTime value) {
    return dateparts::Split(value).day;
}

int DayOfWeek(TDateTime value) {
    // 1899-12-30 was a Saturday.
    const std::int64_t n = dateparts::Split(value).dayNumber;
    // Day 0 (a Saturday) gives (0 + 6) % 7 + 1 = 7; the added 7 keeps negatives in range, so day
    // -1 gives 6 (Friday). dayNumber is taken after rounding, so a time that rounds to midnight
    // counts as the next day.
    return static_cast<int>(((n + 6) % 7 + 7) % 7) + 1;
}

TDateTime IncMonth(TDateTime value, int months) {
    const dateparts::Parts p = dateparts::Split(value);
    // Raises when the year is outside 1-9999.
    if (p.year == 0) throw EConvertError("Invalid argument to date encode");
    // Months counted from year 0: 2024-01-31 plus one month gives total 24289, so 2024, month 2,
    // and the day is clamped to 29.
    const std::int64_t total = static_cast<std::int64_t>(p.year) * 12 + (p.month - 1) + months;
    const int year = static_cast<int>(total / 12);
    const int month = static_cast<int>(total % 12) + 1;
    const int day = std::min(p.day, DaysInAMonth(year, month));
    const TDateTime date = EncodeDate(year, month, day);
    // The time is the unrounded fraction of value, added or subtracted as in EncodeDateTime.
    const double time = std::fabs(value - std::trunc(value));
    return date >= 0 ? date + time : date - time;
}

// Goes through IncMonth, so February 29 plus one year gives February 28.
TDateTime IncYear(TDateTime value, int years) {
    return IncMonth(value, years * 12);
}

TDateTime IncDay(TDateTime value, int days) {
    return value + days;
}
