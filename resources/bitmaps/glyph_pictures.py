"""The numbered glyph library of the glyph buttons and the check-box pictures.

Glyph n is the resource "GLYPHnn": 32 x 16, two 16 x 16 cells side by side, the normal picture and its
disabled form (the dark pixels of the picture in gray with a white shadow one pixel right and down).
Only the numbers the forms and controls use have a picture; a button asking for another number shows
the number instead.

The check-box pictures are 19 x 14 in 16 colours: a sunken box on the transparent colour.
"""
from picture import KEY, Canvas, luminance
from toolbar_pictures import (BLUE, BLUE_D, BLUE_L, GLASS, GOLD, GRAY, GREEN, GREEN_D,
                              GREEN_L, OUT, PAPER, RED, RED_D, RED_L, SILVER, TEXT, coin)

SKIN = (246, 204, 160)
BRICK = (196, 96, 64)


def glyph_add(c):
    c.rect(5, 1, 10, 14, GREEN_D)
    c.rect(1, 5, 14, 10, GREEN_D)
    c.rect(6, 2, 9, 13, GREEN)
    c.rect(2, 6, 13, 9, GREEN)
    c.line(6, 2, 6, 6, GREEN_L)


def glyph_delete(c):
    c.rect(1, 5, 14, 10, RED_D)
    c.rect(2, 6, 13, 9, RED)
    c.line(2, 6, 13, 6, RED_L)


def glyph_edit(c):
    c.thick_line(3.0, 13.0, 14.0, 2.0, 5.0, OUT)
    c.thick_line(4.2, 11.8, 12.8, 3.2, 2.8, GOLD)
    c.thick_line(11.6, 4.4, 14.4, 1.6, 2.8, RED_L)
    c.polygon([(0.5, 15.5), (2.0, 10.6), (5.4, 14.0)], OUT)
    c.set(2, 12, SKIN)
    c.set(3, 12, SKIN)
    c.set(3, 13, SKIN)


def glyph_clear(c):
    # An eraser lying on its side: the list is wiped.
    c.polygon([(1.0, 11.0), (8.0, 3.0), (15.0, 8.0), (8.0, 16.0)], OUT)
    c.polygon([(2.6, 11.0), (8.2, 4.6), (13.4, 8.2), (7.8, 14.4)], (240, 140, 150))
    c.polygon([(2.6, 11.0), (5.2, 8.0), (10.6, 11.6), (7.8, 14.4)], PAPER)
    c.line(5, 8, 11, 12, OUT)


def glyph_cancel(c):
    for d in (-1, 0, 1):
        c.line(3 + d, 3, 12 + d, 12, RED_D)
        c.line(12 + d, 3, 3 + d, 12, RED_D)
    c.line(3, 3, 12, 12, RED)
    c.line(12, 3, 3, 12, RED)


def glyph_find(c):
    c.thick_line(9.5, 9.5, 15.0, 15.0, 3.2, OUT)
    c.disc(6.5, 6.5, 5.3, OUT)
    c.disc(6.5, 6.5, 3.8, GLASS)
    c.rect(4, 4, 5, 5, PAPER)


def glyph_print(c):
    c.box(4, 1, 11, 5, PAPER, OUT)
    c.box(1, 5, 14, 11, SILVER, OUT)
    c.box(4, 9, 11, 14, PAPER, OUT)
    c.set(12, 7, GREEN)


def glyph_lookup(c):
    # A list with a magnifier: the pick window.
    c.box(0, 1, 10, 14, PAPER, OUT)
    c.rect(1, 2, 9, 3, BLUE)
    for y in (6, 9, 12):
        c.line(2, y, 7, y, TEXT)
    c.thick_line(12.0, 12.0, 16.0, 16.0, 2.6, OUT)
    c.disc(10.5, 10.5, 4.0, OUT)
    c.disc(10.5, 10.5, 2.6, GLASS)


def glyph_date(c):
    c.rect(0, 2, 15, 15, PAPER)
    c.rect(0, 2, 15, 5, RED)
    c.frame(0, 2, 15, 15, OUT)
    c.line(1, 5, 14, 5, RED_D)
    for x in (3, 12):
        c.rect(x, 0, x + 1, 3, OUT)
    for row, y in enumerate((7, 10, 13)):
        for x in (2, 5, 8, 11):
            if (row, x) != (2, 11):
                c.rect(x, y, x + 1, y + 1, BLUE_D if (row, x) != (1, 8) else RED)


def glyph_calculator(c):
    c.box(2, 0, 13, 15, SILVER, OUT)
    c.box(4, 2, 11, 4, (200, 230, 190), OUT)
    for x in (4, 7, 10):
        for y in (7, 10, 13):
            c.rect(x, y, x + 1, y + 1, OUT if x < 10 else RED_D)


def glyph_phrase(c):
    # A speech balloon with lines of text: the common phrases.
    c.box(0, 1, 15, 11, PAPER, OUT)
    for x in (0, 15):
        for y in (1, 11):
            c.set(x, y, KEY)
    c.polygon([(3.0, 11.0), (3.0, 16.0), (8.0, 11.0)], OUT)
    c.polygon([(4.0, 11.0), (4.0, 13.8), (6.6, 11.0)], PAPER)
    for y in (4, 6, 8):
        c.line(3, y, 12 if y != 8 else 9, y, BLUE)


