// The canvas over a QPainter (what a control's painting draws on when the Qt backend shows it), the
// font metrics from QFontMetrics, and the conversions between TBitmap and QImage.
#pragma once

#include <QImage>
#include <QPainter>

#include "platform/ui/Bitmap.h"
#include "platform/ui/Graphics.h"

class TQtCanvas : public TCanvas {
  public:
    // Draws with the painter, which must outlive the canvas. With an image the painter draws on,
    // Pixels reads it; on a widget Pixels answers clNone (a widget's pixels cannot be read back).
    explicit TQtCanvas(QPainter* painter, const QImage* image = nullptr);

    void FillRect(const TRect& rect) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void TextOut(int x, int y, const AnsiString& text) override;
    TColor Pixels(int x, int y) const override;
    void SetPixel(int x, int y, TColor color) override;
    void DrawBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source, bool transparent) override;
    void DrawFocusRect(const TRect& rect) override;

  private:
    // Limits the painter to the canvas's ClipRect (nothing when it is the unlimited default).
    void ApplyClip();
    QPen MakePen() const;

    QPainter* painter_;
    const QImage* image_;
};

// TextWidth and TextHeight from the fonts the backend draws with.
class TQtFontMetrics : public TFontMetrics {
  public:
    int TextWidth(const TFont& font, const AnsiString& text) override;
    int TextHeight(const TFont& font) override;
};

// A bitmap as an image (a monochrome one in the given colours for black and white; with transparent,
// the bitmap's transparent colour becomes clear), and an image back into a 24-bit bitmap.
QImage BitmapToImage(const TBitmap& bitmap, bool transparent, TColor black = clBlack, TColor white = clWhite);
void ImageToBitmap(const QImage& image, TBitmap& bitmap);
