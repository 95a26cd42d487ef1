/*
 * Offers stateless text helpers: padding, token cutting and splitting, order-by and caption
 * clean-up, and code-page conversion of strings and variant arrays. CutToken is the building block
 * of SplitTrimmedList. The variant converters send each string through WideToAnsiCP or
 * AnsiToWideCP, which fall back to CP_ACP when the requested page gives nothing. The Safe variants
 * wrap those in ConvertLogged, so a thrown std::exception is logged and the input comes back.
 */
#include "runtime/LibStrs.h"

#include <functional>
#include <string_view>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "runtime/AlertLog.h"

// --- Padding --------------------------------------------------------------------------------------

AnsiString PadLeftStr(const AnsiString& text, int width, char fill) {
    // The cast makes the comparison signed, so a negative width returns text unchanged;
    // PadLeftStr("42", 5, '0') gives "00042".
    if (width <= static_cast<int>(text.size())) return text;
    return AnsiString(static_cast<std::size_t>(width) - text.size(), fill) + text;
}

AnsiString PadRightStr(const AnsiString& text, int width, char fill) {
    if (width <= static_cast<int>(text.size())) return text;
    return text + AnsiString(static_cast<std::size_t>(width) - text.size(), fill);
}

AnsiString ZeroPadInt(int width, Int64 value) {
    // A negative width becomes precision 0, which means no padding. Precision counts digits only,
    // so ZeroPadInt(5, -42) gives "-00042".
    return Format("%.*d", {width < 0 ? 0 : width, static_cast<long long>(value)});
}

// --- Tokens ---------------------------------------------------------------------------------------

AnsiString GetTokenN(const AnsiString& text, const AnsiString& delimiter, int n) {
    // GetTokenN("a;b;c", ";", 2) skips one delimiter, so start = 2 and end = 3, giving "b". Empty
    // tokens count too: "a;;c" with n = 2 gives "".
    if (n < 1 || text.empty()) return AnsiString();
    if (delimiter.empty()) return n == 1 ? text : AnsiString();
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) {
        const std::size_t at = text.find(delimiter, start);
        if (at == AnsiString::npos) return AnsiString();
        // Steps over the whole delimiter, since delimiters may be several bytes long.
        start = at + delimiter.size();
    }
    const std::size_t end = text.find(delimiter, start);
    // With no further delimiter, the last token runs to the end of the text.
    return text.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start);
}

int CountTokens(const AnsiString& text, const AnsiString& delimiter) {
    if (text.empty()) return 0;
    // A non-empty text has at least one token. "a,b," holds two delimiters, so it has 3 tokens,
    // the last of them empty.
    int count = 1;
    if (delimiter.empty()) return count;
    // The search resumes after each match, so matches never overlap: "aaa" with "aa" counts one
    // delimiter and 2 tokens.
    for (std::size_t at = text.find(delimiter); at != AnsiString::npos;
         at = text.find(delimiter, at + delimiter.size()))
        ++count;
    return count;
}

void CutToken(AnsiString& text, const AnsiString& delimiter, AnsiString& token) {
    const std::size_t at = delimiter.empty() ? AnsiString::npos : text.find(delimiter);
    if (at == AnsiString::npos) {
        token = text;
        text.clear();
        return;
    }
    token = text.substr(0, at);
    // Text "x=1;y=2" with ";" gives token "x=1" and leaves text as "y=2".
    text.erase(0, at + delimiter.size());
}

// --- Other texts ----------------------------------------------------------------------------------

AnsiString StripSortSuffix(const AnsiString& orderByField) {
    // The suffixes are removed anywhere in the text, not only at its end: "A ASC, B DESC" becomes
    // "A ASC, B", then "A, B", then "A,B".
    AnsiString result = StringReplace(orderByField, " DESC", "", rfReplaceAll | rfIgnoreCase);
    result = StringReplace(result, " ASC", "", rfReplaceAll | rfIgnoreCase);
    return StringReplace(result, " ", "", rfReplaceAll);
}

AnsiString ReplaceAllStr(const AnsiString& text, const AnsiString& oldText, const AnsiString& newText,
                         bool trim) {
    AnsiString result = StringReplace(text, oldText, newText, rfReplaceAll | rfIgnoreCase);
    // Trimming comes after the replacement, so blanks that newText brings to either end are
    // removed too.
    return trim ? Trim(result) : result;
}

bool IsLoopbackAddr(const AnsiString& address) {
    // An exact text comparison; other spellings of the loopback address give false.
    return address == "127.0.0.1";
}

