// Checks on screenshots: where a control lies in its form's image, and how many pixels of text a part
// of the image holds; and where a test writes its screenshot.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/ui/Bitmap.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

// The control's top-left corner in its form's client area.
inline TPoint InForm(const TControl* control) {
    TPoint p{};
    for (const TControl* c = control; c && c->Parent(); c = c->Parent()) {
        p.X += c->Left();
        p.Y += c->Top();
    }
    return p;
}

inline bool IsDark(TColor color) {
    const Integer rgb = ColorToRGB(color);
    return GetRValue(rgb) < 96 && GetGValue(rgb) < 96 && GetBValue(rgb) < 96;
}

inline int DarkPixels(const TBitmap& bitmap, const TRect& r) {
    int count = 0;
    for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, bitmap.Height()); ++y) {
        for (int x = std::max(r.Left, 0); x < std::min(r.Right, bitmap.Width()); ++x) {
            if (IsDark(bitmap.Pixel(x, y))) ++count;
        }
    }
    return count;
}

// Pixels that stand out from the rectangle's background (its most common colour): text in any colours.
inline int TextPixels(const TBitmap& bitmap, const TRect& r) {
    std::map<Integer, int> counts;
    auto luminance = [](Integer rgb) {
        return (GetRValue(rgb) * 3 + GetGValue(rgb) * 6 + GetBValue(rgb)) / 10;
    };
    for (int y = r.Top; y < r.Bottom; ++y) {
        for (int x = r.Left; x < r.Right; ++x)
            ++counts[ColorToRGB(bitmap.Pixel(x, y))];
    }
    if (counts.empty()) return 0;
    auto background = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    int count = 0;
    for (const auto& [rgb, n] : counts) {
        if (std::abs(luminance(rgb) - luminance(background->first)) >= 80) count += n;
    }
    return count;
}

// Where the screenshot goes: $ZTRQ_SCREENSHOT_DIR when set (to keep it), else the temp folder.
inline AnsiString ScreenshotPath(const char* name) {
    const char* dir = std::getenv("ZTRQ_SCREENSHOT_DIR");
    std::string folder = dir && *dir ? dir : testing::TempDir();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + name;
}
