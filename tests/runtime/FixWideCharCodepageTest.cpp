/*
 * Tests a conversion layer that, once installed on a system whose ANSI code page is 950, maps
 * listed Big5 byte pairs to single wide characters and back, while other input converts as the
 * plain system routines do. Before each test the fixture sets the ANSI page and points
 * ZTRQ_REGISTRY at a registry file in its own folder. Afterwards it removes the fix and restores
 * both. Install must follow SetACP, because on a 936 system the fix stays off.
 */
#include "runtime/FixWideCharCodepage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/base/CodePage.h"
#include "tests/platform/base/FileUtilsTestSupport.h"

namespace {

// Sets the ANSI code page and a registry file of the test's own; restores both and removes the fix.
class FixWideCharCodepageTest : public ::testing::Test {
  protected:
    // An empty registry has no Trivane key, which still leaves the fix wanted, so each test starts
    // with it enabled unless it writes its own values.
    void SetUp() override {
        savedAcp_ = GetACP();
        if (const char* r = std::getenv("ZTRQ_REGISTRY")) savedRegistry_ = r;
        UseRegistry("");
    }
    void TearDown() override {
        // Removed before the page is restored so no later test inherits a fix installed for this
        // test's page.
        RemoveFixWideCharCodepage();
        SetACP(savedAcp_);
        if (savedRegistry_) {
            setenv("ZTRQ_REGISTRY", savedRegistry_->c_str(), 1);
        } else {
            unsetenv("ZTRQ_REGISTRY");
        }
    }
    // A registry whose Trivane key holds the given lines ("" for an empty registry).
    void UseRegistry(const std::string& values) {
        // An empty string writes an empty file rather than a key with no values; the registry test
        // expects both to want the fix.
        const std::string text =
            values.empty() ? "" : "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Trivane]\n" + values;
        setenv("ZTRQ_REGISTRY", folder_.Write("registry.ini", text).c_str(), 1);
    }
    void Install(int acp) {
        SetACP(acp);
        InstallFixWideCharCodepage();
    }

  private:
    TestFolder folder_;
    int savedAcp_ = 936;
    std::optional<std::string> savedRegistry_;
};

// Converts to wide and back with the same page; a mapped pair must come back byte for byte.
AnsiString RoundTrip(int codePage, const AnsiString& bytes) {
    return QvWideCharToMultiByte(codePage, QvMultiByteToWideChar(codePage, bytes));
}

}  // namespace

TEST_F(FixWideCharCodepageTest, MappedPairsSurviveARoundTripOnBig5Systems) {
    Install(950);
    ASSERT_TRUE(FixWideCharCodepageInstalled());
    struct Case {
        AnsiString bytes;
        char16_t wide;
    };
    const std::vector<Case> cases = {
        {"\x81\x80", 0xE000}, {"\x81\xA0", 0xE020}, {"\x82\x80", 0xE021},
        {"\xFE\xA0", 0xF03D}, {"\xA3\xA0", 0xE482}, {"\xA3\xC0", 0xF040},
        {"\xA3\xDF", 0xF05F}, {"\xA3\xE1", 0xF061}, {"\xA3\xFE", 0xF07E},
    };
    // A real Big5 character goes between two pairs to show that the pair mapping leaves its
    // neighbours intact.
    const AnsiString middle = Utf8ToAnsi("中", 950);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.wide));
        // Page 0 follows the ANSI page, here 950, so both spellings must take the mapped path.
        for (const int codePage : {0, 950}) {
            EXPECT_EQ(QvMultiByteToWideChar(codePage, c.bytes), WideString(1, c.wide));
            EXPECT_EQ(QvWideCharToMultiByte(codePage, WideString(1, c.wide)), c.bytes);
            const AnsiString text = "A" + c.bytes + middle + c.bytes + "B";
            EXPECT_EQ(QvMultiByteToWideChar(codePage, text),
                      u"A" + WideString(1, c.wide) + u"中" + WideString(1, c.wide) + u"B");
            EXPECT_EQ(RoundTrip(codePage, text), text);
        }
    }
    // The plain conversion loses the pair.
    EXPECT_NE(WideToMultiByte(950, MultiByteToWide(950, "\x81\x80")), "\x81\x80");
}

