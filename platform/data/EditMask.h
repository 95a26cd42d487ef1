// Edit masks of fields and edit controls: "mask;save literals;blank character", as "99:99;1; ".
//
// The mask part is made of input positions (0 and 9 digits, # digit or sign, L l letters, A a letters or
// digits, C c any character) and literals (any other character, or one escaped with '\'); '>' and '<'
// switch the following characters to upper or lower case and "<>" switches that off, '!' is accepted and
// ignored. The second part is '0' when the literals are not kept in the stored text (anything else, or no
// part, keeps them); the third is the character shown in an empty position ('_' when absent).
#pragma once

#include "platform/base/SysTypes.h"

struct TEditMaskParts {
    AnsiString Mask;
    bool SaveLiterals = true;
    char BlankChar = '_';
};

// Splits an edit mask into its parts (an empty mask gives empty parts).
TEditMaskParts ParseEditMask(const AnsiString& editMask);

// The text as the mask shows it: the value's characters go into the input positions, literals are
// inserted (when the mask keeps its literals, a literal the value holds at its place is stepped over), and
// positions the value does not fill show the blank character.
AnsiString FormatMaskText(const AnsiString& editMask, const AnsiString& value);

// Whether a character may go into an input position of the given kind (a mask character above).
bool MaskInputFits(char kind, char ch);

// Whether the mask can take the value as typed: each character fills the next input position and fits
// its kind, a literal may stand at its own place, and nothing is left over.
bool MaskAcceptsText(const AnsiString& editMask, const AnsiString& value);
