// Walking ANSI text character by character (internal to the string routines of SysUtils).
//
// A double-byte character is a lead byte followed by any byte; a lead byte at the very end of the text
// stands alone. The lead-byte test follows the process's ANSI code page.
#pragma once

#include <cstddef>

#include "platform/base/CodePage.h"
#include "platform/base/SysTypes.h"

namespace ansichars {

inline bool IsLead(unsigned char c) {
    return c >= 0x81 && IsDBCSLeadByte(c);
}

// The length in bytes (1 or 2) of the character starting at pos (pos < s.size()).
inline std::size_t CharLen(const AnsiString& s, std::size_t pos) {
    return (IsLead(static_cast<unsigned char>(s[pos])) && pos + 1 < s.size()) ? 2 : 1;
}

inline char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
inline char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace ansichars
