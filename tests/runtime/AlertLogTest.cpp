/*
 * Checks the alert log writers against a private temporary folder, with a pinned clock so every
 * timestamp is known. Each test points the ZTRQ_REGISTRY variable at an INI file it writes itself,
 * and the ClientPath or ServerPath found there decides where the Log folder lies. The cases cover
 * how the period letter picks the file name, that lines are appended with the clock's time, the
 * base-folder fallbacks, that write failures return false instead of throwing, and the line layout
 * LogException writes for each kind of error.
 */
#include "runtime/AlertLog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/base/CodePage.h"
#include "platform/base/DateUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "runtime/LibSys.h"

namespace {

namespace fs = std::filesystem;

// Half of the separator line that opens each exception block; a label, when given, sits between
// two copies as " on label ".
const AnsiString kDashes = "----------------------------------";

// A temporary installation folder named by a registry stand-in of its own, and a fixed clock.
class AlertLogTest : public ::testing::Test {
  protected:
    // mkdtemp replaces the XXXXXX inside pattern's own buffer, so pattern then names the created
    // folder; a null return fails the test before the environment is touched.
    void SetUp() override {
        AnsiString pattern = GetTempPath() + "alertlog-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern + "/";
        // The earlier value is kept so TearDown can put it back; an unset variable leaves
        // previousRegistry_ empty.
        if (const char* previous = std::getenv("ZTRQ_REGISTRY")) previousRegistry_ = previous;
        registryFile_ = root_ + "registry.ini";
        ::setenv("ZTRQ_REGISTRY", registryFile_.c_str(), 1);
        // Every test starts with ClientPath under the temporary folder, so logs land in
        // root_/client/Log/ unless the test rewrites the registry file.
        SetRegistry("ClientPath=" + root_ + "client/\n");
        // 17 May 2005 08:09:10.123 stamps every line until a test calls SetTime again.
        SetTime(EncodeDate(2005, 5, 17) + EncodeTime(8, 9, 10, 123));
    }

    void TearDown() override {
        // The real clock is restored first, since the installed lambda captures this fixture and
        // must not outlive it.
        ResetClock();
        // An empty saved value is read as "the variable was unset before SetUp", so it is removed
        // again.
        if (previousRegistry_.empty())
            ::unsetenv("ZTRQ_REGISTRY");
        else
            ::setenv("ZTRQ_REGISTRY", previousRegistry_.c_str(), 1);
        // Removal errors are swallowed so a partly removed folder does not fail the test.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    void SetRegistry(const AnsiString& values) {
        // The whole file is truncated and rewritten with the section header, so each call replaces
        // the values of earlier calls instead of adding to them.
        std::ofstream(registryFile_, std::ios::binary | std::ios::trunc)
            << "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Trivane]\n"
            << values;
    }

    void SetTime(TDateTime now) {
        // The clock lambda reads now_ on each call, so it always returns the latest time set here.
        now_ = now;
        SetClock([this] { return now_; });
    }

