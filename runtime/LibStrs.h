// Text helpers shared by every form and data module: tokens of delimited texts, padding, variant
// helpers and the conversion of variant strings between code pages.
//
// Texts are AnsiStrings: lengths, widths and positions count bytes. Delimiters are whole texts (one or
// more bytes). None of these routines keeps state.
#pragma once

#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"

// --- Padding --------------------------------------------------------------------------------------

// Fill characters in front of the text up to width; a text as long as width or longer is unchanged.
AnsiString PadLeftStr(const AnsiString& text, int width, char fill = ' ');
// Fill characters after the text up to width.
AnsiString PadRightStr(const AnsiString& text, int width, char fill = ' ');
// The value in decimal with zeros in front up to width ("%.*d"; a negative value keeps its sign first).
AnsiString ZeroPadInt(int width, Int64 value);

// --- Tokens ---------------------------------------------------------------------------------------

// The n-th (1-based) delimiter-separated token; empty when the text has fewer than n tokens.
AnsiString GetTokenN(const AnsiString& text, const AnsiString& delimiter, int n);
// Delimiter occurrences plus one; 0 for an empty text.
int CountTokens(const AnsiString& text, const AnsiString& delimiter);
// token := the text before the first delimiter, and the text loses the token and the delimiter. Without
// a delimiter the token is the whole text and the text becomes empty.
void CutToken(AnsiString& text, const AnsiString& delimiter, AnsiString& token);
// The items of a delimited list, each trimmed; empty items are left out.
std::vector<AnsiString> SplitTrimmedList(const AnsiString& list, const AnsiString& delimiter = ",");

// --- Other texts ----------------------------------------------------------------------------------

// An order-by field text without its " ASC" or " DESC" (any case) and without blanks.
AnsiString StripSortSuffix(const AnsiString& orderByField);
// Every occurrence of oldText (compared without regard to case) replaced by newText; trimmed when asked.
AnsiString ReplaceAllStr(const AnsiString& text, const AnsiString& oldText, const AnsiString& newText,
                         bool trim);
// True when the address is "127.0.0.1".
bool IsLoopbackAddr(const AnsiString& address);
// The Chinese caption (code page 936) of a message-dialog button by its name: "Yes" -> "是(&Y)",
// "OK" -> "确定", ...; any other name comes back as it is.
AnsiString ButtonCaptionCHS(const AnsiString& buttonName);

// --- Variants -------------------------------------------------------------------------------------

// a when flag, else b.
Variant VarIIf(bool flag, const Variant& a, const Variant& b);
// True for Empty or Null.
bool VarIsBlank(const Variant& value);

// --- Code pages -----------------------------------------------------------------------------------

// Wide text to bytes in the given code page. When that gives nothing for a non-empty text (the code
// page is not supported), the ANSI code page is used instead.
AnsiString WideToAnsiCP(const WideString& text, int codePage);
// Bytes in the given code page to wide text, with the same fall-back to the ANSI code page.
WideString AnsiToWideCP(const AnsiString& text, int codePage);

// The string in a variant as bytes in the given code page (an ANSI string variant), or a copy of a
// one- or two-dimensional variant array with every string element converted, recursing into nested
// arrays; other values are copied as they are.
Variant VarToAnsiCP(const Variant& value, int codePage);
// The string in a variant, read as bytes in the given code page, as a wide string variant; arrays as
// for VarToAnsiCP.
Variant VarToWideCP(const Variant& value, int codePage);
// The two above for callers that must not fail: an exception is written to the alert log "libstrs"
// and the value comes back unconverted.
Variant VarToAnsiCPSafe(const Variant& value, int codePage);
Variant VarToWideCPSafe(const Variant& value, int codePage);
