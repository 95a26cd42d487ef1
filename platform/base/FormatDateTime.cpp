// FormatDateTime and the date/time to text routines built on it.
#include <cstddef>

#include "platform/base/DateParts.h"
#include "platform/base/DateUtils.h"

namespace {

// Write indexes these tables by DayOfWeek(value) - 1, with Sunday at index 0.
const char* const kShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
// Write indexes these by month - 1, and writes no name for a month below 1.
const char* const kShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonthNames[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};

// Uppercases ASCII letters only and ignores the locale, so format letters match in either case.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The bounds test comes first, so a word running past the end of s gives false without reading
// outside it; "AM/PM" at pos matches "am/pm".
bool StartsWithNoCase(const AnsiString& s, std::size_t pos, const char* word) {
    for (std::size_t k = 0; word[k]; ++k) {
        if (pos + k >= s.size() || Upper(s[pos + k]) != Upper(word[k])) return false;
    }
    return true;
}

// Pads with leading zeros to at least digits characters and never truncates: Number(7, 2) is "07",
// Number(2024, 2) is "2024".
AnsiString Number(int value, int digits) {
    AnsiString s = std::to_string(value);
    if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<std::size_t>(digits) - s.size(), '0');
    return s;
}

// Splits the value into parts once, in the constructor. Write then walks a format, and the nested
// formats (ddddd, dddddd, t, tt, c) recurse at most two levels deep, so a format that names itself
// stops instead of looping.
class DateTimeWriter {
  public:
    DateTimeWriter(TDateTime value) : value_(value), p_(dateparts::Split(value)) {}

    void Write(const AnsiString& format, AnsiString& out, int depth = 0) {
        // Each call decides the clock for its own format, so a nested time format uses 12 hours
        // only if it holds a marker itself.
        const bool twelveHour = HasAmPm(format);
        char lastToken = 0;
        std::size_t i = 0;
        while (i < format.size()) {
            const char c = format[i];
            // lastToken follows letters only, so in "hh:mm" the ':' is skipped and the m run
            // becomes minutes (N). Because lastToken then becomes N, a later m run means month
            // again.
            char token = Upper(c);
            if (token >= 'A' && token <= 'Z') {
                if (token == 'M' && lastToken == 'H') token = 'N';
                lastToken = token;
            }
            // Runs are counted case-insensitively, so "yYyy" is one four-letter run.
            const std::size_t count = RunLength(format, i);
            switch (token) {
                case '"':
                case '\'': {
                    // Quoted text is copied without its quotes; an unterminated quote copies to
                    // the end, and i then passes the end, which stops the loop.
                    std::size_t end = format.find(c, i + 1);
                    if (end == AnsiString::npos) end = format.size();
                    out.append(format, i + 1, end - i - 1);
                    i = end + 1;
                    continue;
                }
                case 'Y':
                    // y or yy gives the year mod 100 in two digits (2024 gives "24"); three or
                    // more give at least four digits.
                    out += count <= 2 ? Number(p_.year % 100, 2) : Number(p_.year, 4);
                    i += count;
                    continue;
                case 'M':
                    // m and mm are the month number, mm zero-padded; mmm is the short name and
                    // mmmm or longer the long name.
                    if (count == 1) {
                        out += Number(p_.month, 1);
                    } else if (count == 2) {
                        out += Number(p_.month, 2);
                    } else if (p_.month >= 1) {
                        out += (count == 3 ? kShortMonthNames : kLongMonthNames)[p_.month - 1];
                    }
                    i += count;
                    continue;
                case 'D': {
                    // A run longer than six consumes only six letters; the rest start a new run,
                    // so "ddddddd" is dddddd followed by d.
                    const std::size_t used = count > 6 ? 6 : count;
                    const int dow = DayOfWeek(value_) - 1;
                    if (used <= 2) {
                        out += Number(p_.day, static_cast<int>(used));
                    } else if (used == 3) {
                        out += kShortDayNames[dow];
                    } else if (used == 4) {
                        out += kLongDayNames[dow];
                    } else if (depth < 2) {
                        Write(used == 5 ? ShortDateFormat : LongDateFormat, out, depth + 1);
                    }
                    i += used;
                    continue;
                }
                case 'H': {
                    int hour = p_.hour;
                    // On the 12-hour clock, 0 becomes 12, 12 stays 12 and 13 becomes 1.
                    if (twelveHour) {
                        hour %= 12;
                        if (hour == 0) hour = 12;
                    }
                    out += Number(hour, count == 1 ? 1 : 2);
                    i += count;
                    continue;
                }
                case 'N':
                    out += Number(p_.min, count == 1 ? 1 : 2);
                    i += count;
                    continue;
                case 'S':
                    out += Number(p_.sec, count == 1 ? 1 : 2);
                    i += count;
                    continue;
                case 'Z':
                    // z and zz give the milliseconds unpadded; zzz or longer pad to three digits,
                    // so 5 ms gives "005".
                    out += Number(p_.msec, count <= 2 ? 1 : 3);
                    i += count;
                    continue;
                case 'T':
                    if (depth < 2) Write(count == 1 ? ShortTimeFormat : LongTimeFormat, out, depth + 1);
                    i += count;
                    continue;
                // c consumes one letter, so "cc" writes the value twice. The time follows the
                // short date only when some time part is nonzero, so exact midnight shows the date
                // alone.
                case 'C':
                    if (depth < 2) {
                        Write(ShortDateFormat, out, depth + 1);
                        if (p_.hour != 0 || p_.min != 0 || p_.sec != 0 || p_.msec != 0) {
                            out += ' ';
                            Write(LongTimeFormat, out, depth + 1);
                        }
                    }
                    ++i;
                    continue;
                case 'A':
                    // An 'a' that begins no marker falls through and is copied as a plain
                    // character.
                    if (WriteAmPm(format, i, out)) continue;
                    break;
                case '/':
                    out += DateSeparator;
                    ++i;
                    continue;
                case ':':
                    out += TimeSeparator;
                    ++i;
                    continue;
                default:
                    break;
            }
            // Characters with no meaning, including unused letters, are copied one at a time.
            out += c;
            ++i;
        }
    }

