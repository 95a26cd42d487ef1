// The control library's sample form shown by the Qt backend on the offscreen platform and saved to PNG;
// the image is checked for its size, for content, and for text inside the controls that carry captions.
//
// To keep the image:
//     ZTRQ_SCREENSHOT_DIR=/some/folder QT_QPA_PLATFORM=offscreen build/tests/test_controls_qt
//     (writes /some/folder/controls_sample_form.png)
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/base/CodePage.h"
#include "platform/qt/QtBackend.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graphics.h"
#include "tests/controls/ControlsSampleForm.h"
#include "tests/platform/qt/QtTestSupport.h"

namespace {

class ControlsScreenshotTest : public QtBackendTest {};

// The control's top-left corner in its form's client area.
TPoint InForm(const TControl* control) {
    TPoint p{};
    for (const TControl* c = control; c && c->Parent(); c = c->Parent()) {
        p.X += c->Left();
        p.Y += c->Top();
    }
    return p;
}

TRect RectInForm(const TControl* control) {
    const TPoint at = InForm(control);
    return Bounds(at.X, at.Y, control->Width(), control->Height());
}

// Pixels that stand out from the rectangle's background (its most common colour) by at least the
// given difference of luminance: text in any colour.
int TextPixels(const TBitmap& bitmap, const TRect& r, int contrast = 80) {
    std::map<Integer, int> counts;
    for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, bitmap.Height()); ++y) {
        for (int x = std::max(r.Left, 0); x < std::min(r.Right, bitmap.Width()); ++x)
            ++counts[ColorToRGB(bitmap.Pixel(x, y))];
    }
    if (counts.empty()) return 0;
    auto luminance = [](Integer rgb) {
        return (GetRValue(rgb) * 3 + GetGValue(rgb) * 6 + GetBValue(rgb)) / 10;
    };
    auto background = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    int count = 0;
    for (const auto& [rgb, n] : counts) {
        if (std::abs(luminance(rgb) - luminance(background->first)) >= contrast) count += n;
    }
    return count;
}

// Where the screenshot goes: $ZTRQ_SCREENSHOT_DIR when set (to keep it), else the temp folder.
AnsiString ScreenshotPath() {
    const char* dir = std::getenv("ZTRQ_SCREENSHOT_DIR");
    std::string folder = dir && *dir ? dir : testing::TempDir();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "controls_sample_form.png";
}

TEST_F(ControlsScreenshotTest, SampleFormWithEveryControlIsDrawnWithItsTexts) {
    controls_test::SampleData data;
    TForm* form = controls_test::BuildControlsSampleForm(data.src.get());
    form->Show();
    const AnsiString path = ScreenshotPath();
    SaveFormScreenshot(form, path);

    QImage png(QString::fromStdString(path));
    ASSERT_FALSE(png.isNull()) << path;
    EXPECT_EQ(png.width(), 640);
    EXPECT_EQ(png.height(), 480);

    TBitmap shot;
    GrabForm(form, shot);
    ASSERT_EQ(shot.Width(), 640);
    ASSERT_EQ(shot.Height(), 480);
    // Not blank: the form's face, white edits and grid, text and glyphs give many colours.
    std::set<Integer> colours;
    for (int y = 0; y < shot.Height(); y += 3) {
        for (int x = 0; x < shot.Width(); x += 3)
            colours.insert(ColorToRGB(shot.Pixel(x, y)));
    }
    EXPECT_GT(colours.size(), 8u);

    // Text (or the glyph) where each control with a caption or a value is.
    auto find = [&](const char* name) {
        auto* control = dynamic_cast<TControl*>(form->FindComponent(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    };
    for (const char* name : {"edTG002", "edTG003", "lblPort", "chkTG010", "cboStatus", "rbSea", "rbAir",
                             "chkUrgent", "chkPlain", "btnPrint", "btnPort"}) {
        TControl* control = find(name);
        if (!control) continue;
        EXPECT_GT(TextPixels(shot, RectInForm(control)), 8) << name;
    }
    // The edits' own labels, beside them.
    auto* number = dynamic_cast<TQvBtnDBEdit*>(find("edTG002"));
    ASSERT_NE(number, nullptr);
    EXPECT_GT(TextPixels(shot, RectInForm(number->EditLabel())), 8) << "EditLabel";

    // The visible tabs carry their captions (the inactive one in the inactive caption colours, whose
    // text stands out less from its ground).
    auto* pages = dynamic_cast<TExtPageControl*>(find("pgcMain"));
    ASSERT_NE(pages, nullptr);
    const TPoint pagesAt = InForm(pages);
    for (int tab = 0; tab < 2; ++tab) {
        const TRect r = OffsetRect(pages->TabRect(tab), pagesAt.X, pagesAt.Y);
        ASSERT_FALSE(r.IsEmpty()) << "tab " << tab;
        EXPECT_GT(TextPixels(shot, InflateRect(r, -2, -2), 40), 8) << "tab " << tab;
    }

    // The grid's titles and the first record's cells hold text.
    auto* grid = dynamic_cast<TFDBGrid*>(find("grdBody"));
    ASSERT_NE(grid, nullptr);
    const TPoint gridAt = InForm(grid);
    for (int row = 0; row <= 1; ++row) {
        for (int column = 0; column < grid->VisibleColumnCount(); ++column) {
            const int col = grid->GridColOf(column);
            const TRect cell = OffsetRect(grid->CellRect(col, row), gridAt.X, gridAt.Y);
            if (cell.IsEmpty()) continue;  // scrolled out of view
            EXPECT_GT(TextPixels(shot, InflateRect(cell, -1, -1)), 4) << "cell " << col << "," << row;
        }
    }

    grid->SetDataSource(nullptr);
    form->Free();
}

}  // namespace
