// Drawing: pens, brushes, system colours, text metrics and the canvas.
//
// TCanvas holds the drawing state (Pen, Brush, Font, the pen position) and offers the drawing
// operations. Each operation is virtual: the base class breaks the compound ones (Rectangle, TextRect,
// DrawText, DrawFocusRect, BrushCopy, Draw) into the few primitives a concrete canvas must supply
// (FillRect, Line, TextOut, Pixels, DrawBitmap), so a pixel canvas needs only those, and a recording or
// native canvas can take over any compound operation whole.
//
// Text is measured through a TFontMetrics that the display backend supplies; headless a fixed metrics
// is used: a single-byte character is ceil(|Height| / 2) pixels wide, a double-byte character (ANSI
// code page) twice that, and a line is |Height| + |Height| / 4 pixels high.
#pragma once

#include <vector>

#include "platform/classes/ClassBuilder.h"
#include "platform/classes/Component.h"
#include "platform/ui/Font.h"
#include "platform/ui/UITypes.h"

class TGraphic;
class TBitmap;

ZTRQ_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame);
ZTRQ_ENUM(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
          pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor);
ZTRQ_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
          bsDiagCross);

// --- Colours -------------------------------------------------------------------------------------------

inline Byte GetRValue(Integer rgb) {
    return static_cast<Byte>(rgb & 0xFF);
}
inline Byte GetGValue(Integer rgb) {
    return static_cast<Byte>((rgb >> 8) & 0xFF);
}
inline Byte GetBValue(Integer rgb) {
    return static_cast<Byte>((rgb >> 16) & 0xFF);
}
// The RGB value of a system colour index (COLOR_BTNFACE = 15, ...); a backend may set them from the
// desktop's palette.
Integer GetSysColor(int index);
void SetSysColor(int index, Integer rgb);
// A colour as 0x00BBGGRR: system colours through GetSysColor, clNone and clDefault as black.
Integer ColorToRGB(TColor color);

// --- Text metrics ----------------------------------------------------------------------------------------

class TFontMetrics {
  public:
    virtual ~TFontMetrics() = default;
    virtual int TextWidth(const TFont& font, const AnsiString& text) = 0;
    virtual int TextHeight(const TFont& font) = 0;
};

// The installed metrics (the fixed one by default); SetFontMetrics(nullptr) restores the fixed one.
TFontMetrics& FontMetrics();
TFontMetrics* SetFontMetrics(TFontMetrics* metrics);

// --- Pen and brush ---------------------------------------------------------------------------------------

class TPen : public TPersistent {
    ZTRQ_CLASS(TPen, TPersistent)
  public:
    TColor Color() const noexcept { return color_; }
    void SetColor(TColor color);
    int Width() const noexcept { return width_; }
    void SetWidth(int width);
    TPenStyle Style() const noexcept { return style_; }
    void SetStyle(TPenStyle style);
    TPenMode Mode() const noexcept { return mode_; }
    void SetMode(TPenMode mode);
    void Assign(TPersistent* source) override;

    TNotifyEvent OnChange;

  private:
    void Changed();
    TColor color_ = clBlack;
    int width_ = 1;
    TPenStyle style_ = psSolid;
    TPenMode mode_ = pmCopy;
};

class TBrush : public TPersistent {
    ZTRQ_CLASS(TBrush, TPersistent)
  public:
    TColor Color() const noexcept { return color_; }
    void SetColor(TColor color);
    TBrushStyle Style() const noexcept { return style_; }
    void SetStyle(TBrushStyle style);
    void Assign(TPersistent* source) override;

    TNotifyEvent OnChange;

  private:
    void Changed();
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
};

// --- DrawText formats --------------------------------------------------------------------------------------

enum : UINT {
    DT_TOP = 0x0000,
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_WORDBREAK = 0x0010,
    DT_SINGLELINE = 0x0020,
    DT_EXPANDTABS = 0x0040,
    DT_NOCLIP = 0x0100,
    DT_CALCRECT = 0x0400,
    DT_NOPREFIX = 0x0800,
    DT_END_ELLIPSIS = 0x8000,
};

// --- The canvas
// ----------------------------------------------------------------------------------------------

