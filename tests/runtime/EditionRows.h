// The tables of what the two editions do differently: one row per operation, with what a test observes
// of it in edition 9.0 and in edition 7.0.10. A row observes by building a short text of what happened;
// the table checks it against the column of the edition under test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "runtime/EditionTraits.h"

namespace editiontest {

struct TEditionRow {
    const char* operation;
    std::string ed90;
    std::string ed7010;
    std::function<std::string()> observe;
};

inline void ExpectEditionRows(const std::vector<TEditionRow>& rows) {
    for (const TEditionRow& row : rows) {
        SCOPED_TRACE(row.operation);
        // A row that throws is reported as its own failure and the table goes on.
        std::string observed;
        try {
            observed = row.observe();
        } catch (const std::exception& e) {
            observed = std::string("exception: ") + e.what();
        }
        EXPECT_EQ(observed, Edition::Is90 ? row.ed90 : row.ed7010);
    }
}

// The font that a grid's cell-colour handler leaves of a red bold one: "red, bold", "black, regular", ...
template <class Paint>
std::string PaintedFont(Paint paint) {
    TFont font;
    font.SetColor(clRed);
    font.SetStyle(TFontStyles{fsBold});
    TBrush brush;
    paint(&font, &brush);
    const std::string color = font.Color() == clRed ? "red" : font.Color() == clBlack ? "black" : "other";
    return color + (font.Style().Contains(fsBold) ? ", bold" : ", regular");
}

}  // namespace editiontest