def glyph_person(c):
    c.disc(8.0, 4.5, 4.0, OUT)
    c.disc(8.0, 4.5, 2.8, SKIN)
    c.polygon([(1.0, 16.0), (2.0, 11.0), (5.0, 8.6), (11.0, 8.6), (14.0, 11.0), (15.0, 16.0)], OUT)
    c.polygon([(2.4, 15.2), (3.2, 11.4), (5.6, 9.8), (10.4, 9.8), (12.8, 11.4), (13.6, 15.2)], BLUE)
    c.polygon([(7.0, 9.8), (9.0, 9.8), (8.0, 13.0)], PAPER)


def glyph_currency(c):
    coin(c, 8.0, 8.0, 7.1)


def glyph_delete_selected(c):
    # A list whose chosen line is struck out.
    c.box(0, 1, 11, 14, PAPER, OUT)
    for y in (4, 10, 12):
        c.line(2, y, 9, y, TEXT)
    c.rect(1, 6, 10, 8, BLUE_L)
    for d in (0, 1):
        c.line(9 + d, 6, 15 + d, 12, RED_D)
        c.line(15 + d, 6, 9 + d, 12, RED_D)
    c.line(10, 7, 14, 11, RED)
    c.line(14, 7, 10, 11, RED)


def glyph_partner(c):
    # An office building: the supplier, ship company or broker.
    c.box(2, 1, 11, 15, BLUE_L, OUT)
    c.box(11, 6, 15, 15, SILVER, OUT)
    for y in (3, 6, 9):
        for x in (4, 7):
            c.rect(x, y, x + 1, y + 1, BLUE_D)
    c.rect(13, 8, 13, 9, OUT)
    c.rect(13, 11, 13, 12, OUT)
    c.rect(5, 12, 8, 15, OUT)
    c.line(6, 13, 6, 14, GOLD)


def glyph_factory(c):
    # A saw-tooth roof and a smoking chimney.
    c.box(11, 1, 13, 9, BRICK, OUT)
    c.set(14, 0, GRAY)
    c.set(15, 0, GRAY)
    c.polygon([(0.0, 16.0), (0.0, 8.0), (4.0, 5.0), (4.0, 8.0), (8.0, 5.0), (8.0, 8.0), (12.0, 5.0),
               (12.0, 8.0), (16.0, 8.0), (16.0, 16.0)], OUT)
    c.polygon([(1.0, 15.0), (1.0, 8.6), (3.0, 7.2), (3.0, 9.0), (7.0, 6.6), (7.0, 9.0), (11.0, 6.6),
               (11.0, 9.0), (15.0, 9.0), (15.0, 15.0)], SILVER)
    for x in (3, 7, 11):
        c.rect(x, 11, x + 1, 12, BLUE)
    c.rect(13, 12, 14, 15, OUT)


# The glyph library: number -> picture. 8 is the lookup button's glyph.
GLYPHS = {
    1: glyph_add,
    2: glyph_delete,
    3: glyph_edit,
    4: glyph_clear,
    5: glyph_cancel,
    6: glyph_find,
    7: glyph_print,
    8: glyph_lookup,
    9: glyph_date,
    10: glyph_calculator,
    11: glyph_phrase,
    39: glyph_person,
    44: glyph_currency,
    47: glyph_delete_selected,
    61: glyph_partner,
    63: glyph_factory,
}


def glyph(draw):
    cell = Canvas(16, 16)
    draw(cell)
    # Keep the bottom-left pixel the background so that it names the transparent colour.
    cell.set(0, 15, KEY)
    out = Canvas(32, 16)
    out.paste(cell, 0, 0)

    # The disabled cell: the dark pixels of the shape in gray with a white shadow one pixel right and
    # down; light pixels are left out so that filled shapes keep their outline.
    def dark(c):
        return c != KEY and luminance(c) < 160

    for y in range(15):
        for x in range(15):
            if dark(cell.p[y][x]):
                out.set(16 + x + 1, y + 1, PAPER)
    for y in range(16):
        for x in range(16):
            if dark(cell.p[y][x]):
                out.set(16 + x, y, GRAY)
    out.set(16, 15, KEY)
    return out.p


# --- Check-box pictures (19 x 14, 16 colours) ---------------------------------------------------------

CHECK_MARK = [
    "      #",
    "     ##",
    "#   ###",
    "## ### ",
    "#####  ",
    " ###   ",
    "  #    ",
]

WHITE16, BLACK16, GRAY16, SILVER16 = (255, 255, 255), (0, 0, 0), (128, 128, 128), (192, 192, 192)


def check_box(mark, fill=WHITE16, mark_colour=BLACK16):
    c = Canvas(19, 14)
    # A sunken 13 x 13 box, its interior 9 x 9.
    c.rect(3, 0, 15, 12, fill)
    c.line(3, 0, 15, 0, GRAY16)
    c.line(3, 0, 3, 12, GRAY16)
    c.line(4, 1, 14, 1, BLACK16)
    c.line(4, 1, 4, 11, BLACK16)
    c.line(3, 12, 15, 12, WHITE16)
    c.line(15, 0, 15, 12, WHITE16)
    c.line(4, 11, 14, 11, SILVER16)
    c.line(14, 1, 14, 11, SILVER16)
    if mark:
        c.art(6, 3, CHECK_MARK, {"#": mark_colour})
    return c.p


CHECK_BOXES = [
    ("CHECKED", lambda: check_box(True)),
    ("UNCHECKED", lambda: check_box(False)),
    ("GRAYED", lambda: check_box(True, fill=SILVER16, mark_colour=GRAY16)),
    # The string grid's check-box cells use the same pictures under their own names.
    ("CHECK", lambda: check_box(True)),
    ("UNCHECK", lambda: check_box(False)),
]
