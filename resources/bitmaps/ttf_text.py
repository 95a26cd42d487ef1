"""Text for the pictures: reads the outlines of a TrueType font (a .ttf or the first font of a .ttc) and
fills them into a coverage mask, so that the stamps carry real Chinese and English lettering.

Only what the pictures need is read: the character map (format 4 or 12), the glyph outlines (simple and
composite) and the advance widths. Outlines are flattened into polygons and filled with the non-zero
winding rule, several samples a pixel.
"""
import struct

# The font the stamps are lettered with (the Debian package fonts-wqy-microhei, which the build installs).
DEFAULT_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


class Font:
    def __init__(self, path=DEFAULT_FONT):
        with open(path, "rb") as f:
            self.data = f.read()
        base = 0
        if self.data[:4] == b"ttcf":
            base = struct.unpack(">I", self.data[12:16])[0]
        count = struct.unpack(">H", self.data[base + 4:base + 6])[0]
        self.tables = {}
        for i in range(count):
            entry = base + 12 + 16 * i
            tag = self.data[entry:entry + 4].decode("latin-1")
            offset, length = struct.unpack(">II", self.data[entry + 8:entry + 16])
            self.tables[tag] = (offset, length)
        head = self.tables["head"][0]
        self.units_per_em = self.u16(head + 18)
        self.long_loca = self.s16(head + 50) == 1
        hhea = self.tables["hhea"][0]
        self.ascent = self.s16(hhea + 4)
        self.descent = self.s16(hhea + 6)
        self.metric_count = self.u16(hhea + 34)
        self.cmap = self.read_cmap()

    def u16(self, at):
        return struct.unpack(">H", self.data[at:at + 2])[0]

    def s16(self, at):
        return struct.unpack(">h", self.data[at:at + 2])[0]

    def u32(self, at):
        return struct.unpack(">I", self.data[at:at + 4])[0]

    def read_cmap(self):
        cmap = self.tables["cmap"][0]
        best = None
        for i in range(self.u16(cmap + 2)):
            platform, encoding, offset = struct.unpack(">HHI", self.data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
            fmt = self.u16(cmap + offset)
            if platform == 3 and encoding == 10 and fmt == 12:
                best = (cmap + offset, 12)
            elif platform == 3 and encoding == 1 and fmt == 4 and best is None:
                best = (cmap + offset, 4)
        if best is None:
            raise ValueError("the font has no Unicode character map")
        at, fmt = best
        mapping = {}
        if fmt == 4:
            segments = self.u16(at + 6) // 2
            ends = at + 14
            starts = ends + 2 * segments + 2
            deltas = starts + 2 * segments
            ranges = deltas + 2 * segments
            for s in range(segments):
                end, start = self.u16(ends + 2 * s), self.u16(starts + 2 * s)
                delta, range_offset = self.s16(deltas + 2 * s), self.u16(ranges + 2 * s)
                for c in range(start, end + 1):
                    if c == 0xFFFF:
                        continue
                    if range_offset == 0:
                        glyph = (c + delta) & 0xFFFF
                    else:
                        glyph = self.u16(ranges + 2 * s + range_offset + 2 * (c - start))
                        if glyph:
                            glyph = (glyph + delta) & 0xFFFF
                    if glyph:
                        mapping[c] = glyph
        else:
            for g in range(self.u32(at + 12)):
                start, end, first = struct.unpack(">III", self.data[at + 16 + 12 * g:at + 28 + 12 * g])
                for c in range(start, end + 1):
                    mapping[c] = first + c - start
        return mapping

    def glyph_range(self, glyph):
        loca = self.tables["loca"][0]
        if self.long_loca:
            return self.u32(loca + 4 * glyph), self.u32(loca + 4 * glyph + 4)
        return 2 * self.u16(loca + 2 * glyph), 2 * self.u16(loca + 2 * glyph + 2)

    def advance(self, glyph):
        hmtx = self.tables["hmtx"][0]
        return self.u16(hmtx + 4 * min(glyph, self.metric_count - 1))

    def contours(self, glyph, dx=0.0, dy=0.0):
        """The glyph's closed contours in font units, each a list of (x, y, on_curve)."""
        start, end = self.glyph_range(glyph)
        if start == end:
            return []
        at = self.tables["glyf"][0] + start
        count = self.s16(at)
        if count < 0:
            return self.composite(at + 10, dx, dy)
        ends = [self.u16(at + 10 + 2 * i) for i in range(count)]
        points = ends[-1] + 1 if ends else 0
        p = at + 10 + 2 * count
        p += 2 + self.u16(p)
        flags = []
        while len(flags) < points:
            flag = self.data[p]
            p += 1
            flags.append(flag)
            if flag & 8:
                flags.extend([flag] * self.data[p])
                p += 1
        coords = []
        for short_bit, same_bit in ((2, 16), (4, 32)):
            value, values = 0, []
            for flag in flags:
                if flag & short_bit:
                    step = self.data[p]
                    p += 1
                    value += step if flag & same_bit else -step
                elif not flag & same_bit:
                    value += self.s16(p)
                    p += 2
                values.append(value)
            coords.append(values)
        result, first = [], 0
        for last in ends:
            result.append([(coords[0][i] + dx, coords[1][i] + dy, bool(flags[i] & 1))
                           for i in range(first, last + 1)])
            first = last + 1
        return result

    def composite(self, p, dx, dy):
        result = []
        while True:
            flags, glyph = self.u16(p), self.u16(p + 2)
            p += 4
            if flags & 1:
                ox, oy = self.s16(p), self.s16(p + 2)
                p += 4
            else:
                ox, oy = struct.unpack(">bb", self.data[p:p + 2])
                p += 2
            # Scales (flags 8, 0x40, 0x80) are skipped: the characters the pictures use have none.
            p += 2 if flags & 8 else 4 if flags & 0x40 else 8 if flags & 0x80 else 0
            result += self.contours(glyph, dx + ox, dy + oy)
            if not flags & 0x20:
                return result


def flatten(contour, steps=6):
    """A contour of on- and off-curve points as a polygon (quadratic curves cut into straight pieces)."""
    pts = list(contour)
    if not pts:
        return []
    # Start on an on-curve point (or between two off-curve ones).
    if not pts[0][2]:
        if pts[-1][2]:
            pts = pts[-1:] + pts[:-1]
        else:
            mid = ((pts[0][0] + pts[-1][0]) / 2, (pts[0][1] + pts[-1][1]) / 2, True)
            pts = [mid] + pts
    poly = [(pts[0][0], pts[0][1])]
    i, n = 1, len(pts)
    while i <= n:
        p = pts[i % n]
        if p[2]:
            poly.append((p[0], p[1]))
            i += 1
            continue
        q = pts[(i + 1) % n]
        end = (q[0], q[1]) if q[2] else ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
        x0, y0 = poly[-1]
        for s in range(1, steps + 1):
            t = s / steps
            a, b, c = (1 - t) ** 2, 2 * (1 - t) * t, t * t
            poly.append((a * x0 + b * p[0] + c * end[0], a * y0 + b * p[1] + c * end[1]))
        i += 2 if q[2] else 1
    return poly


def fill_polygons(polys, width, height, samples=4):
    """Coverage (0 to 1) of each pixel by the polygons (pixel coordinates), non-zero winding."""
    cover = [[0.0] * width for _ in range(height)]
    edges = []
    for poly in polys:
        for k in range(len(poly)):
            (x0, y0), (x1, y1) = poly[k], poly[(k + 1) % len(poly)]
            if y0 != y1:
                edges.append((x0, y0, x1, y1))
    weight = 1.0 / (samples * samples)
    for py in range(height):
        for sy in range(samples):
            y = py + (sy + 0.5) / samples
            crossings = []
            for x0, y0, x1, y1 in edges:
                if (y0 <= y < y1) or (y1 <= y < y0):
                    crossings.append((x0 + (y - y0) * (x1 - x0) / (y1 - y0), 1 if y1 > y0 else -1))
            crossings.sort()
            wind = 0
            for k in range(len(crossings) - 1):
                wind += crossings[k][1]
                if wind == 0:
                    continue
                left, right = crossings[k][0], crossings[k + 1][0]
                for sx in range(samples):
                    off = (sx + 0.5) / samples
                    first = max(int(left - off + 0.999999), 0)
                    last = min(int(right - off - 1e-9), width - 1)
                    for px in range(first, last + 1):
                        cover[py][px] += weight
    return cover


def text_polygons(font, text, size, x, y):
    """The text's outlines as pixel polygons: `size` pixels to the em, its baseline at y, from x."""
    scale = size / font.units_per_em
    polys = []
    for ch in text:
        glyph = font.cmap.get(ord(ch), 0)
        for contour in font.contours(glyph):
            polys.append([(x + px * scale, y - py * scale) for (px, py) in flatten(contour)])
        x += font.advance(glyph) * scale
    return polys


def text_width(font, text, size):
    return sum(font.advance(font.cmap.get(ord(ch), 0)) for ch in text) * size / font.units_per_em


def text_bounds(font, text, size):
    """(left, top, right, bottom) of the inked pixels of the text drawn at (0, 0) on its baseline."""
    xs, ys = [], []
    for poly in text_polygons(font, text, size, 0.0, 0.0):
        for px, py in poly:
            xs.append(px)
            ys.append(py)
    return min(xs), min(ys), max(xs), max(ys)
