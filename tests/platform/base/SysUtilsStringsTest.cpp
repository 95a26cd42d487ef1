/*
 * Checks the SysUtils string helpers, including on double-byte text under the active code page.
 * Covered are trimming, case mapping, case-insensitive and exact comparison, one-based Pos and
 * Copy with clamped ranges, in-place Delete and Insert, StringReplace flags, quoting and delimiter
 * search. The two constants put an ASCII letter and a backslash in trail-byte position, so these
 * functions must step over whole characters rather than bytes. The last test switches the active
 * code page and then restores the previous one.
 */
#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"

namespace {

// A GBK character whose trail byte is an ASCII letter ('a' = 0x61) and one whose trail byte is a
// backslash (0x5C): the classic traps of byte-wise string handling.
const AnsiString kTrailA = "\x81\x61";
const AnsiString kTrailBackslash = "\x81\x5C";

TEST(SysUtilsStrings, TrimRemovesControlCharactersAndBlanks) {
    EXPECT_EQ(Trim("\t a b \r\n"), "a b");
    EXPECT_EQ(TrimLeft("\t a b \r\n"), "a b \r\n");
    EXPECT_EQ(TrimRight("\t a b \r\n"), "\t a b");
    // Every byte up to the space counts as trimmable, so a string of only control bytes and blanks
    // trims to empty.
    EXPECT_EQ(Trim(" \x01 "), "");
    // Only the trailing blank goes; the trail byte that looks like 'a' is kept as it is.
    EXPECT_EQ(Trim(kTrailA + " "), kTrailA);
}

TEST(SysUtilsStrings, CaseMappingLeavesDoubleByteCharactersWhole) {
    EXPECT_EQ(UpperCase("abc-XyZ 1"), "ABC-XYZ 1");
    EXPECT_EQ(LowerCase("ABC-xYz 1"), "abc-xyz 1");
    // Even plain UpperCase skips the trail byte and changes only the final single-byte letter.
    EXPECT_EQ(UpperCase(kTrailA + "a"), kTrailA + "A");
    EXPECT_EQ(AnsiUpperCase(kTrailA + "a"), kTrailA + "A");
    EXPECT_EQ(AnsiLowerCase("\x81\x41"
                            "A"),
              "\x81\x41"
              "a");
    EXPECT_EQ(UpperCase("\x81"), "\x81");  // a lone lead byte at the end
}

TEST(SysUtilsStrings, CaseInsensitiveComparison) {
    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    // A string that extends an equal prefix compares greater.
    EXPECT_GT(CompareText("abcd", "ABC"), 0);
    EXPECT_LT(CompareText("", "a"), 0);
    EXPECT_TRUE(SameText("Hello", "hELLO"));
    EXPECT_FALSE(SameText("Hello", "Hell"));
    EXPECT_TRUE(AnsiSameText("x" + kTrailA, "X" + kTrailA));
    // Two different double-byte characters whose trail bytes differ only in ASCII case.
    EXPECT_FALSE(AnsiSameText("\x81\x61", "\x81\x41"));
    EXPECT_NE(AnsiCompareText("\x81\x61", "\x81\x41"), 0);
    // CompareStr is exact, so 'A' sorts before 'a' by byte value.
    EXPECT_LT(CompareStr("ABC", "abc"), 0);
}

TEST(SysUtilsStrings, PosAndCopyAreOneBasedAndClamped) {
    EXPECT_EQ(Pos("b", "abcb"), 2);
    // The third argument is a one-based start offset, so searching from 3 finds the second b at 4.
    EXPECT_EQ(Pos("b", "abcb", 3), 4);
    EXPECT_EQ(Pos("x", "abc"), 0);
    // An empty needle never matches.
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(AnsiPos("a", kTrailA + "a"), 3);  // the trail byte is not a match
    EXPECT_EQ(AnsiPos(kTrailA, "x" + kTrailA), 2);

    struct Case {
        int index, count;
        const char* expected;
    };
    // Copy clamps its range. An index below 1 starts at 1, and a count past the end stops there.
    // An index past the end, or a count of zero or less, gives an empty string.
    for (const Case& c : {Case{2, 3, "bcd"}, Case{0, 2, "ab"}, Case{-5, 1, "a"}, Case{5, 10, "ef"},
                          Case{6, 1, "f"}, Case{7, 1, ""}, Case{2, 0, ""}, Case{2, -1, ""}}) {
        EXPECT_EQ(Copy("abcdef", c.index, c.count), c.expected) << c.index << "," << c.count;
    }
    EXPECT_EQ(LeftStr("abcdef", 2), "ab");
    EXPECT_EQ(RightStr("abcdef", 2), "ef");
    // RightStr with a count above the length returns the whole string.
    EXPECT_EQ(RightStr("ab", 5), "ab");
    EXPECT_EQ(MidStr("abcdef", 3, 2), "cd");
    EXPECT_EQ(StringOfChar('x', 3), "xxx");
    EXPECT_EQ(StringOfChar('x', -1), "");
}

TEST(SysUtilsStrings, DeleteAndInsert) {
    AnsiString s = "abcdef";
    // Delete(s, 2, 2) removes bc from abcdef. The count is cut at the end, and an index outside
    // 1..length leaves s alone.
    Delete(s, 2, 2);
    EXPECT_EQ(s, "adef");
    Delete(s, 3, 100);
    EXPECT_EQ(s, "ad");
    Delete(s, 0, 1);  // out of range: unchanged
    Delete(s, 3, 1);
    EXPECT_EQ(s, "ad");
    // Insert places text before the given position. A position past the end appends, and one below
    // 1 prepends.
    Insert("XY", s, 2);
    EXPECT_EQ(s, "aXYd");
    Insert("!", s, 99);
    EXPECT_EQ(s, "aXYd!");
    Insert("<", s, 0);
    EXPECT_EQ(s, "<aXYd!");
}

TEST(SysUtilsStrings, StringReplace) {
    // Without rfReplaceAll only the first match is replaced, and without rfIgnoreCase matching is
    // exact.
    EXPECT_EQ(StringReplace("a-a-a", "a", "b"), "b-a-a");
    EXPECT_EQ(StringReplace("a-a-a", "a", "bb", rfReplaceAll), "bb-bb-bb");
    EXPECT_EQ(StringReplace("aAbA", "a", "x", rfReplaceAll), "xAbA");
    EXPECT_EQ(StringReplace("aAbA", "a", "x", rfReplaceAll | rfIgnoreCase), "xxbx");
    EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
    // The scan continues after each replacement without rescanning the output, so aaa becomes a
    // followed by the unmatched a.
    EXPECT_EQ(StringReplace("aaa", "aa", "a", rfReplaceAll), "aa");
    // The trail byte that equals 'a' is not taken as a match.
    EXPECT_EQ(StringReplace(kTrailA + "a", "a", "b", rfReplaceAll), kTrailA + "b");
    EXPECT_EQ(StringReplace("||", "||", "-", rfReplaceAll), "-");
}

TEST(SysUtilsStrings, Quoting) {
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\"");
    // '|' (0x7C) can be a GBK trail byte: inside a double-byte character it is not doubled.
    EXPECT_EQ(AnsiQuotedStr("\x81|x|", '|'), "|\x81|x|||");
    EXPECT_EQ(AnsiDequotedStr("'it''s'", '\''), "it's");
    EXPECT_EQ(AnsiDequotedStr("abc", '\''), "abc");
    // An unterminated quote leaves the text as given. Otherwise dequoting stops at the first lone
    // closing quote and drops whatever follows it.
    EXPECT_EQ(AnsiDequotedStr("'abc", '\''), "'abc");
    EXPECT_EQ(AnsiDequotedStr("'ab'cd", '\''), "ab");
    EXPECT_EQ(AnsiDequotedStr(AnsiQuotedStr("\x81|x|", '|'), '|'), "\x81|x|");
}

