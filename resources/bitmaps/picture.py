"""A small pixel canvas and the BMP writer the picture scripts share.

Pixels are (r, g, b) tuples. KEY is the colour the controls leave out (every picture keeps it in its
bottom-left pixel, which names the transparent colour). Shapes with slanted or round edges are filled by
coverage: a pixel takes the colour when the shape covers at least half of it, so that edges stay hard
against the transparent background.
"""
import math
import struct

from ttf_text import fill_polygons

KEY = (255, 0, 255)

# The standard 16-colour palette, for the 4-bit pictures.
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def write_bmp(path, pixels, bits=24):
    """pixels: rows top-down of (r, g, b). 24 bits a pixel, or 4 with the standard palette."""
    height = len(pixels)
    width = len(pixels[0])
    data = bytearray()
    if bits == 4:
        row_bytes = ((width + 1) // 2 + 3) // 4 * 4
        for row in reversed(pixels):
            line = bytearray(row_bytes)
            for x, rgb in enumerate(row):
                index = PALETTE16.index(rgb)
                line[x // 2] |= index << 4 if x % 2 == 0 else index
            data += line
        palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE16)
        colours = 16
    else:
        row_bytes = (width * 3 + 3) // 4 * 4
        for row in reversed(pixels):
            line = bytearray(row_bytes)
            for x, (r, g, b) in enumerate(row):
                line[3 * x:3 * x + 3] = bytes((b, g, r))
            data += line
        palette = b""
        colours = 0
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 3780, 3780, colours, 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + data)


class Canvas:
    def __init__(self, w, h, fill=KEY):
        self.w, self.h = w, h
        self.p = [[fill] * w for _ in range(h)]

    def get(self, x, y):
        return self.p[y][x] if 0 <= x < self.w and 0 <= y < self.h else KEY

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = c

    def rect(self, l, t, r, b, c):
        """Filled, r and b included."""
        for y in range(t, b + 1):
            for x in range(l, r + 1):
                self.set(x, y, c)

    def box(self, l, t, r, b, fill, edge):
        """Filled with fill inside a one-pixel edge; r and b included."""
        self.rect(l, t, r, b, fill)
        self.frame(l, t, r, b, edge)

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

    def art(self, x0, y0, rows, colours):
        """Pixel art: one character a pixel; characters missing from colours are left alone."""
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch in colours:
                    self.set(x0 + x, y0 + y, colours[ch])

    def coverage(self, polys, c, threshold=0.5):
        cover = fill_polygons(polys, self.w, self.h)
        for y in range(self.h):
            for x in range(self.w):
                if cover[y][x] >= threshold:
                    self.p[y][x] = c

    def polygon(self, points, c):
        """Points in pixel-edge coordinates: (0, 0) is the top-left corner of the top-left pixel."""
        self.coverage([points], c)

    def disc(self, cx, cy, r, c):
        """A filled circle around (cx, cy) in pixel-edge coordinates."""
        self.polygon(circle_points(cx, cy, r), c)

    def ring(self, cx, cy, r, width, c):
        outer = circle_points(cx, cy, r)
        inner = list(reversed(circle_points(cx, cy, r - width)))
        self.coverage([outer, inner], c)

    def thick_line(self, x0, y0, x1, y1, width, c):
        """A straight stroke between two points (pixel-edge coordinates) with square ends."""
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], c)

    def outline(self, c, inside=None):
        """Rings the drawn shape (every pixel that is not KEY) with a one-pixel border of colour c; with
        inside, only around pixels of those colours."""
        drawn = [[self.p[y][x] != KEY and (inside is None or self.p[y][x] in inside) for x in range(self.w)]
                 for y in range(self.h)]
        for y in range(self.h):
            for x in range(self.w):
                if self.p[y][x] != KEY:
                    continue
                if any(0 <= x + dx < self.w and 0 <= y + dy < self.h and drawn[y + dy][x + dx]
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    self.p[y][x] = c

    def paste(self, other, x0, y0):
        for y in range(other.h):
            for x in range(other.w):
                if other.p[y][x] != KEY:
                    self.set(x0 + x, y0 + y, other.p[y][x])


def circle_points(cx, cy, r, steps=48):
    return [(cx + r * math.cos(2 * math.pi * i / steps), cy + r * math.sin(2 * math.pi * i / steps))
            for i in range(steps)]


def luminance(rgb):
    r, g, b = rgb
    return 0.3 * r + 0.59 * g + 0.11 * b
