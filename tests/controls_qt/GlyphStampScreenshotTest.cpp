// The glyph buttons and the confirmation stamps shown by the Qt backend on the offscreen platform and
// saved to PNG: lookup edits with the glyphs the customs declaration form gives them, the selection
// panel's delete and clear buttons, a number the glyph library has no picture for, and the six stamps on
// a head page.
//
// To keep the images:
//     ZTRQ_SCREENSHOT_DIR=/some/folder QT_QPA_PLATFORM=offscreen build/tests/test_controls_qt
//         --gtest_filter='GlyphStampScreenshot*'   (one command line)
//     (writes /some/folder/glyph_buttons.png and confirmation_stamps.png)
#include <gtest/gtest.h>

#include <set>

#include "controls/GSpdBtn.h"
#include "controls/GlyphLibrary.h"
#include "controls/QvrEdit.h"
#include "platform/qt/QtBackend.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/platform/qt/ImageChecks.h"
#include "tests/platform/qt/QtTestSupport.h"

namespace {

class GlyphStampScreenshot : public QtBackendTest {};

// Pixels of the rectangle whose colour is none of the given ones.
int PixelsOtherThan(const TBitmap& shot, const TRect& r, const std::set<Integer>& colours) {
    int count = 0;
    for (int y = r.Top; y < r.Bottom; ++y) {
        for (int x = r.Left; x < r.Right; ++x)
            count += !colours.count(ColorToRGB(shot.Pixel(x, y)));
    }
    return count;
}

bool IsRed(Integer rgb) {
    return GetRValue(rgb) > 160 && GetGValue(rgb) < 90 && GetBValue(rgb) < 90;
}

TEST_F(GlyphStampScreenshot, GlyphButtonsShowTheirPicturesOrTheirNumbers) {
    auto* form = new TForm(nullptr);
    form->SetCaption(A("字形按钮"));
    form->SetBounds(0, 0, 460, 250);
    struct Edit {
        const char* caption;
        int glyph;
    };
    // The customs declaration header's lookup edits, and the send dialog's person lookup.
    const Edit edits[] = {{"报关单别", 8}, {"报关日期", 9}, {"工厂编号", 63},  {"供应商编号", 61},
                          {"币种", 44},    {"备注", 11},    {"表单关系人", 39}};
    std::vector<TGSpeedButton*> pictured;
    int row = 0;
    for (const Edit& e : edits) {
        auto* edit = new TQvBtnDBEdit(form);
        edit->SetParent(form);
        edit->SetLabelCaption(A(e.caption));
        edit->SetBounds(90, 10 + 30 * row++, 120, 21);
        edit->SetGlyphIndex(e.glyph);
        pictured.push_back(edit->Button());
    }
    // The selection panel's list buttons: delete the chosen values (47) and clear the list (4).
    auto speed = [&](int glyph, int left, int top) {
        auto* b = new TGSpeedButton(form);
        b->SetParent(form);
        b->SetFlat(true);
        b->SetBounds(left, top, 23, 23);
        b->SetGlyphIndex(glyph);
        return b;
    };
    pictured.push_back(speed(47, 260, 10));
    pictured.push_back(speed(4, 290, 10));
    TGSpeedButton* disabled = speed(4, 320, 10);
    disabled->SetEnabled(false);
    // A number the library has no picture for shows the number.
    TGSpeedButton* numbered = speed(20, 260, 50);
    numbered->SetWidth(40);
    form->Show();
    SaveFormScreenshot(form, ScreenshotPath("glyph_buttons.png"));
    TBitmap shot;
    GrabForm(form, shot);

    const std::set<Integer> face = {ColorToRGB(clBtnFace)};
    for (TGSpeedButton* b : pictured) {
        EXPECT_EQ(b->Caption(), "") << b->GlyphIndex();
        EXPECT_GT(PixelsOtherThan(shot, Bounds(InForm(b).X, InForm(b).Y, b->Width(), b->Height()), face), 40)
            << "glyph " << b->GlyphIndex();
    }
    // The disabled button shows the glyph's greyed cell: gray and white only.
    const TRect off = Bounds(InForm(disabled).X, InForm(disabled).Y, disabled->Width(), disabled->Height());
    EXPECT_GT(PixelsOtherThan(shot, off, face), 20);
    EXPECT_EQ(PixelsOtherThan(shot, off, {ColorToRGB(clBtnFace), 0x808080, 0xFFFFFF}), 0);
    EXPECT_EQ(numbered->Caption(), "20");
    EXPECT_GT(TextPixels(shot, Bounds(InForm(numbered).X, InForm(numbered).Y, numbered->Width(),
                                      numbered->Height())),
              10);
    form->Free();
}

TEST_F(GlyphStampScreenshot, StampsAreRedSealsOnATransparentGround) {
    auto* form = new TForm(nullptr);
    form->SetCaption(A("审核印章"));
    form->SetBounds(0, 0, 420, 170);
    // On a head page, over a label, as the form shows them.
    auto* page = new TPanel(form);
    page->SetParent(form);
    page->SetAlign(alClient);
    page->SetBevelOuter(bvNone);
    const char* names[] = {"CONFIRM", "INVALID", "NOGOOD", "CONFIRM_ENG", "INVALID_ENG", "NOGOOD_ENG"};
    std::vector<TImage*> stamps;
    std::vector<TLabel*> labels;
    for (int i = 0; i < 6; ++i) {
        auto* under = new TLabel(form);
        under->SetParent(page);
        under->SetCaption(A("报关单号"));
        under->SetBounds(10 + 135 * (i % 3), 30 + 75 * (i / 3), 60, 16);
        labels.push_back(under);
        auto* image = new TImage(form);
        image->SetParent(page);
        image->SetBounds(5 + 135 * (i % 3), 10 + 75 * (i / 3), 120, 60);
        LoadModuleBitmap(image->Picture(), names[i]);
        image->SetTransparent(true);
        EXPECT_EQ(image->Picture()->Width(), 120) << names[i];
        EXPECT_EQ(image->Picture()->Height(), 60) << names[i];
        stamps.push_back(image);
    }
    form->Show();
    SaveFormScreenshot(form, ScreenshotPath("confirmation_stamps.png"));
    TBitmap shot;
    GrabForm(form, shot);
    const Integer ground = ColorToRGB(shot.Pixel(InForm(stamps[0]).X, InForm(stamps[0]).Y));
    for (int i = 0; i < 6; ++i) {
        const TRect r = Bounds(InForm(stamps[i]).X, InForm(stamps[i]).Y, 120, 60);
        int red = 0, other = 0, dark = 0;
        for (int y = r.Top; y < r.Bottom; ++y) {
            for (int x = r.Left; x < r.Right; ++x) {
                const Integer rgb = ColorToRGB(shot.Pixel(x, y));
                if (IsRed(rgb)) {
                    ++red;
                } else if (rgb != ground) {
                    ++other;
                    dark += IsDark(TColor(rgb));
                }
            }
        }
        // A red frame and lettering; elsewhere the page shows through (its label's text included).
        EXPECT_GT(red, 600) << names[i];
        EXPECT_EQ(ColorToRGB(shot.Pixel(r.Left, r.Top)), ground) << names[i] << ": the corner is transparent";
        EXPECT_GT(dark, 10) << names[i] << ": the label under the stamp shows";
        EXPECT_LT(other, 400) << names[i];
        // The stamp lies over the label made before it.
        const TRect label = Bounds(InForm(labels[i]).X, InForm(labels[i]).Y, 60, 16);
        int over = 0;
        for (int y = label.Top; y < label.Bottom; ++y) {
            for (int x = label.Left; x < label.Right; ++x)
                over += IsRed(ColorToRGB(shot.Pixel(x, y)));
        }
        EXPECT_GT(over, 20) << names[i];
    }
    // The Chinese and English stamps differ.
    EXPECT_NE(stamps[0]->Picture()->SaveToBytes(), stamps[3]->Picture()->SaveToBytes());
    form->Free();
}

}  // namespace
