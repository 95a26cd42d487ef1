/*
 * Holds the shared system-colour table, the replaceable text metrics, the pen and brush drawing
 * state and the compound drawing operations of the canvas. Every pen and brush setter stores its
 * value and then calls Changed, which fires OnChange, so an owner can react to each edit. The
 * canvas owns one pen, brush and font for its whole life. It turns rectangles, frames, clipped
 * text, focus frames and colour-keyed bitmap copies into calls on the primitives a subclass
 * implements. Text is measured by whichever TFontMetrics is installed, with a fixed-cell one used
 * when none is.
 */
#include "platform/ui/Graphics.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/base/CodePage.h"
#include "platform/ui/Bitmap.h"

// Each property is bound to its getter and setter. The defaults given match the member
// initialisers of TPen; Color has none.
ZTRQ_PUBLISHED(TPen) {
    c.Property("Color", &TPen::Color, &TPen::SetColor);
    c.Property("Mode", &TPen::Mode, &TPen::SetMode).Default(pmCopy);
    c.Property("Style", &TPen::Style, &TPen::SetStyle).Default(psSolid);
    c.Property("Width", &TPen::Width, &TPen::SetWidth).Default(1);
}

ZTRQ_PUBLISHED(TBrush) {
    c.Property("Color", &TBrush::Color, &TBrush::SetColor);
    c.Property("Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
}

ZTRQ_PUBLISHED(TCanvas) {}

// --- Colours -------------------------------------------------------------------------------------------

namespace {
// The classic desktop palette, by system colour index.
std::array<Integer, 31>& SysColors() {
    // A function-local static, built on first use. GetSysColor, SetSysColor and ColorToRGB all
    // share this one array.
    static std::array<Integer, 31> colors = {
        0xC8D0D4, 0x000000, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
        0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
        0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
        0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0x6A240A, 0xC8D0D4};
    return colors;
}
}  // namespace

Integer GetSysColor(int index) {
    // Indices outside 0..30 read as 0 rather than throwing.
    if (index < 0 || index >= static_cast<int>(SysColors().size())) return 0;
    return SysColors()[static_cast<std::size_t>(index)];
}

void SetSysColor(int index, Integer rgb) {
    if (index >= 0 && index < static_cast<int>(SysColors().size())) {
        // Only the low 24 bits are stored, so an entry is never negative. Out-of-range indices are
        // silently ignored.
        SysColors()[static_cast<std::size_t>(index)] = rgb & 0xFFFFFF;
    }
}

Integer ColorToRGB(TColor color) {
    Integer c = static_cast<Integer>(color);
    // A negative colour refers to the system table, indexed by its low byte. A low byte of 15
    // reads SysColors()[15], and low bytes above 30 give GetSysColor's 0.
    if (c < 0) return GetSysColor(c & 0xFF);
    if (color == clNone || color == clDefault) return 0;
    // Any other colour keeps only its low three bytes, in 0x00BBGGRR order.
    return c & 0xFFFFFF;
}

// --- Text metrics ----------------------------------------------------------------------------------------

namespace {
class TFixedMetrics : public TFontMetrics {
  public:
    int TextWidth(const TFont& font, const AnsiString& text) override {
        // Each cell is half the absolute font height, rounded up. Height -13 gives (13 + 1) / 2 =
        // 7 pixels.
        const int cell = (std::abs(font.Height()) + 1) / 2;
        int width = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A lead byte with a byte after it counts as one double-width character, and its trail
            // byte is skipped. A lead byte at the very end counts as one cell. At Height 13, "ab"
            // followed by one double-byte pair is 7 + 7 + 14 = 28.
            if (IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
                width += 2 * cell;
                ++i;
            } else {
                width += cell;
            }
        }
        return width;
    }
    int TextHeight(const TFont& font) override {
        const int h = std::abs(font.Height());
        // A quarter of the height, rounded down, is added. Height 13 gives 13 + 3 = 16.
        return h + h / 4;
    }
};

TFixedMetrics& FixedMetrics() {
    static TFixedMetrics metrics;
    return metrics;
}

// Holds a borrowed pointer. SetFontMetrics only stores it, so the caller must keep the object
// alive while it is installed.
TFontMetrics*& MetricsSlot() {
    static TFontMetrics* metrics = nullptr;
    return metrics;
}
}  // namespace

