// Base64 (RFC 4648, with "=" padding, no line breaks): bytes as text that survives every code page.
#pragma once

#include <cstddef>
#include <string>

std::string Base64Encode(const std::string& bytes);
// Raises EConvertError for a text that is not base64 (a character outside the alphabet, a length that is
// not a multiple of 4, padding anywhere but at the end).
std::string Base64Decode(const std::string& text);
// The number of bytes the base64 text stands for (its validity is not checked).
std::size_t Base64DecodedSize(const std::string& text);