    // Reads the file as raw bytes; a missing file gives an empty string, which then fails the
    // comparison with the expected text.
    static AnsiString Contents(const AnsiString& fileName) {
        std::ifstream in(fileName, std::ios::binary);
        return AnsiString(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    AnsiString root_;
    AnsiString registryFile_;
    AnsiString previousRegistry_;
    TDateTime now_ = 0;
};

// Each case checks the computed name, then writes one line and reads it back; the file is removed
// afterwards because the D, W and empty periods share one day file and would otherwise append to
// each other.
TEST_F(AlertLogTest, FileNamePerPeriod) {
    struct Case {
        AnsiString name, period, file;
    };
    const Case cases[] = {
        {"libstrs", "D", "Alert_libstrs_20050517.log"},
        {"libstrs", "M", "Alert_libstrs_200505.log"},
        {"libstrs", "Y", "Alert_libstrs_2005.log"},
        {"libstrs", "W", "Alert_libstrs_20050517.log"},  // any other period: by day
        {"libstrs", "", "Alert_libstrs_20050517.log"},
        {"knlBase-103", "D", "Alert_knlBase-103_20050517.log"},
        {"trace.txt", "D", "Alert_trace.txt_20050517"},  // a name with a dot: no ".log"
        {"../escape", "M", "Alert_.._escape_200505"},    // delimiters cannot lead out of the folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.period);
        const AnsiString file = root_ + "client/Log/" + c.file;
        EXPECT_EQ(AlertLogFileName(c.name, c.period), file);
        ASSERT_TRUE(WriteAlertLog(c.name, "text of " + c.period, c.period));
        // The stamp is year/month/day hours:minutes:seconds:milliseconds, and each line ends with
        // CR LF.
        EXPECT_EQ(Contents(file), "[2005/05/17 08:09:10:123] text of " + c.period + "\r\n");
        fs::remove(file);
    }
}

TEST_F(AlertLogTest, LinesAreAppendedWithTheClocksTime) {
    // Both writes fall in May 2005, so with period M they share one file and the second is
    // appended after the first.
    ASSERT_TRUE(WriteAlertLog("ZTRQ31", "BaseCF-484 first", "M"));
    SetTime(EncodeDate(2005, 5, 31) + EncodeTime(23, 59, 59, 7));
    // The percent signs are written as they stand, so the text is not used as a format string.
    ASSERT_TRUE(WriteAlertLog("ZTRQ31", "second 100% %s", "M"));
    // The 7 milliseconds are padded to three digits as 007.
    EXPECT_EQ(Contents(root_ + "client/Log/Alert_ZTRQ31_200505.log"),
              "[2005/05/17 08:09:10:123] BaseCF-484 first\r\n"
              "[2005/05/31 23:59:59:007] second 100% %s\r\n");
    // The next month starts a new file.
    SetTime(EncodeDate(2005, 6, 1));
    // At midnight on 1 June the month part becomes 200506 and the time prints as all zeros.
    ASSERT_TRUE(WriteAlertLog("ZTRQ31", "third", "M"));
    EXPECT_EQ(Contents(root_ + "client/Log/Alert_ZTRQ31_200506.log"), "[2005/06/01 00:00:00:000] third\r\n");
}

TEST_F(AlertLogTest, BaseFolderFallsBackToServerPath) {
    // With only ServerPath in the section, the client path lookup falls back to it.
    SetRegistry("ServerPath=" + root_ + "server\n");
    AnsiString path = "stale";
    // The argument starts as "stale" to prove it is overwritten; the value returned has no
    // trailing slash, unlike the folders below.
    GetClientPath(path);
    EXPECT_EQ(path, root_ + "server");
    EXPECT_EQ(AlertLogFolder(), root_ + "server/Log/");
    // While the registry section exists, generator logs share the folder of the alert logs.
    EXPECT_EQ(GeneratorLogFolder(), root_ + "server/Log/");
    ASSERT_TRUE(WriteAlertLog("libstrs", "x", "D"));
    EXPECT_TRUE(FileExists(root_ + "server/Log/Alert_libstrs_20050517.log"));
}

TEST_F(AlertLogTest, WithoutTheRegistryKeyTheProgramAndTemporaryFoldersServe) {
    // Written under another key, so the section the code reads is absent and its ClientPath is
    // never seen.
    std::ofstream(registryFile_, std::ios::trunc) << "[HKEY_LOCAL_MACHINE\\Software\\Other]\nClientPath=/x\n";
    // Without the section, alert logs go beside the executable and generator logs under the
    // temporary path.
    EXPECT_EQ(AlertLogFolder(), ExtractFilePath(ParamStr(0)) + "Log/");
    EXPECT_EQ(GeneratorLogFolder(), GetTempPath() + "Log/");
}

TEST_F(AlertLogTest, AFailureToWriteIsReportedNotRaised) {
    // The base folder is a regular file: the Log folder cannot be made.
    std::ofstream(root_ + "blocker") << "x";
    // A regular file given as the client path makes creating Log/ beneath it fail.
    SetRegistry("ClientPath=" + root_ + "blocker\n");
    bool written = true;
    EXPECT_NO_THROW(written = WriteAlertLog("libstrs", "x", "D"));
    EXPECT_FALSE(written);
    EXPECT_NO_THROW(written = WriteGeneratorLog("x"));
    EXPECT_FALSE(written);
    // LogException returns nothing, so only the absence of an exception can be checked.
    EXPECT_NO_THROW(LogException(nullptr, "label", "message"));
}

TEST_F(AlertLogTest, GeneratorLine) {
    ASSERT_TRUE(WriteGeneratorLog("hello"));
    // Generator logs use the fixed name Flowmint with a daily date part.
    EXPECT_EQ(GeneratorLogFileName(), root_ + "client/Log/Alert_Flowmint_20050517.log");
    EXPECT_EQ(Contents(root_ + "client/Log/Alert_Flowmint_20050517.log"),
              "[" + DateTimeToStr(now_) + "] hello\r\n");
}

TEST_F(AlertLogTest, ExceptionBlocks) {
    // Two engine errors, one with percent signs, show that each error gets its own numbered line
    // from 01, followed by the count.
    const EDBEngineError dbError("engine", {{10, "key violation"}, {2601, "50% done %d"}});
    const EInOutError ioError("disk full", 28);
    const Exception plain("100% of %s %d");
    const EConvertError convertError("'x' is not a valid integer value");
    const std::system_error osError(EACCES, std::generic_category(), "open");
    // The heading is code page 936 text, so it is converted from UTF-8 before comparing.
    const AnsiString heading = Utf8ToAnsi("讯息信息:", 936);

    struct Case {
        const char* title;
        const std::exception* error;
        AnsiString label, message;
        std::vector<AnsiString> lines;
    };
    const Case cases[] = {
        {"nothing", nullptr, "  ", "", {kDashes + kDashes}},
        {"label and message only",
         nullptr,
         "DecodeSQLSa",
         "bad password",
         {kDashes + " on DecodeSQLSa " + kDashes, "Programer Message: bad password"}},
        {"engine errors",
         &dbError,
         "",
         " ",
         {kDashes + kDashes, heading, "EDBEngineError Error 01: Code: 10, Message: key violation",
          "EDBEngineError Error 02: Code: 2601, Message: 50% done %d", "ErrorMessage Count: 2"}},
        {"input/output error",
         &ioError,
         "save",
         "",
         {kDashes + " on save " + kDashes, heading, "EInOutError Error 01: Code: 28, Message: disk full",
          "ErrorMessage Count: 1"}},
        {"system error",
         &osError,
         "",
         "",
         {kDashes + kDashes, heading,
          AnsiString("EWin32Error Error 01: Code: 13, Message: ") + osError.what(), "ErrorMessage Count: 1"}},
        {"message with format characters",
         &plain,
         "",
         "see %s",
         {kDashes + kDashes, heading, "Exception is Exception\r\nMessage 01: 100% of %s %d",
          "ErrorMessage Count: 1", "Programer Message: see %s"}},
        {"derived class",
         &convertError,
         "",
         "",
         {kDashes + kDashes, heading,
          "Exception is EConvertError\r\nMessage 01: 'x' is not a valid integer value",
          "ErrorMessage Count: 1"}},
    };
    // Every block goes to the generator log of the pinned day.
    const AnsiString file = root_ + "client/Log/Alert_Flowmint_20050517.log";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Removed before each case so each expectation covers only one block.
        fs::remove(file);
        LogException(c.error, c.label, c.message);
        AnsiString expected;
        for (const AnsiString& line : c.lines)
            expected += "[" + DateTimeToStr(now_) + "] " + line + "\r\n";
        EXPECT_EQ(Contents(file), expected);
    }
}

}  // namespace