TEST_F(FixWideCharCodepageTest, EverythingElseConvertsAsTheSystemDoes) {
    Install(950);
    const std::vector<AnsiString> texts = {"",         "plain ASCII text 123", Utf8ToAnsi("繁體中文", 950),
                                           "\xA3\xE0", "lone lead \xA4",       "\xFF\xFF"};
    // The list holds bytes near but outside the mapping, such as A3E0 just below the mapped A3E1,
    // a trailing lone lead byte and FF FF; each must match the plain routine.
    for (const auto& t : texts) {
        EXPECT_EQ(QvMultiByteToWideChar(950, t), MultiByteToWide(950, t)) << t;
    }
    // F060 sits between the mapped F05F and F061, and F03E lies just past F03D, so the reverse
    // mapping must not fill gaps.
    for (const WideString& w :
         {WideString(u"plain"), WideString(u"繁體\u20AC"), WideString(1, char16_t(0xC121)),
          WideString(1, char16_t(0xC17F)), WideString(1, char16_t(0x9F00)), WideString(1, char16_t(0xF060)),
          WideString(1, char16_t(0xF03E))}) {
        EXPECT_EQ(QvWideCharToMultiByte(950, w), WideToMultiByte(950, w));
    }
    // Real Korean and Yi text (U+C101, U+A001, ...) is never taken for a mapped pair.
    for (const WideString& w : {WideString(u"한국어 텍스트"), WideString(u"\uC101\uC120\uC13F"),
                                WideString(u"\uA001\uA07E\uC07E")}) {
        SCOPED_TRACE(WideToUtf8(w));
        EXPECT_EQ(QvWideCharToMultiByte(950, w), WideToMultiByte(950, w));
        // No A3 byte appears, so none of the mapped A3 pairs was produced.
        EXPECT_EQ(QvWideCharToMultiByte(950, w).find('\xA3'), AnsiString::npos);
    }
}

TEST_F(FixWideCharCodepageTest, OtherCodePagesAreLeftUntouched) {
    // Installed on a Big5 system: code page 936 is not mapped.
    Install(950);
    // Only the installed page is mapped; an explicit 936 goes straight to the system.
    EXPECT_EQ(QvMultiByteToWideChar(936, "\x81\x80"), MultiByteToWide(936, "\x81\x80"));
    EXPECT_EQ(QvWideCharToMultiByte(936, u"\xE000"), WideToMultiByte(936, u"\xE000"));
    // Removed first so that the next Install starts from an uninstalled state.
    RemoveFixWideCharCodepage();
    // On a system whose ANSI page is 936 the fix is not installed at all.
    Install(936);
    EXPECT_FALSE(FixWideCharCodepageInstalled());
    for (const int codePage : {0, 950}) {
        EXPECT_EQ(QvMultiByteToWideChar(codePage, "\x81\x80"), MultiByteToWide(codePage, "\x81\x80"));
        EXPECT_EQ(QvWideCharToMultiByte(codePage, u"\xE000"), WideToMultiByte(codePage, u"\xE000"));
    }
}

TEST_F(FixWideCharCodepageTest, TheRegistryValueCanSwitchItOff) {
    struct Case {
        const char* values;
        bool wanted;
    };
    const std::vector<Case> cases = {
        {"", true},                     // no key
        {"Other=1\n", true},            // no value
        {"UseKBIG5=1\n", true},         // any text but "0"
        {"UseKBIG5=0\n", false},        //
        {"UseKBIG5=dword:0\n", false},  // a number 0 as well
        {"UseKBIG5=dword:1\n", true},
    };
    // With the page fixed at 950, the registry alone decides.
    SetACP(950);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values);
        UseRegistry(c.values);
        EXPECT_EQ(FixWideCharCodepageWanted(), c.wanted);
        // Install reports whether it took effect, so it agrees with Wanted.
        EXPECT_EQ(InstallFixWideCharCodepage(), c.wanted);
        RemoveFixWideCharCodepage();
    }
}
