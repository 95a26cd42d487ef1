/*
 * Tests Variant's value behaviour: the type each constructor picks, move assignment, and
 * conversions to text, integers, reals, Booleans and dates with their rounding rules and error
 * messages. It also covers by-reference variants, the type queries, value comparison and sort
 * order. Conversions between wide and ANSI text go through the process ANSI code page, which
 * CodePage936 switches for one test and then restores. Failed conversions raise EVariantError with
 * a message naming both the source type and the target type.
 */
#include "platform/base/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"

namespace {

// Runs a test body with the ANSI code page set to 936, restoring the previous one.
struct CodePage936 {
    // The previous code page is captured in the member initializer before the constructor body
    // switches it, so the destructor restores it however the test body ends.
    int saved = GetACP();
    CodePage936() { SetACP(936); }
    ~CodePage936() { SetACP(saved); }
};

struct TypeCase {
    const char* name;
    Variant value;
    int vt;
};

// Each C++ integer width and signedness gets its own variant type, and both const char* and
// AnsiString give varString. A uint64 value that does not fit in Int64 throws EVariantError.
TEST(VariantTest, ConstructorsGiveTheTypeOfTheValue) {
    const TypeCase cases[] = {
        {"empty", Variant(), varEmpty},
        {"null", Variant::Null(), varNull},
        {"int8", Variant(std::int8_t{-3}), varShortInt},
        {"uint8", Variant(std::uint8_t{3}), varByte},
        {"int16", Variant(std::int16_t{-3}), varSmallint},
        {"uint16", Variant(std::uint16_t{3}), varWord},
        {"int", Variant(3), varInteger},
        {"uint32", Variant(3u), varLongWord},
        {"int64", Variant(Int64{3}), varInt64},
        {"bool", Variant(true), varBoolean},
        {"float", Variant(1.5f), varSingle},
        {"double", Variant(1.5), varDouble},
        {"currency", Variant::FromCurrency(1.5), varCurrency},
        {"date", Variant::FromDate(45000), varDate},
        {"ansi", Variant("x"), varString},
        {"ansi string", Variant(AnsiString("x")), varString},
        {"wide", Variant(u"x"), varOleStr},
        {"error", Variant::FromError(-2147352572), varError},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.VType(), c.vt) << c.name;
    EXPECT_THROW(Variant(std::uint64_t{1} << 63), EVariantError);
}

struct StringCase {
    const char* name;
    Variant value;
    const char* text;
};

// All 8 by 8 = 64 pairs of kinds are tried, so the target's old value is released and the source's
// value taken whatever each held, and the moved-from source is left Empty in every case.
TEST(VariantTest, MoveAssignmentTakesTheValueAndEmptiesTheSourceWhateverBothHeld) {
    Variant referenced(5);
    const std::function<Variant()> kinds[] = {
        [] { return Variant(); },          [] { return Variant::Null(); },
        [] { return Variant(42); },        [] { return Variant(2.5); },
        [] { return Variant("text"); },    [] { return Variant(u"wide"); },
        [] { return VarArrayOf({1, 2}); }, [&] { return Variant::ByRef(referenced); }};
    for (const auto& to : kinds) {
        for (const auto& from : kinds) {
            Variant target = to();
            Variant source = from();
            // Built separately from the same factory, because source no longer holds the value
            // after the move.
            const Variant expected = from();
            target = std::move(source);
            ASSERT_EQ(target.VType(), expected.VType());
            if (expected.IsArray())
                EXPECT_EQ(target[1].AsInteger(), 2);
            else
                EXPECT_EQ(VarToStr(target), VarToStr(expected));
            EXPECT_EQ(source.VType(), varEmpty);  // NOLINT(bugprone-use-after-move)
        }
    }
}

// Reals print with at most 15 significant digits: 0.1 + 0.2 prints 0.3, and 1234567890123456 needs
// 16, so it switches to exponent form rounded to 15. Fixed notation holds down to 0.0001, and
// 0.00001 becomes 1E-5. Currency is scaled by 10000, so the scaled -1 prints -0.0001. For dates
// the fraction is the time of day, and -1.25 lands on the day before the epoch at 06:00.
TEST(VariantTest, ConvertsEveryTypeToText) {
    const StringCase cases[] = {
        {"empty", Variant(), ""},
        {"integer", Variant(-42), "-42"},
        {"int64", Variant(Int64{9007199254740993}), "9007199254740993"},
        {"byte", Variant(std::uint8_t{255}), "255"},
        {"boolean true", Variant(true), "True"},
        {"boolean false", Variant(false), "False"},
        {"short sum", Variant(0.1 + 0.2), "0.3"},
        {"third", Variant(1.0 / 3), "0.333333333333333"},
        {"whole real", Variant(100.0), "100"},
        {"negative", Variant(-2.5), "-2.5"},
        {"15 digits", Variant(123456789012345.0), "123456789012345"},
        {"16 digits", Variant(1234567890123456.0), "1.23456789012346E15"},
        {"large", Variant(1e20), "1E20"},
        {"small fixed", Variant(0.0001), "0.0001"},
        {"small scientific", Variant(0.00001), "1E-5"},
        {"tiny", Variant(1.5e-7), "1.5E-7"},
        {"zero", Variant(0.0), "0"},
        {"single", Variant(0.1f), "0.1"},
        {"currency", Variant::FromCurrency(12.5), "12.5"},
        {"currency whole", Variant::FromCurrency(-3), "-3"},
        {"currency smallest", Variant::FromCurrencyScaled(-1), "-0.0001"},
        {"currency max", Variant::FromCurrencyScaled(INT64_MAX), "922337203685477.5807"},
        {"date", Variant::FromDate(45000.5), "2023-03-15 12:00:00"},
        {"epoch", Variant::FromDate(0), "1899-12-30 00:00:00"},
        {"before epoch", Variant::FromDate(-1.25), "1899-12-29 06:00:00"},
        {"wide", Variant(u"abc"), "abc"},
        {"ansi", Variant("abc"), "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.AsString(), c.text) << c.name;
}

// The ANSI bytes of the text depend on the code page, so these expectations hold only while 936 is
// set. A number converts to wide text through its normal text form.
TEST(VariantTest, WideAndAnsiTextConvertThroughTheAnsiCodePage) {
    CodePage936 cp;
    EXPECT_EQ(Variant(u"\u4E2D\u6587").AsString(), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(Variant("\xD6\xD0\xCE\xC4").AsWideString(), u"\u4E2D\u6587");
    EXPECT_EQ(Variant(12).AsWideString(), u"12");
}

// Null fails every As* conversion with a message naming (Null). VarToStr gives empty text for it,
// and VarToStrDef gives its default only for Null, so 5 still gives "5".
TEST(VariantTest, NullConvertsOnlyThroughVarToStr) {
    const Variant null = Variant::Null();
    EXPECT_EQ(VarToStr(null), "");
    EXPECT_EQ(VarToStrDef(null, "none"), "none");
    EXPECT_EQ(VarToStrDef(Variant(5), "none"), "5");
    EXPECT_EQ(VarToStr(Variant()), "");
    try {
        null.AsString();
        FAIL() << "no exception";
    } catch (const EVariantError& e) {
        EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (String)");
    }
    EXPECT_THROW(null.AsInteger(), EVariantError);
    EXPECT_THROW(null.AsFloat(), EVariantError);
    EXPECT_THROW(null.AsBoolean(), EVariantError);
    EXPECT_THROW(null.AsDateTime(), EVariantError);
}

// Unlike Null, Empty converts without error to zero, false, empty text and date 0.
TEST(VariantTest, EmptyConvertsToZeroValues) {
    const Variant empty;
    EXPECT_EQ(empty.AsInteger(), 0);
    EXPECT_EQ(empty.AsFloat(), 0.0);
    EXPECT_FALSE(empty.AsBoolean());
    EXPECT_EQ(empty.AsString(), "");
    EXPECT_EQ(empty.AsDateTime(), 0.0);
}

struct IntegerCase {
    const char* name;
    Variant value;
    Int64 expected;
};

// Half-way values round to even for real text, reals and currency: 2.5 gives 2, 3.5 gives 4 and
// -2.5 gives -2, while 2.51 gives 3. Text may be hexadecimal with $ or 0x, may have blanks on
// either side, or may be the word True, which gives -1 as a Boolean does. The date 45000.75 rounds
// to 45001.
TEST(VariantTest, ConvertsToIntegersRoundingHalfToEven) {
    const IntegerCase cases[] = {
        {"text", Variant("42"), 42},
        {"text with leading blanks", Variant("  -42"), -42},
        {"hex dollar", Variant("$1F"), 31},
        {"hex 0x", Variant("0x1f"), 31},
        {"real text rounds to even", Variant("2.5"), 2},
        {"real text rounds up", Variant("3.5"), 4},
        {"negative half", Variant("-2.5"), -2},
        {"trailing blanks", Variant("12 "), 12},
        {"boolean word", Variant("True"), -1},
        {"real", Variant(2.5), 2},
        {"real up", Variant(2.51), 3},
        {"currency half", Variant::FromCurrency(2.5), 2},
        {"currency half odd", Variant::FromCurrency(3.5), 4},
        {"boolean", Variant(true), -1},
        {"wide text", Variant(u"17"), 17},
        {"date", Variant::FromDate(45000.75), 45001},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.AsInt64(), c.expected) << c.name;
    // The Int64 extremes parse exactly from text; a trip through double could not give INT64_MAX,
    // which double cannot represent.
    EXPECT_EQ(Variant("9223372036854775807").AsInt64(), INT64_MAX);
    EXPECT_EQ(Variant("-9223372036854775808").AsInt64(), INT64_MIN);
}

// Overflow has its own message. 1e10 is too large for Integer but fits Int64, NaN fits neither,
// and VarAsType also enforces the ranges of Byte and Word.
TEST(VariantTest, IntegerOverflowRaises) {
    try {
        Variant(1e10).AsInteger();
        FAIL() << "no exception";
    } catch (const EVariantError& e) {
        EXPECT_EQ(e.Message(), "Overflow while converting variant of type (Double) into type (Integer)");
    }
    EXPECT_EQ(Variant(1e10).AsInt64(), 10000000000);
    EXPECT_THROW(Variant(Int64{1} << 40).AsInteger(), EVariantError);
    EXPECT_THROW(Variant(NAN).AsInt64(), EVariantError);
    EXPECT_THROW(VarAsType(Variant(300), varByte), EVariantError);
    EXPECT_THROW(VarAsType(Variant(-1), varWord), EVariantError);
}

struct BadTextCase {
    const char* text;
    std::function<void(const Variant&)> convert;
    const char* message;
};

// Text that does not parse completely raises the String-to-target message. "1,5" fails because
// only a point separates decimals, empty text is not zero for Double, and a wide text is named as
// (OleStr).
TEST(VariantTest, BadTextRaisesNamingBothTypes) {
    const BadTextCase cases[] = {
        {"abc", [](const Variant& v) { v.AsFloat(); },
         "Could not convert variant of type (String) into type (Double)"},
        {"1,5", [](const Variant& v) { v.AsFloat(); },
         "Could not convert variant of type (String) into type (Double)"},
        {"", [](const Variant& v) { v.AsFloat(); },
         "Could not convert variant of type (String) into type (Double)"},
        {"12abc", [](const Variant& v) { v.AsInteger(); },
         "Could not convert variant of type (String) into type (Integer)"},
        {"1e", [](const Variant& v) { v.AsInt64(); },
         "Could not convert variant of type (String) into type (Int64)"},
        {"yes", [](const Variant& v) { v.AsBoolean(); },
         "Could not convert variant of type (String) into type (Boolean)"},
        {"2023-02-30", [](const Variant& v) { v.AsDateTime(); },
         "Could not convert variant of type (String) into type (Date)"},
    };
    for (const auto& c : cases) {
        try {
            c.convert(Variant(c.text));
            ADD_FAILURE() << "no exception for '" << c.text << "'";
        } catch (const EVariantError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.text;
        }
    }
    try {
        Variant(u"abc").AsFloat();
        FAIL() << "no exception";
    } catch (const EVariantError& e) {
        EXPECT_EQ(e.Message(), "Could not convert variant of type (OleStr) into type (Double)");
    }
}

// "$10" is hexadecimal, so it gives 16, and a true Boolean gives -1 as a real. FromCurrency keeps
// four decimals, so 1.23456 scales to 12346 and 0.00005, exactly half a step, rounds to the even
// 0.
TEST(VariantTest, ConvertsToReals) {
    EXPECT_DOUBLE_EQ(Variant("1.5").AsFloat(), 1.5);
    EXPECT_DOUBLE_EQ(Variant(" -1e3 ").AsFloat(), -1000);
    EXPECT_DOUBLE_EQ(Variant(".5").AsFloat(), 0.5);
    EXPECT_DOUBLE_EQ(Variant("$10").AsFloat(), 16);
    EXPECT_DOUBLE_EQ(Variant("false").AsFloat(), 0);
    EXPECT_DOUBLE_EQ(Variant(true).AsFloat(), -1);
    EXPECT_DOUBLE_EQ(Variant::FromCurrency(0.0001).AsFloat(), 0.0001);
    EXPECT_DOUBLE_EQ(Variant(7).AsFloat(), 7);
    EXPECT_EQ(Variant::FromCurrency(1.23456).AsCurrencyScaled(), 12346);
    EXPECT_EQ(Variant::FromCurrency(0.00005).AsCurrencyScaled(), 0);  // half to even
}

struct BoolCase {
    const char* name;
    Variant value;
    bool expected;
};

// Text is True or False in any letter case, otherwise it is read as a number, and any nonzero
// value, even 0.5, is true. The smallest currency step is nonzero and so counts as true.
TEST(VariantTest, ConvertsToBooleans) {
    const BoolCase cases[] = {
        {"True any case", Variant("tRuE"), true},
        {"False", Variant("FALSE"), false},
        {"zero text", Variant("0"), false},
        {"number text", Variant("2"), true},
        {"real text", Variant("0.5"), true},
        {"zero real", Variant(0.0), false},
        {"integer", Variant(5), true},
        {"wide", Variant(u"true"), true},
        {"currency", Variant::FromCurrency(0.0001), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.AsBoolean(), c.expected) << c.name;
    // A boolean is stored as -1/0.
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    // VarAsType to varBoolean turns 7 into true, which reads back as -1.
    EXPECT_EQ(VarAsType(Variant(7), varBoolean).AsInteger(), -1);
}

// Dates parse with - or / separators, with or without a time or seconds, and the time becomes the
// fraction: 06:30 adds 6.5 / 24. A leap day is accepted, while the invalid day in the bad-text
// test is refused. VarAsType gives a varDate that prints back in the same form.
TEST(VariantTest, ConvertsDatesFromText) {
    EXPECT_DOUBLE_EQ(Variant("2023-03-15 12:00:00").AsDateTime(), 45000.5);
    EXPECT_DOUBLE_EQ(Variant("2023/03/15").AsDateTime(), 45000);
    EXPECT_DOUBLE_EQ(Variant("2023-03-15 06:30").AsDateTime(), 45000.0 + 6.5 / 24);
    EXPECT_DOUBLE_EQ(Variant("1899-12-29 06:00:00").AsDateTime(), -1.25);
    EXPECT_DOUBLE_EQ(Variant("2000-02-29").AsDateTime(), 36585);
    const Variant d = VarAsType(Variant("2024-01-31 23:59:59"), varDate);
    EXPECT_EQ(d.VType(), varDate);
    EXPECT_EQ(d.AsString(), "2024-01-31 23:59:59");
}

// Deref gives the target itself, so assigning through it changes target. VType shows the reference
// flag, while VarType and the As* accessors see through it.
TEST(VariantTest, ByReferenceReadsAndWritesItsTarget) {
    Variant target(5);
    Variant ref = Variant::ByRef(target);
    EXPECT_EQ(ref.VType(), varByRef | varVariant);
    EXPECT_EQ(VarType(ref), varInteger);
    EXPECT_EQ(ref.AsInteger(), 5);
    ref.Deref() = "six";
    EXPECT_EQ(target.AsString(), "six");
    // A copy keeps referring to the same target; a reference to a reference refers to the target.
    Variant copy = ref;
    // second refers through copy to the original target, so writing 7 through second lands in
    // target and ref sees it.
    Variant second = Variant::ByRef(copy);
    second.Deref() = 7;
    EXPECT_EQ(target.AsInteger(), 7);
    EXPECT_TRUE(ref == Variant(7));
}

// Currency counts as numeric but Boolean and Date do not, and VarIsClear holds for Null and Empty
// but not for zero.
TEST(VariantTest, QueriesLookAtTheValue) {
    EXPECT_TRUE(VarIsStr(Variant("a")));
    EXPECT_TRUE(VarIsStr(Variant(u"a")));
    EXPECT_FALSE(VarIsStr(Variant(1)));
    EXPECT_TRUE(VarIsNumeric(Variant(1.5)));
    EXPECT_TRUE(VarIsNumeric(Variant::FromCurrency(1)));
    EXPECT_FALSE(VarIsNumeric(Variant(true)));
    EXPECT_FALSE(VarIsNumeric(Variant::FromDate(1)));
    EXPECT_TRUE(VarIsClear(Variant::Null()));
    EXPECT_TRUE(VarIsClear(Variant()));
    EXPECT_FALSE(VarIsClear(Variant(0)));
    EXPECT_EQ(VarTypeAsText(varString | varArray), "Array String");
}

struct CompareCase {
    const char* name;
    Variant a;
    Variant b;
    TVariantRelationship expected;
};

// Numbers compare exactly, including Int64 values beyond 2^53 that double cannot tell apart. A
// number text compares numerically with a number, and other text ranks above numbers. Null equals
// only Null, Empty acts as zero or empty text, and text bytes compare as unsigned, so a byte above
// 0x7F sorts after "a". Arrays and NaN give only equal or not equal, and == agrees with vrEqual in
// every case.
TEST(VariantTest, ComparesByValue) {
    const CompareCase cases[] = {
        {"integer and real", Variant(1), Variant(1.0), vrEqual},
        {"integers", Variant(1), Variant(Int64{2}), vrLessThan},
        {"large integers stay exact", Variant(Int64{9007199254740993}), Variant(Int64{9007199254740992}),
         vrGreaterThan},
        {"texts", Variant("a"), Variant("b"), vrLessThan},
        {"texts are case-sensitive", Variant("a"), Variant("A"), vrGreaterThan},
        {"ansi and wide", Variant(u"abc"), Variant("abc"), vrEqual},
        {"number text and number", Variant("10"), Variant(9), vrGreaterThan},
        {"number and number text", Variant(1), Variant("1.0"), vrEqual},
        {"other text and number", Variant("abc"), Variant(1), vrGreaterThan},
        {"null and null", Variant::Null(), Variant::Null(), vrEqual},
        {"null and zero", Variant::Null(), Variant(0), vrNotEqual},
        {"empty and null", Variant(), Variant::Null(), vrNotEqual},
        {"empty and zero", Variant(), Variant(0), vrEqual},
        {"empty and empty text", Variant(), Variant(""), vrEqual},
        {"empty and text", Variant(), Variant("a"), vrLessThan},
        {"false before true", Variant(false), Variant(true), vrLessThan},
        {"date and real", Variant::FromDate(45000), Variant(45000.0), vrEqual},
        {"currency and real", Variant::FromCurrency(1.5), Variant(1.5), vrEqual},
        {"currencies", Variant::FromCurrency(1.0001), Variant::FromCurrency(1.0002), vrLessThan},
        {"double-byte text in code order", Variant("\xB0\xA1"), Variant("a"), vrGreaterThan},
        {"arrays alike", VarArrayOf({1, "a"}), VarArrayOf({1.0, "a"}), vrEqual},
        {"arrays differ", VarArrayOf({1, "a"}), VarArrayOf({1, "b"}), vrNotEqual},
        {"array and scalar", VarArrayOf({1}), Variant(1), vrNotEqual},
        {"NaN", Variant(NAN), Variant(1.0), vrNotEqual},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VarCompareValue(c.a, c.b), c.expected) << c.name;
        EXPECT_EQ(c.a == c.b, c.expected == vrEqual) << c.name;
    }
}

// VarCompareForSort puts Null first, then Empty, then numbers in ascending order whatever their
// numeric type.
TEST(VariantTest, SortOrderPutsBlanksFirst) {
    std::vector<Variant> values{Variant(3), Variant::Null(), Variant(1.5), Variant(), Variant(-2)};
    std::stable_sort(values.begin(), values.end(),
                     [](const Variant& a, const Variant& b) { return VarCompareForSort(a, b) < 0; });
    EXPECT_TRUE(values[0].IsNull());
    EXPECT_TRUE(values[1].IsEmpty());
    EXPECT_EQ(values[2].AsInteger(), -2);
    EXPECT_EQ(values[3].AsFloat(), 1.5);
    EXPECT_EQ(values[4].AsInteger(), 3);
}

}  // namespace
