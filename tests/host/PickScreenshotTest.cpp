// The lookup window shown by the Qt backend on the offscreen platform and saved to PNG: the vendors'
// lookup with its captions, rows and a marked row, checked for text in its title and data cells; and the
// date picker with its month.
//
// To keep the image:
//     ZTRQ_SCREENSHOT_DIR=/some/folder build/tests/test_host --gtest_filter='PickScreenshot*'
//     (writes /some/folder/pick_lookup_window.png and pick_date_window.png)
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <map>

#include "host/core/PickDateForm.h"
#include "host/core/PickLookupForm.h"
#include "platform/base/OleAuto.h"
#include "platform/qt/QtBackend.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Graphics.h"
#include "tests/host/PickTestSupport.h"

namespace {

class PickScreenshotTest : public PickTest {
  protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        StartQtBackend();
    }
    void TearDown() override {
        if (QtBackendStarted()) StopQtBackend();
    }
};

TPoint InForm(const TControl* control) {
    TPoint p{};
    for (const TControl* c = control; c && c->Parent(); c = c->Parent()) {
        p.X += c->Left();
        p.Y += c->Top();
    }
    return p;
}

// Pixels that stand out from the rectangle's most common colour: text.
int TextPixels(const TBitmap& bitmap, const TRect& r) {
    std::map<Integer, int> counts;
    for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, bitmap.Height()); ++y)
        for (int x = std::max(r.Left, 0); x < std::min(r.Right, bitmap.Width()); ++x)
            ++counts[ColorToRGB(bitmap.Pixel(x, y))];
    if (counts.empty()) return 0;
    auto luminance = [](Integer rgb) {
        return (GetRValue(rgb) * 3 + GetGValue(rgb) * 6 + GetBValue(rgb)) / 10;
    };
    const auto background = std::max_element(
        counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    int count = 0;
    for (const auto& [rgb, n] : counts)
        if (std::abs(luminance(rgb) - luminance(background->first)) >= 80) count += n;
    return count;
}

AnsiString ScreenshotPath(const char* name) {
    const char* dir = std::getenv("ZTRQ_SCREENSHOT_DIR");
    std::string folder = dir && *dir ? dir : testing::TempDir();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + name;
}

TEST_F(PickScreenshotTest, LookupWindowShowsItsCaptionsRowsAndMarks) {
    auto* form = new TPickLookupForm(nullptr);
    form->Open(CreateOleObject("KivrelS.Class1"), TPickServices::LookupRequest(PickRequest("PURMA", "02")),
               "CHS", true);
    form->ToggleMark(1);
    form->SetCurrentRow(2);
    form->Show();
    const AnsiString path = ScreenshotPath("pick_lookup_window.png");
    SaveFormScreenshot(form, path);

    QImage png(QString::fromStdString(path));
    ASSERT_FALSE(png.isNull()) << path;
    EXPECT_EQ(png.width(), form->Width());

    TBitmap shot;
    GrabForm(form, shot);
    TStringGrid* grid = form->Grid();
    const TPoint at = InForm(grid);
    for (int row = 0; row <= 3; ++row) {
        for (int col = 1; col <= 2; ++col) {
            const TRect cell = OffsetRect(grid->CellRect(col, row), at.X, at.Y);
            EXPECT_GT(TextPixels(shot, InflateRect(cell, -1, -1)), 4) << "cell " << col << "," << row;
        }
    }
    // The mark of the marked row, in the first column.
    EXPECT_GT(TextPixels(shot, InflateRect(OffsetRect(grid->CellRect(0, 2), at.X, at.Y), -1, -1)), 4);
    form->Free();
}

TEST_F(PickScreenshotTest, DatePickerShowsTheWeekdaysAndTheDaysOfItsMonth) {
    auto* form = new TPickDateForm(nullptr);
    form->SetDate("20261205");
    form->Show();
    SaveFormScreenshot(form, ScreenshotPath("pick_date_window.png"));
    TBitmap shot;
    GrabForm(form, shot);
    TStringGrid* days = form->Days();
    const TPoint at = InForm(days);
    // December 2026 starts on a Tuesday: the first week's Sunday and Monday are empty.
    for (int col = 0; col < 7; ++col) {
        const int pixels =
            TextPixels(shot, InflateRect(OffsetRect(days->CellRect(col, 1), at.X, at.Y), -1, -1));
        if (col < 2)
            EXPECT_EQ(pixels, 0) << col;
        else
            EXPECT_GT(pixels, 4) << col;
        EXPECT_GT(TextPixels(shot, InflateRect(OffsetRect(days->CellRect(col, 0), at.X, at.Y), -1, -1)), 4)
            << col;
    }
    form->Free();
}

}  // namespace
