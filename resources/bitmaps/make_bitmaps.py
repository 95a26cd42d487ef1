#!/usr/bin/env python3
"""Draws the module's bitmaps: the check-box pictures and the numbered glyph library.

Every picture is a 16-colour BMP. The check-box pictures are 19 x 14 with the box on a fuchsia
background (the bottom-left pixel, which the controls take as the transparent colour). Each glyph is
32 x 16: two 16 x 16 cells, the normal picture and its disabled (embossed gray) form.

Run it from anywhere: it rewrites the .bmp files beside itself.
"""
import os
import struct

# The standard 16-colour palette, as (r, g, b).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GRAY, RED, LIME, YELLOW, BLUE, KEY, AQUA, WHITE = range(16)


def write_bmp(path, pixels):
    """pixels: rows top-down of palette indexes."""
    height = len(pixels)
    width = len(pixels[0])
    row_bytes = ((width + 1) // 2 + 3) // 4 * 4
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray(row_bytes)
        for x, p in enumerate(row):
            if x % 2 == 0:
                line[x // 2] |= p << 4
            else:
                line[x // 2] |= p
        data += line
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(data), 3780, 3780, 16, 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + data)


class Canvas:
    def __init__(self, w, h, fill=KEY):
        self.w, self.h = w, h
        self.p = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = c

    def rect(self, l, t, r, b, c):
        """Filled, r and b included."""
        for y in range(t, b + 1):
            for x in range(l, r + 1):
                self.set(x, y, c)

    def frame(self, l, t, r, b, c):
        for x in range(l, r + 1):
            self.set(x, t, c)
            self.set(x, b, c)
        for y in range(t, b + 1):
            self.set(l, y, c)
            self.set(r, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def circle(self, cx, cy, r, c, fill=None):
        for y in range(cy - r - 1, cy + r + 2):
            for x in range(cx - r - 1, cx + r + 2):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if fill is not None and d < r - 0.5:
                    self.set(x, y, fill)
                elif abs(d - r) < 0.6:
                    self.set(x, y, c)

    def art(self, x0, y0, rows, colours):
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch in colours:
                    self.set(x0 + x, y0 + y, colours[ch])


# --- Check-box pictures (19 x 14) -----------------------------------------------------------------

CHECK_MARK = [
    "      #",
    "     ##",
    "#   ###",
    "## ### ",
    "#####  ",
    " ###   ",
    "  #    ",
]


def check_box(mark, fill=WHITE, mark_colour=BLACK):
    c = Canvas(19, 14)
    # A sunken 13 x 13 box, its interior 9 x 9.
    c.rect(3, 0, 15, 12, fill)
    c.line(3, 0, 15, 0, GRAY)
    c.line(3, 0, 3, 12, GRAY)
    c.line(4, 1, 14, 1, BLACK)
    c.line(4, 1, 4, 11, BLACK)
    c.line(3, 12, 15, 12, WHITE)
    c.line(15, 0, 15, 12, WHITE)
    c.line(4, 11, 14, 11, SILVER)
    c.line(14, 1, 14, 11, SILVER)
    if mark:
        c.art(6, 3, CHECK_MARK, {"#": mark_colour})
    return c.p


# --- Glyphs (two 16 x 16 cells) ---------------------------------------------------------------------


def glyph_add(c):
    c.rect(6, 2, 9, 13, GREEN)
    c.rect(2, 6, 13, 9, GREEN)


def glyph_delete(c):
    c.rect(2, 6, 13, 9, RED)


def glyph_edit(c):
    for i in range(9):
        c.line(3 + i, 12 - i, 5 + i, 14 - i, YELLOW)
    c.line(2, 12, 12, 2, BLACK)
    c.line(5, 15, 15, 5, BLACK)
    c.rect(1, 13, 2, 14, BLACK)


def glyph_save(c):
    c.rect(1, 1, 14, 14, NAVY)
    c.rect(4, 1, 11, 6, WHITE)
    c.rect(4, 9, 11, 14, SILVER)
    c.rect(8, 10, 9, 13, NAVY)


def glyph_cancel(c):
    for d in (-1, 0, 1):
        c.line(3 + d, 3, 12 + d, 12, RED)
        c.line(12 + d, 3, 3 + d, 12, RED)


def glyph_find(c):
    c.circle(6, 6, 4, BLACK, fill=AQUA)
    for d in (0, 1):
        c.line(9 + d, 9, 14 + d, 14, BLACK)


def glyph_print(c):
    c.rect(4, 1, 11, 5, WHITE)
    c.frame(4, 1, 11, 5, BLACK)
    c.rect(1, 6, 14, 11, SILVER)
    c.frame(1, 6, 14, 11, BLACK)
    c.rect(4, 10, 11, 14, WHITE)
    c.frame(4, 10, 11, 14, BLACK)
    c.set(12, 8, LIME)


def glyph_lookup(c):
    # A list with a magnifier: the pick window.
    c.rect(1, 2, 10, 13, WHITE)
    c.frame(1, 2, 10, 13, GRAY)
    for y in (5, 8, 11):
        c.line(3, y, 8, y, NAVY)
    c.circle(10, 9, 3, BLACK, fill=AQUA)
    c.line(12, 12, 15, 15, BLACK)


def triangle(c, tip_x, direction, colour):
    # A triangle 7 high pointing left (-1) or right (+1) with its tip at tip_x.
    for i in range(4):
        x = tip_x - direction * i
        c.line(x, 7 - i, x, 8 + i, colour)


def glyph_first(c):
    c.rect(3, 4, 4, 11, BLACK)
    triangle(c, 5, -1, BLACK)
    triangle(c, 9, -1, BLACK)


def glyph_prior(c):
    triangle(c, 6, -1, BLACK)


def glyph_next(c):
    triangle(c, 9, 1, BLACK)


def glyph_last(c):
    triangle(c, 10, 1, BLACK)
    triangle(c, 6, 1, BLACK)
    c.rect(11, 4, 12, 11, BLACK)


def glyph_refresh(c):
    c.circle(8, 8, 5, GREEN)
    c.rect(9, 1, 13, 5, KEY)
    c.art(9, 1, ["#####", " ####", "  ###", "   ##", "    #"], {"#": GREEN})


def glyph_calendar(c):
    c.rect(1, 2, 14, 14, WHITE)
    c.rect(1, 2, 14, 4, RED)
    c.frame(1, 2, 14, 14, BLACK)
    for x in (4, 7, 10):
        for y in (7, 10):
            c.rect(x, y, x + 1, y + 1, NAVY)


def glyph_calculator(c):
    c.rect(2, 1, 13, 14, SILVER)
    c.frame(2, 1, 13, 14, BLACK)
    c.rect(4, 3, 11, 5, LIME)
    for x in (4, 7, 10):
        for y in (7, 10):
            c.rect(x, y, x + 1, y + 1, BLACK)


def glyph_help(c):
    c.art(4, 1, [
        "  ####  ",
        " ##  ## ",
        " ##  ## ",
        "     ## ",
        "    ##  ",
        "   ##   ",
        "   ##   ",
        "        ",
        "   ##   ",
        "   ##   ",
    ], {"#": BLUE})


# The numbering of the library: 8 is the lookup button's glyph.
GLYPHS = [
    glyph_add, glyph_delete, glyph_edit, glyph_save, glyph_cancel, glyph_find, glyph_print, glyph_lookup,
    glyph_first, glyph_prior, glyph_next, glyph_last, glyph_refresh, glyph_calendar, glyph_calculator,
    glyph_help,
]


def glyph(draw):
    cell = Canvas(16, 16)
    draw(cell)
    # Keep the bottom-left pixel the background so that it names the transparent colour.
    cell.set(0, 15, KEY)
    out = Canvas(32, 16)
    for y in range(16):
        for x in range(16):
            out.p[y][x] = cell.p[y][x]
    # The disabled cell: the dark pixels of the shape in gray with a white shadow one pixel right and
    # down; light pixels are left out so that filled shapes keep their outline.
    def dark(c):
        r, g, b = PALETTE[c]
        return c != KEY and 0.3 * r + 0.59 * g + 0.11 * b < 160

    for y in range(16):
        for x in range(16):
            if dark(cell.p[y][x]) and x < 15 and y < 15:
                out.set(16 + x + 1, y + 1, WHITE)
    for y in range(16):
        for x in range(16):
            if dark(cell.p[y][x]):
                out.p[y][16 + x] = GRAY
    out.p[15][16] = KEY
    return out.p


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write_bmp(os.path.join(here, "CHECKED.bmp"), check_box(True))
    write_bmp(os.path.join(here, "UNCHECKED.bmp"), check_box(False))
    write_bmp(os.path.join(here, "GRAYED.bmp"), check_box(True, fill=SILVER, mark_colour=GRAY))
    # The string grid's check-box cells use the same pictures under their own names.
    write_bmp(os.path.join(here, "CHECK.bmp"), check_box(True))
    write_bmp(os.path.join(here, "UNCHECK.bmp"), check_box(False))
    for n, draw in enumerate(GLYPHS, start=1):
        write_bmp(os.path.join(here, "GLYPH%02d.bmp" % n), glyph(draw))


if __name__ == "__main__":
    main()
