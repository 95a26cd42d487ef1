/*
 * Defines equality for method codes and methods, plus the methods_detail helpers: a process-wide
 * closure id counter and the errors raised for an unassigned or mismatched event handler.
 */
#include "platform/classes/Methods.h"

#include <atomic>

bool operator==(const TMethodCode& a, const TMethodCode& b) noexcept {
    return *a.Signature == *b.Signature && *a.Class == *b.Class && a.Pointer == b.Pointer;
}

bool operator==(const TMethod& a, const TMethod& b) noexcept {
    // Two empty methods are equal, and an empty one never equals an assigned one. Otherwise Data
    // must match, and Code must match by address or by content.
    if (!a.Code || !b.Code) return !a.Code && !b.Code;
    return a.Data == b.Data && (a.Code == b.Code || *a.Code == *b.Code);
}

namespace methods_detail {

// An atomic counter starting at 1, so concurrent callers get distinct ids and 0 is not handed out.
std::uint64_t NextClosureId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

void RaiseUnassigned() {
    throw EInvalidOperation("Call of an unassigned event handler");
}

void RaiseIncompatible(const TMethodCode& code, const char* eventType) {
    // A code without a name is reported as "The method"; one named OnClick is reported as "Method
    // 'OnClick'".
    AnsiString name = code.Name.empty() ? AnsiString("The method") : "Method '" + code.Name + "'";
    throw EPropertyConvertError(name + " does not match the signature of " + eventType);
}

}  // namespace methods_detail
