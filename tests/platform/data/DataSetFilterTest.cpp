/*
 * Tests the parser and evaluator for filter expressions, and the edit-mask helpers that split a
 * mask string and format text through it. Eval binds each field an expression names, by its index
 * in FieldNames, to a value in a plain map.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/base/Exceptions.h"
#include "platform/data/EditMask.h"
#include "platform/data/Filter.h"

namespace {

bool Eval(const AnsiString& text, const std::map<AnsiString, Variant>& row, bool ci = false) {
    TFilterExpression f(text);
    // Matches asks for values by field index, so the lambda looks the name up in FieldNames;
    // row.at throws if the map lacks that field.
    return f.Matches([&](int i) { return row.at(f.FieldNames()[static_cast<std::size_t>(i)]); }, ci);
}

TEST(DataSetFilter, EvaluatesComparisonsAndConnectives) {
    std::map<AnsiString, Variant> row{
        {"CODE", Variant("A01")}, {"QTY", Variant(5)}, {"NOTE", Variant::Null()}, {"NAME", Variant("it's")}};
    // Cases show the rules: a comparison with NULL tests for null, a trailing * matches a prefix,
    // brackets quote a field name, a doubled quote stands for one quote, and an empty filter
    // matches every row.
    struct Case {
        const char* text;
        bool ci;
        bool expected;
    } cases[] = {
        {"CODE='A01'", false, true},
        {"CODE = 'a01'", false, false},
        {"CODE = 'a01'", true, true},
        {"CODE='A01' AND QTY=5", false, true},
        {"CODE='A01' and QTY>5", false, false},
        {"CODE='B' OR QTY>=5", false, true},
        {"NOT (CODE='A01')", false, false},
        {"QTY <> 4 AND QTY < 6 AND QTY <= 5", false, true},
        {"NOTE = NULL", false, true},
        {"NOTE <> NULL", false, false},
        {"NOTE = 'x'", false, false},
        {"CODE = 'A*'", false, true},
        {"[NAME] = 'it''s'", false, true},
        {"", false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.text, row, c.ci), c.expected) << c.text;
}

TEST(DataSetFilter, RefusesMalformedExpressions) {
    // Missing operands, a missing operator, an unclosed string or parenthesis, a dangling AND, and
    // an ordering comparison with NULL are all refused when the expression is built.
    for (const char* text : {"CODE=", "CODE 'A'", "CODE='A", "(CODE='A'", "CODE='A' AND", "QTY < NULL"})
        EXPECT_THROW(TFilterExpression{text}, EDatabaseError) << text;
}

TEST(DataSetFilter, PartialCompareCanBeSwitchedOff) {
    TFilterExpression f("CODE='A*'");
    auto value = [](int) { return Variant("A01"); };
    // The third argument turns the trailing-* prefix match off; 'A*' is then compared as written
    // and does not match A01.
    EXPECT_TRUE(f.Matches(value, false, true));
    EXPECT_FALSE(f.Matches(value, false, false));
}

TEST(FieldEditMask, SplitsMaskSaveAndBlankParts) {
    // The parts are split at the semicolons: the mask, 1 or 0 for saving literals, and the blank
    // character.
    TEditMaskParts p = ParseEditMask("99:99;1; ");
    EXPECT_EQ(p.Mask, "99:99");
    EXPECT_TRUE(p.SaveLiterals);
    EXPECT_EQ(p.BlankChar, ' ');
    p = ParseEditMask("9999/99/99;0;_");
    EXPECT_FALSE(p.SaveLiterals);
    EXPECT_EQ(p.BlankChar, '_');
    // With no parts given, literals are saved and the blank character is an underscore.
    p = ParseEditMask("###.##%");
    EXPECT_EQ(p.Mask, "###.##%");
    EXPECT_TRUE(p.SaveLiterals);
    EXPECT_EQ(p.BlankChar, '_');
}

TEST(FieldEditMask, FormatsTextIntoTheMask) {
    // With save literals off, the input holds only the digits and the colon is added; with it on,
    // the input already has the colon.
    EXPECT_EQ(FormatMaskText("99:99;0; ", "0930"), "09:30");
    EXPECT_EQ(FormatMaskText("99:99;1; ", "09:30"), "09:30");
    // Input that is too short is padded with the blank character.
    EXPECT_EQ(FormatMaskText("99:99;0;_", "09"), "09:__");
    // The > in the mask turns the letters into uppercase.
    EXPECT_EQ(FormatMaskText(">LL-999;0; ", "ab123"), "AB-123");
}

}  // namespace
