#include "runtime/LibSys.h"

#include <cmath>
#include <cstdlib>

#include "platform/base/DateUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Registry.h"
#include "platform/base/SysUtils.h"
#include "runtime/LibStrs.h"

namespace {

// The host's registry key, below HKEY_LOCAL_MACHINE.
constexpr const char* kHostKey = "Software\\QVR\\Trivane";

// Republic-of-China years count from 1912.
constexpr int kRocYearOffset = 1911;

struct Ymd {
    int year = 0;
    int month = 0;
    int day = 0;
};

bool IsRealDate(const Ymd& d) {
    return IsValidDate(d.year, d.month, d.day);
}

TDateTime ToDate(const Ymd& d) {
    return IsRealDate(d) ? EncodeDate(d.year, d.month, d.day) : 0;
}

// Year, month and day from the three parts of a display text, in the order of the date kind.
Ymd OrderParts(int kind, int t1, int t2, int t3) {
    switch (kind) {
        case 2:
            return {t3, t1, t2};
        case 3:
            return {t3, t2, t1};
        case 4:
        case 5:
            return {t1 + kRocYearOffset, t2, t3};
        default:
            return {t1, t2, t3};
    }
}

// The separator as the date texts use it: its first character only.
AnsiString SeparatorChar(const AnsiString& separator) {
    return separator.substr(0, 1);
}

bool AllDigits(const AnsiString& text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

// A part of a date text as a number; fallback when it is not one. Plain decimal digits only (a sign,
// "$1F" or "0x1F" is no date part); at most nine of them, so that the number stays an int.
int PartNumber(const AnsiString& part, int fallback) {
    const AnsiString digits = Trim(part);
    return AllDigits(digits) && digits.size() <= 9 ? StrToInt(digits) : fallback;
}

// Year, month and day of a stored "YYYYMMDD" text; all 0 unless it is eight digits.
Ymd StoredParts(const AnsiString& text) {
    if (text.size() != 8 || !AllDigits(text)) return {};
    return {StrToInt(Copy(text, 1, 4)), StrToInt(Copy(text, 5, 2)), StrToInt(Copy(text, 7, 2))};
}

// A number through its shortest text form and back, so that representation noise such as
// 0.1 + 0.2 = 0.30000000000000004 is gone before rounding or comparing.
double Normalised(double value) {
    if (!std::isfinite(value)) return value;
    return StrToFloat(FloatToStr(value));
}

}  // namespace

// --- Dates ----------------------------------------------------------------------------------------

AnsiString FormatDateByType(int kind, const AnsiString& separator, TDateTime date) {
    if (date == 0 || kind < 1 || kind > 5) return AnsiString();
    Word year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    if (year == 0) return AnsiString();  // outside the years 1 to 9999
    const AnsiString sep = SeparatorChar(separator);
    switch (kind) {
        case 1:
            return ZeroPadInt(4, year) + sep + ZeroPadInt(2, month) + sep + ZeroPadInt(2, day);
        case 2:
            return ZeroPadInt(2, month) + sep + ZeroPadInt(2, day) + sep + ZeroPadInt(4, year);
        case 3:
            return ZeroPadInt(2, day) + sep + ZeroPadInt(2, month) + sep + ZeroPadInt(4, year);
        default:
            return ZeroPadInt(kind == 4 ? 2 : 3, year - kRocYearOffset) + sep + ZeroPadInt(2, month) + sep +
                   ZeroPadInt(2, day);
    }
}

AnsiString FormatDateTimeByType(int kind, const AnsiString& separator, TDateTime dateTime) {
    const AnsiString date = FormatDateByType(kind, separator, dateTime);
    return date.empty() ? date : date + " " + FormatDateTime("hh:nn:ss:zzz", dateTime);
}

TDateTime ParseDateByType(const AnsiString& text, int kind, const AnsiString& separator) {
    const AnsiString trimmed = Trim(text);
    const AnsiString sep = SeparatorChar(separator);
    if (trimmed.empty() || sep.empty() || kind < 1 || kind > 5) return 0;
    const int t1 = PartNumber(GetTokenN(trimmed, sep, 1), -1);
    const int t2 = PartNumber(GetTokenN(trimmed, sep, 2), -1);
    const int t3 = PartNumber(GetTokenN(trimmed, sep, 3), -1);
    if (t1 <= 0 || t2 <= 0 || t3 <= 0) return 0;
    // A day past the month's end is refused rather than carried into the next month, so that the date
    // rules report 2005/02/30 instead of storing 2 March.
    return ToDate(OrderParts(kind, t1, t2, t3));
}

AnsiString ReformatDateStr(const AnsiString& text, int kind, const AnsiString& separator) {
    const AnsiString trimmed = Trim(text);
    if (trimmed.empty()) return "0";
    const AnsiString sep = SeparatorChar(separator);
    Ymd date;
    if (!sep.empty() && trimmed.find(sep) != AnsiString::npos) {
        date =
            OrderParts(kind, PartNumber(GetTokenN(trimmed, sep, 1), 0),
                       PartNumber(GetTokenN(trimmed, sep, 2), 0), PartNumber(GetTokenN(trimmed, sep, 3), 0));
    } else {
        // Without a separator the text is in the stored layout, whatever the display kind.
        date = StoredParts(trimmed);
    }
    // Only a real date becomes a stored text: "20050230" would be a corrupt value in the table.
    if (!IsRealDate(date)) return "0";
    return ZeroPadInt(4, date.year) + ZeroPadInt(2, date.month) + ZeroPadInt(2, date.day);
}

TDateTime YmdToDate(const AnsiString& text) {
    return ToDate(StoredParts(text));
}

bool IsValidYmd(const AnsiString& text) {
    return YmdToDate(text) != 0 && text >= "17530101" && text <= "99991231";
}

TDateTime StampToDateTime(const AnsiString& text) {
    // Start and length of year, month, day, hour, minute, second and milliseconds.
    static constexpr int kParts[7][2] = {{1, 4}, {5, 2}, {7, 2}, {9, 2}, {11, 2}, {13, 2}, {15, 3}};
    int value[7] = {};
    for (int i = 0; i < 7; ++i) {
        const AnsiString part = Copy(text, kParts[i][0], kParts[i][1]);
        if (part.empty()) continue;
        value[i] = PartNumber(part, -1);
        if (value[i] < 0) return 0;
    }
    if (value[3] > 23 || value[4] > 59 || value[5] > 59) return 0;
    const TDateTime time = EncodeTime(value[3], value[4], value[5], value[6]);
    if (value[0] == 0 || value[1] == 0 || value[2] == 0) return time;
    const TDateTime date = ToDate({value[0], value[1], value[2]});
    return date == 0 ? 0 : date + time;
}

AnsiString VarDateAdd(const Variant& date, int n, const AnsiString& unit) {
    TDateTime value = 0;
    try {
        if (VarIsBlank(date)) return AnsiString();
        value = VarIsStr(date) ? YmdToDate(Trim(date.AsString())) : date.AsDateTime();
    } catch (const Exception&) {
        // A value that is not a date has no moved date: the empty text says so.
        return AnsiString();
    }
    if (value == 0) return AnsiString();
    const AnsiString u = UpperCase(Trim(unit));
    if (u == "Y")
        value = IncYear(value, n);
    else if (u == "M")
        value = IncMonth(value, n);
    else if (u == "D")
        value += n;
    return FormatDateTime("yyyymmdd", value);
}

AnsiString CheckLetterDigitCode(const AnsiString& text) {
    if (text.size() != 10) return "E";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool ok = i < 2 ? (c >= 'A' && c <= 'Z') : (c >= '0' && c <= '9');
        if (!ok) return "N";
    }
    return "Y";
}

