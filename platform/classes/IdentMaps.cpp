/*
 * Holds the value-to-name tables for colours, cursors and font charsets, and builds on them the
 * type info that lets published properties of those types be written as names. Each table is an
 * array of value/name pairs ended by a null name, and the public functions here pass one of the
 * three tables to the IdentToInt/IntToIdent lookups. When a value has no name, colours are written
 * as $-prefixed hex and cursors as decimal. When text is read, anything that is not a name is
 * parsed as a number.
 */
#include "platform/classes/IdentMaps.h"

#include "platform/base/SysUtils.h"

namespace {

// Pairs a constant's value, cast to Integer, with its own spelling as the name, so ENTRY(clRed)
// gives {0x0000FF, "clRed"}.
#define ENTRY(name) \
    { static_cast<Integer>(name), #name }

// Ordinary colours come first, then the system colours, then clNone and clDefault. clLtGray and
// clDkGray repeat the values of clSilver and clGray, so 0xC0C0C0 is written as "clSilver" while
// "clLtGray" is still read.
const TIdentMapEntry colors[] = {ENTRY(clBlack),
                                 ENTRY(clMaroon),
                                 ENTRY(clGreen),
                                 ENTRY(clOlive),
                                 ENTRY(clNavy),
                                 ENTRY(clPurple),
                                 ENTRY(clTeal),
                                 ENTRY(clGray),
                                 ENTRY(clSilver),
                                 ENTRY(clRed),
                                 ENTRY(clLime),
                                 ENTRY(clYellow),
                                 ENTRY(clBlue),
                                 ENTRY(clFuchsia),
                                 ENTRY(clAqua),
                                 ENTRY(clWhite),
                                 ENTRY(clMoneyGreen),
                                 ENTRY(clSkyBlue),
                                 ENTRY(clCream),
                                 ENTRY(clMedGray),
                                 ENTRY(clScrollBar),
                                 ENTRY(clBackground),
                                 ENTRY(clActiveCaption),
                                 ENTRY(clInactiveCaption),
                                 ENTRY(clMenu),
                                 ENTRY(clWindow),
                                 ENTRY(clWindowFrame),
                                 ENTRY(clMenuText),
                                 ENTRY(clWindowText),
                                 ENTRY(clCaptionText),
                                 ENTRY(clActiveBorder),
                                 ENTRY(clInactiveBorder),
                                 ENTRY(clAppWorkSpace),
                                 ENTRY(clHighlight),
                                 ENTRY(clHighlightText),
                                 ENTRY(clBtnFace),
                                 ENTRY(clBtnShadow),
                                 ENTRY(clGrayText),
                                 ENTRY(clBtnText),
                                 ENTRY(clInactiveCaptionText),
                                 ENTRY(clBtnHighlight),
                                 ENTRY(cl3DDkShadow),
                                 ENTRY(cl3DLight),
                                 ENTRY(clInfoText),
                                 ENTRY(clInfoBk),
                                 ENTRY(clNone),
                                 ENTRY(clDefault),
                                 // Aliases last, so that a value's name is the main one.
                                 ENTRY(clLtGray),
                                 ENTRY(clDkGray),
                                 {0, nullptr}};

// crSize has the value -22 of crSizeAll and comes after it, as the colour aliases do, so -22 is
// written as "crSizeAll".
const TIdentMapEntry cursors[] = {
    ENTRY(crDefault),   ENTRY(crNone),    ENTRY(crArrow),    ENTRY(crCross),    ENTRY(crIBeam),
    ENTRY(crSizeNESW),  ENTRY(crSizeNS),  ENTRY(crSizeNWSE), ENTRY(crSizeWE),   ENTRY(crUpArrow),
    ENTRY(crHourGlass), ENTRY(crDrag),    ENTRY(crNoDrop),   ENTRY(crHSplit),   ENTRY(crVSplit),
    ENTRY(crMultiDrag), ENTRY(crSQLWait), ENTRY(crNo),       ENTRY(crAppStart), ENTRY(crHelp),
    ENTRY(crHandPoint), ENTRY(crSizeAll), ENTRY(crSize),     {0, nullptr}};

// Every charset value here is distinct and lies within 0..255, so it fits TFontCharset's Byte.
const TIdentMapEntry charsets[] = {
    ENTRY(ANSI_CHARSET),        ENTRY(DEFAULT_CHARSET),    ENTRY(SYMBOL_CHARSET),  ENTRY(MAC_CHARSET),
    ENTRY(SHIFTJIS_CHARSET),    ENTRY(HANGEUL_CHARSET),    ENTRY(JOHAB_CHARSET),   ENTRY(GB2312_CHARSET),
    ENTRY(CHINESEBIG5_CHARSET), ENTRY(GREEK_CHARSET),      ENTRY(TURKISH_CHARSET), ENTRY(VIETNAMESE_CHARSET),
    ENTRY(HEBREW_CHARSET),      ENTRY(ARABIC_CHARSET),     ENTRY(BALTIC_CHARSET),  ENTRY(RUSSIAN_CHARSET),
    ENTRY(THAI_CHARSET),        ENTRY(EASTEUROPE_CHARSET), ENTRY(OEM_CHARSET),     {0, nullptr}};

#undef ENTRY

// The type info keeps only a pointer to the table, so the table must outlive it; the tables here
// are static arrays.
TTypeInfo IntegerWithIdents(const char* name, const TIdentMapEntry* idents) {
    TTypeInfo info;
    info.Kind = tkInteger;
    info.Name = name;
    info.Idents = idents;
    return info;
}

// Trims the text and tries it as a name before trying it as a number. " clRed " gives 0x0000FF,
// and "255" gives the same value as a number. The 64-bit parse is narrowed to Integer, and text
// that is neither lets StrToInt64's error pass out.
Integer NumberOrIdent(const AnsiString& text, const TIdentMapEntry* map) {
    Integer value = 0;
    if (IdentToInt(Trim(text), value, map)) return value;
    return static_cast<Integer>(StrToInt64(Trim(text)));
}

}  // namespace

const TIdentMapEntry* ColorIdents() {
    return colors;
}
const TIdentMapEntry* CursorIdents() {
    return cursors;
}
const TIdentMapEntry* CharsetIdents() {
    return charsets;
}

// The type info is built once, on the first call, and its address is returned on every call. The
// pointer parameter is never read; only its type chooses the overload.
const TTypeInfo* ZtrqTypeInfo(TColor*) {
    static const TTypeInfo info = IntegerWithIdents("TColor", colors);
    return &info;
}
const TTypeInfo* ZtrqTypeInfo(TCursor*) {
    static const TTypeInfo info = IntegerWithIdents("TCursor", cursors);
    return &info;
}
const TTypeInfo* ZtrqTypeInfo(TFontCharset*) {
    static const TTypeInfo info = IntegerWithIdents("TFontCharset", charsets);
    return &info;
}

bool ColorToIdent(Integer color, AnsiString& ident) {
    return IntToIdent(color, ident, colors);
}
bool IdentToColor(const AnsiString& ident, Integer& color) {
    return IdentToInt(ident, color, colors);
}
bool CharsetToIdent(Integer charset, AnsiString& ident) {
    return IntToIdent(charset, ident, charsets);
}
bool IdentToCharset(const AnsiString& ident, Integer& charset) {
    return IdentToInt(ident, charset, charsets);
}

AnsiString ColorToString(TColor color) {
    AnsiString ident;
    if (ColorToIdent(color, ident)) return ident;
    // RGB(1, 2, 3) is 0x030201 and has no name, so the result is "$00030201"; the 8 hex digits
    // keep the 00BBGGRR layout.
    return "$" + IntToHex(static_cast<Integer>(color), 8);
}

// Accepts the same forms as NumberOrIdent: a colour name, or a number such as "$FF" or "255".
TColor StringToColor(const AnsiString& text) {
    return static_cast<TColor>(NumberOrIdent(text, colors));
}

AnsiString CursorToString(TCursor cursor) {
    AnsiString ident;
    if (IntToIdent(cursor, ident, cursors)) return ident;
    // A cursor without a name falls back to decimal, keeping its sign, so TCursor(-5) gives "-5".
    return IntToStr(static_cast<Integer>(cursor));
}

TCursor StringToCursor(const AnsiString& text) {
    return static_cast<TCursor>(NumberOrIdent(text, cursors));
}
