// Text forms of variant values that the general routines of SysUtils.h and DateUtils.h do not cover:
// the boolean words, dates in the form a variant writes them, and exact currency text. Nothing here
// raises.
#pragma once

#include <optional>

#include "platform/base/SysTypes.h"

namespace variant_text {

// "True" or "False" in any case, blanks around allowed.
std::optional<bool> ParseBooleanWord(const AnsiString& text);
// A date as StrToDateTime reads it ("yyyy/mm/dd" with an optional time), or the same with '-' between
// the parts of the date ("YYYY-MM-DD hh:nn:ss", the form FormatVariantDate writes).
std::optional<TDateTime> ParseDateTime(const AnsiString& text);
// "YYYY-MM-DD hh:nn:ss".
AnsiString FormatVariantDate(TDateTime value);
// A currency (value * 10,000) as exact text with at most four decimals and no trailing zeros.
AnsiString FormatCurrency(Int64 scaled);

}  // namespace variant_text