TEST(SysUtilsStrings, DelimitersSkipTrailBytes) {
    // Positions are one-based: in c:\\a\\b.txt the point is at 7 and the last backslash at 5. 0
    // means none was found.
    EXPECT_EQ(LastDelimiter("\\.", "c:\\a\\b.txt"), 7);
    EXPECT_EQ(LastDelimiter("\\", "c:\\a\\b.txt"), 5);
    EXPECT_EQ(LastDelimiter("/", "abc"), 0);
    // The backslash acting as a trail byte at position 4 is skipped, so the one at 2 is found.
    EXPECT_EQ(LastDelimiter("\\", "a\\" + kTrailBackslash), 2);
    EXPECT_TRUE(IsDelimiter(",;", "a,b", 2));
    EXPECT_FALSE(IsDelimiter(",;", "a,b", 1));
    EXPECT_FALSE(IsDelimiter(",;", "a,b", 4));
    EXPECT_FALSE(IsDelimiter("\\", kTrailBackslash, 2));
}

TEST(SysUtilsStrings, SingleBytePagesHaveNoDoubleByteCharacters) {
    const int saved = GetACP();
    SetACP(437);
    // With no lead bytes in this code page, each byte stands alone, so the second byte is
    // upper-cased as a letter.
    EXPECT_EQ(UpperCase(kTrailA),
              "\x81"
              "A");
    // The same byte now counts as a delimiter, so position 4 is found.
    EXPECT_EQ(LastDelimiter("\\", "a\\" + kTrailBackslash), 4);
    SetACP(saved);
}

}  // namespace
