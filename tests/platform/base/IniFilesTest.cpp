/*
 * Tests TIniFile against texts written into a TestFolder. It covers typed reads with defaults,
 * lookup of sections and keys that ignores case, merging of repeated sections, and the list of
 * malformed lines with their file and line. It also covers strict loading, which throws on the
 * first problem, and writes that go straight to the file while keeping its order, comments and
 * line ends. TryParseIniInteger is checked separately over decimal and hex texts and the edges of
 * the int range.
 */
#include "platform/base/IniFiles.h"

#include <gtest/gtest.h>

#include "platform/base/Exceptions.h"
#include "tests/platform/base/FileUtilsTestSupport.h"

using Lines = std::vector<AnsiString>;

namespace {

// Uses CRLF line ends, blanks around a value, a path ending in '\\', a repeated key in two
// spellings, a quoted value, an empty value and a section header repeated in another case, so one
// text covers most of the lookup rules.
const char* const kSample =
    "; client settings\r\n"
    "[Client Components]\r\n"
    "LangType = CHS \r\n"
    "GridViewDataPath=C:\\Trivane\\c_Data\\\r\n"
    "\r\n"
    "[Server Information]\r\n"
    "ComputerName=host1;host2;\r\n"
    "ServerPort=0x00D3\r\n"
    "Timeout=$10\r\n"
    "Bad=12abc\r\n"
    "Negative=-7\r\n"
    "Flag=1\r\n"
    "FLAG=0\r\n"  // a repeated key: the first one counts
    "Word=True\r\n"
    "Ratio=2.5e1\r\n"
    "Quoted=\" keep inner blanks \"\r\n"
    "Empty=\r\n"
    "langtype=belongs to this section\r\n"
    "[client components]\r\n"
    "Extra=merged\r\n";

}  // namespace

TEST(IniFiles, ReadsTypedValuesWithDefaults) {
    TestFolder folder;
    TIniFile ini(folder.Write("TrivaneC.ini", kSample));
    // The sample has no malformed line, so nothing is reported.
    EXPECT_TRUE(ini.Problems().empty());
    struct Case {
        const char* key;
        AnsiString asString;
        int asInteger;
        bool asBool;
    };
    // Integers accept '0x' and '$' hex prefixes, so 0x00D3 is 13*16+3 = 211 and $10 is 16; a
    // trailing non-digit, as in '12abc', makes the whole text invalid and the default -1 comes
    // back, while the string form is returned untouched.
    const Case cases[] = {
        {"ServerPort", "0x00D3", 211, true},
        {"Timeout", "$10", 16, true},
        {"Bad", "12abc", -1, true},
        {"Negative", "-7", -7, true},
        {"Flag", "1", 1, true},
        {"Word", "True", -1, true},
        {"Empty", "", -1, true},
        {"Missing", "<def>", -1, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini.ReadString("Server Information", c.key, "<def>"), c.asString) << c.key;
        EXPECT_EQ(ini.ReadInteger("Server Information", c.key, -1), c.asInteger) << c.key;
        // A bool is read as an integer: "True" is not one, so the default comes back.
        EXPECT_EQ(ini.ReadBool("server information", c.key, true), c.asBool) << c.key;
    }
    // With a false default, 'Word' shows that the default is what came back, since 'True' is not
    // an integer.
    EXPECT_FALSE(ini.ReadBool("Server Information", "Word", false));
    // '2.5e1' with an exponent reads as 25, and a text that is no number falls back to the default
    // for floats too.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Server Information", "Ratio", 0), 25.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Server Information", "Word", 1.5), 1.5);
    // Quotes around a value are removed and the blanks inside them kept, while an unquoted value
    // loses its surrounding blanks.
    EXPECT_EQ(ini.ReadString("SERVER INFORMATION", "QUOTED", ""), " keep inner blanks ");
    EXPECT_EQ(ini.ReadString("Client Components", "LangType", "ENG"), "CHS");  // trimmed
    // Backslashes, including a trailing one, come back exactly as written.
    EXPECT_EQ(ini.ReadString("Client Components", "GridViewDataPath", ""), "C:\\Trivane\\c_Data\\");
    // The same key name in another section is a separate entry.
    EXPECT_EQ(ini.ReadString("Server Information", "langtype", "x"), "belongs to this section");
    EXPECT_EQ(ini.ReadString("No Such Section", "LangType", "ENG"), "ENG");
}

TEST(IniFiles, SectionsKeysAndExistence) {
    TestFolder folder;
    TIniFile ini(folder.Write("a.ini", kSample));
    TStringList list;
    ini.ReadSections(list);
    // Each section is listed once, in the order and spelling of its first header.
    EXPECT_EQ(list.ToVector(), (Lines{"Client Components", "Server Information"}));
    ini.ReadSection("client components", list);  // a repeated section reads as one
    // The keys of the later '[client components]' block follow those of the first.
    EXPECT_EQ(list.ToVector(), (Lines{"LangType", "GridViewDataPath", "Extra"}));
    ini.ReadSectionValues("Client Components", list);
    EXPECT_EQ(list.ToVector(),
              (Lines{"LangType=CHS", "GridViewDataPath=C:\\Trivane\\c_Data\\", "Extra=merged"}));
    ini.ReadSection("Server Information", list);
    // Eleven counts the repeated FLAG once; the section has twelve entry lines.
    EXPECT_EQ(list.Count(), 11);
    EXPECT_TRUE(ini.SectionExists("SERVER information"));
    EXPECT_FALSE(ini.SectionExists("Server"));
    // A key with an empty value still exists.
    EXPECT_TRUE(ini.ValueExists("Server Information", "empty"));
    EXPECT_FALSE(ini.ValueExists("Server Information", "Missing"));
    ini.ReadSection("Missing", list);
    // A missing section clears the list, which still held the Server Information keys.
    EXPECT_EQ(list.Count(), 0);
}

