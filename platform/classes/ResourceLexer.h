// The tokens of the form-resource text (see ResourceTree.h for the format).
#pragma once

#include <vector>

#include "platform/base/SysTypes.h"

struct TResToken {
    enum class Kind { End, Ident, Integer, Float, String, Binary, Symbol };
    Kind kind = Kind::End;
    // Ident: the identifier (dots included: Font.Name); String: the text in UTF-8; Symbol: the character.
    std::string text;
    Int64 integer = 0;
    double number = 0;
    std::vector<Byte> bytes;
    int line = 0;
};

// Splits a resource into tokens; raises EReadError (resource name and line) for a malformed token.
std::vector<TResToken> TokenizeResource(const AnsiString& resourceName, const std::string& text);
