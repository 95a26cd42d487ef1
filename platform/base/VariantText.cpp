#include "platform/base/VariantText.h"

#include <cstdint>

#include "platform/base/DateUtils.h"
#include "platform/base/SysUtils.h"

namespace variant_text {

std::optional<bool> ParseBooleanWord(const AnsiString& text) {
    const AnsiString s = UpperCase(Trim(text));
    if (s == "TRUE") return true;
    if (s == "FALSE") return false;
    return std::nullopt;
}

std::optional<TDateTime> ParseDateTime(const AnsiString& text) {
    AnsiString s = Trim(text);
    // The date part ends at the first blank; its '-' separators read as the date separator.
    const std::size_t dateEnd = s.find(' ');
    for (std::size_t i = 0; i < s.size() && i < dateEnd; ++i) {
        if (s[i] == '-') s[i] = DateSeparator;
    }
    TDateTime value = 0;
    if (!TryStrToDateTime(s, value)) return std::nullopt;
    return value;
}

AnsiString FormatVariantDate(TDateTime value) {
    return FormatDateTime("yyyy-mm-dd hh:nn:ss", value);
}

AnsiString FormatCurrency(Int64 scaled) {
    const bool negative = scaled < 0;
    // Work unsigned so that the most negative value has a magnitude.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(scaled + 1)) + 1 : static_cast<std::uint64_t>(scaled);
    AnsiString out = negative ? "-" : "";
    out += std::to_string(magnitude / 10000);
    AnsiString frac = std::to_string(magnitude % 10000);
    frac = AnsiString(4 - frac.size(), '0') + frac;
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    if (!frac.empty()) out += "." + frac;
    return out;
}

}  // namespace variant_text
