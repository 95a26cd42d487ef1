#include "runtime/Language_Convert.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/base/FileUtilsTestSupport.h"
#include "tests/runtime/LanguageTestSupport.h"

using langtest::Big5;
using langtest::Gb;

namespace {

// Points the converter at a mapping-file folder and records its messages; restores both afterwards.
class LanguageConvertTest : public ::testing::Test {
  protected:
    void UseFolder(const AnsiString& folder) {
        SetLanguageFileFolder(folder);
        ReloadLanguageFile();
    }
    void SetUp() override {
        previousHook_ = SetShowMessageHook([this](const AnsiString& text) { messages.push_back(text); });
        UseFolder(langtest::BuildFolder());
    }
    void TearDown() override {
        SetShowMessageHook(previousHook_);
        UseFolder("");
    }

    std::vector<AnsiString> messages;

  private:
    TShowMessageHook previousHook_;
};

}  // namespace

TEST_F(LanguageConvertTest, ConvertsBetweenSimplifiedAndTraditionalThroughTheGeneratedFile) {
    const AnsiString gb = Gb("进口报关单");
    const AnsiString big5 = Big5("進口報關單");
    EXPECT_EQ(GbToBig5(gb), big5);
    EXPECT_EQ(Big5ToGb(big5), gb);
    EXPECT_EQ(GbToBig5("No. " + gb + " (1)"), "No. " + big5 + " (1)");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(LoadedLanguageFileName(), langtest::BuildFolder() + "Language");
}

TEST_F(LanguageConvertTest, SingleBytesAndLoneLeadBytes) {
    struct Case {
        const char* name;
        AnsiString gb;
        AnsiString big5;
    };
    const std::vector<Case> cases = {
        {"ascii", "Hello, 123 ~!@#$%^&*()_+{}|", "Hello, 123 ~!@#$%^&*()_+{}|"},
        {"empty", "", ""},
        {"euro",
         "A\x80"
         "B",
         "A\xA3\xE1"
         "B"},
        {"trailing lone lead", "ab\xB0", "ab\xB0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GbToBig5(c.gb), c.big5);
        EXPECT_EQ(Big5ToGb(c.big5), c.gb);
    }
    EXPECT_EQ(Big5ToGb("ab\xA4"), "ab\xA4");
    // The euro pair is recognised only as a whole pair.
    EXPECT_EQ(Big5ToGb("\xA3"), "\xA3");
}

TEST(LanguageCharIndex, CoversEachRangeAndRefusesPairsOutsideThem) {
    struct Case {
        unsigned char a, b;
        int gb, big5;
    };
    const std::vector<Case> cases = {
        {0xA1, 0xA1, 0, 63},        // first of the GB2312 rows; Big5 row A1, first upper trail
        {0xF7, 0xFE, 8177, 13658},  // last of the GB2312 rows
        {0x81, 0x40, 8178, -1},     // first of GBK rows 81-A0; Big5 has no row below A1
        {0xA0, 0xFE, 14289, -1},    // last of GBK rows 81-A0
        {0xAA, 0x40, 14290, 1413},  // first of GBK rows AA-FE, lower half
        {0xFE, 0xA0, 22534, -1},    // last of them; A0 is no Big5 trail
        {0xA8, 0x40, 22535, 1099},  // GBK rows A8-A9, lower half
        {0xA9, 0xA0, 22728, -1},    // the last GB index
        {0xA1, 0x40, -1, 0},        // the first Big5 index; GB user-defined area
        {0xFE, 0xFE, -1, 14757},    // the last Big5 index; GB user-defined area
        {0xAA, 0xA1, -1, 1476},     // GB user-defined row
        {0x81, 0x30, -1, -1},       // trail below 0x40 (GB18030 four-byte start)
        {0xFF, 0x40, -1, -1},       // lead past both tables
        {0x80, 0x40, -1, -1},       // lead below both tables
        {0xA4, 0x80, -1, -1},       // GB user-defined area A140-A7A0; no Big5 trail
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.a) << ' ' << int(c.b));
        EXPECT_EQ(GbCharIndex(c.a, c.b), c.gb);
        EXPECT_EQ(Big5CharIndex(c.a, c.b), c.big5);
    }
}

TEST_F(LanguageConvertTest, PairsOutsideTheTableAreKeptAsTheyAre) {
    EXPECT_EQ(GbToBig5("x\x81\x30y"), "x\x81\x30y");
    EXPECT_EQ(GbToBig5("\xAA\xA1\xFF\x40"), "\xAA\xA1\xFF\x40");
    EXPECT_EQ(Big5ToGb("x\x81\x40y"), "x\x81\x40y");
    EXPECT_EQ(Big5ToGb("\x80\x40\xFF\xFE"), "\x80\x40\xFF\xFE");
}

TEST_F(LanguageConvertTest, MissingFileIsReportedOnceAndTheSystemConvertsAlone) {
    TestFolder empty;
    UseFolder(empty.Path());
    // Without the table the system converts: 进 has no Big5 code, 口 is in both code pages, and 報
    // keeps its traditional form (GBK has it).
    EXPECT_EQ(GbToBig5(Gb("进口")), "?" + Big5("口"));
    EXPECT_EQ(Big5ToGb(Big5("報")), Gb("報"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Can't find file Language !!");
    EXPECT_EQ(LoadedLanguageFileName(), "");
    // The euro rule needs no table.
    EXPECT_EQ(GbToBig5("\x80"), "\xA3\xE1");
}

TEST_F(LanguageConvertTest, ReadsAHandWrittenFile) {
    TestFolder folder;
    folder.Write("Language",
                 "[BIG5]\r\n"
                 "BIG5_A140=xA1A1\r\n"
                 "\r\n"
                 "[GB]\n"
                 "GB_A1A1=$A140\n"
                 "a note that is no mapping line\n"
                 "GB_A1A2=xZZZZ\n"
                 "GB_A1A3=x0000\n"
                 "GB_A1A4=xa3e1\n");
    UseFolder(folder.Path());
    EXPECT_EQ(GbToBig5("\xA1\xA1"), "\xA1\x40");
    EXPECT_EQ(Big5ToGb("\xA1\x40"), "\xA1\xA1");
    EXPECT_EQ(GbToBig5("\xA1\xA4"), "\xA3\xE1");
    // No code (0000, a malformed line, or past the file's last line): the system converts.
    EXPECT_EQ(GbToBig5("\xA1\xA3"), WideToMultiByte(950, MultiByteToWide(936, "\xA1\xA3")));
    EXPECT_EQ(GbToBig5(Gb("关")), "?");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Invalid line 7"), AnsiString::npos) << messages[0];
}

TEST_F(LanguageConvertTest, FallsBackToTheProgramFolderAndReloadsWhenTheFolderChanges) {
    UseFolder(langtest::BuildFolder() + "no-such-folder/");
    EXPECT_EQ(GbToBig5("a"), "a");  // ASCII alone never needs the table
    EXPECT_EQ(LoadedLanguageFileName(), "");
    GbToBig5(Gb("进"));
    // The test program's folder holds no mapping file either.
    ASSERT_EQ(messages.size(), 1u);
    SetLanguageFileFolder(langtest::BuildFolder());
    EXPECT_EQ(GbToBig5(Gb("进")), Big5("進"));
    EXPECT_EQ(messages.size(), 1u);
}
