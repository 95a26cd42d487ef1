"""The confirmation stamps of the master-detail form's head page: a red seal, a double frame with
rounded corners around its lettering, on the transparent colour; 120 x 60, the size of the form's stamp
image. The Chinese ones for the Chinese code pages, the English ones ("_ENG") for code page 437.
"""
import math

from picture import KEY, Canvas
from ttf_text import Font, text_bounds, text_polygons

WIDTH, HEIGHT = 120, 60
INK = (214, 28, 36)

STAMPS = [
    ("CONFIRM", "已审核"),
    ("INVALID", "作废"),
    ("NOGOOD", "审核失败"),
    ("CONFIRM_ENG", "CONFIRMED"),
    ("INVALID_ENG", "VOID"),
    ("NOGOOD_ENG", "REJECTED"),
]


def rounded_frame(c, l, t, r, b, radius, width):
    """A frame of the given width whose outer edge runs along (l, t, r, b) with rounded corners."""
    def rounded(l, t, r, b, radius):
        pts = []
        for cx, cy, start in ((r - radius, t + radius, 270), (r - radius, b - radius, 0),
                              (l + radius, b - radius, 90), (l + radius, t + radius, 180)):
            for i in range(7):
                a = math.radians(start + 15 * i)
                pts.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
        return pts

    outer = rounded(l, t, r, b, radius)
    inner = list(reversed(rounded(l + width, t + width, r - width, b - width, max(radius - width, 0.5))))
    c.coverage([outer, inner], INK)


def stamp(font, text):
    c = Canvas(WIDTH, HEIGHT)
    rounded_frame(c, 1, 1, WIDTH - 1, HEIGHT - 1, 9, 3.2)
    rounded_frame(c, 6, 6, WIDTH - 6, HEIGHT - 6, 5, 1.3)
    # The lettering as large as the inner frame allows, centred in it.
    room_w, room_h = WIDTH - 30, HEIGHT - 30
    size = 40.0
    while True:
        left, top, right, bottom = text_bounds(font, text, size)
        if right - left <= room_w and bottom - top <= room_h:
            break
        size -= 0.5
    x = (WIDTH - (right - left)) / 2 - left
    y = (HEIGHT - (bottom - top)) / 2 - top
    # Heavier than the font, as a seal's ink spreads: the outlines once more, a little to the right.
    polys = text_polygons(font, text, size, x - 0.4, y) + text_polygons(font, text, size, x + 0.5, y)
    c.coverage(polys, INK, threshold=0.35)
    c.set(0, HEIGHT - 1, KEY)
    return c.p


def stamps():
    font = Font()
    return [(name, stamp(font, text)) for name, text in STAMPS]

