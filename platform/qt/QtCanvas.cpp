/*
 * Implements the canvas drawing calls on a QPainter. Most calls return early on a clear style or
 * empty input, reapply the canvas clip, then turn the canvas's pen, brush, font or colour into Qt
 * objects and draw. Line and DrawFocusRect wrap their raster-op drawing in save and restore, so
 * the composition mode does not leak into later calls. Pixels reads back only from the optional
 * QImage. The free functions copy pixels row by row between TBitmap and 32-bit QImage.
 */
#include "platform/qt/QtCanvas.h"

#include <QFontMetrics>

#include "platform/qt/QtConvert.h"

namespace {
// Brush styles without a pattern case here, the solid one included, fill solidly.
Qt::BrushStyle ToQtBrushStyle(TBrushStyle style) {
    switch (style) {
        case bsHorizontal:
            return Qt::HorPattern;
        case bsVertical:
            return Qt::VerPattern;
        case bsFDiagonal:
            return Qt::FDiagPattern;
        case bsBDiagonal:
            return Qt::BDiagPattern;
        case bsCross:
            return Qt::CrossPattern;
        case bsDiagCross:
            return Qt::DiagCrossPattern;
        case bsClear:
            return Qt::NoBrush;
        default:
            return Qt::SolidPattern;
    }
}

// Pen styles without a case here draw solid lines.
Qt::PenStyle ToQtPenStyle(TPenStyle style) {
    switch (style) {
        case psDash:
            return Qt::DashLine;
        case psDot:
            return Qt::DotLine;
        case psDashDot:
            return Qt::DashDotLine;
        case psDashDotDot:
            return Qt::DashDotDotLine;
        case psClear:
            return Qt::NoPen;
        default:
            return Qt::SolidLine;
    }
}

// The raster operations a pen mode stands for (the others draw plainly).
QPainter::CompositionMode ToComposition(TPenMode mode) {
    switch (mode) {
        case pmXor:
            return QPainter::RasterOp_SourceXorDestination;
        case pmNot:
            return QPainter::RasterOp_NotDestination;
        case pmNotCopy:
            return QPainter::RasterOp_NotSource;
        case pmMask:
            return QPainter::RasterOp_SourceAndDestination;
        case pmMerge:
            return QPainter::RasterOp_SourceOrDestination;
        default:
            return QPainter::CompositionMode_SourceOver;
    }
}

// ApplyClip turns clipping off only for a ClipRect exactly equal to this rectangle; any other
// rectangle, however large, is set on the painter.
constexpr TRect kNoClip{-1000000, -1000000, 1000000, 1000000};
}  // namespace

TQtCanvas::TQtCanvas(QPainter* painter, const QImage* image) : painter_(painter), image_(image) {}

// Runs before each drawing call because ClipRect can change between calls and the painter keeps
// the last clip it was given.
void TQtCanvas::ApplyClip() {
    if (ClipRect() == kNoClip) {
        painter_->setClipping(false);
    } else {
        painter_->setClipRect(ToQRect(ClipRect()));
    }
}

QPen TQtCanvas::MakePen() const {
    QPen pen(ToQColor(Pen()->Color()));
    pen.setStyle(ToQtPenStyle(Pen()->Style()));
    // Widths 0 and 1 both become Qt's cosmetic width 0, which is one device pixel wide.
    pen.setWidth(Pen()->Width() > 1 ? Pen()->Width() : 0);
    return pen;
}

void TQtCanvas::FillRect(const TRect& rect) {
    if (Brush()->Style() == bsClear || rect.IsEmpty()) return;
    ApplyClip();
    painter_->fillRect(ToQRect(rect), QBrush(ToQColor(Brush()->Color()), ToQtBrushStyle(Brush()->Style())));
}

void TQtCanvas::Line(int x1, int y1, int x2, int y2) {
    if (Pen()->Style() == psClear || Pen()->Mode() == pmNop) return;
    ApplyClip();
    // The end point is left out: stop one pixel short along the longer axis.
    const int dx = x2 - x1, dy = y2 - y1;
    // A zero-length line draws nothing, because leaving out the end point leaves no pixel.
    if (dx == 0 && dy == 0) return;
    int ex = x2, ey = y2;
    if (std::abs(dx) >= std::abs(dy)) {
        ex -= dx > 0 ? 1 : -1;
        // Example: (0,0) to (10,4) gives dx=10, so ex=9 and ey=4*9/10=3, since integer division
        // truncates.
        ey = y1 + (dx == 0 ? 0 : dy * (ex - x1) / dx);
    } else {
        ey -= dy > 0 ? 1 : -1;
        // Example: (0,0) to (2,10) gives ey=9 and ex=2*9/10=1.
        ex = x1 + dx * (ey - y1) / dy;
    }
    painter_->save();
    // Antialiasing is off so that the raster operations act on whole pixels.
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setCompositionMode(ToComposition(Pen()->Mode()));
    painter_->setPen(MakePen());
    painter_->drawLine(x1, y1, ex, ey);
    painter_->restore();
}