// --- Numbers --------------------------------------------------------------------------------------

double RoundTo(int decimals, double value) {
    if (!std::isfinite(value)) return value;
    const int places = decimals < 0 ? 0 : (decimals > 15 ? 15 : decimals);
    double v = Normalised(value);
    // The nudge makes a value whose decimal text ends in 5 round away from zero although its binary
    // form lies just below (2.675 is stored as 2.67499999...).
    v += v > 0 ? 1e-12 : -1e-12;
    return StrToFloat(Format("%.*f", {places, v}));
}

int CompareFloat(double a, double b) {
    const double x = Normalised(a);
    const double y = Normalised(b);
    if (std::fabs(x - y) < 1e-10) return 0;
    return x > y ? 1 : -1;
}

namespace {

// Element i of the request as a number; 0 when the array ends before it.
double NumberAt(const Variant& request, int i) {
    return i <= VarArrayHighBound(request, 1) ? request[i].AsFloat() : 0.0;
}

}  // namespace

void CalcAmountTax(const Variant& request, Variant& result) {
    result = VarArrayOf({0.0, 0.0, 0.0, 0.0});
    try {
        if (!VarIsArray(request) || VarArrayDimCount(request) != 1) return;
        const int low = VarArrayLowBound(request, 1);
        if (low != 0 || VarArrayHighBound(request, 1) < 7) return;

        const bool sameCurrency = VarToStr(request[0]) == VarToStr(request[1]);
        const double taxRate = request[2].AsFloat();
        const AnsiString taxKind = VarToStr(request[3]);
        const double rate = request[4].AsFloat();
        const int d = request[5].AsInteger();
        const int e = request[6].AsInteger();
        double amount = request[7].AsFloat();
        const double qtyTimesPrice = RoundTo(d, NumberAt(request, 8) * NumberAt(request, 9));
        const double divisor = 1 + taxRate == 0 ? 1 : 1 + taxRate;
        const double local = RoundTo(e, amount * rate);

        double net = 0, tax = 0, localNet = 0, localTax = 0;
        if (sameCurrency) {
            if (CompareFloat(amount, qtyTimesPrice) == 0) amount = qtyTimesPrice;
            if (taxKind == "1") {
                tax = RoundTo(d, amount / divisor * taxRate);
                net = RoundTo(d, amount - tax);
            } else if (taxKind == "2") {
                tax = RoundTo(d, amount * taxRate);
                net = RoundTo(d, amount);
            } else {
                net = RoundTo(d, amount);
            }
            localNet = net;
            localTax = tax;
        } else {
            if (CompareFloat(amount, qtyTimesPrice) == 0 && Pos(taxKind, "1,2") > 0) amount = qtyTimesPrice;
            const double other = RoundTo(e, amount * rate);
            if (taxKind == "1") {
                tax = RoundTo(d, amount / divisor * taxRate);
                net = RoundTo(d, amount - tax);
                localTax = RoundTo(e, other / divisor * taxRate);
                localNet = local - localTax;
            } else if (taxKind == "2") {
                tax = RoundTo(d, amount * taxRate);
                net = RoundTo(d, amount);
                localTax = RoundTo(e, other * taxRate);
                localNet = local;
            } else {
                net = RoundTo(d, amount);
                localNet = local;
            }
        }
        result = VarArrayOf({net, tax, localNet, localTax});
    } catch (const Exception&) {
        // A request whose values cannot be read has no split: the caller gets the zero result rather
        // than a half-computed one.
        result = VarArrayOf({0.0, 0.0, 0.0, 0.0});
    }
}