  private:
    // The number of times the character at i repeats (case-insensitively), at least 1.
    static std::size_t RunLength(const AnsiString& s, std::size_t i) {
        std::size_t n = 1;
        while (i + n < s.size() && Upper(s[i + n]) == Upper(s[i]))
            ++n;
        return n;
    }

    // True when the format holds an am/pm marker outside quoted text: hours then use the 12-hour clock.
    static bool HasAmPm(const AnsiString& format) {
        for (std::size_t i = 0; i < format.size(); ++i) {
            const char c = format[i];
            if (c == '"' || c == '\'') {
                const std::size_t end = format.find(c, i + 1);
                // An unterminated quote makes the rest of the format quoted text, as Write treats
                // it, so no marker is found.
                if (end == AnsiString::npos) return false;
                i = end;
            } else if (StartsWithNoCase(format, i, "am/pm") || StartsWithNoCase(format, i, "a/p") ||
                       StartsWithNoCase(format, i, "ampm")) {
                return true;
            }
        }
        return false;
    }

    // The am/pm and a/p forms copy the format's own letters, so the case is kept: "AM/PM" at 15:00
    // writes "PM". ampm uses TimeAMString or TimePMString. i moves past the marker only on a
    // match.
    bool WriteAmPm(const AnsiString& format, std::size_t& i, AnsiString& out) const {
        // Hours 12 to 23 are pm, so noon writes the pm text.
        const bool pm = p_.hour >= 12;
        if (StartsWithNoCase(format, i, "am/pm")) {
            out += pm ? format.substr(i + 3, 2) : format.substr(i, 2);
            i += 5;
        } else if (StartsWithNoCase(format, i, "a/p")) {
            out += pm ? format[i + 2] : format[i];
            i += 3;
        } else if (StartsWithNoCase(format, i, "ampm")) {
            out += pm ? TimePMString : TimeAMString;
            i += 4;
        } else {
            return false;
        }
        return true;
    }

    TDateTime value_;
    dateparts::Parts p_;
};

}  // namespace

AnsiString FormatDateTime(const AnsiString& format, TDateTime value) {
    AnsiString out;
    // An empty format acts as "c": the short date, plus the long time when the time is not
    // midnight.
    DateTimeWriter(value).Write(format.empty() ? AnsiString("c") : format, out);
    return out;
}

AnsiString DateToStr(TDateTime value) {
    return FormatDateTime(ShortDateFormat, value);
}
AnsiString TimeToStr(TDateTime value) {
    return FormatDateTime(LongTimeFormat, value);
}
AnsiString DateTimeToStr(TDateTime value) {
    return FormatDateTime("c", value);
}
