// The module's pictures: the check-box bitmaps ("CHECKED", "UNCHECKED", "GRAYED", "CHECK", "UNCHECK"),
// the numbered glyph library that the glyph buttons load by number, the tool-bar pictures ("TOOL_...")
// that the forms' image lists name, and the confirmation stamps ("CONFIRM", "INVALID", "NOGOOD" and
// their "_ENG" forms).
//
// The pictures are the BMP files of resources/bitmaps, compiled into the module and registered as
// bitmap resources when the module is loaded. Glyph n is the resource "GLYPHnn": two 16 x 16 cells side
// by side, the normal picture and its disabled form, on a background that the bottom-left pixel names
// (the transparent colour). Glyph 8 is the lookup button's picture; the library holds pictures only for
// the numbers the forms use (1 to 11, 39, 44, 47, 61, 63).
#pragma once

#include "platform/base/SysTypes.h"

class TBitmap;

// Registers the module's bitmaps as bitmap resources (once; later calls do nothing).
void EnsureModuleBitmaps();

// Loads one of the module's named bitmaps into the bitmap; EResNotFound for an unknown name.
void LoadModuleBitmap(TBitmap* bitmap, const AnsiString& name);

// The highest glyph number (glyphs are numbered from 1).
int GetMaxBmpID();

// Loads glyph n into the bitmap; false (the bitmap unchanged) when the library has no picture n.
bool LoadBmp(TBitmap* bitmap, int n);
