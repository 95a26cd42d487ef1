// The canvas of a bitmap, and BitBlt.
#include <cstdlib>

#include "platform/base/CodePage.h"
#include "platform/ui/Bitmap.h"

ZTRQ_PUBLISHED(TBitmapCanvas) {}

// The third byte of rop is a truth table over the eight pattern/source/dest bit combinations. For
// each set bit, combo's bit 2 picks p or ~p, bit 1 picks s or ~s and bit 0 picks d or ~d, and
// those masks are ORed. Example: index 0xCC sets combos 2, 3, 6 and 7, which are exactly the ones
// with s true, so the result is s. Index 0x66 sets combos 1, 2, 5 and 6, giving s XOR d. All
// colours are cut to 24 bits first.
Integer ApplyRop(DWORD rop, Integer pattern, Integer source, Integer dest) {
    const unsigned index = (rop >> 16) & 0xFF;
    const std::uint32_t p = static_cast<std::uint32_t>(pattern) & 0xFFFFFF;
    const std::uint32_t s = static_cast<std::uint32_t>(source) & 0xFFFFFF;
    const std::uint32_t d = static_cast<std::uint32_t>(dest) & 0xFFFFFF;
    std::uint32_t result = 0;
    for (unsigned combo = 0; combo < 8; ++combo) {
        if (!(index & (1u << combo))) continue;
        std::uint32_t mask = ((combo & 4) ? p : ~p) & ((combo & 2) ? s : ~s) & ((combo & 1) ? d : ~d);
        result |= mask;
    }
    return static_cast<Integer>(result & 0xFFFFFF);
}

// A point must lie both inside the bitmap and inside the clip rectangle; every drawing method here
// writes through Plot and so through this test.
bool TBitmapCanvas::Inside(int x, int y) const {
    return x >= 0 && y >= 0 && x < bitmap_.Width() && y < bitmap_.Height() &&
           ClipRect().Contains(TPoint{x, y});
}

void TBitmapCanvas::Plot(int x, int y, Integer rgb) {
    if (Inside(x, y)) bitmap_.SetPixel(x, y, static_cast<TColor>(rgb));
}

// Right and Bottom are exclusive. Each pixel goes through Plot, so clipping applies. A clear brush
// draws nothing.
void TBitmapCanvas::FillRect(const TRect& rect) {
    if (Brush()->Style() == bsClear) return;
    const Integer rgb = ColorToRGB(Brush()->Color());
    for (int y = rect.Top; y < rect.Bottom; ++y) {
        for (int x = rect.Left; x < rect.Right; ++x)
            Plot(x, y, rgb);
    }
}

