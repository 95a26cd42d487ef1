// The layout text the lookup server answers with "GetF2Data", read for the host's pick windows.
//
// The text may open with language blocks ("<CHS>" ... "</CHS>", likewise CHT and ENG) ended by the
// marker line "==============MI005 END================="; the chosen language's lines (CHS when the
// text has no block of the language) come after the general part and override its blocks. Blocks begin
// with a line "--NAME" (what follows ";" is a comment) and hold the lines up to the next "--" line.
// The pick windows read TITLE, DISPLAY (one "caption$kind" entry per field, in field order; an empty
// caption hides the field), RETURN (the fields a pick answers, comma-separated) and SEARCH (the field a
// search text matches).
#pragma once

#include <map>
#include <vector>

#include "platform/base/SysTypes.h"

struct TPickLayout {
    AnsiString title;
    // Per field index: the caption ("" hidden) and the display kind ("", "D", "%", ...).
    std::vector<std::pair<AnsiString, AnsiString>> display;
    std::vector<AnsiString> returnFields;
    AnsiString searchField;

    // language: "CHS", "CHT" or "ENG".
    static TPickLayout Parse(const AnsiString& text, const AnsiString& language);
    // The caption of the field at index ("" when hidden or beyond DISPLAY).
    AnsiString Caption(std::size_t index) const;
    AnsiString Kind(std::size_t index) const;
};

// The blocks of a layout text by upper-cased name, after the language rule above.
std::map<AnsiString, AnsiString> PickLayoutBlocks(const AnsiString& text, const AnsiString& language);
