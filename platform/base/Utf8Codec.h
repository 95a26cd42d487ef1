// UTF-8 to and from UTF-16, with the default-character rule of CodePage.h: each maximal ill-formed UTF-8
// subsequence decodes to one '?', and each unpaired surrogate encodes as one '?'.
#pragma once

#include <cstddef>
#include <string>

#include "platform/base/SysTypes.h"

// The length of the unit that starts at p (n > 0): a well-formed sequence, or the maximal ill-formed
// subsequence (at least 1 byte). codePoint receives the character, or U+003F '?' when ill-formed.
std::size_t Utf8UnitLength(const unsigned char* p, std::size_t n, char32_t& codePoint);

// Appends the decoded or encoded text to out.
void Utf8DecodeAppend(const char* p, std::size_t n, WideString& out);
void Utf8EncodeAppend(const char16_t* p, std::size_t n, std::string& out);