void TQtCanvas::TextOut(int x, int y, const AnsiString& text) {
    if (text.empty()) return;
    ApplyClip();
    if (Brush()->Style() != bsClear) {
        // The background is filled first, so the text is drawn on top of it.
        painter_->fillRect(ToQRect(TextBox(x, y, text)), ToQColor(Brush()->Color()));
    }
    const QFont font = ToQFont(*Font());
    painter_->setFont(font);
    painter_->setPen(ToQColor(Font()->Color()));
    // drawText places the baseline at y, so adding the ascent makes the canvas's y the top of the
    // text.
    painter_->drawText(x, y + QFontMetrics(font).ascent(), ToQString(text, CodePageOf(*Font())));
    // The pen position moves to the end of the text, measured with TextWidth.
    SetPenPos(TPoint{x + TextWidth(text), y});
}

TColor TQtCanvas::Pixels(int x, int y) const {
    // A canvas without an image, or a point outside it, answers clNone.
    if (!image_ || !image_->valid(x, y)) return clNone;
    const QRgb rgb = image_->pixel(x, y);
    return RGB(static_cast<Byte>(qRed(rgb)), static_cast<Byte>(qGreen(rgb)), static_cast<Byte>(qBlue(rgb)));
}

void TQtCanvas::SetPixel(int x, int y, TColor color) {
    ApplyClip();
    // A 1x1 fill sets the pixel without using the pen's width or style.
    painter_->fillRect(x, y, 1, 1, ToQColor(color));
}

void TQtCanvas::DrawBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source, bool transparent) {
    if (dest.IsEmpty() || source.IsEmpty() || bitmap.Empty()) return;
    ApplyClip();
    // A monochrome bitmap takes TextColor for its black and BkColor for its white.
    const QImage image = BitmapToImage(bitmap, transparent, TextColor(), BkColor());
    painter_->drawImage(ToQRect(dest), image, ToQRect(source));
}

void TQtCanvas::DrawFocusRect(const TRect& rect) {
    if (rect.IsEmpty()) return;
    ApplyClip();
    // Dotted and drawn by inverting, so that drawing it twice takes it away again.
    painter_->save();
    painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(Qt::white, 0, Qt::DotLine);
    painter_->setPen(pen);
    painter_->setBrush(Qt::NoBrush);
    // Qt's outline covers width+1 pixels, so subtracting one keeps the outline inside rect.
    painter_->drawRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1);
    painter_->restore();
}

int TQtFontMetrics::TextWidth(const TFont& font, const AnsiString& text) {
    return QFontMetrics(ToQFont(font)).horizontalAdvance(ToQString(text, CodePageOf(font)));
}

int TQtFontMetrics::TextHeight(const TFont& font) {
    return QFontMetrics(ToQFont(font)).height();
}

QImage BitmapToImage(const TBitmap& bitmap, bool transparent, TColor black, TColor white) {
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
    // The key -1 never matches, because each colour is masked to 24 bits and so is never negative.
    const Integer key = transparent ? ColorToRGB(bitmap.TransparentColor()) : -1;
    const Integer blackRgb = ColorToRGB(black), whiteRgb = ColorToRGB(white);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const Integer* row = bitmap.ScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x) {
            Integer c = row[x] & 0xFFFFFF;
            // Transparency is tested on the stored colour, before the monochrome mapping replaces
            // it.
            const bool clear = c == key;
            if (bitmap.Monochrome()) c = c == 0 ? blackRgb : whiteRgb;
            out[x] = clear ? qRgba(0, 0, 0, 0) : qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
    }
    return image;
}

void ImageToBitmap(const QImage& source, TBitmap& bitmap) {
    // RGB32 makes every row readable as 4-byte QRgb values, whatever the source format was; alpha
    // is dropped.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    bitmap.SetMonochrome(false);
    bitmap.SetSize(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        Integer* row = bitmap.ScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            row[x] = RGB(qRed(in[x]), qGreen(in[x]), qBlue(in[x]));
    }
}
