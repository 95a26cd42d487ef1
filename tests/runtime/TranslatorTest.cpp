/*
 * Checks the translator, which loads the language shared library and converts texts between GB and
 * Big5 through it, choosing the conversion by a direction number. It also checks that the
 * translator raises an exception when the library or its functions cannot be found. The last test
 * calls the library's exported functions directly through dlopen and dlsym to pin down how they
 * handle buffer sizes and bad input.
 */
#include "runtime/TranslatorU.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/base/Exceptions.h"
#include "tests/runtime/LanguageTestSupport.h"

using langtest::Big5;
using langtest::Gb;

TEST(Translator, ConvertsThroughTheLanguageLibrary) {
    const TTranslator translator(langtest::LanguageLibraryFile());
    const AnsiString gb = Gb("进口报关单");
    const AnsiString big5 = Big5("進口報關單");
    EXPECT_EQ(translator.GbToBig5Text(gb), big5);
    EXPECT_EQ(translator.Big5ToGbText(big5), gb);
    // Direction 2 converts GB to Big5 and direction 1 converts Big5 to GB. An ASCII prefix passes
    // through unchanged.
    EXPECT_EQ(translator.ConvertText(2, "A" + gb), "A" + big5);
    // The trailing two-byte Big5 sequence comes back as the single byte that becomes two bytes
    // again in the doubling test.
    EXPECT_EQ(translator.ConvertText(1, big5 + "\xA3\xE1"), gb + "\x80");
    // Every other direction, negative ones included, returns the text untouched.
    for (const int direction : {0, 3, 4, -1}) {
        EXPECT_EQ(translator.ConvertText(direction, gb), gb) << direction;
    }
    const AnsiString ascii = "Plain text, 0-9 ~";
    EXPECT_EQ(translator.GbToBig5Text(ascii), ascii);
    EXPECT_EQ(translator.Big5ToGbText(ascii), ascii);
    EXPECT_EQ(translator.GbToBig5Text(""), "");
}

TEST(Translator, LongTextsAndGrowingTexts) {
    const TTranslator translator(langtest::LanguageLibraryFile());
    AnsiString gb;
    AnsiString big5;
    // Each round adds 5 bytes (two double-byte characters and an 'x'), so each text reaches 25000
    // bytes.
    for (int i = 0; i < 5000; ++i) {
        gb += Gb("报关") + "x";
        big5 += Big5("報關") + "x";
    }
    EXPECT_EQ(translator.GbToBig5Text(gb), big5);
    EXPECT_EQ(translator.Big5ToGbText(big5), gb);
    // Every euro byte becomes two bytes: the output is twice the input.
    EXPECT_EQ(translator.GbToBig5Text(AnsiString(1000, '\x80')).size(), 2000u);
}

TEST(Translator, CharactersTheTargetLacksBecomeQuestionMarksAndStrayBytesStay) {
    const TTranslator translator(langtest::LanguageLibraryFile());
    // 丂 (GBK 8140) has no traditional form in Big5.
    EXPECT_EQ(translator.GbToBig5Text("a\x81\x40"
                                      "b"),
              "a?b");
    // A lone 0xFF and a final lead byte with no second byte are copied as they are.
    EXPECT_EQ(translator.GbToBig5Text("\xFF"
                                      "a\xB0"),
              "\xFF"
              "a\xB0");
    EXPECT_EQ(translator.Big5ToGbText("\xA4\x80z"), "\xA4\x80z");
}

TEST(Translator, MissingLibraryOrFunctionsRaise) {
    try {
        TTranslator translator("libQvlanguageMissing.so");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Load Library libQvlanguageMissing.so Error!");
    }
    try {
        // This library loads but lacks the functions, so the second message is raised instead of
        // the first.
        TTranslator translator("libm.so.6");  // a library without the conversion functions
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Get Library Procedure Address Error!");
    }
}

TEST(LanguageLibrary, AnswersTheSizeWhenTheBufferIsTooSmall) {
    void* handle = dlopen(langtest::LanguageLibraryFile().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    const auto gbToBig5 = reinterpret_cast<QvlanguageTextFunc>(dlsym(handle, "GBtoBIG5"));
    ASSERT_NE(gbToBig5, nullptr);
    char out[4] = {'#', '#', '#', '#'};
    // When the buffer is too small, the function returns the size it needs and writes nothing, so
    // out[0] keeps its marker.
    EXPECT_EQ(gbToBig5("\x80\x80", 2, out, 4), 4);  // needs 4 bytes and the terminator
    EXPECT_EQ(out[0], '#');
    // A null buffer of size 0 asks only for the length.
    EXPECT_EQ(gbToBig5("\x80", 1, nullptr, 0), 2);
    // Three bytes hold the two-byte result and its terminator.
    EXPECT_EQ(gbToBig5("\x80", 1, out, 3), 2);
    EXPECT_EQ(AnsiString(out), "\xA3\xE1");
    // A null input and a negative length are both refused with -1.
    EXPECT_EQ(gbToBig5(nullptr, 1, out, 4), -1);
    EXPECT_EQ(gbToBig5("a", -1, out, 4), -1);
    for (const char* name : {"GetBIG5Data", "GetGBData", "SaveOrder"}) {
        const auto f = reinterpret_cast<QvlanguageDataFunc>(dlsym(handle, name));
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f(), 0) << name;
    }
    dlclose(handle);
}
