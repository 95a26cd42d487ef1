// Reading dates and times from text: StrToDate, StrToTime, StrToDateTime.
#include <cstddef>
#include <vector>

#include "platform/base/DateUtils.h"
#include "platform/base/SysUtils.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Splits text into runs of digits separated by exactly one separator; false for anything else.
bool SplitNumbers(const AnsiString& s, char separator, std::vector<int>& numbers,
                  std::vector<std::size_t>& widths) {
    // Each run is read up to nine digits, so its value always fits an int; a tenth digit fails at
    // the next check. An empty run (a leading, trailing or doubled separator) also fails.
    // "2024/1/05" gives numbers {2024, 1, 5} and widths {4, 1, 2}.
    numbers.clear();
    widths.clear();
    std::size_t i = 0;
    while (true) {
        const std::size_t start = i;
        int n = 0;
        while (i < s.size() && IsDigit(s[i]) && i - start < 9)
            n = n * 10 + (s[i++] - '0');
        if (i == start || (i < s.size() && IsDigit(s[i]))) return false;
        numbers.push_back(n);
        widths.push_back(i - start);
        if (i == s.size()) return true;
        if (s[i] != separator) return false;
        ++i;
    }
}

// A year written with one or two digits falls within 50 years of the current year.
int ExpandYear(int year, std::size_t width) {
    // Only one- and two-digit years move into the window from 50 years back to 49 ahead; "024"
    // stays year 24. In 2024, "80" becomes 2080, which is past 2073, so 1980; "30" becomes 2030.
    if (width > 2) return year;
    const int current = YearOf(Now());
    int expanded = current - current % 100 + year;
    if (expanded < current - 50) expanded += 100;
    if (expanded > current + 49) expanded -= 100;
    return expanded;
}

bool ParseDate(const AnsiString& text, TDateTime& value) {
    std::vector<int> n;
    std::vector<std::size_t> w;
    // Eight digits without separators are read as yyyymmdd: 20240105 gives 2024, 1, 5. An
    // eight-character text with separators, such as "2024/1/5", falls through to the split below.
    if (text.size() == 8 && SplitNumbers(text, DateSeparator, n, w) && n.size() == 1) {
        return TryEncodeDate(n[0] / 10000, n[0] / 100 % 100, n[0] % 100, value);
    }
    if (!SplitNumbers(text, DateSeparator, n, w)) return false;
    if (n.size() == 3) return TryEncodeDate(ExpandYear(n[0], w[0]), n[1], n[2], value);
    // Two numbers are month and day in the current year.
    if (n.size() == 2) return TryEncodeDate(YearOf(Now()), n[0], n[1], value);
    return false;
}

bool ParseTime(const AnsiString& input, TDateTime& value) {
    AnsiString text = input;
    // The suffix test uses the unchanged upper-case copy, and "AM" and "PM" cannot both end it, so
    // at most one marker is stripped; the blanks before it are trimmed away.
    int ampm = 0;  // 1 am, 2 pm
    const AnsiString upper = UpperCase(text);
    for (const char* marker : {"AM", "PM"}) {
        if (upper.size() >= 2 && upper.compare(upper.size() - 2, 2, marker) == 0) {
            ampm = marker[0] == 'A' ? 1 : 2;
            text = TrimRight(text.substr(0, text.size() - 2));
        }
    }
    int msec = 0;
    const std::size_t dot = text.find(DecimalSeparator);
    if (dot != AnsiString::npos) {
        const AnsiString ms = text.substr(dot + 1);
        // One to three digits after the separator, read as a count of milliseconds, so ".5" gives
        // 5.
        if (ms.empty() || ms.size() > 3) return false;
        for (char c : ms) {
            if (!IsDigit(c)) return false;
        }
        msec = StrToInt(ms);
        text.resize(dot);
    }
    std::vector<int> n;
    std::vector<std::size_t> w;
    // Two to four fields: hours, minutes, optional seconds, and a fourth field of milliseconds
    // that may not be combined with a decimal part.
    if (!SplitNumbers(text, TimeSeparator, n, w) || n.size() < 2 || n.size() > 4) return false;
    if (n.size() == 4) {
        if (dot != AnsiString::npos || w[3] > 3) return false;
        msec = n[3];
    }
    int hour = n[0];
    if (ampm != 0) {
        if (hour < 1 || hour > 12) return false;
        // 12 AM becomes 0, 12 PM stays 12, 1 PM becomes 13. Hours above 12 with a marker fail.
        hour = hour % 12 + (ampm == 2 ? 12 : 0);
    }
    // The range of every field is checked by TryEncodeTime; missing seconds count as 0.
    return TryEncodeTime(hour, n[1], n.size() >= 3 ? n[2] : 0, msec, value);
}

}  // namespace

bool TryStrToDate(const AnsiString& s, TDateTime& value) {
    return ParseDate(Trim(s), value);
}

TDateTime StrToDate(const AnsiString& s) {
    TDateTime v;
    if (!TryStrToDate(s, v)) throw EConvertError("'" + s + "' is not a valid date");
    return v;
}

TDateTime StrToDateDef(const AnsiString& s, TDateTime defaultValue) {
    TDateTime v;
    return TryStrToDate(s, v) ? v : defaultValue;
}

bool TryStrToTime(const AnsiString& s, TDateTime& value) {
    return ParseTime(Trim(s), value);
}

TDateTime StrToTime(const AnsiString& s) {
    TDateTime v;
    if (!TryStrToTime(s, v)) throw EConvertError("'" + s + "' is not a valid time");
    return v;
}

// The date ends at the first blank; the rest, trimmed, is the time. With no blank the text must be
// a date alone.
bool TryStrToDateTime(const AnsiString& s, TDateTime& value) {
    const AnsiString text = Trim(s);
    const std::size_t blank = text.find(' ');
    TDateTime date;
    if (blank == AnsiString::npos) {
        if (!ParseDate(text, date)) return false;
        value = date;
        return true;
    }
    TDateTime time;
    if (!ParseDate(text.substr(0, blank), date) || !ParseTime(Trim(text.substr(blank + 1)), time))
        return false;
    // Before 1899-12-30 the time is subtracted, so the fraction still counts forward: day -1 at
    // 06:00 gives -1.25.
    value = date >= 0 ? date + time : date - time;
    return true;
}

TDateTime StrToDateTime(const AnsiString& s) {
    TDateTime v;
    if (!TryStrToDateTime(s, v)) throw EConvertError("'" + s + "' is not a valid date and time");
    return v;
}
