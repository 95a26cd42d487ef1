// Conversion of texts between GB2312/GBK (code page 936) and Big5 (code page 950) through the mapping
// file "Language".
//
// The mapping file: lines starting with "[" and blank lines are skipped; the n-th line starting with
// "BIG5" (n from 0) holds the GB code of the Big5 character with index n, the n-th line starting with
// "GB" the Big5 code of the GB character with index n; the code is characters 2 to 5 of the text after
// "=" (four hex digits; 0000 for none). Any other line is ignored. The generated file writes lines such
// as "BIG5_A440=xD2BB" and "GB_B0A1=xB0DA".
//
// The file is loaded on first use, from the folder set by SetLanguageFileFolder (the client path of the
// client configuration) or, when it is not there, from the running program's folder. When it is in
// neither, the message "Can't find file Language !!" goes through ShowMessageHook and the conversions
// run with the system's code pages alone.
//
// Conversion walk (GbToBig5; Big5ToGb is its mirror):
//  - byte 0x80 becomes the pair A3 E1 (Big5ToGb: the pair A3 E1 becomes 0x80);
//  - a character pair (GB: two bytes, first >= 0x81, second not 0x7F; Big5: first >= 0x80, second
//    0x40-0x7E or 0xA1-0xFE) whose index is in the table is replaced by the table's code, high byte
//    first (a code below 0x100 by that one byte); when the table has no code for it, it is converted by
//    the system (936 -> UTF-16 -> 950, or back), through the Big5 conversion wrappers;
//  - a pair that has no index (outside the table's ranges) is copied as it is;
//  - any other byte, a lone lead byte at the end included, is copied.
// All functions are thread-safe.
#pragma once

#include <functional>

#include "platform/base/SysTypes.h"

// --- Character indexes --------------------------------------------------------------------------

// The number of GB and Big5 character indexes (the largest index plus one).
inline constexpr int GbIndexCount = 22729;
inline constexpr int Big5IndexCount = 14758;

// The GB character index of the pair (first byte a, second byte b), or -1 when the pair has none.
int GbCharIndex(unsigned char a, unsigned char b);
// The Big5 character index of the pair, or -1 when the pair has none.
int Big5CharIndex(unsigned char a, unsigned char b);

// --- Conversion ---------------------------------------------------------------------------------

AnsiString GbToBig5(const AnsiString& text);
AnsiString Big5ToGb(const AnsiString& text);

// --- Mapping file -------------------------------------------------------------------------------

// The folder searched first for "Language" (any text the file functions accept; a trailing delimiter
// is optional). A change of folder drops the loaded table, so the next conversion loads it again.
void SetLanguageFileFolder(const AnsiString& folder);
AnsiString LanguageFileFolder();
// Drops the loaded table; the next conversion loads the file again.
void ReloadLanguageFile();
// The full name of the loaded mapping file; "" before loading or when none was found.
AnsiString LoadedLanguageFileName();

// --- Messages -----------------------------------------------------------------------------------

// Where the mapping-file converter's messages go. The default writes the text and a line break to
// standard error; the message box installs its own hook when it exists. An empty hook restores the
// default. Returns the previous hook.
using TShowMessageHook = std::function<void(const AnsiString& text)>;
TShowMessageHook SetShowMessageHook(TShowMessageHook hook);
// Shows the text through the current hook.
void ShowMessageHook(const AnsiString& text);