class TCanvas : public TPersistent {
    ZTRQ_CLASS(TCanvas, TPersistent)
  public:
    TCanvas();
    ~TCanvas() override;

    TPen* Pen() const noexcept { return pen_; }
    TBrush* Brush() const noexcept { return brush_; }
    TFont* Font() const noexcept { return font_; }
    void SetPen(TPen* pen) { pen_->Assign(pen); }
    void SetBrush(TBrush* brush) { brush_->Assign(brush); }
    void SetFont(TFont* font) { font_->Assign(font); }
    TPoint PenPos() const noexcept { return penPos_; }
    void SetPenPos(const TPoint& p) { penPos_ = p; }
    // The colours a monochrome source takes when copied onto this canvas: its black pixels become
    // TextColor, its white pixels BkColor (black and white by default).
    TColor TextColor() const noexcept { return textColor_; }
    void SetTextColor(TColor color) { textColor_ = color; }
    TColor BkColor() const noexcept { return bkColor_; }
    void SetBkColor(TColor color) { bkColor_ = color; }

    // --- Primitives (a concrete canvas supplies them)
    // ------------------------------------------------------- Fills with the brush colour (nothing for
    // bsClear).
    virtual void FillRect(const TRect& rect) = 0;
    // A line from (x1,y1) to (x2,y2), the end point excluded, in the pen colour (nothing for psClear).
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // Text at a point (its top-left corner); with a solid brush the text's box is filled first.
    virtual void TextOut(int x, int y, const AnsiString& text) = 0;
    virtual TColor Pixels(int x, int y) const = 0;
    virtual void SetPixel(int x, int y, TColor color) = 0;
    // Copies the source rectangle of a bitmap into the destination rectangle, scaling when the sizes
    // differ; with transparent, the pixels of the bitmap's transparent colour are left out.
    virtual void DrawBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source,
                            bool transparent) = 0;

    // --- Compound operations
    // --------------------------------------------------------------------------------
    void MoveTo(int x, int y) { penPos_ = TPoint{x, y}; }
    // A line from the pen position; the pen moves to the end.
    virtual void LineTo(int x, int y);
    void Polyline(const std::vector<TPoint>& points);
    // The rectangle framed with the pen and filled with the brush.
    virtual void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    // A one-pixel frame in the brush colour.
    virtual void FrameRect(const TRect& rect);
    // Text clipped to the rectangle (the brush fills the rectangle first unless clear).
    virtual void TextRect(const TRect& rect, int x, int y, const AnsiString& text);
    // The dotted focus frame (drawn by inverting, so drawing it twice removes it).
    virtual void DrawFocusRect(const TRect& rect);
    virtual void Draw(int x, int y, const TGraphic* graphic);
    virtual void StretchDraw(const TRect& rect, const TGraphic* graphic);
    // Copies part of a bitmap, painting its pixels of the colour `transparent` with the brush instead.
    virtual void BrushCopy(const TRect& dest, const TBitmap& bitmap, const TRect& source, TColor transparent);
    // Lays the text out in the rectangle (see DT_ flags): alignment, vertical centre (single line), word
    // breaks, "&" prefixes (one underlined character; "&&" is "&") unless DT_NOPREFIX, "..." at the end
    // of a line that does not fit with DT_END_ELLIPSIS. With DT_CALCRECT nothing is drawn and the
    // rectangle's right and bottom are set to the text's extent. Returns the height of the text.
    virtual int DrawText(const AnsiString& text, TRect& rect, UINT format);

    int TextWidth(const AnsiString& text) const;
    int TextHeight(const AnsiString& text) const;

    // The area drawing is limited to (everything by default).
    TRect ClipRect() const noexcept { return clipRect_; }
    void SetClipRect(const TRect& rect) { clipRect_ = rect; }

  protected:
    // The rectangle of a text drawn at a point, for filling its background.
    TRect TextBox(int x, int y, const AnsiString& text) const;

  private:
    TPen* pen_;
    TBrush* brush_;
    TFont* font_;
    TPoint penPos_;
    TColor textColor_ = clBlack;
    TColor bkColor_ = clWhite;
    TRect clipRect_{-1000000, -1000000, 1000000, 1000000};
};

ZTRQ_EVENT(TDrawEvent, void(TObject* Sender, TCanvas* Canvas, const TRect& Rect));