TFontMetrics& FontMetrics() {
    return MetricsSlot() ? *MetricsSlot() : FixedMetrics();
}

// Returns the pointer it replaces (nullptr while the fixed metrics was in use), so a caller can
// put it back afterwards.
TFontMetrics* SetFontMetrics(TFontMetrics* metrics) {
    TFontMetrics* previous = MetricsSlot();
    MetricsSlot() = metrics;
    return previous;
}

// --- Pen and brush ---------------------------------------------------------------------------------------

void TPen::Changed() {
    // OnChange may be empty. Each setter and Assign ends here, so one assignment gives one
    // notification.
    if (OnChange) OnChange(this);
}
void TPen::SetColor(TColor color) {
    color_ = color;
    Changed();
}
void TPen::SetWidth(int width) {
    // Negative widths are stored as 0.
    width_ = std::max(width, 0);
    Changed();
}
void TPen::SetStyle(TPenStyle style) {
    style_ = style;
    Changed();
}
void TPen::SetMode(TPenMode mode) {
    mode_ = mode;
    Changed();
}
void TPen::Assign(TPersistent* source) {
    // A source that is not a TPen, null included, goes to the inherited Assign.
    auto* pen = dynamic_cast<TPen*>(source);
    if (!pen) {
        inherited::Assign(source);
        return;
    }
    // The fields are copied directly rather than through the setters. That way OnChange fires
    // once, not four times.
    color_ = pen->color_;
    width_ = pen->width_;
    style_ = pen->style_;
    mode_ = pen->mode_;
    Changed();
}

void TBrush::Changed() {
    if (OnChange) OnChange(this);
}
void TBrush::SetColor(TColor color) {
    color_ = color;
    // Giving a clear brush a colour makes it solid, so the colour is actually painted. Only one
    // Changed call follows.
    if (style_ == bsClear) style_ = bsSolid;
    Changed();
}
void TBrush::SetStyle(TBrushStyle style) {
    style_ = style;
    Changed();
}
void TBrush::Assign(TPersistent* source) {
    auto* brush = dynamic_cast<TBrush*>(source);
    if (!brush) {
        inherited::Assign(source);
        return;
    }
    color_ = brush->color_;
    style_ = brush->style_;
    Changed();
}

// --- TCanvas
// -------------------------------------------------------------------------------------------------

TCanvas::TCanvas() : pen_(new TPen), brush_(new TBrush), font_(new TFont) {
    // Whatever TFont starts with, a new canvas draws its text black.
    font_->SetColor(clBlack);
}

// The canvas owns these three objects. SetPen, SetBrush and SetFont copy into them with Assign
// instead of swapping pointers, so these deletes only ever free the canvas's own objects.
TCanvas::~TCanvas() {
    delete pen_;
    delete brush_;
    delete font_;
}

void TCanvas::LineTo(int x, int y) {
    // Draws from the stored pen position, then moves it. Line excludes its end point, so a chain
    // of LineTo calls draws each shared vertex once.
    Line(penPos_.X, penPos_.Y, x, y);
    penPos_ = TPoint{x, y};
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    // An empty list draws nothing and leaves the pen where it was. A single point only moves the
    // pen.
    if (points.empty()) return;
    MoveTo(points[0].X, points[0].Y);
    for (std::size_t i = 1; i < points.size(); ++i)
        LineTo(points[i].X, points[i].Y);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    // Empty or inverted rectangles draw nothing. The frame lies on the outermost inside pixels:
    // (0,0,10,5) outlines columns 0..9 and rows 0..4.
    if (right <= left || bottom <= top) return;
    FillRect(Rect(left, top, right, bottom));
    // With a clear pen only the brush fill remains.
    if (pen_->Style() == psClear) return;
    // Four end-exclusive lines, each starting where the previous one stopped, so every frame pixel
    // is drawn exactly once.
    Line(left, top, right - 1, top);
    Line(right - 1, top, right - 1, bottom - 1);
    Line(right - 1, bottom - 1, left, bottom - 1);
    Line(left, bottom - 1, left, top);
}

