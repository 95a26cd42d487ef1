// Basic types shared by every layer.
//
// AnsiString holds bytes in the process's ANSI code page (936 by default; see CodePage.h), exactly as the
// module's code expects: lengths and indexes count bytes, and a double-byte character takes two of
// them. WideString holds UTF-16 code units. Both are plain standard strings so that every standard
// algorithm works on them; the Delphi-style routines (1-based Copy, Pos, ...) live in SysUtils.h.
#pragma once

#include <cstdint>
#include <string>

using AnsiString = std::string;
using WideString = std::u16string;

using Byte = std::uint8_t;
using Word = std::uint16_t;
using LongWord = std::uint32_t;
using Cardinal = std::uint32_t;
using Integer = std::int32_t;
using Int64 = std::int64_t;

// Days since 1899-12-30, the fraction being the time of day (the automation date).
using TDateTime = double;

// A window handle as it crosses the host contract: an opaque pointer-sized number, 0 for none.
using HWND = std::uintptr_t;