TEST(IniFiles, MissingFileGivesDefaults) {
    TestFolder folder;
    // Even strict mode accepts a missing file: it reads as empty and reports no problems.
    TIniFile ini(folder / "nowhere.ini", /*strict=*/true);
    EXPECT_TRUE(ini.Problems().empty());
    EXPECT_EQ(ini.ReadString("CodePage", "DBCodePage", "936"), "936");
    EXPECT_EQ(ini.ReadInteger("Server Information", "ServerPort", 211), 211);
    EXPECT_FALSE(ini.SectionExists("CodePage"));
    TStringList list;
    list.Add("stale");
    ini.ReadSections(list);
    // ReadSections clears the list first, so the stale entry is gone.
    EXPECT_EQ(list.Count(), 0);
}

TEST(IniFiles, MalformedLinesAreReportedWithFileAndLine) {
    TestFolder folder;
    const std::string file = folder.Write("bad.ini",
                                          "orphan=1\n"       // 1: before any section
                                          "[Good]\n"         // 2
                                          "key=value\n"      // 3
                                          "just text\n"      // 4: no '='
                                          "[Broken\n"        // 5: unterminated header
                                          "lost=1\n"         // 6: belongs to no section
                                          "[Next]\n"         // 7
                                          " = nameless\n"    // 8
                                          "  ; comment\n");  // 9: fine
    TIniFile ini(file);
    const auto& problems = ini.Problems();
    // The five are the orphan entry, the text without '=', the unterminated header, the entry left
    // with no section after it, and the key with an empty name; the indented comment is accepted.
    ASSERT_EQ(problems.size(), 5u);
    const int lines[] = {1, 4, 5, 6, 8};
    for (std::size_t i = 0; i < problems.size(); ++i) {
        EXPECT_EQ(problems[i].line, lines[i]);
        EXPECT_EQ(problems[i].fileName, file);
    }
    // Message is built as file, line number, reason and the text of the offending line.
    EXPECT_EQ(problems[1].Message(), file + ":4: neither a section header nor a name=value entry: just text");
    EXPECT_EQ(problems[2].reason, "unterminated section header");
    // Reads still work around the bad lines.
    EXPECT_EQ(ini.ReadString("Good", "key", ""), "value");
    // An unterminated header opens no section, which is why the entry after it is reported as
    // belonging to none.
    EXPECT_FALSE(ini.SectionExists("Broken"));
    EXPECT_TRUE(ini.SectionExists("Next"));

    try {
        // The strict constructor throws EIniFileError with the first problem's message instead of
        // collecting the problems.
        TIniFile strict(file, true);
        FAIL() << "strict reader accepted a malformed file";
    } catch (const EIniFileError& e) {
        EXPECT_EQ(e.Message(), file + ":1: entry outside any section: orphan=1");
    }
}

TEST(IniFiles, WritesKeepOrderCommentsAndLineBreaks) {
    TestFolder folder;
    const std::string file = folder.Write("w.ini", "; head\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    TIniFile ini(file);
    ini.WriteString("a", "X", "10");  // existing key: replaced in place, its spelling kept
    ini.WriteString("A", "z", "3");   // new key: at the end of its section
    ini.WriteInteger("C", "n", 5);    // new section: at the end of the file
    ini.WriteBool("B", "flag", true);
    // New lines take the file's CRLF ends, a new key goes after the last entry of its section and
    // before the blank line, and a new section is preceded by a blank line.
    EXPECT_EQ(ReadFileBytes(file),
              "; head\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\nflag=1\r\n\r\n[C]\r\nn=5\r\n");
    ini.DeleteKey("B", "y");
    ini.EraseSection("A");
    // Reopening from disk shows that deletes were written through without an explicit save.
    TIniFile reread(file);
    TStringList sections;
    reread.ReadSections(sections);
    EXPECT_EQ(sections.ToVector(), (Lines{"B", "C"}));
    EXPECT_EQ(reread.ReadInteger("C", "n", 0), 5);
    EXPECT_FALSE(reread.ValueExists("B", "y"));
    EXPECT_TRUE(reread.ReadBool("B", "flag", false));

    TIniFile fresh(folder / "new.ini");
    fresh.WriteString("S", "k", "v");
    // A file that did not exist gets '\n' line ends, and its first section has no blank line
    // before it.
    EXPECT_EQ(ReadFileBytes(folder / "new.ini"), "[S]\nk=v\n");
}

TEST(IniFiles, IntegerTexts) {
    const struct {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"42", true, 42},
        {"-42", true, -42},
        {"+5", true, 5},
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"0x", false, 0},
        {"", false, 0},
        {"1.5", false, 0},
        {"12 ", false, 0},
        {"$1FFFFFFFF", false, 0},
    };
    // '$FFFFFFFF' uses all 32 bits and wraps to -1, while a decimal past 2147483647 or a hex text
    // past 32 bits is rejected; blanks, a decimal point, an empty text and a bare prefix fail as
    // well.
    for (const auto& c : cases) {
        int value = 0;
        EXPECT_EQ(TryParseIniInteger(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}
