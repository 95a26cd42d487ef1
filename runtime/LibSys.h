// Dates, amounts and time spans as the forms and data modules show, store and compute them.
//
// Stored dates are 8-character texts "YYYYMMDD". Display dates come in five kinds (the system's date
// format, with its own separator):
//   1 year/month/day, 2 month/day/year, 3 day/month/year,
//   4 Republic-of-China year (Gregorian year - 1911) in at least two digits, then month and day,
//   5 the same with the year in at least three digits.
// Amounts are rounded and compared the way the application server does it: values go through their
// shortest text form first, rounding nudges by 1e-12 away from zero (so 2.675 becomes 2.68) and two
// amounts within 1e-10 of each other are equal.
//
// None of these routines raises: a text that cannot be read gives the routine's empty value (0, "0",
// an empty text or the initial result, as each says).
#pragma once

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"

// --- Dates ----------------------------------------------------------------------------------------

// The display text of a date in the given kind; only the first character of the separator is used.
// An empty text for the date value 0 and for a kind outside 1 to 5.
AnsiString FormatDateByType(int kind, const AnsiString& separator, TDateTime date);
// FormatDateByType followed by " hh:nn:ss:zzz"; an empty text when the date part is empty.
AnsiString FormatDateTimeByType(int kind, const AnsiString& separator, TDateTime dateTime);
// A display text of the given kind read back as a date: three separator-cut numbers, all greater than
// 0, forming a real date (a day past the month's end is refused). 0 for anything else.
TDateTime ParseDateByType(const AnsiString& text, int kind, const AnsiString& separator);
// A display text of the given kind, or 8 digits in the stored layout when the text holds no separator,
// to the stored form "YYYYMMDD"; "0" when the text does not name a real date.
AnsiString ReformatDateStr(const AnsiString& text, int kind, const AnsiString& separator);
// A stored "YYYYMMDD" text as a date; 0 unless it is eight digits naming a real date.
TDateTime YmdToDate(const AnsiString& text);
// True for a real stored date from "17530101" to "99991231".
bool IsValidYmd(const AnsiString& text);
// A time stamp "YYYYMMDDhhnnsszzz" (parts missing at the end count 0) as a date-time; the time alone
// when year, month or day is 0; 0 when a part is not a number or the date or time is not real.
TDateTime StampToDateTime(const AnsiString& text);
// The date (a stored "YYYYMMDD" text or a date value) moved by n years ("Y"), months ("M") or days
// ("D"), as "yyyymmdd". Any other unit leaves the date as it is; an unreadable date gives "".
AnsiString VarDateAdd(const Variant& date, int n, const AnsiString& unit);
// "Y" for two upper-case letters followed by eight digits, "N" for another text of 10 characters, "E"
// for any other length.
AnsiString CheckLetterDigitCode(const AnsiString& text);

// --- Numbers --------------------------------------------------------------------------------------

// The value rounded to the given decimals, half away from zero after the 1e-12 nudge. Negative
// decimals round to whole numbers.
double RoundTo(int decimals, double value);
// 0 when a and b differ by less than 1e-10, 1 when a is greater, -1 when a is less.
int CompareFloat(double a, double b);

// The amount and tax split of a document line. The request is a zero-based variant array:
// [0] document currency, [1] local currency, [2] tax rate (0.17 for 17%), [3] tax kind ("1" tax
// included, "2" tax added, anything else no tax), [4] exchange rate, [5] decimals of document amounts,
// [6] decimals of local amounts, [7] amount, optionally [8] quantity and [9] unit price. The result is
// the array [net amount, tax, local net amount, local tax]; it stays [0, 0, 0, 0] for a request with
// fewer than 8 elements or one whose values cannot be read.
void CalcAmountTax(const Variant& request, Variant& result);

// --- Time spans -----------------------------------------------------------------------------------

// Seconds as a span text: "-" for negatives, then hours "%.4d", minutes and seconds "%.2d", joined by
// ":"; "0000:00:00" for zero.
AnsiString SecondsToSpan(Int64 seconds);
// Adds (sign 1) or subtracts (sign -1) the span b to or from the span a ("h:mm:ss" with hours of any
// width). The result is the array [seconds, span text]; it stays [0, "000:00:00"] when a span or the
// sign is not valid.
Variant AddTimeSpans(const AnsiString& a, const AnsiString& b, int sign);

// --- Installation ---------------------------------------------------------------------------------

// The host's installation folder: the registry value ClientPath, else ServerPath, of the host key;
// empty when neither is there.
void GetClientPath(AnsiString& path);