// pmNot inverts the pixel already there, pmXor XORs it with the pen colour, pmNop leaves it, and
// every other mode writes the pen colour. Equal end points draw nothing.
void TBitmapCanvas::Line(int x1, int y1, int x2, int y2) {
    if (Pen()->Style() == psClear) return;
    const Integer pen = ColorToRGB(Pen()->Color());
    auto plot = [&](int x, int y) {
        if (!Inside(x, y)) return;
        Integer d = ColorToRGB(bitmap_.Pixel(x, y));
        switch (Pen()->Mode()) {
            case pmNot:
                Plot(x, y, ~d & 0xFFFFFF);
                break;
            case pmXor:
                Plot(x, y, d ^ pen);
                break;
            case pmNop:
                break;
            default:
                Plot(x, y, pen);
                break;
        }
    };
    // Bresenham, the end point left out.
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    while (x != x2 || y != y2) {
        plot(x, y);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// The TextBox is filled with the brush, and then each non-space character gets a solid ink box
// instead of a glyph. The ink box is one pixel in from each side and two from the top and bottom.
// The pen then moves to the end of the text.
void TBitmapCanvas::TextOut(int x, int y, const AnsiString& text) {
    TRect box = TextBox(x, y, text);
    FillRect(box);
    // One box per character, inset by a pixel, in the font colour.
    const Integer ink = ColorToRGB(Font()->Color());
    int left = x;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lead byte with a byte after it makes a two-byte character; a lead byte in the last
        // position stands alone.
        std::size_t len = IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        AnsiString ch = text.substr(i, len);
        int w = TextWidth(ch);
        if (ch != " ") {
            for (int py = box.Top + 2; py < box.Bottom - 2; ++py) {
                for (int px = left + 1; px < left + w - 1; ++px)
                    Plot(px, py, ink);
            }
        }
        left += w;
        // This skips the trailing byte of a two-byte character; the loop's ++i supplies the other
        // step.
        i += len - 1;
    }
    MoveTo(x + TextWidth(text), y);
}

// This reads the bitmap directly, with no bounds or clip test.
TColor TBitmapCanvas::Pixels(int x, int y) const {
    return bitmap_.Pixel(x, y);
}

void TBitmapCanvas::SetPixel(int x, int y, TColor color) {
    Plot(x, y, ColorToRGB(color));
}

// Nearest-neighbour scaling by integer division: with a source 4 wide and a dest 8 wide, dest
// column 5 maps to source column 5*4/8 = 2. Pixels that read clNone are skipped, and so are pixels
// equal to the bitmap's transparent colour when transparent is set.
void TBitmapCanvas::DrawBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source,
                               bool transparent) {
    if (dest.IsEmpty() || source.IsEmpty()) return;
    const Integer key = ColorToRGB(bitmap.TransparentColor());
    for (int y = dest.Top; y < dest.Bottom; ++y) {
        const int sy = source.Top + (y - dest.Top) * source.Height() / dest.Height();
        for (int x = dest.Left; x < dest.Right; ++x) {
            const int sx = source.Left + (x - dest.Left) * source.Width() / dest.Width();
            TColor c = bitmap.Pixel(sx, sy);
            if (c == clNone) continue;
            if (transparent && ColorToRGB(c) == key) continue;
            Plot(x, y, ColorToRGB(c));
        }
    }
}

// Each pixel combines the dest brush colour (pattern), the source pixel and the dest pixel through
// ApplyRop. A null source gives s = 0. Pixels reading clNone on either side are left alone.
// Canvases that are not bitmap canvases count as colour.
void BitBlt(TCanvas* dest, int x, int y, int w, int h, TCanvas* source, int sx, int sy, DWORD rop) {
    if (!dest || w <= 0 || h <= 0) return;
    auto* destBitmap = dynamic_cast<TBitmapCanvas*>(dest);
    auto* sourceBitmap = dynamic_cast<TBitmapCanvas*>(source);
    const bool destMono = destBitmap && destBitmap->Bitmap().Monochrome();
    const bool sourceMono = sourceBitmap && sourceBitmap->Bitmap().Monochrome();
    Integer pattern = ColorToRGB(dest->Brush()->Color());
    // A monochrome dest takes a pure white brush as white and every other colour as black.
    if (destMono) pattern = pattern == 0xFFFFFF ? 0xFFFFFF : 0;
    const Integer text = ColorToRGB(dest->TextColor());
    const Integer background = ColorToRGB(dest->BkColor());
    const Integer sourceKey = source ? ColorToRGB(source->BkColor()) : 0;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            Integer s = 0;
            if (source) {
                TColor c = source->Pixels(sx + i, sy + j);
                if (c == clNone) continue;
                s = ColorToRGB(c);
                if (sourceMono && !destMono) {
                    // Mono source onto a colour dest: black becomes the dest's TextColor and
                    // anything else its BkColor. Colour source onto a mono dest: pixels equal to
                    // the source's BkColor become white and all others black.
                    s = s == 0 ? text : background;
                } else if (destMono && !sourceMono) {
                    s = s == sourceKey ? 0xFFFFFF : 0;
                }
            }
            TColor dc = dest->Pixels(x + i, y + j);
            if (dc == clNone) continue;
            dest->SetPixel(x + i, y + j, static_cast<TColor>(ApplyRop(rop, pattern, s, ColorToRGB(dc))));
        }
    }
}
