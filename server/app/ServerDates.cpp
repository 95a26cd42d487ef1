/*
 * Converts between TDateTime and the "YYYYMMDD" text the server exchanges, and normalises clients'
 * date texts to that form.
 */
#include "server/app/ServerDates.h"

#include "platform/base/DateUtils.h"
#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"

AnsiString TodayText() {
    return TextOfDate(Date());
}

AnsiString TextOfDate(TDateTime date) {
    return FormatDateTime("yyyymmdd", date);
}

TDateTime DateOfText(const AnsiString& yyyymmdd) {
    // Reads fixed positions (0-4, 4-6, 6-8), so the text must already be in "YYYYMMDD" form, as
    // ClientDate returns it.
    return EncodeDate(StrToInt(yyyymmdd.substr(0, 4)), StrToInt(yyyymmdd.substr(4, 2)),
                      StrToInt(yyyymmdd.substr(6, 2)));
}

AnsiString ClientDate(const AnsiString& text, const char* what) {
    const AnsiString trimmed = Trim(text);
    if (trimmed.empty()) return TodayText();
    AnsiString digits;
    bool plain = true;
    // Keeps digits and drops the three separators wherever they appear; any other character makes
    // the text not plain. Example: "2026-12-05" gives "20261205".
    for (char c : trimmed) {
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c != '/' && c != '-' && c != '.')
            plain = false;
    }
    // Needs exactly eight digits that form a real date: "2026/02/30" has eight digits but fails
    // IsValidDate and raises.
    if (plain && digits.size() == 8 &&
        IsValidDate(StrToIntDef(digits.substr(0, 4), 0), StrToIntDef(digits.substr(4, 2), 0),
                    StrToIntDef(digits.substr(6, 2), 0)))
        return digits;
    throw EBadRequest(AnsiString(what) + ": '" + text + "' is not a date of the form YYYYMMDD");
}
