// Code pages: the process's ANSI code page and conversions between byte texts and UTF-16.
//
// Supported code pages:
//   936    Simplified Chinese (GBK, with 0x80 as the euro sign), through iconv "CP936".
//   950    Traditional Chinese (Big5), through iconv "BIG5". glibc's "CP950" is only an alias of the same
//          converter; it maps the euro sign to A3E1, the ETEN extensions F9D6-F9FE, and the private
//          characters C6A1-C8FE to U+F6B1-U+F848, as the Windows code page does.
//   437    US English (OEM), through iconv "CP437".
//   65001  UTF-8 (converted here, without iconv).
//   0      the process's ANSI code page (GetACP()).
// Any other code page raises ECodePageError naming the value.
//
// The user-defined areas of the two Chinese pages map to the Private Use Area the way Windows maps them
// (936: AAA1-AFFE, F8A1-FEFE, A140-A7A0 to U+E000-U+E765; 950: FA40-FEFE, 8E40-A0FE, 8140-8DFE to
// U+E000-U+F6B0), both ways, so that such characters keep their identity through a round trip. A few
// vendor code points that glibc's tables lack (in 936, for example, A2AB-A2B0 and FE50-FEA0) follow the
// default character rule below.
//
// The default character rule (one rule, both directions, every page):
//   Whatever cannot be converted becomes '?' (U+003F going to UTF-16, byte 0x3F going to bytes), one '?'
//   for each unit that failed:
//   - decoding bytes: a lead byte followed by a valid trail byte is one unit even when the pair has no
//     character; any other undecodable byte is a unit on its own, so a lead byte followed by a byte that
//     cannot trail it (a digit, say) gives '?' and keeps the digit, and a lone lead byte at the end of
//     the text gives '?' (never dropped, never read past). In UTF-8, each maximal ill-formed
//     subsequence is one unit.
//   - encoding UTF-16: a character the page lacks (a surrogate pair counting as one character) and an
//     unpaired surrogate each become one '?'.
// No conversion raises for bad data; only an unsupported code page raises.
#pragma once

#include <cstddef>
#include <string>

#include "platform/base/SysTypes.h"

constexpr int CP_ACP = 0;
constexpr int CP_UTF8 = 65001;

// The process's ANSI code page: 936 until SetACP changes it. Reads and writes are thread-safe.
int GetACP();
// Sets the ANSI code page: 936, 950 or 437; anything else raises ECodePageError.
void SetACP(int codePage);

// True for 0, 936, 950, 437 and 65001.
bool IsSupportedCodePage(int codePage);

// Bytes in the code page to UTF-16 (codePage 0 = the ANSI page).
WideString MultiByteToWide(int codePage, const AnsiString& bytes);
// UTF-16 to bytes in the code page; a character the page lacks becomes '?'.
AnsiString WideToMultiByte(int codePage, const WideString& text);

std::string WideToUtf8(const WideString& text);
WideString Utf8ToWide(const std::string& text);
AnsiString Utf8ToAnsi(const std::string& text, int codePage = CP_ACP);
std::string AnsiToUtf8(const AnsiString& text, int codePage = CP_ACP);

// Bytes in one code page to bytes in another, through UTF-16 (so the default-character rule applies on
// both legs). Text made only of ASCII is returned as it is. Between two different iconv pages the bytes
// first go through one direct descriptor, which gives the same result whenever every character converts;
// at the first failure the text is converted again through UTF-16.
AnsiString ConvertCodePage(int fromCodePage, int toCodePage, const AnsiString& bytes);

// Whether c starts a double-byte character: 0x81-0xFE for 936 and 950; never for 437 and UTF-8.
bool IsDBCSLeadByte(unsigned char c, int codePage = CP_ACP);

// The length in bytes of the character that starts at pos, as the decoder sees it: 2 for a lead byte
// followed by a valid trail byte (936 trail 0x40-0x7E, 0x80-0xFE; 950 trail 0x40-0x7E, 0xA1-0xFE), the
// length of a well-formed UTF-8 sequence (or of its maximal ill-formed part), else 1. 0 when pos is at
// or past the end.
std::size_t CharLength(const AnsiString& s, std::size_t pos, int codePage = CP_ACP);

// The longest prefix of s of at most maxBytes bytes that does not split a character. Characters are
// found by scanning from the start of s, so a trail byte is never taken for a lead byte.
AnsiString TruncateAnsi(const AnsiString& s, std::size_t maxBytes, int codePage = CP_ACP);
