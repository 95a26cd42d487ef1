// The integer types whose values have names: colours, cursors and font charsets. A published property
// of one of these types reads and writes the names ("clRed", "crHourGlass", "GB2312_CHARSET") as well
// as numbers.
//
// A colour is 0x00BBGGRR, or a system colour 0x80000000 + n (n the system colour index: clBtnFace is
// 0x8000000F), or clNone / clDefault.
#pragma once

#include <cstdint>

#include "platform/base/SysTypes.h"
#include "platform/classes/TypInfo.h"

// An empty enum over Integer: every Integer value is a valid TColor, and the distinct type lets
// ZtrqTypeInfo select the colour map.
enum TColor : Integer {};
// A signed 16-bit type, since the built-in cursors below are 0 and negative numbers.
enum TCursor : std::int16_t {};
enum TFontCharset : Byte {};

// Only the parameter's type matters; the definitions never read the pointer. Each overload returns
// an integer type info that carries the matching name map.
const TTypeInfo* ZtrqTypeInfo(TColor*);
const TTypeInfo* ZtrqTypeInfo(TCursor*);
const TTypeInfo* ZtrqTypeInfo(TFontCharset*);

// Packs red into the low byte: RGB(0x12, 0x34, 0x56) is 0x563412, the 0x00BBGGRR layout.
constexpr TColor RGB(Byte r, Byte g, Byte b) {
    return static_cast<TColor>(r | (g << 8) | (b << 16));
}

// The top bit marks a system colour, and the low bits hold its index.
constexpr Integer clSystemColor = static_cast<Integer>(0x80000000u);
// ORs the index into the low bits, so SystemColor(15) is 0x8000000F, which is clBtnFace.
constexpr TColor SystemColor(int index) {
    return static_cast<TColor>(clSystemColor | index);
}

// clNone and clDefault lie outside the 0x00FFFFFF range of RGB values and without the
// system-colour bit, so they equal no RGB colour and no system colour.
inline constexpr TColor clBlack = TColor(0x000000), clMaroon = TColor(0x000080), clGreen = TColor(0x008000),
                        clOlive = TColor(0x008080), clNavy = TColor(0x800000), clPurple = TColor(0x800080),
                        clTeal = TColor(0x808000), clGray = TColor(0x808080), clSilver = TColor(0xC0C0C0),
                        clRed = TColor(0x0000FF), clLime = TColor(0x00FF00), clYellow = TColor(0x00FFFF),
                        clBlue = TColor(0xFF0000), clFuchsia = TColor(0xFF00FF), clAqua = TColor(0xFFFF00),
                        clLtGray = TColor(0xC0C0C0), clDkGray = TColor(0x808080), clWhite = TColor(0xFFFFFF),
                        clMoneyGreen = TColor(0xC0DCC0), clSkyBlue = TColor(0xF0CAA6),
                        clCream = TColor(0xF0FBFF), clMedGray = TColor(0xA4A0A0), clNone = TColor(0x1FFFFFFF),
                        clDefault = TColor(0x20000000);

// The system colours use the consecutive indexes 0 to 24.
inline constexpr TColor clScrollBar = SystemColor(0), clBackground = SystemColor(1),
                        clActiveCaption = SystemColor(2), clInactiveCaption = SystemColor(3),
                        clMenu = SystemColor(4), clWindow = SystemColor(5), clWindowFrame = SystemColor(6),
                        clMenuText = SystemColor(7), clWindowText = SystemColor(8),
                        clCaptionText = SystemColor(9), clActiveBorder = SystemColor(10),
                        clInactiveBorder = SystemColor(11), clAppWorkSpace = SystemColor(12),
                        clHighlight = SystemColor(13), clHighlightText = SystemColor(14),
                        clBtnFace = SystemColor(15), clBtnShadow = SystemColor(16),
                        clGrayText = SystemColor(17), clBtnText = SystemColor(18),
                        clInactiveCaptionText = SystemColor(19), clBtnHighlight = SystemColor(20),
                        cl3DDkShadow = SystemColor(21), cl3DLight = SystemColor(22),
                        clInfoText = SystemColor(23), clInfoBk = SystemColor(24);

// crSize is listed early but shares the value -22 with crSizeAll.
inline constexpr TCursor crDefault = TCursor(0), crNone = TCursor(-1), crArrow = TCursor(-2),
                         crCross = TCursor(-3), crIBeam = TCursor(-4), crSize = TCursor(-22),
                         crSizeNESW = TCursor(-6), crSizeNS = TCursor(-7), crSizeNWSE = TCursor(-8),
                         crSizeWE = TCursor(-9), crUpArrow = TCursor(-10), crHourGlass = TCursor(-11),
                         crDrag = TCursor(-12), crNoDrop = TCursor(-13), crHSplit = TCursor(-14),
                         crVSplit = TCursor(-15), crMultiDrag = TCursor(-16), crSQLWait = TCursor(-17),
                         crNo = TCursor(-18), crAppStart = TCursor(-19), crHelp = TCursor(-20),
                         crHandPoint = TCursor(-21), crSizeAll = TCursor(-22);

inline constexpr TFontCharset ANSI_CHARSET = TFontCharset(0), DEFAULT_CHARSET = TFontCharset(1),
                              SYMBOL_CHARSET = TFontCharset(2), MAC_CHARSET = TFontCharset(77),
                              SHIFTJIS_CHARSET = TFontCharset(128), HANGEUL_CHARSET = TFontCharset(129),
                              JOHAB_CHARSET = TFontCharset(130), GB2312_CHARSET = TFontCharset(134),
                              CHINESEBIG5_CHARSET = TFontCharset(136), GREEK_CHARSET = TFontCharset(161),
                              TURKISH_CHARSET = TFontCharset(162), VIETNAMESE_CHARSET = TFontCharset(163),
                              HEBREW_CHARSET = TFontCharset(177), ARABIC_CHARSET = TFontCharset(178),
                              BALTIC_CHARSET = TFontCharset(186), RUSSIAN_CHARSET = TFontCharset(204),
                              THAI_CHARSET = TFontCharset(222), EASTEUROPE_CHARSET = TFontCharset(238),
                              OEM_CHARSET = TFontCharset(255);

// The maps (terminated by an entry whose Name is null).
const TIdentMapEntry* ColorIdents();
// In the same null-terminated form as ColorIdents.
const TIdentMapEntry* CursorIdents();
const TIdentMapEntry* CharsetIdents();

// "clRed", or "$00BBGGRR" for a colour without a name.
AnsiString ColorToString(TColor color);
// A colour name or a number ("$FF", "255"); EConvertError for anything else.
TColor StringToColor(const AnsiString& text);
// Looks up a raw value's name in the colour map and returns true when one is found.
bool ColorToIdent(Integer color, AnsiString& ident);
bool IdentToColor(const AnsiString& ident, Integer& color);
// "crHourGlass", or the number.
AnsiString CursorToString(TCursor cursor);
// Accepts a cursor name or a decimal number after trimming; the number is narrowed to 16 bits.
TCursor StringToCursor(const AnsiString& text);
// Charsets have no string converters here, only these two lookups in the charset map.
bool CharsetToIdent(Integer charset, AnsiString& ident);
bool IdentToCharset(const AnsiString& ident, Integer& charset);
