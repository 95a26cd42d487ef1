#!/usr/bin/env python3
"""Draws the module's bitmaps into the .bmp files beside this script (the build embeds every .bmp as a
bitmap resource named after the file):

- the check-box pictures "CHECKED", "UNCHECKED", "GRAYED", "CHECK", "UNCHECK" (glyph_pictures.py);
- the glyph library "GLYPHnn" of the glyph buttons (glyph_pictures.py);
- the tool-bar pictures "TOOL_..." of the document forms' image lists (toolbar_pictures.py);
- the confirmation stamps "CONFIRM", "INVALID", "NOGOOD" and their "_ENG" forms (stamp_pictures.py),
  lettered with the font fonts-wqy-microhei installs.

Run it with python3 from anywhere; files of glyphs no longer in the library are removed.
"""
import glob
import os

from glyph_pictures import CHECK_BOXES, GLYPHS, glyph
from picture import write_bmp
from stamp_pictures import stamps
from toolbar_pictures import FORM_EXTRAS, TOOLBAR, toolbar_picture


def main():
    here = os.path.dirname(os.path.abspath(__file__))

    def out(name):
        return os.path.join(here, name + ".bmp")

    for name, draw in CHECK_BOXES:
        write_bmp(out(name), draw(), bits=4)
    wanted = {out("GLYPH%02d" % n) for n in GLYPHS}
    for path in glob.glob(os.path.join(here, "GLYPH*.bmp")):
        if path not in wanted:
            os.remove(path)
    for n, draw in GLYPHS.items():
        write_bmp(out("GLYPH%02d" % n), glyph(draw))
    for name, draw in TOOLBAR + FORM_EXTRAS:
        write_bmp(out(name), toolbar_picture(draw))
    for name, pixels in stamps():
        write_bmp(out(name), pixels)


if __name__ == "__main__":
    main()
