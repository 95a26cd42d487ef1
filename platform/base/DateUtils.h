// Delphi-compatible dates and times.
//
// A TDateTime counts days since 1899-12-30; its fraction is the time of day. Before that day the value
// is negative and the fraction still counts forward from midnight (-1.25 is 1899-12-29 06:00). A time is
// read to the nearest millisecond; a time that rounds up to midnight belongs to the next day.
//
// Settings are fixed: date separator '/', time separator ':', short date format "yyyy/mm/dd", long time
// format "hh:nn:ss", English day and month names.
#pragma once

#include <functional>

#include "platform/base/Exceptions.h"
#include "platform/base/SysTypes.h"

constexpr char DateSeparator = '/';
constexpr char TimeSeparator = ':';
extern const char* const ShortDateFormat;  // "yyyy/mm/dd"
extern const char* const LongDateFormat;   // "yyyy/mm/dd"
extern const char* const ShortTimeFormat;  // "hh:nn"
extern const char* const LongTimeFormat;   // "hh:nn:ss"
extern const char* const TimeAMString;     // "AM"
extern const char* const TimePMString;     // "PM"

constexpr double HoursPerDay = 24;
constexpr double MinsPerDay = 24 * 60;
constexpr double SecsPerDay = 24 * 60 * 60;
constexpr double MSecsPerDay = 24 * 60 * 60 * 1000.0;

// ---- Calendar -----------------------------------------------------------------------------------------

bool IsLeapYear(int year);
// 28 to 31; 0 for a month outside 1-12.
int DaysInAMonth(int year, int month);
// Year 1-9999, month 1-12, day within the month.
bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int min, int sec, int msec);

bool TryEncodeDate(int year, int month, int day, TDateTime& date);
// Raises EConvertError "Invalid argument to date encode" for an invalid date.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
// Raises EConvertError "Invalid argument to time encode" for an invalid time.
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);

// A date before 0001-01-01 or after 9999-12-31 decodes as 0/0/0.
void DecodeDate(TDateTime date, Word& year, Word& month, Word& day);
void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec);
void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec,
                    Word& msec);
int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);

// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);

// Adds months keeping the time of day; the day is clamped to the last day of the target month
// (January 31 + 1 month = February 28 or 29).
TDateTime IncMonth(TDateTime value, int months = 1);
TDateTime IncYear(TDateTime value, int years = 1);
TDateTime IncDay(TDateTime value, int days = 1);

// ---- Text ---------------------------------------------------------------------------------------------

// Tokens (case-insensitive): y/yy (2-digit year), yyy+ (4-digit year), m mm mmm mmmm (month, or minute
// right after an hour token), d dd ddd dddd (day, short / long day name), ddddd (short date), dddddd
// (long date), h hh, n nn, s ss, z (milliseconds), zzz (3 digits), t (short time), tt (long time), c
// (short date, then long time unless it is midnight), am/pm a/p ampm (12-hour clock), '/' the date
// separator, ':' the time separator, "text" or 'text' literally; any other character is copied.
AnsiString FormatDateTime(const AnsiString& format, TDateTime value);
AnsiString DateToStr(TDateTime value);
AnsiString TimeToStr(TDateTime value);
AnsiString DateTimeToStr(TDateTime value);

// Reads "yyyy/mm/dd" (month and day may have one digit; a two-digit year falls within 50 years of the
// current year; "m/d" is in the current year) or eight digits "yyyymmdd". StrToDate raises
// EConvertError "'text' is not a valid date".
bool TryStrToDate(const AnsiString& s, TDateTime& value);
TDateTime StrToDate(const AnsiString& s);
TDateTime StrToDateDef(const AnsiString& s, TDateTime defaultValue);
// Reads "hh:nn[:ss[.zzz]]" with an optional AM/PM. StrToTime raises "'text' is not a valid time".
bool TryStrToTime(const AnsiString& s, TDateTime& value);
TDateTime StrToTime(const AnsiString& s);
// A date, optionally followed by blanks and a time. Raises "'text' is not a valid date and time".
bool TryStrToDateTime(const AnsiString& s, TDateTime& value);
TDateTime StrToDateTime(const AnsiString& s);

// ---- Clock --------------------------------------------------------------------------------------------

// The current local date and time (with milliseconds), today's date, the time of day. They read the
// installed clock: the system clock unless SetClock replaced it. Thread-safe.
TDateTime Now();
TDateTime Date();
TDateTime Time();
// Replaces the clock (tests use a fixed or stepping clock); ResetClock brings back the system clock.
void SetClock(std::function<TDateTime()> clock);
void ResetClock();
