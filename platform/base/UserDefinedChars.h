// The user-defined (end-user character) areas of code pages 936 and 950 and their Private Use Area
// code points, mapped as Windows maps them. iconv leaves these areas undefined; the code-page routines
// consult this table only where iconv fails.
#pragma once

// The PUA character for the double-byte pair (lead, trail), or 0 when the pair is not user-defined.
char16_t UserDefinedToUnicode(int codePage, unsigned char lead, unsigned char trail);

// The pair for a PUA character; false when the character is not in a user-defined area of the page.
bool UnicodeToUserDefined(int codePage, char16_t ch, unsigned char& lead, unsigned char& trail);
