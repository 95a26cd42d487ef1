// The module's pictures: the check-box bitmaps ("CHECKED", "UNCHECKED", "GRAYED", "CHECK", "UNCHECK")
// and the numbered glyph library that the glyph buttons load by number.
//
// The pictures are the BMP files of resources/bitmaps, compiled into the module and registered as
// bitmap resources on first use. Glyph n is the resource "GLYPHnn": two 16 x 16 cells side by side, the
// normal picture and its disabled form, on a background that the bottom-left pixel names (the
// transparent colour). Glyph 8 is the lookup button's picture.
#pragma once

#include "platform/base/SysTypes.h"

class TBitmap;

// Registers the module's bitmaps as bitmap resources (once; later calls do nothing).
void EnsureModuleBitmaps();

// Loads one of the module's named bitmaps into the bitmap; EResNotFound for an unknown name.
void LoadModuleBitmap(TBitmap* bitmap, const AnsiString& name);

// The highest valid glyph number (glyphs are numbered from 1).
int GetMaxBmpID();

// Loads glyph n into the bitmap; false (the bitmap unchanged) when n is not a glyph's number.
bool LoadBmp(TBitmap* bitmap, int n);
