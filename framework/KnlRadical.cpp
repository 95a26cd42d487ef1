/*
 * Turns stored field values into text in the module's date kind and separator, and typed text back
 * into stored values. Each GetText rule formats, each SetText rule parses, and each Validate rule
 * rechecks the stored value. Everything about the module comes through IFieldRuleHost: the date
 * kind, the separator, messages, system parameters, pick lookups and code-page conversion. A
 * SetText rule either clears the field for a blank mask entry, or stores the value, or shows a
 * message and calls Abort, so the field keeps its old value. The dataset helpers bind code-page
 * conversion to text fields, fill null fields with empty values while their events are off, and
 * stamp the audit columns.
 */
#include "framework/KnlRadical.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/base/DateUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "runtime/LibRTTI.h"
#include "runtime/LibStrs.h"
#include "runtime/LibSys.h"

// The default shows message reference E 000032; a host may override it, since the method is
// virtual.
void IFieldRuleHost::RuleShowNotNumber(TField*) {
    RuleShowMessage("E", "000032");
}

// A null field is ignored, so callers may pass the result of FindField.
void IFieldRuleHost::RuleFocusField(TField* field) {
    if (field) field->FocusControl();
}

namespace {

// The separator as the rules use it: its first character.
AnsiString Sep(const AnsiString& separator) {
    // An empty separator stays empty, and SplitAt then returns the whole text as one part; "/-"
    // gives "/".
    return separator.substr(0, 1);
}

AnsiString Sep(const IFieldRuleHost& host) {
    return Sep(host.RuleDateSeparator());
}

// Callers rely on this never returning: the statements after a refusal, such as storing the parsed
// value, run only for accepted input.
[[noreturn]] void Refuse(IFieldRuleHost& host, const char* kind, const char* code) {
    host.RuleShowMessage(kind, code);
    Abort();
}

// An empty text is not digits, so ReadInt refuses "", "-" and "+" alone; the unsigned char cast
// keeps isdigit defined for bytes above 127.
bool IsDigits(const AnsiString& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A whole number, or false (leading and trailing blanks allowed).
bool ReadInt(const AnsiString& text, int& value) {
    // Worked case: " -07 " trims to "-07", start is 1, "07" is digits, and the value is -7.
    const AnsiString t = Trim(text);
    const std::size_t start = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
    // At most nine digits, so the result stays below 1,000,000,000 and std::stoi cannot overflow
    // an int.
    if (!IsDigits(t.substr(start)) || t.size() - start > 9) return false;
    const int magnitude = std::stoi(t.substr(start));
    value = t[0] == '-' ? -magnitude : magnitude;
    return true;
}

// True when the text holds nothing but blanks and mask literals: the text of an emptied masked edit.
bool IsBlankEntry(const AnsiString& text, const AnsiString& literals) {
    // An empty text also counts as blank, because all_of is true over no characters; "  /  /    "
    // with literals "/" is blank.
    return std::all_of(text.begin(), text.end(),
                       [&](char c) { return c == ' ' || literals.find(c) != AnsiString::npos; });
}

// The digits of a part, padded with zeros in front to the width.
AnsiString PadPart(const AnsiString& part, int width) {
    // A blank-padded mask part such as " 7" trims to "7" and pads to "07".
    return PadLeftStr(Trim(part), width, '0');
}

// The text cut at the separator (all of it when the separator is empty).
std::vector<AnsiString> SplitAt(const AnsiString& text, const AnsiString& separator) {
    // n separators give n + 1 parts and empty parts are kept: "1:2:" gives "1", "2" and "".
    std::vector<AnsiString> parts;
    if (separator.empty()) {
        parts.push_back(text);
        return parts;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t pos = text.find(separator, start);
        if (pos == AnsiString::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, pos - start));
        start = pos + separator.size();
    }
}

bool EditingOrInserting(const TField* field) {
    // A null field or a field without a dataset counts as not editing.
    const TDataSet* dataSet = field ? field->DataSet() : nullptr;
    return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

// The text a validation looks at: the new value's text, trimmed; "" when the rule does not apply.
AnsiString ValidationText(const TField* field) {
    // Returning "" outside edit or insert state makes every Validate rule skip, just as it does
    // for an empty value.
    if (!EditingOrInserting(field)) return AnsiString();
    return Trim(field->AsString());
}

bool IsDateField(const TField* field) {
    // A field of this class (or a subclass) holds a TDateTime; any other field holds the date as
    // text.
    return dynamic_cast<const TDateTimeField*>(field) != nullptr;
}

// A Gregorian year in the date kind: kinds 4 and 5 count from 1912, padded to 2 and 3 digits.
AnsiString YearInKind(int year, int dateKind) {
    // Worked case: 1999 in kind 4 is 88, giving "88"; 2024 in kind 5 is 113, giving "113".
    if (dateKind == 4) return ZeroPadInt(2, year - 1911);
    if (dateKind == 5) return ZeroPadInt(3, year - 1911);
    return ZeroPadInt(4, year);
}

AnsiString YearPartMask(int dateKind) {
    // The mask widths match the year widths of YearInKind, so a shown year fills its mask part
    // exactly.
    if (dateKind == 4) return "99";
    if (dateKind == 5) return "999";
    return "9999";
}

void StoreText(TField* field, const AnsiString& text) {
    // An empty text clears the field to null instead of storing "".
    if (text.empty()) {
        field->Clear();
    } else {
        field->SetAsString(text);
    }
}

// The next lookup kind ("63" -> "64"), keeping the width.
AnsiString NextKind(const AnsiString& kind) {
    // An unreadable kind is returned unchanged; "09" becomes "10", because the width of the text
    // is kept.
    int value = 0;
    if (!ReadInt(kind, value)) return kind;
    return ZeroPadInt(static_cast<int>(kind.size()), value + 1);
}

// The first column of the first row of a pick answer; false when there is none.
bool FirstPicked(const Variant& rows, AnsiString& value) {
    // The answer may be an array of rows, each either an array of columns or a single value;
    // [["A01","x"]] gives "A01".
    const Variant& r = rows.Deref();
    if (!r.IsArray() || VarArrayElementCount(r) == 0) return false;
    const Variant& row = VarArrayElementAt(r, 0).Deref();
    const Variant& cell =
        row.IsArray() ? (VarArrayElementCount(row) > 0 ? VarArrayElementAt(row, 0) : row) : row;
    // Fails for no rows, for an empty first row (the cell is then the row array itself) and for an
    // empty or null cell.
    if (cell.IsArray() || cell.IsEmpty() || cell.IsNull()) return false;
    value = VarToStr(cell);
    return true;
}

}  // namespace

namespace fieldrules {

// --- Edit masks and formats
// ----------------------------------------------------------------------------------

AnsiString TimeEditMask() {
    // In these edit mask strings the text after the first ";" keeps the literal characters in the
    // text and shows blanks as spaces; this is why the SetText rules split at the literals and
    // trim the spaces.
    return "99:99;1; ";
}

AnsiString DayEditMask() {
    return "99;1; ";
}

AnsiString MonthEditMask() {
    return "99;1; ";
}

AnsiString DateEditMask(int dateKind, const AnsiString& separator) {
    const AnsiString sep = Sep(separator);
    const AnsiString year = YearPartMask(dateKind);
    // Kinds 2 and 3 put the year last: kind 2 with "/" gives "99/99/9999;1; ", and kind 5 gives
    // "999/99/99;1; ".
    if (dateKind == 2 || dateKind == 3) return "99" + sep + "99" + sep + year + ";1; ";
    return year + sep + "99" + sep + "99;1; ";
}

AnsiString MDEditMask(const AnsiString& separator) {
    return "99" + Sep(separator) + "99;1; ";
}

AnsiString YMEditMask(int dateKind, const AnsiString& separator) {
    const AnsiString sep = Sep(separator);
    // Kind 3 with "/" gives "99/9999;1; "; kind 1 gives "9999/99;1; ".
    if (dateKind == 2 || dateKind == 3) return "99" + sep + YearPartMask(dateKind) + ";1; ";
    return YearPartMask(dateKind) + sep + "99;1; ";
}

AnsiString YearEditMask(int dateKind) {
    return YearPartMask(dateKind) + ";1; ";
}

AnsiString PercentEditMask() {
    return "###.##%;1; ";
}

AnsiString SecondEditMask() {
    return "9999:99:99;1; ";
}

AnsiString NumberDisplayFormat(int decimals) {
    // Zero or negative decimals show up to seven optional decimals; 2 gives "#,##0.00", and 20 is
    // capped at 11 zeros.
    if (decimals <= 0) return "#,##0.#######";
    return "#,##0." + AnsiString(static_cast<std::size_t>(std::min(decimals, 11)), '0');
}

AnsiString NumberEditFormat() {
    return "##0.#######";
}

void SetNumberFieldFormats(TField* field, int decimals) {
    // Any field that is not a TNumericField is left as it is.
    auto* numeric = dynamic_cast<TNumericField*>(field);
    if (!numeric) return;
    numeric->SetDisplayFormat(NumberDisplayFormat(decimals));
    numeric->SetEditFormat(NumberEditFormat());
}

// --- Conversions
// ------------------------------------------------------------------------------------------------

AnsiString YearMonthTextToYYYYMM(const AnsiString& text, int dateKind, const AnsiString& separator) {
    // Worked case: kind 5 with "113/03" reads year 113, adds 1911 and returns "202403"; a month
    // above 12 passes here and is caught by YMValidate.
    const std::vector<AnsiString> parts = SplitAt(text, Sep(separator));
    if (parts.size() != 2) return AnsiString();
    const bool monthFirst = dateKind == 2 || dateKind == 3;
    int year = 0;
    int month = 0;
    if (!ReadInt(parts[monthFirst ? 1 : 0], year) || !ReadInt(parts[monthFirst ? 0 : 1], month))
        return AnsiString();
    if (year <= 0 || month <= 0) return AnsiString();
    if (dateKind == 4 || dateKind == 5) year += 1911;
    return ZeroPadInt(4, year) + ZeroPadInt(2, month);
}

AnsiString YYYYMMToDisplay(const AnsiString& stored, int dateKind, const AnsiString& separator) {
    // Kind 5 with "/" shows "202403" as "113/03", and kind 2 shows it as "03/2024".
    if (stored.size() != 6 || !IsDigits(stored)) return stored;
    const AnsiString sep = Sep(separator);
    const AnsiString month = stored.substr(4, 2);
    const AnsiString year = YearInKind(StrToInt(stored.substr(0, 4)), dateKind);
    if (dateKind == 2 || dateKind == 3) return month + sep + year;
    return year + sep + month;
}

AnsiString PercentToText(double fraction) {
    // 0.125 is multiplied to 12.5 and shown as "12.50%".
    return Format("%3.2f%%", {fraction * 100});
}

bool TryPercentTextToFraction(const AnsiString& text, double& fraction) {
    // Only the text before the first "%" counts, and blanks around the dot are dropped, so the
    // masked " 12. 5%" becomes "12.5", which gives 0.125.
    AnsiString number = text.substr(0, text.find('%'));
    const std::size_t dot = number.find('.');
    if (dot != AnsiString::npos) number = Trim(number.substr(0, dot)) + "." + Trim(number.substr(dot + 1));
    number = Trim(number);
    fraction = 0;
    // A blank mask leaves just ".", which is taken as 0 and accepted.
    if (number.empty() || number == ".") return true;
    double value = 0;
    if (!TryStrToFloat(number, value)) return false;
    fraction = value / 100;
    return true;
}

double PercentTextToFraction(const AnsiString& text) {
    double fraction = 0;
    // Unreadable text gives 0 here; PercentSetText uses the Try form so that it can refuse.
    return TryPercentTextToFraction(text, fraction) ? fraction : 0;
}

// --- Time
// -----------------------------------------------------------------------------------------------------------

void TimeGetText(IFieldRuleHost&, TField* field, AnsiString& text, bool) {
    const AnsiString stored = field->AsString();
    // "0930" shows as "09:30"; a stored text shorter than two characters is shown as it is.
    text = stored.size() >= 2 ? stored.substr(0, 2) + ":" + stored.substr(2) : stored;
}

void TimeSetText(IFieldRuleHost&, TField* field, const AnsiString& text) {
    if (IsBlankEntry(text, ":")) {
        field->Clear();
        return;
    }
    const std::vector<AnsiString> parts = SplitAt(text, ":");
    // Any text with other than one colon is stored trimmed, without padding, and TimeValidate then
    // refuses it.
    if (parts.size() != 2) {
        StoreText(field, Trim(text));
        return;
    }
    // "9:5" pads to "09" and "05" and is stored as "0905".
    field->SetAsString(PadPart(parts[0], 2) + PadPart(parts[1], 2));
}

void TimeValidate(IFieldRuleHost& host, TField* field) {
    const AnsiString text = ValidationText(field);
    if (text.empty()) return;
    // Four digits with hours up to 23 and minutes up to 59: "2359" passes, while "2400" and "930"
    // are refused.
    const bool valid = text.size() == 4 && IsDigits(text) && StrToInt(text.substr(0, 2)) <= 23 &&
                       StrToInt(text.substr(2, 2)) <= 59;
    if (!valid) Refuse(host, "E", "100187");
}

// --- Day and month
// ---------------------------------------------------------------------------------------------------

void DayGetText(IFieldRuleHost&, TField* field, AnsiString& text, bool) {
    text = field->AsString();
}

void DaySetText(IFieldRuleHost&, TField* field, const AnsiString& text) {
    int value = 0;
    // Unreadable text, including a blank mask, clears the field rather than refusing it; the range
    // is left to the Validate rule.
    if (!ReadInt(text, value)) {
        field->Clear();
        return;
    }
    field->SetAsString(ZeroPadInt(2, value));
}

void DayValidate(IFieldRuleHost& host, TField* field) {
    const AnsiString text = ValidationText(field);
    if (text.empty()) return;
    int day = 0;
    // Any day from 1 to 31 passes here, whatever the month.
    if (!ReadInt(text, day) || day < 1 || day > 31) Refuse(host, "E", "000005");
}

void MonthSetText(IFieldRuleHost& host, TField* field, const AnsiString& text) {
    // A month is stored just like a day, as two padded digits.
    DaySetText(host, field, text);
}

void MonthValidate(IFieldRuleHost& host, TField* field) {
    const AnsiString text = ValidationText(field);
    if (text.empty()) return;
    int month = 0;
    if (!ReadInt(text, month) || month < 1 || month > 12) Refuse(host, "E", "100002");
}

// --- Date
// ------------------------------------------------------------------------------------------------------------

void DateGetText(IFieldRuleHost& host, TField* field, AnsiString& text, bool) {
    if (field->IsNull()) {
        text.clear();
        return;
    }
    if (IsDateField(field)) {
        // A date-time field is formatted straight from its TDateTime, with no text parsing.
        text = FormatDateByType(host.RuleDateKind(), host.RuleDateSeparator(), field->AsDateTime());
        return;
    }
    const AnsiString stored = field->AsString();
    const TDateTime date = YmdToDate(stored);
    // A stored text that is no date is shown as it is rather than hidden.
    text = date == 0 ? stored : FormatDateByType(host.RuleDateKind(), host.RuleDateSeparator(), date);
}

void DateSetText(IFieldRuleHost& host, TField* field, const AnsiString& text) {
    const AnsiString sep = Sep(host);
    AnsiString ymd;
    // A blank mask entry or "0" leaves ymd empty, so the field is cleared below.
    if (!IsBlankEntry(text, sep) && Trim(text) != "0") {
        ymd = ReformatDateStr(Trim(text), host.RuleDateKind(), host.RuleDateSeparator());
        // A date that was typed but is none (2005/02/30, "abc") is refused, never stored as nothing.
        if (ymd == "0" || !IsValidYmd(ymd)) Refuse(host, "E", "000005");
    }
    if (IsDateField(field)) {
        // ymd is empty only after a blank entry; a result of 0 clears the field instead of storing
        // a zero date.
        const TDateTime date = YmdToDate(ymd);
        if (date == 0) {
            field->Clear();
        } else {
            field->SetAsDateTime(date);
        }
        return;
    }
    StoreText(field, ymd);
}

void DateValidate(IFieldRuleHost& host, TField* field) {
    if (!EditingOrInserting(field) || field->IsNull()) return;
    AnsiString ymd;
    if (IsDateField(field)) {
        // A date-time value is put into "yyyymmdd" form so that both field kinds go through the
        // same IsValidYmd check.
        ymd = FormatDateTime("yyyymmdd", field->AsDateTime());
    } else {
        ymd = Trim(field->AsString());
        if (ymd.empty()) return;
    }
    if (!IsValidYmd(ymd)) Refuse(host, "E", "000005");
}

// --- Month-day
// -----------------------------------------------------------------------------------------------------

void MDGetText(IFieldRuleHost& host, TField* field, AnsiString& text, bool) {
    const AnsiString stored = field->AsString();
    if (stored.size() != 4) {
        text = stored;
        return;
    }
    const AnsiString sep = Sep(host);
    const AnsiString month = stored.substr(0, 2);
    const AnsiString day = stored.substr(2, 2);
    // Kind 3 shows the stored "0315" as "15/03"; every other kind shows "03/15".
    text = host.RuleDateKind() == 3 ? day + sep + month : month + sep + day;
}

void MDSetText(IFieldRuleHost& host, TField* field, const AnsiString& text) {
    const AnsiString sep = Sep(host);
    if (IsBlankEntry(text, sep)) {
        field->Clear();
        return;
    }
    const std::vector<AnsiString> parts = SplitAt(text, sep);
    // Any text with other than one separator clears the field instead of refusing it.
    if (parts.size() != 2) {
        field->Clear();
        return;
    }
    const bool dayFirst = host.RuleDateKind() == 3;
    // In kind 3, "15/3" takes the month from the second part: "03" and "15" give "0315".
    field->SetAsString(PadPart(parts[dayFirst ? 1 : 0], 2) + PadPart(parts[dayFirst ? 0 : 1], 2));
}

void MDValidate(IFieldRuleHost& host, TField* field) {
    const AnsiString text = ValidationText(field);
    if (text.empty()) return;
    Word year = 0;
    Word month = 0;
    Word day = 0;
    // The month-day is checked against the current year, so "0229" passes only when the current
    // year is a leap year.
    DecodeDate(Date(), year, month, day);
    if (text.size() != 4 || !IsValidYmd(ZeroPadInt(4, year) + text)) Refuse(host, "E", "000005");
}

// --- Year-month
// -------------------------------------------------------------------------------------------------------

void YMGetText(IFieldRuleHost& host, TField* field, AnsiString& text, bool) {
    text = YYYYMMToDisplay(field->AsString(), host.RuleDateKind(), host.RuleDateSeparator());
}

void YMSetText(IFieldRuleHost& host, TField* field, const AnsiString& text) {
    // A blank mask entry clears the field before parsing, so an emptied mask is never refused.
    if (IsBlankEntry(text, Sep(host))) {
        field->Clear();
        return;
    }
    const AnsiString yyyymm = YearMonthTextToYYYYMM(text, host.RuleDateKind(), host.RuleDateSeparator());
    // A year-month that was typed but cannot be read is refused, never stored as nothing.
    if (yyyymm.empty()) Refuse(host, "E", "100002");
    field->SetAsString(yyyymm);
}

void YMValidate(IFieldRuleHost& host, TField* field) {
    const AnsiString text = ValidationText(field);
    if (text.empty()) return;
    int month = 0;
    // Needs digits with the month in places 5 and 6: "202413" is refused with E 100002.
    if (text.size() < 6 || !IsDigits(text) || !ReadInt(text.substr(4, 2), month) || month < 1 || month > 12) {
        Refuse(host, "E", "100002");
    }
    const int year = StrToInt(text.substr(0, 4));
    // The year is read only after the digit check has passed; "170001" is refused here with E
    // 200820.
    if (year < 1753 || year > 9999) Refuse(host, "E", "200820");
}

// --- Year
// ---------------------------------------------------------------------------------------------------------------

void YearGetText(IFieldRuleHost& host, TField* field, AnsiString& text, bool) {
    const AnsiString stored = Trim(field->AsString());
    int year = 0;
    const int kind = host.RuleDateKind();
    // In kind 5 the stored "2024" shows as "113"; in other kinds, or for an unreadable value, the
    // stored text is shown as it is.
    text = (kind == 4 || kind == 5) && ReadInt(stored, year) ? YearInKind(year, kind) : stored;
}

void YearSetText(IFieldRuleHost& host, TField* field, const AnsiString& text) {
    if (Trim(text).empty()) {
        field->Clear();
        return;
    }
    int year = 0;
    // A year that was typed but cannot be read, or lies outside 1753-9999, is refused.
    if (!ReadInt(text, year)) Refuse(host, "E", "200820");
    // The year is moved to the Gregorian calendar before the range check: kind 5 "113" becomes
    // 2024, and kind 4 "13" becomes 1924.
    if (host.RuleDateKind() == 4 || host.RuleDateKind() == 5) year += 1911;
    if (year < 1753 || year > 9999) Refuse(host, "E", "200820");
    field->SetAsString(ZeroPadInt(4, year));
}

// --- Percent
// ---------------------------------------------------------------------------------------------------------------

void PercentGetText(IFieldRuleHost&, TField* field, AnsiString& text, bool) {
    text = field->IsNull() ? AnsiString() : PercentToText(field->AsFloat());
}

void PercentSetText(IFieldRuleHost& host, TField* field, const AnsiString& text) {
    double fraction = 0;
    // A percentage that was typed but cannot be read is refused, never taken as 0.
    if (!TryPercentTextToFraction(text, fraction)) {
        // Refused through the host's not-a-number hook instead of Refuse, and then aborted the
        // same way.
        host.RuleShowNotNumber(field);
        Abort();
    }
    field->SetAsFloat(fraction);
}

// --- Hour-minute-second span
// ------------------------------------------------------------------------------------------------

void SecondGetText(IFieldRuleHost&, TField* field, AnsiString& text, bool) {
    text = field->IsNull() ? AnsiString() : SecondsToSpan(field->AsLargeInt());
}

void SecondSetText(IFieldRuleHost& host, TField* field, const AnsiString& text) {
    // A lone "0" stores zero seconds without needing the three parts.
    if (Trim(text) == "0") {
        field->SetAsInteger(0);
        return;
    }
    const std::vector<AnsiString> parts = SplitAt(text, ":");
    if (parts.size() != 3) Refuse(host, "E", "100187");
    const AnsiString hours = PadPart(parts[0], 4);
    const AnsiString minutes = PadPart(parts[1], 2);
    const AnsiString seconds = PadPart(parts[2], 2);
    const AnsiString span = hours + ":" + minutes + ":" + seconds;
    // The length of 10 holds only when each part came out at exactly its width and no part has
    // spare characters.
    if (span.size() != 10 || !IsDigits(hours) || !IsDigits(minutes) || !IsDigits(seconds) ||
        StrToInt(minutes) > 59 || StrToInt(seconds) > 59) {
        Refuse(host, "E", "100187");
    }
    // "1:30:05" becomes "0001:30:05" and is stored as 1*3600 + 30*60 + 5 = 5405 seconds.
    field->SetValue(
        Variant(static_cast<Int64>(StrToInt(hours)) * 3600 + StrToInt(minutes) * 60 + StrToInt(seconds)));
}

// --- Date-time
// ----------------------------------------------------------------------------------------------------------

void DateTimeGetText(IFieldRuleHost& host, TField* field, AnsiString& text, bool) {
    if (field->IsNull()) {
        text.clear();
        return;
    }
    if (IsDateField(field)) {
        text = FormatDateTimeByType(host.RuleDateKind(), host.RuleDateSeparator(), field->AsDateTime());
        return;
    }
    const AnsiString stored = field->AsString();
    // A text field holds a stamp; one that StampToDateTime reads as 0 is shown as stored.
    const TDateTime stamp = StampToDateTime(stored);
    text = stamp == 0 ? stored : FormatDateTimeByType(host.RuleDateKind(), host.RuleDateSeparator(), stamp);
}

// --- Codes completed through the pick window
// ----------------------------------------------------------------------------

namespace {
void StorePicked(IFieldRuleHost& host, TField* field, const AnsiString& table, const AnsiString& kind,
                 const AnsiString& typed) {
    AnsiString value;
    // When the lookup returns nothing usable, the typed text is stored instead.
    if (!FirstPicked(host.RulePickLookup(table, kind, typed), value)) value = typed;
    AssignFieldText(field, value, false);
    // The focus returns to the field after the pick window.
    host.RuleFocusField(field);
}
}  // namespace

void CodeSetText(IFieldRuleHost& host, TField* field, const AnsiString& text, const AnsiString& sysParam,
                 const AnsiString& table, const AnsiString& kind) {
    if (text.empty()) {
        field->Clear();
        return;
    }
    // The typed text goes back to the stored code page before it is stored or looked up.
    const AnsiString typed = host.RuleRevertUIText(text);
    const AnsiString mode = Trim(host.RuleSysParam(sysParam));
    // Parameter "1" stores the text as typed; "2" looks it up with the next kind ("61" becomes
    // "62"); any other value looks it up with the kind as given.
    if (mode == "1") {
        AssignFieldText(field, typed, false);
        return;
    }
    StorePicked(host, field, table, mode == "2" ? NextKind(kind) : kind, typed);
}

void BarCodeSetText(IFieldRuleHost& host, TField* field, const AnsiString& text) {
    if (text.empty()) {
        field->Clear();
        return;
    }
    const AnsiString typed = host.RuleRevertUIText(text);
    // In mode "2", a known bar code stores its item code and skips the SYS053 parameter.
    if (Trim(host.RuleBarCodeMode()) == "2") {
        AnsiString itemCode;
        if (host.RuleFindBarCode(typed, itemCode)) {
            AssignFieldText(field, itemCode, false);
            return;
        }
    }
    const AnsiString mode = Trim(host.RuleSysParam("SYS053"));
    // SYS053 "1" stores the typed text, "2" looks it up in INVMB with kind "64", and "3" with kind
    // "63"; any other value stores nothing.
    if (mode == "1") {
        AssignFieldText(field, typed, false);
    } else if (mode == "2" || mode == "3") {
        StorePicked(host, field, "INVMB", mode == "2" ? NextKind("63") : AnsiString("63"), typed);
    }
}

// --- Text conversion
// ---------------------------------------------------------------------------------------------------

void DOGetText(IFieldRuleHost& host, TField* field, AnsiString& text, bool) {
    text = host.RuleConvertUIText(field->AsString());
}

void DOSetText(IFieldRuleHost& host, TField* field, const AnsiString& text) {
    // A text that is empty after conversion clears the field.
    StoreText(field, host.RuleRevertUIText(text));
}

}  // namespace fieldrules

// --- Binding and dataset helpers
// ---------------------------------------------------------------------------------------

void BindFieldTextConversion(TComponent* module, const IFieldRuleHost* host,
                             const TFieldGetTextEvent& getText, const TFieldSetTextEvent& setText) {
    // A null module or host binds nothing.
    if (!module || !host) return;
    for (int i = 0; i < module->ComponentCount(); ++i) {
        auto* dataSet = dynamic_cast<TClientDataSet*>(module->Components(i));
        if (!dataSet) continue;
        // Controls are re-enabled on both the normal path and the exception path, so a failing
        // field never leaves a dataset's controls disabled.
        dataSet->DisableControls();
        try {
            for (TField* field : *dataSet->Fields()) {
                // Every field's label is converted, not only the text fields'.
                field->SetDisplayLabel(host->RuleConvertUIText(field->DisplayLabel()));
                const bool text = dynamic_cast<TStringField*>(field) || dynamic_cast<TMemoField*>(field);
                if (!text) continue;
                // Handlers that a field already has are kept; only the missing ones are filled in.
                if (!field->OnGetText) field->OnGetText = getText;
                if (!field->OnSetText) field->OnSetText = setText;
            }
        } catch (...) {
            dataSet->EnableControls();
            throw;
        }
        dataSet->EnableControls();
    }
}

void FillNullFields(TDataSet* dataSet) {
    if (!dataSet) return;
    for (TField* field : *dataSet->Fields()) {
        // Only data fields take values; calculated columns are not written.
        if (field->FieldKind() != fkData || !field->IsNull()) continue;
        Variant value;
        if (dynamic_cast<TStringField*>(field)) {
            value = Variant(AnsiString());
        } else if (dynamic_cast<TIntegerField*>(field) && !dynamic_cast<TLargeintField*>(field) &&
                   !dynamic_cast<TAutoIncField*>(field)) {
            value = Variant(0);
        } else if (dynamic_cast<TFloatField*>(field)) {
            value = Variant(0.0);
        } else {
            // Fields of any other kind, such as dates and blobs, stay null.
            continue;
        }
        const TFieldNotifyEvent onValidate = field->OnValidate;
        const TFieldNotifyEvent onChange = field->OnChange;
        // A read-only field (one the user may not type into) still takes its empty value.
        const bool readOnly = field->ReadOnly();
        // With the handlers removed, writing the empty value runs no validation rule and no change
        // logic, and lifting read-only lets the write through; all three are restored on both
        // paths.
        field->OnValidate = nullptr;
        field->OnChange = nullptr;
        field->SetReadOnly(false);
        try {
            field->SetValue(value);
        } catch (...) {
            field->OnValidate = onValidate;
            field->OnChange = onChange;
            field->SetReadOnly(readOnly);
            throw;
        }
        field->OnValidate = onValidate;
        field->OnChange = onChange;
        field->SetReadOnly(readOnly);
    }
}

bool IsAuditField(const AnsiString& fieldName) {
    static const char* const names[] = {"COMPANY",  "CREATOR",   "USR_GROUP", "CREATE_DATE",
                                        "MODIFIER", "MODI_DATE", "FLAG"};
    // SameText compares without regard to case, so "flag" counts.
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* n) { return SameText(fieldName, n); });
}

int NextFlagValue(int flag) {
    if (flag < 0) flag = 0;
    // 0 and negative values give 1, 998 gives 999, and 999 wraps to 1.
    return flag % 999 + 1;
}

void StampAuditFieldsSettled(TDataSet* dataSet, const AnsiString& company, const AnsiString& user,
                             const AnsiString& group, const AnsiString& date) {
    if (!dataSet) return;
    auto set = [&](const char* name, const AnsiString& value) {
        AssignFieldText(dataSet->FindField(name), value, false);
    };
    TField* flag = dataSet->FindField("FLAG");
    // Only insert and edit states are stamped; any other state writes nothing.
    if (dataSet->State() == dsInsert) {
        set("COMPANY", company);
        set("CREATOR", user);
        set("USR_GROUP", group);
        set("CREATE_DATE", date);
        set("FLAG", "1");
    } else if (dataSet->State() == dsEdit) {
        set("MODIFIER", user);
        set("MODI_DATE", date);
        if (flag) {
            // A blank or unreadable FLAG counts as 0 and so becomes "1"; "999" becomes "1".
            const int current = StrToIntDef(Trim(flag->AsString()), 0);
            set("FLAG", IntToStr(NextFlagValue(current)));
        }
    }
}
