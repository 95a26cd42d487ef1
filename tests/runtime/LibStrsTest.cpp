/*
 * Tests for the string helpers: padding, zero-padded integers, token counting, picking and
 * cutting, sort-suffix stripping and replacement. They also cover the loopback check, the Chinese
 * button captions and small Variant helpers. Strings, Variants and nested or two-dimensional
 * Variant arrays are converted between wide text and the GB or Big5 code pages, and a code page
 * the platform lacks falls back to the ANSI page.
 */
#include "runtime/LibStrs.h"

#include <gtest/gtest.h>

#include "platform/base/CodePage.h"

namespace {

TEST(LibStrsTest, Padding) {
    struct Case {
        AnsiString text;
        int width;
        char fill;
        AnsiString left, right;
    };
    // A width at or below the text's length, including a negative one, returns the text unchanged;
    // an empty text becomes pure fill.
    const Case cases[] = {
        {"ab", 5, ' ', "   ab", "ab   "},
        {"ab", 4, '0', "00ab", "ab00"},
        {"abcd", 4, '*', "abcd", "abcd"},  // equal length: unchanged
        {"abcdef", 3, '*', "abcdef", "abcdef"},
        {"", 2, '-', "--", "--"},
        {"ab", -1, '*', "ab", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + "/" + std::to_string(c.width));
        EXPECT_EQ(PadLeftStr(c.text, c.width, c.fill), c.left);
        EXPECT_EQ(PadRightStr(c.text, c.width, c.fill), c.right);
    }
    // The fill defaults to a space.
    EXPECT_EQ(PadLeftStr("x", 3), "  x");
}

TEST(LibStrsTest, ZeroPadInt) {
    EXPECT_EQ(ZeroPadInt(4, 7), "0007");
    EXPECT_EQ(ZeroPadInt(2, 123), "123");
    // The sign goes before the zeros, and the width counts digits only, so width 5 gives six
    // characters.
    EXPECT_EQ(ZeroPadInt(5, -12), "-00012");
    EXPECT_EQ(ZeroPadInt(0, 5), "5");
    EXPECT_EQ(ZeroPadInt(1, 0), "0");
    // 64-bit values are padded as well, with 13 digits filling out to 15.
    EXPECT_EQ(ZeroPadInt(15, 1234567890123LL), "001234567890123");
}

TEST(LibStrsTest, Tokens) {
    struct Case {
        AnsiString text, delimiter;
        int count;
        AnsiString first, second, third;
    };
    // An empty text has no tokens. A trailing delimiter adds an empty last token, and a delimiter
    // may be several characters long.
    const Case cases[] = {
        {"a;b;c", ";", 3, "a", "b", "c"}, {"a;;c", ";", 3, "a", "", "c"},
        {"a;b;", ";", 3, "a", "b", ""},   {"abc", ";", 1, "abc", "", ""},
        {"", ";", 0, "", "", ""},         {"k1 and k2 and k3", " and ", 3, "k1", "k2", "k3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CountTokens(c.text, c.delimiter), c.count);
        EXPECT_EQ(GetTokenN(c.text, c.delimiter, 1), c.first);
        EXPECT_EQ(GetTokenN(c.text, c.delimiter, 2), c.second);
        EXPECT_EQ(GetTokenN(c.text, c.delimiter, 3), c.third);
        // Token indexes start at 1; index 0 and indexes past the end give an empty text.
        EXPECT_EQ(GetTokenN(c.text, c.delimiter, 4), "");
        EXPECT_EQ(GetTokenN(c.text, c.delimiter, 0), "");
    }
}

TEST(LibStrsTest, CutToken) {
    AnsiString text = "TG001,TG002,TG003";
    AnsiString token;
    // The token and the delimiter after it are removed from the front of the text.
    CutToken(text, ",", token);
    EXPECT_EQ(token, "TG001");
    EXPECT_EQ(text, "TG002,TG003");
    CutToken(text, ",", token);
    CutToken(text, ",", token);
    EXPECT_EQ(token, "TG003");  // no delimiter left: the whole text
    EXPECT_EQ(text, "");

    text = "a::b";
    CutToken(text, "::", token);
    EXPECT_EQ(token, "a");
    EXPECT_EQ(text, "b");
}

TEST(LibStrsTest, SortSuffixAndReplace) {
    EXPECT_EQ(StripSortSuffix("TG001 ASC"), "TG001");
    // The text is trimmed first, and ASC or DESC is matched without regard to case.
    EXPECT_EQ(StripSortSuffix(" TG002 DESC "), "TG002");
    EXPECT_EQ(StripSortSuffix("TG003 desc"), "TG003");
    EXPECT_EQ(StripSortSuffix("TG004"), "TG004");

    // The search ignores case. The fourth argument, when true, also trims the result.
    EXPECT_EQ(ReplaceAllStr("Select a FROM t from u", "from", "@", false), "Select a @ t @ u");
    EXPECT_EQ(ReplaceAllStr("  x-y  ", "-", "+", true), "x+y");
    EXPECT_EQ(ReplaceAllStr("  x-y  ", "-", "+", false), "  x+y  ");
    // Inserted text is not searched again, so "%" becomes "%%" only once.
    EXPECT_EQ(ReplaceAllStr("100%", "%", "%%", false), "100%%");
}

TEST(LibStrsTest, LoopbackAndButtonCaptions) {
    EXPECT_TRUE(IsLoopbackAddr("127.0.0.1"));
    EXPECT_FALSE(IsLoopbackAddr("127.0.0.2"));
    EXPECT_FALSE(IsLoopbackAddr("localhost"));

    const std::pair<const char*, const char*> captions[] = {
        {"Yes", "是(&Y)"},       {"No", "否(&N)"},         {"OK", "确定"},         {"Cancel", "取消"},
        {"Abort", "中断(&A)"},   {"Retry", "重试(&R)"},    {"Ignore", "忽略(&I)"}, {"All", "全部(&A)"},
        {"NoToAll", "全否(&o)"}, {"YesToAll", "全是(&A)"}, {"Help", "帮助(&H)"},   {"Close", "Close"},
    };
    for (const auto& [name, utf8] : captions) {
        SCOPED_TRACE(name);
        // Known names give a caption in code page 936, and an unknown name such as Close comes
        // back unchanged.
        EXPECT_EQ(ButtonCaptionCHS(name), Utf8ToAnsi(utf8, 936));
    }
}

TEST(LibStrsTest, VariantHelpers) {
    EXPECT_EQ(VarIIf(true, Variant(1), Variant("b")).AsInteger(), 1);
    EXPECT_EQ(VarIIf(false, Variant(1), Variant("b")).AsString(), "b");
    EXPECT_TRUE(VarIsBlank(Variant()));
    EXPECT_TRUE(VarIsBlank(Variant::Null()));
    // An empty string and 0 are values, so neither is blank; only empty and null Variants are.
    EXPECT_FALSE(VarIsBlank(Variant("")));
    EXPECT_FALSE(VarIsBlank(Variant(0)));
}

// "中文" in the two Chinese code pages.
const AnsiString kGbChinese = "\xD6\xD0\xCE\xC4";
const AnsiString kBig5Chinese = "\xA4\xA4\xA4\xE5";

TEST(LibStrsTest, CodePageConversions) {
    EXPECT_EQ(WideToAnsiCP(u"中文", 936), kGbChinese);
    EXPECT_EQ(WideToAnsiCP(u"中文", 950), kBig5Chinese);
    EXPECT_EQ(AnsiToWideCP(kBig5Chinese, 950), u"中文");
    EXPECT_EQ(AnsiToWideCP(kGbChinese, 936), u"中文");
    // A code page the platform does not have falls back to the ANSI page (936 here).
    ASSERT_EQ(GetACP(), 936);
    EXPECT_EQ(WideToAnsiCP(u"中文", 1252), kGbChinese);
    EXPECT_EQ(AnsiToWideCP(kGbChinese, 1252), u"中文");
    EXPECT_EQ(WideToAnsiCP(u"", 950), "");
}

TEST(LibStrsTest, VariantStringsChangeCodePage) {
    // A wide string to Big5 bytes and back.
    const Variant big5 = VarToAnsiCP(Variant(WideString(u"中文")), 950);
    // Conversion to a code page gives a varString, and the reverse conversion gives a varOleStr.
    EXPECT_EQ(big5.VType(), varString);
    EXPECT_EQ(big5.AsString(), kBig5Chinese);
    const Variant wide = VarToWideCP(big5, 950);
    EXPECT_EQ(wide.VType(), varOleStr);
    EXPECT_EQ(wide.AsWideString(), u"中文");

    // Other values are copied as they are.
    EXPECT_EQ(VarToAnsiCP(Variant(12), 950).AsInteger(), 12);
    EXPECT_TRUE(VarToWideCP(Variant::Null(), 950).IsNull());
}

TEST(LibStrsTest, VariantArraysAreConvertedElementByElement) {
    const Variant nested = VarArrayOf({Variant(WideString(u"文")), Variant(3)});
    const Variant list = VarArrayOf({Variant(WideString(u"中文")), Variant(7), nested});
    const Variant converted = VarToAnsiCP(list, 950);
    ASSERT_TRUE(VarIsArray(converted));
    EXPECT_EQ(converted[0].AsString(), kBig5Chinese);
    EXPECT_EQ(converted[1].AsInteger(), 7);
    // The nested array is converted too, element by element, into a new array.
    EXPECT_EQ(converted[2][0].AsString(), "\xA4\xE5");
    EXPECT_EQ(converted[2][1].AsInteger(), 3);
    // The source is not touched.
    EXPECT_EQ(list[0].VType(), varOleStr);

    // The bounds describe two dimensions, each running 0 to 1, which makes a 2 by 2 table of mixed
    // values.
    Variant table = VarArrayCreate({0, 1, 0, 1});
    table.PutElement({0, 0}, Variant(kBig5Chinese));
    table.PutElement({0, 1}, Variant(1.5));
    table.PutElement({1, 0}, Variant("abc"));
    table.PutElement({1, 1}, Variant::Null());
    const Variant wide = VarToWideCP(table, 950);
    EXPECT_EQ(wide.GetElement({0, 0}).AsWideString(), u"中文");
    EXPECT_EQ(wide.GetElement({0, 1}).AsFloat(), 1.5);
    // A plain ASCII string is widened like the rest, while the float and the null pass through as
    // they are.
    EXPECT_EQ(wide.GetElement({1, 0}).AsWideString(), u"abc");
    EXPECT_TRUE(wide.GetElement({1, 1}).IsNull());

    // For these inputs, the Safe forms give the same results as the plain ones.
    const Variant safe = VarToWideCPSafe(table, 950);
    EXPECT_EQ(safe.GetElement({0, 0}).AsWideString(), u"中文");
    EXPECT_EQ(VarToAnsiCPSafe(Variant(WideString(u"中文")), 936).AsString(), kGbChinese);
}

}  // namespace