void TCanvas::FrameRect(const TRect& r) {
    // The frame is four one-pixel-wide fills in the brush colour, so a clear brush would draw
    // nothing. Each corner pixel is covered by two strips.
    if (r.IsEmpty() || brush_->Style() == bsClear) return;
    FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1));
    FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
    FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
    FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const AnsiString& text) {
    // The rectangle is filled with the current brush first. The brush is then made clear so that
    // TextOut does not fill its own text box over that fill, and the clip is narrowed to the
    // rectangle.
    FillRect(rect);
    TRect savedClip = clipRect_;
    clipRect_ = IntersectRect(clipRect_, rect);
    TBrushStyle savedStyle = brush_->Style();
    brush_->SetStyle(bsClear);
    // The brush style and the clip are restored whether TextOut returns or throws. The brush's
    // OnChange fires on each switch of style.
    try {
        TextOut(x, y, text);
    } catch (...) {
        brush_->SetStyle(savedStyle);
        clipRect_ = savedClip;
        throw;
    }
    brush_->SetStyle(savedStyle);
    clipRect_ = savedClip;
}

void TCanvas::DrawFocusRect(const TRect& r) {
    // Every other pixel of the frame, inverted.
    auto invert = [this](int x, int y) {
        // Reads the pixel, resolves it to RGB and writes back its complement. Doing this twice
        // restores the pixel.
        Integer c = ColorToRGB(Pixels(x, y));
        SetPixel(x, y, static_cast<TColor>(~c & 0xFFFFFF));
    };
    // Every second column along the top and bottom rows. A one-row rectangle skips the bottom row,
    // which would otherwise invert the same pixels back.
    for (int x = r.Left; x < r.Right; x += 2) {
        invert(x, r.Top);
        if (r.Bottom - 1 > r.Top) invert(x, r.Bottom - 1);
    }
    // The sides start at Top+2 and stop before Bottom-1, which keeps the two-pixel rhythm and
    // leaves the top and bottom rows alone. A one-column rectangle skips its right side for the
    // same reason.
    for (int y = r.Top + 2; y < r.Bottom - 1; y += 2) {
        invert(r.Left, y);
        if (r.Right - 1 > r.Left) invert(r.Right - 1, y);
    }
}

void TCanvas::Draw(int x, int y, const TGraphic* graphic) {
    // A null or empty graphic is ignored. Otherwise the graphic draws itself at its own size, with
    // (x,y) as its top-left corner.
    if (!graphic || graphic->Empty()) return;
    graphic->Draw(*this, Bounds(x, y, graphic->Width(), graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic* graphic) {
    if (!graphic || graphic->Empty()) return;
    // As Draw, but the graphic is fitted to rect.
    graphic->Draw(*this, rect);
}

void TCanvas::BrushCopy(const TRect& dest, const TBitmap& bitmap, const TRect& source, TColor transparent) {
    // The bitmap's transparent pixels take the brush colour: a copy with them replaced.
    TBitmap copy;
    // The copy is only as large as the source rectangle. Pixels are compared to the key as RGB, so
    // a system-colour key matches that colour's current value.
    copy.SetSize(source.Width(), source.Height());
    const Integer key = ColorToRGB(transparent);
    const TColor fill = brush_->Color();
    for (int y = 0; y < source.Height(); ++y) {
        for (int x = 0; x < source.Width(); ++x) {
            TColor c = bitmap.Pixel(source.Left + x, source.Top + y);
            copy.SetPixel(x, y, ColorToRGB(c) == key ? fill : c);
        }
    }
    // The copy is drawn opaque, so the replaced pixels show the brush colour.
    DrawBitmap(dest, copy, Rect(0, 0, source.Width(), source.Height()), false);
}

int TCanvas::TextWidth(const AnsiString& text) const {
    return FontMetrics().TextWidth(*font_, text);
}

// The text is ignored: the height depends only on the font.
int TCanvas::TextHeight(const AnsiString&) const {
    return FontMetrics().TextHeight(*font_);
}

// The width is measured for this text by the installed metrics, and the height comes from the font
// alone.
TRect TCanvas::TextBox(int x, int y, const AnsiString& text) const {
    return Bounds(x, y, TextWidth(text), TextHeight(text));
}