AnsiString ButtonCaptionCHS(const AnsiString& buttonName) {
    struct Caption {
        std::string_view name;
        const char* utf8;
    };
    static constexpr Caption kCaptions[] = {
        {"Yes", "是(&Y)"},       {"No", "否(&N)"},         {"OK", "确定"},         {"Cancel", "取消"},
        {"Abort", "中断(&A)"},   {"Retry", "重试(&R)"},    {"Ignore", "忽略(&I)"}, {"All", "全部(&A)"},
        {"NoToAll", "全否(&o)"}, {"YesToAll", "全是(&A)"}, {"Help", "帮助(&H)"},
    };
    // Names are compared exactly, case included, and the matching caption is converted from UTF-8
    // on each call.
    for (const Caption& caption : kCaptions)
        if (caption.name == buttonName) return Utf8ToAnsi(caption.utf8, 936);
    return buttonName;
}

// --- Variants -------------------------------------------------------------------------------------

Variant VarIIf(bool flag, const Variant& a, const Variant& b) {
    return flag ? a : b;
}

bool VarIsBlank(const Variant& value) {
    return VarIsClear(value);
}

// --- Code pages -----------------------------------------------------------------------------------

AnsiString WideToAnsiCP(const WideString& text, int codePage) {
    if (text.empty()) return AnsiString();
    AnsiString result;
    if (IsSupportedCodePage(codePage)) result = WideToMultiByte(codePage, text);
    // An unsupported page leaves result empty, which triggers the fall-back. So does a supported
    // page that converts to nothing.
    return result.empty() ? WideToMultiByte(CP_ACP, text) : result;
}

WideString AnsiToWideCP(const AnsiString& text, int codePage) {
    if (text.empty()) return WideString();
    WideString result;
    if (IsSupportedCodePage(codePage)) result = MultiByteToWide(codePage, text);
    return result.empty() ? MultiByteToWide(CP_ACP, text) : result;
}

namespace {

using StringConversion = std::function<Variant(const Variant&)>;

// Applies the conversion to a string value, or to every string element of an array (nested arrays
// included); other values are copied.
Variant ConvertStrings(const Variant& value, const StringConversion& convert) {
    // A value that is not an array is converted when it is a string and returned as it is
    // otherwise.
    if (!VarIsArray(value)) return VarIsStr(value) ? convert(value) : value;
    // result starts as a copy, so its bounds match and non-string elements stay in place. Arrays
    // of three or more dimensions come back unconverted.
    Variant result = value;
    const int dims = VarArrayDimCount(value);
    if (dims == 1) {
        for (int i = VarArrayLowBound(value, 1); i <= VarArrayHighBound(value, 1); ++i)
            result[i] = ConvertStrings(value[i], convert);
    } else if (dims == 2) {
        for (int i = VarArrayLowBound(value, 1); i <= VarArrayHighBound(value, 1); ++i)
            for (int j = VarArrayLowBound(value, 2); j <= VarArrayHighBound(value, 2); ++j)
                result.PutElement({i, j}, ConvertStrings(value.GetElement({i, j}), convert));
    }
    return result;
}

// Runs a conversion for a caller that must not fail: the failure goes to the alert log under the tag
// the caller gives, and the value comes back unconverted.
Variant ConvertLogged(const Variant& value, const char* tag, const std::function<Variant()>& convert) {
    try {
        // Only std::exception is caught; any other exception still propagates to the caller.
        return convert();
    } catch (const std::exception& e) {
        // The callers are display and transfer paths that must keep going; the log keeps the cause.
        WriteAlertLog("libstrs", AnsiString(tag) + e.what(), "D");
        // The caller gets the original value, since any partly converted copy is lost with the
        // exception.
        return value;
    }
}

}  // namespace

Variant VarToAnsiCP(const Variant& value, int codePage) {
    return ConvertStrings(value, [codePage](const Variant& text) {
        return Variant(WideToAnsiCP(text.AsWideString(), codePage));
    });
}

Variant VarToWideCP(const Variant& value, int codePage) {
    return ConvertStrings(
        value, [codePage](const Variant& text) { return Variant(AnsiToWideCP(text.AsString(), codePage)); });
}

Variant VarToAnsiCPSafe(const Variant& value, int codePage) {
    return ConvertLogged(value, "LINE[2735] ", [&] { return VarToAnsiCP(value, codePage); });
}

Variant VarToWideCPSafe(const Variant& value, int codePage) {
    return ConvertLogged(value, "LINE[115] ", [&] { return VarToWideCP(value, codePage); });
}

std::vector<AnsiString> SplitTrimmedList(const AnsiString& list, const AnsiString& delimiter) {
    std::vector<AnsiString> items;
    AnsiString rest = list;
    // CutToken empties rest when no delimiter is left, which ends the loop. " a , ,b" gives "a"
    // and "b"; a trailing delimiter adds no item.
    while (!rest.empty()) {
        AnsiString item;
        CutToken(rest, delimiter, item);
        item = Trim(item);
        if (!item.empty()) items.push_back(item);
    }
    return items;
}
