// Bitmaps: TGraphic, TBitmap (24-bit pixels, monochrome masks, a transparent colour, BMP files), the
// canvas that draws into a bitmap, BitBlt with raster operations, and bitmap resources by name.
//
// Pixels are kept as 0x00BBGGRR values (the TColor layout), row by row from the top. A monochrome bitmap
// keeps only black and white pixels.
//
// BitBlt combines source (S), destination (D) and the destination canvas's brush colour (P) bit by bit
// with any ternary raster operation (SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, 0xE20746 "S ? P : D", ...).
// A monochrome source copied onto a colour canvas is first turned into colours: its black pixels take
// the destination's TextColor, its white pixels its BkColor. A colour source copied onto a monochrome
// bitmap gives white where the source pixel is the source canvas's BkColor and black elsewhere.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/classes/ClassesErrors.h"
#include "platform/ui/Graphics.h"

PLATFORM_DECLARE_EXCEPTION(EInvalidGraphic, Exception);

ZTRQ_ENUM(TPixelFormat, pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom);
ZTRQ_ENUM(TTransparentMode, tmAuto, tmFixed);

enum : DWORD {
    SRCCOPY = 0x00CC0020,
    SRCPAINT = 0x00EE0086,
    SRCAND = 0x008800C6,
    SRCINVERT = 0x00660046,
    SRCERASE = 0x00440328,
    NOTSRCCOPY = 0x00330008,
    NOTSRCERASE = 0x001100A6,
    MERGECOPY = 0x00C000CA,
    MERGEPAINT = 0x00BB0226,
    PATCOPY = 0x00F00021,
    PATPAINT = 0x00FB0A09,
    PATINVERT = 0x005A0049,
    DSTINVERT = 0x00550009,
    BLACKNESS = 0x00000042,
    WHITENESS = 0x00FF0062,
    // Where the source is set, the pattern; elsewhere the destination.
    ROP_DSPDxax = 0x00E20746,
};

// One ternary raster operation on 24-bit values: bit i of the result is bit (P,S,D) of the operation's
// index byte (bits 16 to 23 of rop).
Integer ApplyRop(DWORD rop, Integer pattern, Integer source, Integer dest);

class TGraphic : public TPersistent {
    ZTRQ_CLASS(TGraphic, TPersistent)
  public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    bool Empty() const { return Width() == 0 || Height() == 0; }
    bool Transparent() const noexcept { return transparent_; }
    void SetTransparent(bool value) { transparent_ = value; }
    // Draws the whole graphic into the rectangle of the canvas.
    virtual void Draw(TCanvas& canvas, const TRect& rect) const = 0;

  private:
    bool transparent_ = false;
};

class TBitmapCanvas;

class TBitmap : public TGraphic {
    ZTRQ_CLASS(TBitmap, TGraphic)
  public:
    TBitmap();
    ~TBitmap() override;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetWidth(int width) { SetSize(width, height_); }
    void SetHeight(int height) { SetSize(width_, height); }
    // Keeps the pixels that still fit; new pixels are white.
    void SetSize(int width, int height);

    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);
    // Row y (0x00BBGGRR values, Width of them); ERangeError outside 0..Height-1.
    Integer* ScanLine(int y);
    const Integer* ScanLine(int y) const;

    bool Monochrome() const noexcept { return monochrome_; }
    // Turning monochrome keeps white pixels white and makes every other pixel black.
    void SetMonochrome(bool value);
    TPixelFormat PixelFormat() const noexcept { return monochrome_ ? pf1bit : pf24bit; }
    void SetPixelFormat(TPixelFormat format) { SetMonochrome(format == pf1bit); }
    // Turns the bitmap into a monochrome mask: white where the pixel was the colour, black elsewhere.
    void Mask(TColor transparentColor);

    // tmAuto: the colour of the bottom-left pixel; tmFixed: the colour set.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color);
    TTransparentMode TransparentMode() const noexcept { return transparentMode_; }
    void SetTransparentMode(TTransparentMode mode) { transparentMode_ = mode; }

    // The canvas that draws into this bitmap.
    TCanvas* Canvas();

    void Assign(TPersistent* source) override;
    void Draw(TCanvas& canvas, const TRect& rect) const override;

    // --- Files --------------------------------------------------------------------------------------------
    // Reads uncompressed BMP data of 1, 4, 8, 24 or 32 bits per pixel (bottom-up or top-down); raises
    // EInvalidGraphic for anything else or for truncated data.
    void LoadFromBytes(const std::vector<std::uint8_t>& bytes);
    // A monochrome bitmap is written with 1 bit per pixel, others with 24.
    std::vector<std::uint8_t> SaveToBytes() const;
    // EInOutError when the file cannot be read or written.
    void LoadFromFile(const AnsiString& fileName);
    void SaveToFile(const AnsiString& fileName) const;
    // A bitmap registered by name (EResNotFound "Resource X not found").
    void LoadFromResourceName(const AnsiString& name);

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Integer> pixels_;
    bool monochrome_ = false;
    TColor transparentColor_ = clDefault;
    TTransparentMode transparentMode_ = tmAuto;
    TBitmapCanvas* canvas_ = nullptr;
};

// The canvas of a bitmap: draws pixels. Lines are one pixel wide; text is drawn as one box per
// character in the font colour (enough to see where text went).
class TBitmapCanvas : public TCanvas {
    ZTRQ_CLASS(TBitmapCanvas, TCanvas)
  public:
    explicit TBitmapCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}
    TBitmap& Bitmap() const noexcept { return bitmap_; }

    void FillRect(const TRect& rect) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void TextOut(int x, int y, const AnsiString& text) override;
    TColor Pixels(int x, int y) const override;
    void SetPixel(int x, int y, TColor color) override;
    void DrawBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source, bool transparent) override;

  private:
    bool Inside(int x, int y) const;
    void Plot(int x, int y, Integer rgb);
    TBitmap& bitmap_;
};

// Copies a w x h block from (sx, sy) of the source canvas to (x, y) of the destination canvas through
// the raster operation (see the header comment).
void BitBlt(TCanvas* dest, int x, int y, int w, int h, TCanvas* source, int sx, int sy, DWORD rop);

// --- Bitmap resources ------------------------------------------------------------------------------------

// Registers BMP data under a name (without case); a later registration replaces an earlier one.
void RegisterBitmapResource(const AnsiString& name, std::vector<std::uint8_t> bmpData);
bool BitmapResourceExists(const AnsiString& name);
