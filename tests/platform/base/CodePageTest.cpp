/*
 * Tests the code-page conversions on 936, 950, 437 and UTF-8. It checks exact round trips, one
 * default character for each bad input unit or unmappable character, and conversion between pages
 * through Unicode. It also checks that unsupported pages are rejected with the page number in the
 * message, that code page 0 follows the ANSI page set by SetACP, and that threads can convert at
 * the same time. Expected bytes are written as spaced hex pairs, and Hex turns them into raw
 * bytes.
 */
#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Exceptions.h"

namespace {

// "BD F8 BF DA" -> the bytes.
AnsiString Hex(const std::string& hex) {
    AnsiString out;
    // Reads two hex digits at a time and skips single spaces, so "4E 6F" yields two bytes. Each
    // byte must be written as exactly two digits, or every later pair shifts.
    for (std::size_t i = 0; i < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

// Restores the ANSI code page that a test changes.
class CodePageAcp : public ::testing::Test {
  protected:
    // Tests in this fixture change the ANSI page. Resetting it to 936 keeps other tests, which
    // expect 936, from seeing the change.
    void TearDown() override { SetACP(936); }
};

struct RoundTripCase {
    int codePage;
    WideString text;
    std::string bytes;
};

class CodePageRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Both directions are checked, so a row fails if either the encoder or the decoder differs from
// the listed bytes.
TEST_P(CodePageRoundTrip, EncodesAndDecodesExactly) {
    const RoundTripCase& c = GetParam();
    EXPECT_EQ(WideToMultiByte(c.codePage, c.text), Hex(c.bytes));
    EXPECT_EQ(MultiByteToWide(c.codePage, Hex(c.bytes)), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CodePageRoundTrip,
    ::testing::Values(RoundTripCase{936, u"No. 42", "4E 6F 2E 20 34 32"},
                      RoundTripCase{950, u"No. 42", "4E 6F 2E 20 34 32"},
                      RoundTripCase{437, u"No. 42", "4E 6F 2E 20 34 32"},
                      RoundTripCase{CP_UTF8, u"No. 42", "4E 6F 2E 20 34 32"}, RoundTripCase{936, u"", ""},
                      RoundTripCase{936, u"进口报关单", "BD F8 BF DA B1 A8 B9 D8 B5 A5"},
                      RoundTripCase{936, u"报关单 No.1", "B1 A8 B9 D8 B5 A5 20 4E 6F 2E 31"},
                      RoundTripCase{950, u"進口報關單", "B6 69 A4 66 B3 F8 C3 F6 B3 E6"},
                      RoundTripCase{950, u"A口岸B", "41 A4 66 A9 A4 42"}, RoundTripCase{936, u"€", "80"},
                      RoundTripCase{950, u"€", "A3 E1"}, RoundTripCase{437, u"é½░", "82 AB B0"},
                      RoundTripCase{CP_UTF8, u"进口", "E8 BF 9B E5 8F A3"},
                      RoundTripCase{CP_UTF8, u"a\U00020000b", "61 F0 A0 80 80 62"},
                      // User-defined characters keep their identity.
                      RoundTripCase{936, u"\uE000\uE233\uE234\uE4C6\uE765", "AA A1 AF FE F8 A1 A1 40 A7 A0"},
                      RoundTripCase{950, u"\uE000\uE310\uE311\uEEB8\uF6B0", "FA 40 FE FE 8E 40 81 40 8D FE"},
                      RoundTripCase{950, u"\uF6B1\uF848", "C6 A1 C8 FE"}));

struct DecodeCase {
    int codePage;
    std::string bytes;
    WideString expected;
};

class CodePageInvalidInput : public ::testing::TestWithParam<DecodeCase> {};

// Bad input never throws. Each bad unit becomes one '?', and decoding restarts at the next byte,
// so a failed lead byte does not swallow what follows it.
TEST_P(CodePageInvalidInput, BecomesOneDefaultCharPerBadUnit) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(MultiByteToWide(c.codePage, Hex(c.bytes)), c.expected);
}

// In UTF-8, overlong forms, encoded surrogates and code points past the limit count every byte as
// a bad unit, so a three-byte surrogate form gives three '?'.
INSTANTIATE_TEST_SUITE_P(
    Pages, CodePageInvalidInput,
    ::testing::Values(DecodeCase{936, "BD", u"?"},          // a lone lead byte
                      DecodeCase{936, "41 42 BD", u"AB?"},  // a lead byte cut at the end
                      DecodeCase{936, "BD F8 BF", u"进?"},  // ... after a whole character
                      DecodeCase{936, "81 30 31", u"?01"},  // a lead byte before ASCII keeps it
                      DecodeCase{936, "FF 41", u"?A"},      // never a lead byte
                      DecodeCase{936, "A2 AB 41", u"?A"},   // a pair with no character
                      DecodeCase{950, "B6 69 B6", u"進?"}, DecodeCase{950, "A4 30", u"?0"},
                      DecodeCase{950, "FF 80 41", u"?\u0080A"},  // 0x80 is U+0080 in 950, as in Windows
                      DecodeCase{CP_UTF8, "E8 BF", u"?"},        // truncated sequence
                      DecodeCase{CP_UTF8, "E8 BF 41", u"?A"},
                      DecodeCase{CP_UTF8, "C0 AF", u"??"},          // overlong
                      DecodeCase{CP_UTF8, "ED A0 80", u"???"},      // an encoded surrogate
                      DecodeCase{CP_UTF8, "F4 90 80 80", u"????"},  // past U+10FFFF
                      DecodeCase{CP_UTF8, "80 FF 61", u"??a"}));

struct EncodeCase {
    int codePage;
    WideString text;
    std::string bytes;
};

class CodePageUnmappable : public ::testing::TestWithParam<EncodeCase> {};

// Encoding counts whole characters. A valid surrogate pair gives one '?', and each unpaired
// surrogate gives its own '?'.
TEST_P(CodePageUnmappable, BecomesOneDefaultCharPerCharacter) {
    const EncodeCase& c = GetParam();
    EXPECT_EQ(WideToMultiByte(c.codePage, c.text), Hex(c.bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CodePageUnmappable,
    ::testing::Values(EncodeCase{936, u"A한B", "41 3F 42"},  // hangul is not in GBK
                      EncodeCase{950, u"进口", "3F A4 66"},  // a simplified form Big5 lacks
                      EncodeCase{437, u"中€", "3F 3F"},
                      EncodeCase{936, u"\U00020000", "3F"},  // a surrogate pair is one character
                      EncodeCase{936,
                                 u"\xD800"
                                 u"A",
                                 "3F 41"},  // unpaired surrogates
                      EncodeCase{950, u"\xDC00", "3F"}, EncodeCase{936, u"口\xD800", "BF DA 3F"},
                      EncodeCase{CP_UTF8, u"\xDC00\xD800", "3F 3F"}));

// ConvertCodePage decodes with the source page and encodes with the target page. Bad source bytes
// and characters the target lacks both become '?'. The 936-to-936 case shows that invalid bytes
// are replaced even when both pages are the same. AnsiToUtf8 and Utf8ToAnsi called without a page
// use the ANSI page, 936 here.
TEST(CodePage, ConvertsBetweenPagesThroughUnicode) {
    EXPECT_EQ(ConvertCodePage(936, 950, Hex("BF DA B0 B6 20 31")), Hex("A4 66 A9 A4 20 31"));  // 口岸 1
    EXPECT_EQ(ConvertCodePage(950, 936, Hex("B6 69 A4 66")), Hex("DF 4D BF DA"));  // 進口: GBK has both
    EXPECT_EQ(ConvertCodePage(936, 950, Hex("BD F8 BF DA")), Hex("3F A4 66"));     // 进 is not in Big5
    EXPECT_EQ(ConvertCodePage(936, 950, Hex("BF DA BD")), Hex("A4 66 3F"));        // bad input on the way
    EXPECT_EQ(ConvertCodePage(936, 950, Hex("AA A1 80")), Hex("FA 40 A3 E1"));     // user-defined, euro
    EXPECT_EQ(ConvertCodePage(950, 437, Hex("A4 66 41")), Hex("3F 41"));
    EXPECT_EQ(ConvertCodePage(437, 936, Hex("F8 82 B0")), Hex("A1 E3 A8 A6 3F"));  // °é grow, ░ is not in 936
    EXPECT_EQ(ConvertCodePage(936, 936, Hex("BF DA FF")), Hex("BF DA 3F"));  // the same page: checked too
    EXPECT_EQ(ConvertCodePage(936, 936, "plain"), "plain");
    EXPECT_EQ(AnsiToUtf8(Hex("BD F8 BF DA")), "进口");
    EXPECT_EQ(Utf8ToAnsi("进口"), Hex("BD F8 BF DA"));
    EXPECT_EQ(Utf8ToAnsi("進口", 950), Hex("B6 69 A4 66"));
    EXPECT_EQ(AnsiToUtf8(Hex("B6 69 A4 66"), 950), "進口");
    EXPECT_EQ(WideToUtf8(u"报关\U00020000"), "报关\U00020000");
    EXPECT_EQ(Utf8ToWide("报关\U00020000"), u"报关\U00020000");
}

TEST(CodePage, NothingCarriesOverFromACutText) {
    // The descriptors are reused: a text cut inside a character must not leak into the next one.
    EXPECT_EQ(MultiByteToWide(936, Hex("BD")), u"?");
    // Clean input must decode normally right after a call that ended on a lone lead byte, which
    // would fail if that byte were still pending.
    EXPECT_EQ(MultiByteToWide(936, Hex("41")), u"A");
    EXPECT_EQ(WideToMultiByte(936, u"口\xD800"), Hex("BF DA 3F"));
    EXPECT_EQ(WideToMultiByte(936,
                              u"\xDC00"
                              u"A"),
              Hex("3F 41"));
    EXPECT_EQ(ConvertCodePage(936, 950, Hex("BF DA BD")), Hex("A4 66 3F"));
    EXPECT_EQ(ConvertCodePage(936, 950, Hex("F8")), Hex("3F"));
    EXPECT_EQ(ConvertCodePage(936, 950, Hex("BF DA")), Hex("A4 66"));
}

TEST(CodePage, LongTextSurvivesBufferGrowth) {
    // Long enough to pass any first guess of the output size, with bad units spread through it.
    WideString wide;
    AnsiString gbk;
    for (int i = 0; i < 5000; ++i) {
        wide += u"报关单A한\U00020000";
        // Each repetition is seven UTF-16 units, because the supplementary character takes two,
        // and nine GBK bytes, because each of the two unmappable characters becomes one '?'.
        gbk += Hex("B1 A8 B9 D8 B5 A5 41 3F 3F");
    }
    EXPECT_EQ(WideToMultiByte(936, wide), gbk);
    const WideString back = MultiByteToWide(936, gbk);
    // Decoding gives back six units per repetition, because each '?' byte stays a single unit, so
    // 5000 repetitions give 30000.
    EXPECT_EQ(back.size(), 5000u * 6);
    EXPECT_EQ(back.substr(0, 6), u"报关单A??");
}

TEST(CodePage, UnknownCodePageRaisesNamingIt) {
    // Nine entry points are each called with four unsupported pages. Every call must throw
    // ECodePageError, and the message must contain the page number, including -1.
    const std::vector<std::function<void(int)>> calls = {
        [](int cp) { MultiByteToWide(cp, "x"); },      [](int cp) { WideToMultiByte(cp, u"x"); },
        [](int cp) { ConvertCodePage(cp, 936, "x"); }, [](int cp) { ConvertCodePage(936, cp, "x"); },
        [](int cp) { Utf8ToAnsi("x", cp); },           [](int cp) { AnsiToUtf8("x", cp); },
        [](int cp) { IsDBCSLeadByte(0x81, cp); },      [](int cp) { CharLength("x", 0, cp); },
        [](int cp) { TruncateAnsi("xyz", 1, cp); },
    };
    for (int cp : {1252, 932, 54936, -1}) {
        EXPECT_FALSE(IsSupportedCodePage(cp));
        for (std::size_t i = 0; i < calls.size(); ++i) {
            try {
                calls[i](cp);
                ADD_FAILURE() << "call " << i << " accepted code page " << cp;
            } catch (const ECodePageError& e) {
                EXPECT_NE(e.Message().find(std::to_string(cp)), std::string::npos) << e.Message();
            }
        }
    }
}

// Code page 0 means the current ANSI page. After each SetACP, decoding with 0, Utf8ToAnsi without
// a page and IsDBCSLeadByte without a page all follow the new setting.
TEST_F(CodePageAcp, SetAcpRoundTripsAndCodePageZeroFollowsIt) {
    EXPECT_EQ(GetACP(), 936);
    EXPECT_EQ(MultiByteToWide(0, Hex("BD F8")), u"进");
    SetACP(950);
    EXPECT_EQ(GetACP(), 950);
    EXPECT_EQ(MultiByteToWide(0, Hex("B6 69")), u"進");
    EXPECT_EQ(Utf8ToAnsi("進"), Hex("B6 69"));
    SetACP(437);
    EXPECT_EQ(GetACP(), 437);
    EXPECT_FALSE(IsDBCSLeadByte(0xB6));
    EXPECT_EQ(WideToMultiByte(0, u"é"), Hex("82"));
    SetACP(936);
    EXPECT_EQ(GetACP(), 936);
}

TEST_F(CodePageAcp, SetAcpRejectsOtherPagesAndKeepsTheOldOne) {
    SetACP(950);
    // 0 and 65001 are accepted as conversion pages but not as the ANSI page. A rejected call must
    // leave the previous page, 950, in place.
    for (int cp : {0, 65001, 1252, 932}) {
        try {
            SetACP(cp);
            ADD_FAILURE() << "SetACP accepted " << cp;
        } catch (const ECodePageError& e) {
            EXPECT_NE(e.Message().find(std::to_string(cp)), std::string::npos) << e.Message();
        }
        EXPECT_EQ(GetACP(), 950);
    }
}

TEST(CodePage, ThreadsConvertConcurrently) {
    // Each thread keeps its own descriptors; shared ones would corrupt results under load.
    std::vector<std::thread> threads;
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        // Each thread writes only its own slot of failures, so the counters need no locking. Even
        // threads decode GBK and odd threads encode Big5, 2000 times each.
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 2000; ++i) {
                if (t % 2 == 0) {
                    if (MultiByteToWide(936, Hex("BD F8 BF DA B1 A8")) != u"进口报") ++failures[t];
                } else if (WideToMultiByte(950, u"進口報") != Hex("B6 69 A4 66 B3 F8")) {
                    ++failures[t];
                }
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
}

}  // namespace
