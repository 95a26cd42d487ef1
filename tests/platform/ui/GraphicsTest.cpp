/*
 * Tests for the bitmap and canvas layer: raster operations, masks, transparency, pixel drawing of
 * shapes, lines and text, BMP encoding and decoding, named bitmap resources, system colours,
 * DrawText layout and the recording canvas's log. Fixture builds a bitmap from rows of colour
 * letters, and Rows reads one back as the same letters joined by '/', so most pixel checks compare
 * short strings. DrawTextTest and RecordingCanvasTest check coordinates and colours in the call
 * log of a TRecordingCanvas instead of pixels. The bitmap resource registry and system colour 15
 * are process-wide; the colour test restores the colour it changes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/base/CodePage.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/RecordingCanvas.h"

namespace {

// A bitmap from rows of one-letter colour codes: k black, w white, r red, g green, b blue, y yellow,
// o olive (the usual transparent colour of glyphs).
std::unique_ptr<TBitmap> Fixture(std::initializer_list<const char*> rows) {
    // The width comes from the first row, so every row should be that long and the list must not
    // be empty.
    auto bmp = std::make_unique<TBitmap>();
    int h = static_cast<int>(rows.size());
    int w = static_cast<int>(std::strlen(*rows.begin()));
    bmp->SetSize(w, h);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < w; ++x) {
            // Starts as black, so 'k' and any letter not matched below give black pixels.
            TColor c = clBlack;
            switch (row[x]) {
                case 'w':
                    c = clWhite;
                    break;
                case 'r':
                    c = clRed;
                    break;
                case 'g':
                    c = clLime;
                    break;
                case 'b':
                    c = clBlue;
                    break;
                case 'y':
                    c = clYellow;
                    break;
                case 'o':
                    c = clOlive;
                    break;
                default:
                    break;
            }
            bmp->SetPixel(x, y, c);
        }
        ++y;
    }
    return bmp;
}

// Inverse of Fixture. ColorToRGB gives 0x00BBGGRR values, so red is 0x0000FF and blue is 0xFF0000.
// A pixel of any other colour shows as '?', which makes an unexpected blend visible in the
// compared string.
std::string Rows(const TBitmap& bmp) {
    std::string out;
    for (int y = 0; y < bmp.Height(); ++y) {
        // A '/' goes before every row but the first, so a 4 x 3 bitmap gives "wkkw/wkkw/wwww".
        if (y) out += '/';
        for (int x = 0; x < bmp.Width(); ++x) {
            switch (ColorToRGB(bmp.Pixel(x, y))) {
                case 0x000000:
                    out += 'k';
                    break;
                case 0xFFFFFF:
                    out += 'w';
                    break;
                case 0x0000FF:
                    out += 'r';
                    break;
                case 0x00FF00:
                    out += 'g';
                    break;
                case 0xFF0000:
                    out += 'b';
                    break;
                case 0x00FFFF:
                    out += 'y';
                    break;
                case 0x008080:
                    out += 'o';
                    break;
                default:
                    out += '?';
                    break;
            }
        }
    }
    return out;
}

// Worked case: SRCINVERT on pixel 1 gives white 0xFFFFFF ^ green 0x00FF00 = 0xFF00FF. ROP_DSPDxax
// on pixel 0 takes P where S is set (0x00FFFF & 0xFF0000 = 0) and D elsewhere (0xFF0000 & 0x0000FF
// = 0), giving black.
TEST(RasterOps, EachOperationCombinesSourceDestinationAndPattern) {
    // dest: red, green, white, black; source: yellow, white, black, blue; pattern (brush): blue.
    struct Case {
        DWORD rop;
        Integer expected[4];
    };
    const Case cases[] = {
        {SRCCOPY, {0x00FFFF, 0xFFFFFF, 0x000000, 0xFF0000}},      // S
        {SRCAND, {0x0000FF, 0x00FF00, 0x000000, 0x000000}},       // S & D
        {SRCPAINT, {0x00FFFF, 0xFFFFFF, 0xFFFFFF, 0xFF0000}},     // S | D
        {SRCINVERT, {0x00FF00, 0xFF00FF, 0xFFFFFF, 0xFF0000}},    // S ^ D
        {ROP_DSPDxax, {0x000000, 0xFF0000, 0xFFFFFF, 0xFF0000}},  // bit by bit: S ? P : D
        {NOTSRCCOPY, {0xFF0000, 0x000000, 0xFFFFFF, 0x00FFFF}},   // ~S
        {PATCOPY, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}},      // P
        {DSTINVERT, {0xFFFF00, 0xFF00FF, 0x000000, 0xFFFFFF}},    // ~D
    };
    for (const Case& c : cases) {
        // New bitmaps for each case, because BitBlt writes into dest and later cases would
        // otherwise start from earlier results.
        auto dest = Fixture({"rgwk"});
        auto source = Fixture({"ywkb"});
        // The destination canvas's brush supplies the pattern P; operations that ignore P are
        // unaffected by it.
        dest->Canvas()->Brush()->SetColor(clBlue);
        BitBlt(dest->Canvas(), 0, 0, 4, 1, source->Canvas(), 0, 0, c.rop);
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(ColorToRGB(dest->Pixel(x, 0)), c.expected[x]) << std::hex << c.rop << " pixel " << x;
        }
    }
    // BLACKNESS and WHITENESS ignore all three operands, so their values here are arbitrary.
    EXPECT_EQ(ApplyRop(BLACKNESS, 1, 2, 3), 0);
    EXPECT_EQ(ApplyRop(WHITENESS, 1, 2, 3), 0xFFFFFF);
}

// Trace: the mask is black at the two 'k' pixels and the 'r' pixel, and white on olive. With text
// colour white and background black, the black mask pixels act as an all-ones source and take the
// blue brush. The white ones act as zero and keep the yellow destination, giving "ybby/ybby/yyyy".
TEST(RasterOps, AMonochromeMaskPaintsThePatternThroughTheTextAndBackgroundColours) {
    // The greyed-glyph technique: a mask with the glyph's dark pixels black, blitted with 0xE20746
    // after making black "set" (text colour white, background black): only the marked pixels take the
    // brush colour->
    auto glyph = Fixture({"okko", "okro", "oooo"});
    TBitmap mask;
    mask.Assign(glyph.get());
    mask.Mask(clOlive);  // olive becomes white, everything else black
    EXPECT_TRUE(mask.Monochrome());
    EXPECT_EQ(Rows(mask), "wkkw/wkkw/wwww");

    TBitmap out;
    out.SetSize(4, 3);
    out.Canvas()->Brush()->SetColor(clYellow);
    // The yellow fill makes the pixels that DSPDxax leaves untouched show as 'y'.
    out.Canvas()->FillRect(Rect(0, 0, 4, 3));
    out.Canvas()->Brush()->SetColor(clBlue);
    out.Canvas()->SetTextColor(clWhite);
    out.Canvas()->SetBkColor(clBlack);
    BitBlt(out.Canvas(), 0, 0, 4, 3, mask.Canvas(), 0, 0, ROP_DSPDxax);
    EXPECT_EQ(Rows(out), "ybby/ybby/yyyy");
}

TEST(Transparency, TransparentBitmapsLeaveTheirKeyColourOutAndBrushCopyRepaintsIt) {
    auto glyph = Fixture({"rgo", "ooo", "oob"});
    glyph->SetTransparent(true);
    EXPECT_EQ(glyph->TransparentColor(), clOlive);  // bottom-left pixel
    auto dest = Fixture({"wwww", "wwww", "wwww"});
    // The glyph lands on dest columns 1 to 3 and olive pixels are skipped. Row 0 becomes w,r,g and
    // keeps w where the glyph is olive; row 2 gets only the blue pixel, at column 3.
    dest->Canvas()->Draw(1, 0, glyph.get());
    EXPECT_EQ(Rows(*dest), "wrgw/wwww/wwwb");

    // A fixed transparent colour->
    glyph->SetTransparentColor(clRed);
    EXPECT_EQ(glyph->TransparentMode(), tmFixed);
    auto dest2 = Fixture({"kkk", "kkk", "kkk"});
    dest2->Canvas()->Draw(0, 0, glyph.get());
    EXPECT_EQ(Rows(*dest2), "kgo/ooo/oob");

    auto dest3 = Fixture({"kkk", "kkk", "kkk"});
    dest3->Canvas()->Brush()->SetColor(clYellow);
    // The red pixel is copied here even though red is the bitmap's transparent colour. BrushCopy
    // goes by its own colour argument and paints olive pixels with the brush, which is yellow.
    dest3->Canvas()->BrushCopy(Rect(0, 0, 3, 3), *glyph, Rect(0, 0, 3, 3), clOlive);
    EXPECT_EQ(Rows(*dest3), "rgy/yyy/yyb");

    // StretchDraw doubles each pixel.
    TBitmap big;
    big.SetSize(4, 2);
    auto small = Fixture({"rb"});
    // Source 2 x 1 into a 4 x 2 rectangle, so each source pixel covers a 2 x 2 block.
    big.Canvas()->StretchDraw(Rect(0, 0, 4, 2), small.get());
    EXPECT_EQ(Rows(big), "rrbb/rrbb");
}

TEST(PixelCanvas, ShapesLinesAndFocusRectangles) {
    TBitmap bmp;
    bmp.SetSize(5, 4);
    TCanvas* c = bmp.Canvas();
    c->Brush()->SetColor(clYellow);
    c->Pen()->SetColor(clRed);
    // Right and bottom are exclusive, so the red outline runs along column 4 and row 3, and the
    // yellow brush fills the inside.
    c->Rectangle(0, 0, 5, 4);
    EXPECT_EQ(Rows(bmp), "rrrrr/ryyyr/ryyyr/rrrrr");
    c->Pen()->SetColor(clBlue);
    c->MoveTo(0, 0);
    // The line covers (0,0) to (3,3); (4,4) lies outside the 5 x 4 bitmap anyway.
    c->LineTo(4, 4);  // the end point is left out
    EXPECT_EQ(Rows(bmp), "brrrr/rbyyr/rybyr/rrrbr");
    // The pen position moves to the end point even though that point is not drawn.
    EXPECT_EQ(c->PenPos(), Point(4, 4));

    // Drawing the focus rectangle twice restores the pixels.
    TBitmap before;
    // A separate copy, so the comparisons below are not affected by drawing on bmp.
    before.Assign(&bmp);
    c->DrawFocusRect(Rect(0, 0, 5, 4));
    EXPECT_NE(Rows(bmp), Rows(before));
    c->DrawFocusRect(Rect(0, 0, 5, 4));
    EXPECT_EQ(Rows(bmp), Rows(before));

    // The clip rectangle limits drawing.
    c->SetClipRect(Rect(1, 1, 3, 3));
    c->Brush()->SetColor(clBlack);
    c->FillRect(Rect(0, 0, 5, 4));
    EXPECT_EQ(Rows(bmp), "brrrr/rkkyr/rkkyr/rrrbr");
}

// Each character cell is 4 wide, so "a b" measures 12. Rows 0 and 1 stay white. In row 2 (string
// offset 26 = 2 x 13) each letter is a black box in the middle two columns of its cell, and the
// space draws none. bsClear leaves the white background.
TEST(PixelCanvas, TextIsDrawnAsOneBoxPerCharacter) {
    TBitmap bmp;
    bmp.SetSize(12, 12);
    TCanvas* c = bmp.Canvas();
    c->Font()->SetHeight(-8);  // cells of 4 x 10
    c->Brush()->SetStyle(bsClear);
    c->TextOut(0, 0, "a b");
    EXPECT_EQ(c->TextWidth("a b"), 12);
    EXPECT_EQ(c->TextHeight("a"), 10);
    EXPECT_EQ(Rows(bmp).substr(0, 25), "wwwwwwwwwwww/wwwwwwwwwwww");
    EXPECT_EQ(Rows(bmp).substr(26, 12), "wkkwwwwwwkkw");
}

// The colour bitmap holds more than two colours, so it must reload as a colour bitmap.
TEST(Bitmaps, MonochromeAndColourBitmapsSurviveABmpRoundTrip) {
    auto colour = Fixture({"rgbyo", "kwkwk"});
    TBitmap back;
    back.LoadFromBytes(colour->SaveToBytes());
    EXPECT_EQ(Rows(back), "rgbyo/kwkwk");
    EXPECT_FALSE(back.Monochrome());

    auto mono = Fixture({"kwkwkwkwkw", "wwwwwkkkkk"});
    mono->SetMonochrome(true);
    std::vector<std::uint8_t> bytes = mono->SaveToBytes();
    // Offset 28 is the bit count field: the 14-byte file header plus 14 bytes into the 40-byte
    // info header.
    EXPECT_EQ(bytes[28], 1);  // one bit per pixel
    TBitmap back2;
    back2.LoadFromBytes(bytes);
    EXPECT_TRUE(back2.Monochrome());
    EXPECT_EQ(Rows(back2), "kwkwkwkwkw/wwwwwkkkkk");

    // Files.
    auto path = std::filesystem::temp_directory_path() / "ztrq_ui_bitmap_test.bmp";
    colour->SaveToFile(path.string());
    TBitmap fromFile;
    fromFile.LoadFromFile(path.string());
    EXPECT_EQ(Rows(fromFile), Rows(*colour));
    std::filesystem::remove(path);
    // The file was removed just before, so the load has nothing to read and throws.
    EXPECT_THROW(fromFile.LoadFromFile(path.string()), EInOutError);
}

// A negative height marks the rows top-down. Pixel data starts at 62 = 14 + 40 + 8 palette bytes.
// Row 0 holds indices 0,1 (red, blue) and row 1 holds 1,1, each padded to 4 bytes.
TEST(Bitmaps, ATopDownPalettedBitmapLoadsAndBrokenDataIsRefused) {
    // 2 x 2, 8 bits, top-down, palette: 0 red, 1 blue.
    std::vector<std::uint8_t> b = {
        'B', 'M', 0,   0, 0,   0, 0, 0, 0,    0,    62,   0,    0, 0,  // file header, offset 62
        40,  0,   0,   0, 2,   0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF,        // width 2, height -2
        1,   0,   8,   0, 0,   0, 0, 0, 0,    0,    0,    0,    0, 0,
        0,   0,   0,   0, 0,   0, 2, 0, 0,    0,    0,    0,    0, 0,  // 2 colours
        0,   0,   255, 0, 255, 0, 0, 0,                                // BGRA red, blue
        0,   1,   0,   0, 1,   1, 0, 0};                               // rows padded to 4
    TBitmap bmp;
    bmp.LoadFromBytes(b);
    EXPECT_EQ(Rows(bmp), "rb/bb");

    // Dropping the last 3 bytes cuts into the second row's pixel data.
    std::vector<std::uint8_t> truncated(b.begin(), b.end() - 3);
    EXPECT_THROW(bmp.LoadFromBytes(truncated), EInvalidGraphic);
    std::vector<std::uint8_t> badIndex = b;
    // Index 7 points past the two palette entries.
    badIndex[62] = 7;
    EXPECT_THROW(bmp.LoadFromBytes(badIndex), EInvalidGraphic);
    EXPECT_THROW(bmp.LoadFromBytes({'B', 'M', 1}), EInvalidGraphic);
    EXPECT_EQ(Rows(bmp), "rb/bb");  // a refused load leaves the bitmap as it was
}

TEST(Bitmaps, ResourcesAreFoundByNameWithoutCase) {
    auto glyph = Fixture({"ro"});
    // The registry is process-wide, so this name stays registered for later tests.
    RegisterBitmapResource("BTN_SAVE", glyph->SaveToBytes());
    EXPECT_TRUE(BitmapResourceExists("btn_save"));
    TBitmap bmp;
    bmp.LoadFromResourceName("Btn_Save");
    EXPECT_EQ(Rows(bmp), "ro");
    EXPECT_THROW(bmp.LoadFromResourceName("NO_SUCH"), EResNotFound);
}

TEST(Colours, SystemColoursMapToRgb) {
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
    // clBtnFace reads system colour 15 when converted, which is why the SetSysColor change below
    // shows through.
    EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(15));
    Integer saved = GetSysColor(15);
    SetSysColor(15, 0x123456);
    EXPECT_EQ(ColorToRGB(clBtnFace), 0x123456);
    // Restores the shared table for other tests.
    SetSysColor(15, saved);
    // The red value is the low byte and the blue value is the third byte, matching the 0x00BBGGRR
    // layout.
    EXPECT_EQ(GetRValue(0x123456), 0x56);
    EXPECT_EQ(GetBValue(0x123456), 0x12);
}

class DrawTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        canvas.Font()->SetHeight(-8);  // cells of 4 x 10
        canvas.Brush()->SetStyle(bsClear);
    }
    // Clears the log first so each call's output stands alone. DT_NOCLIP keeps the clip suffix out
    // of the record, unlike the unclipped case at the end of the next test.
    AnsiString Draw(const AnsiString& text, TRect r, UINT format) {
        canvas.Clear();
        canvas.DrawText(text, r, format | DT_NOCLIP);
        return canvas.Text();
    }
    TRecordingCanvas canvas;
};

// Text is 3 x 4 = 12 wide and 10 high in a 40 x 20 rectangle. Centred x = (40 - 12) / 2 = 14,
// right x = 28, vertical centre y = (20 - 10) / 2 = 5, bottom y = 10.
TEST_F(DrawTextTest, SingleLineAlignment) {
    struct Case {
        UINT format;
        const char* expected;
    };
    const Case cases[] = {
        {DT_SINGLELINE, "TextOut(0,0,\"abc\") font=clBlack"},
        {DT_SINGLELINE | DT_CENTER, "TextOut(14,0,\"abc\") font=clBlack"},
        {DT_SINGLELINE | DT_RIGHT, "TextOut(28,0,\"abc\") font=clBlack"},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, "TextOut(14,5,\"abc\") font=clBlack"},
        {DT_SINGLELINE | DT_BOTTOM, "TextOut(0,10,\"abc\") font=clBlack"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Draw("abc", Rect(0, 0, 40, 20), c.format), c.expected) << c.format;
}

TEST_F(DrawTextTest, WordBreakEllipsisPrefixAndCalcRect) {
    // "aaa bbb" is 7 x 4 = 28 and fits in 30; adding " ccc" would need 44, so "ccc" goes on the
    // next line, 10 lower.
    EXPECT_EQ(Draw("aaa bbb ccc", Rect(0, 0, 30, 50), DT_WORDBREAK),
              "TextOut(0,0,\"aaa bbb\") font=clBlack\nTextOut(0,10,\"ccc\") font=clBlack");
    // Double-byte text breaks between characters (each 8 pixels wide here).
    const AnsiString gbk = Utf8ToAnsi("报关单据");  // four double-byte characters in code page 936
    // Two characters take 16 of the 17 pixels, and the break falls after byte 4 rather than inside
    // a character.
    EXPECT_EQ(Draw(gbk, Rect(0, 0, 17, 50), DT_WORDBREAK), "TextOut(0,0,\"" + gbk.substr(0, 4) +
                                                               "\") font=clBlack\nTextOut(0,10,\"" +
                                                               gbk.substr(4) + "\") font=clBlack");
    // "abc..." is 6 x 4 = 24, exactly the width.
    EXPECT_EQ(Draw("abcdefghij", Rect(0, 0, 24, 10), DT_SINGLELINE | DT_END_ELLIPSIS),
              "TextOut(0,0,\"abc...\") font=clBlack");
    // One double-byte character (8) plus "..." (12) makes 20; two would need 28.
    EXPECT_EQ(Draw(gbk, Rect(0, 0, 24, 10), DT_SINGLELINE | DT_END_ELLIPSIS),
              "TextOut(0,0,\"" + gbk.substr(0, 2) + "...\") font=clBlack");
    // A single '&' is dropped as a prefix mark, and "&&" gives one '&'.
    EXPECT_EQ(Draw("&Save && quit", Rect(0, 0, 100, 10), DT_SINGLELINE),
              "TextOut(0,0,\"Save & quit\") font=clBlack");
    EXPECT_EQ(Draw("&Save", Rect(0, 0, 100, 10), DT_SINGLELINE | DT_NOPREFIX),
              "TextOut(0,0,\"&Save\") font=clBlack");

    canvas.Clear();
    TRect r = Rect(5, 5, 35, 100);
    // Two lines of 10 give the returned height 20. The rectangle shrinks to the widest line, 5 +
    // 28 = 33, and to bottom 5 + 20 = 25. With DT_CALCRECT nothing is drawn.
    EXPECT_EQ(canvas.DrawText("aaa bbb ccc", r, DT_WORDBREAK | DT_CALCRECT), 20);
    EXPECT_EQ(r, Rect(5, 5, 33, 25));
    EXPECT_TRUE(canvas.Calls().empty());

    // Without DT_NOCLIP every line is clipped to the rectangle.
    canvas.Clear();
    TRect clip = Rect(0, 0, 20, 10);
    canvas.DrawText("abc", clip, DT_SINGLELINE);
    EXPECT_EQ(canvas.Text(), "TextOut(0,0,\"abc\") font=clBlack clip=0,0,20,10");
}

// Each compound call is one log entry carrying the pen, brush and font colours it uses. MoveTo
// adds no entry; LineTo is logged as Line from the pen position.
TEST(RecordingCanvasTest, RecordsCompoundCallsWhole) {
    TRecordingCanvas c;
    c.Brush()->SetColor(clBtnFace);
    c.FillRect(Rect(0, 0, 10, 10));
    c.Rectangle(1, 1, 5, 5);
    c.TextRect(Rect(0, 0, 50, 20), 2, 2, "编号");
    c.DrawFocusRect(Rect(0, 0, 10, 10));
    TBitmap glyph;
    glyph.SetSize(16, 16);
    glyph.SetTransparent(true);
    c.Draw(1, 2, &glyph);
    c.MoveTo(0, 0);
    c.LineTo(3, 0);
    EXPECT_EQ(c.Text(),
              "FillRect(0,0,10,10) brush=clBtnFace\n"
              "Rectangle(1,1,5,5) pen=clBlack brush=clBtnFace\n"
              "TextRect(0,0,50,20,2,2,\"编号\") font=clBlack brush=clBtnFace\n"
              "DrawFocusRect(0,0,10,10)\n"
              "Draw(1,2,16x16) transparent\n"
              "Line(0,0,3,0) pen=clBlack");
}

}  // namespace