// --- Time spans -----------------------------------------------------------------------------------

AnsiString SecondsToSpan(Int64 seconds) {
    if (seconds == 0) return "0000:00:00";
    // Unsigned so that the most negative value still has a magnitude.
    const unsigned long long magnitude = seconds < 0 ? 0ULL - static_cast<unsigned long long>(seconds)
                                                     : static_cast<unsigned long long>(seconds);
    const auto hours = static_cast<Int64>(magnitude / 3600);
    const auto minutes = static_cast<Int64>(magnitude / 60 % 60);
    const auto secs = static_cast<Int64>(magnitude % 60);
    return AnsiString(seconds < 0 ? "-" : "") + ZeroPadInt(4, hours) + ":" + ZeroPadInt(2, minutes) + ":" +
           ZeroPadInt(2, secs);
}

namespace {

// A span "h:mm:ss" as seconds; false when it is not one.
bool SpanSeconds(const AnsiString& span, Int64& seconds) {
    const AnsiString text = Trim(span);
    if (text.size() <= 7 || CountTokens(text, ":") != 3) return false;
    for (char c : text)
        if (c != ':' && (c < '0' || c > '9')) return false;
    Int64 parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        const AnsiString token = GetTokenN(text, ":", i + 1);
        // Empty tokens ("1::05") and hours too long for 64-bit arithmetic are not spans.
        if (token.empty() || token.size() > 12) return false;
        parts[i] = std::strtoll(token.c_str(), nullptr, 10);
    }
    seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
    return true;
}

}  // namespace

Variant AddTimeSpans(const AnsiString& a, const AnsiString& b, int sign) {
    Int64 first = 0, second = 0;
    if ((sign != 1 && sign != -1) || !SpanSeconds(a, first) || !SpanSeconds(b, second))
        return VarArrayOf({Variant(Int64{0}), Variant("000:00:00")});
    const Int64 seconds = first + sign * second;
    return VarArrayOf({Variant(seconds), Variant(SecondsToSpan(seconds))});
}

// --- Installation ---------------------------------------------------------------------------------

void GetClientPath(AnsiString& path) {
    path.clear();
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(kHostKey)) return;
    for (const char* name : {"ClientPath", "ServerPath"}) {
        try {
            path = registry.ReadString(name);
        } catch (const ERegistryException&) {
            // A value stored as a number is no folder: the next value, or none, is taken instead.
            path.clear();
        }
        if (!path.empty()) return;
    }
}
