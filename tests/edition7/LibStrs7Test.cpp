// Edition 7.0.10's own string utilities.
#include <gtest/gtest.h>

#include "edition7/LibStrs7.h"

namespace {

TEST(TextToRealOr, ReadsWhatTheNumericConversionReadsElseTheDefault) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"12.5", 12.5},  {"  -3", -3}, {"+4.25", 4.25}, {"1e3", 1000}, {".5", 0.5},   {"7.", 7},
        {"", -1},        {"   ", -1},  {"abc", -1},     {"12a", -1},   {"12 ", -1},  // blanks after it
        {"1,234.5", -1}, {"1e", -1},   {"-", -1},       {".", -1},     {"1e999", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(TextToRealOr(c.text, -1), c.expected);
    }
}

}  // namespace
