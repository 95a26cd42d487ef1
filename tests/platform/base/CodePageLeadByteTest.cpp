#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

AnsiString Bytes(std::initializer_list<unsigned char> b) {
    return AnsiString(b.begin(), b.end());
}

TEST(CodePageLeadByte, FollowsEachPage) {
    struct Case {
        unsigned char c;
        int codePage;
        bool lead;
    };
    const Case cases[] = {
        {0x41, 936, false}, {0x80, 936, false},   {0x81, 936, true}, {0xBD, 936, true}, {0xFE, 936, true},
        {0xFF, 936, false}, {0x80, 950, false},   {0x81, 950, true}, {0xFE, 950, true}, {0xFF, 950, false},
        {0xB0, 437, false}, {0xE8, 65001, false}, {0xBD, 0, true},  // the ANSI page, 936
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsDBCSLeadByte(c.c, c.codePage), c.lead)
            << std::hex << int(c.c) << " in " << std::dec << c.codePage;
    }
}

TEST(CodePageLeadByte, CharLengthMatchesTheDecoder) {
    struct Case {
        AnsiString s;
        std::size_t pos;
        int codePage;
        std::size_t length;
    };
    const Case cases[] = {
        {Bytes({0x41, 0xBD, 0xF8}), 0, 936, 1},
        {Bytes({0x41, 0xBD, 0xF8}), 1, 936, 2},
        {Bytes({0x41, 0xBD, 0xF8}), 3, 936, 0},
        {Bytes({0x41, 0xBD}), 1, 936, 1},  // lone lead at the end
        {Bytes({0x81, 0x30}), 0, 936, 1},  // lead before a byte that cannot trail
        {Bytes({0x81, 0x41}), 0, 936, 2},
        {Bytes({0xA4, 0x80}), 0, 950, 1},  // 0x80 never trails in 950
        {Bytes({0xA4, 0x66}), 0, 950, 2},
        {Bytes({0xBD, 0xF8}), 0, 437, 1},
        {Bytes({0xE8, 0xBF, 0x9B}), 0, 65001, 3},
        {Bytes({0xE8, 0xBF}), 0, 65001, 2},  // truncated: one unit
        {Bytes({0xF0, 0xA0, 0x80, 0x80}), 0, 65001, 4},
        {Bytes({0xBF}), 0, 65001, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharLength(c.s, c.pos, c.codePage), c.length) << "pos " << c.pos << " in " << c.codePage;
    }
}

TEST(CodePageTruncate, NeverSplitsACharacter) {
    // "AB进口C报": 41 42 | BD F8 | BF DA | 43 | B1 A8
    const AnsiString mixed = Bytes({0x41, 0x42, 0xBD, 0xF8, 0xBF, 0xDA, 0x43, 0xB1, 0xA8});
    // "X报关单": 58 | B1 A8 | B9 D8 | B5 A5 — trail bytes look like lead bytes, so only a scan from the
    // start knows that byte 4 (D8) ends a character.
    const AnsiString trails = Bytes({0x58, 0xB1, 0xA8, 0xB9, 0xD8, 0xB5, 0xA5});
    // "a进口" in UTF-8: 61 | E8 BF 9B | E5 8F A3
    const AnsiString utf8 = Bytes({0x61, 0xE8, 0xBF, 0x9B, 0xE5, 0x8F, 0xA3});
    struct Case {
        const AnsiString* s;
        int codePage;
        std::size_t maxBytes;
        std::size_t kept;
    };
    const Case cases[] = {
        {&mixed, 936, 0, 0},  {&mixed, 936, 1, 1},  {&mixed, 936, 2, 2},   {&mixed, 936, 3, 2},
        {&mixed, 936, 4, 4},  {&mixed, 936, 5, 4},  {&mixed, 936, 6, 6},   {&mixed, 936, 7, 7},
        {&mixed, 936, 8, 7},  {&mixed, 936, 9, 9},  {&mixed, 936, 100, 9}, {&trails, 936, 4, 3},
        {&trails, 936, 5, 5}, {&trails, 936, 6, 5}, {&mixed, 437, 3, 3},   {&mixed, 0, 5, 4},
        {&utf8, 65001, 3, 1}, {&utf8, 65001, 4, 4}, {&utf8, 65001, 6, 4},  {&utf8, 65001, 7, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TruncateAnsi(*c.s, c.maxBytes, c.codePage), c.s->substr(0, c.kept))
            << "max " << c.maxBytes << " in " << c.codePage;
    }
    // Big5 trail bytes include ASCII letters: "進口" is B6 'i' A4 'f'.
    const AnsiString big5 = Bytes({0xB6, 0x69, 0xA4, 0x66});
    EXPECT_EQ(TruncateAnsi(big5, 3, 950), big5.substr(0, 2));
    EXPECT_EQ(TruncateAnsi(big5, 1, 950), "");
}

}  // namespace
