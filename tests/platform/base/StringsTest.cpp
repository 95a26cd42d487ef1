/*
 * Exercises TStringList in several areas: delimited and comma text, line-break parsing and
 * name=value access. It also covers sorted lists with duplicate rules and case sensitivity, custom
 * sorting, index errors, attached objects, copying, change notifications and file input and
 * output. The delimited tests are table-driven: SetUpList applies each DelimitedCase's settings to
 * a fresh list, and round-trip cases are checked in both directions. Several cases use double-byte
 * strings to show that trail bytes are never taken as delimiters, quotes or letters to fold.
 */
#include "platform/base/Strings.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/Exceptions.h"
#include "tests/platform/base/FileUtilsTestSupport.h"

using Lines = std::vector<AnsiString>;

namespace {

// One delimited-text case: the list settings to apply, plus the text and the lines that must
// correspond under those settings.
struct DelimitedCase {
    const char* name;
    char delimiter;
    char quote;
    bool strict;
    AnsiString text;
    Lines lines;
};

// Delimiter, quote and strict mode must be set before text is read or written, because both
// directions depend on them.
void SetUpList(TStringList& list, const DelimitedCase& c) {
    list.SetDelimiter(c.delimiter);
    list.SetQuoteChar(c.quote);
    list.SetStrictDelimiter(c.strict);
}

}  // namespace

// Cases that round-trip exactly: writing the lines gives the text, reading the text gives the lines.
TEST(StringsDelimited, WritesAndReadsBack) {
    const std::vector<DelimitedCase> cases = {
        {"plain", ',', '"', false, "a,b", {"a", "b"}},
        {"blank inside", ',', '"', false, "\"a b\",c", {"a b", "c"}},
        {"comma inside", ',', '"', false, "\"a,b\"", {"a,b"}},
        {"quotes doubled", ',', '"', false, "\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"one empty", ',', '"', false, "\"\"", {""}},
        {"empty between", ',', '"', false, "a,,b", {"a", "", "b"}},
        {"none", ',', '"', false, "", {}},
        {"semicolon and apostrophe", ';', '\'', false, "'it''s';x", {"it's", "x"}},
        {"strict keeps blanks", ';', '"', true, "a b;c", {"a b", "c"}},
        {"strict quotes delimiter", ';', '"', true, "\"a;b\";c", {"a;b", "c"}},
        // 0x81 0x7C is one double-byte character whose trail byte is '|': never a delimiter.
        {"double-byte trail byte", '|', '"', true, "\x81\x7C|x", {"\x81\x7C", "x"}},
    };
    for (const auto& c : cases) {
        TStringList list;
        SetUpList(list, c);
        // The reader below uses a separate list with the same settings, so nothing left in the
        // writer can make the read pass.
        list.AddStrings(c.lines);
        EXPECT_EQ(list.DelimitedText(), c.text) << c.name;
        TStringList back;
        SetUpList(back, c);
        back.SetDelimitedText(c.text);
        EXPECT_EQ(back.ToVector(), c.lines) << c.name;
    }
}

// Reading only: texts that are not in the form the writer produces.
TEST(StringsDelimited, ReadsLooseTexts) {
    // Non-strict mode also splits on blanks and trims them, so "a b,c" gives three items. An
    // unterminated quote takes the rest of the text. Text right after a closing quote starts a new
    // item.
    const std::vector<DelimitedCase> cases = {
        {"blanks split", ',', '"', false, "a b,c", {"a", "b", "c"}},
        {"blanks around", ',', '"', false, "  a ,  b ", {"a", "b"}},
        {"trailing delimiter", ',', '"', false, "a,", {"a", ""}},
        {"leading delimiter", ',', '"', false, ",a", {"", "a"}},
        {"unterminated quote runs to the end", ',', '"', false, "\"abc", {"abc"}},
        {"text after closing quote", ',', '"', false, "\"a\"b,c", {"a", "b", "c"}},
        {"strict splits only on delimiter", ',', '"', true, " a , b", {" a ", " b"}},
    };
    for (const auto& c : cases) {
        TStringList list;
        SetUpList(list, c);
        list.SetDelimitedText(c.text);
        EXPECT_EQ(list.ToVector(), c.lines) << c.name;
    }
}

TEST(StringsDelimited, CommaTextIgnoresTheListsOwnDelimiters) {
    TStringList list;
    list.SetDelimiter(';');
    list.SetQuoteChar('\'');
    list.SetStrictDelimiter(true);
    // Comma text always uses ',' and '"' with blank splitting, whatever the list's own settings.
    // So "x y" splits in two, and the settings themselves are left as they were.
    list.SetCommaText("x y,\"p;q\"");
    EXPECT_EQ(list.ToVector(), (Lines{"x", "y", "p;q"}));
    // p;q is written without quotes because ';' is not special to comma text.
    EXPECT_EQ(list.CommaText(), "x,y,p;q");
    EXPECT_EQ(list.Delimiter(), ';');
}

TEST(StringsText, LineBreaksOfAllKindsAreRead) {
    TStringList list;
    // CR LF, LF and a lone CR each end a line. The final CR LF only ends the empty last line, so
    // five lines result, not six.
    list.SetText("a\r\nb\nc\rd\r\n\r\n");
    EXPECT_EQ(list.ToVector(), (Lines{"a", "b", "c", "d", ""}));
    // Text writes LF after every line, the last one included.
    EXPECT_EQ(list.Text(), "a\nb\nc\nd\n\n");
    list.SetText("");
    EXPECT_EQ(list.Count(), 0);
    list.SetText("last");
    EXPECT_EQ(list.ToVector(), (Lines{"last"}));
}

TEST(StringsValues, NamesValuesAndWrites) {
    TStringList list;
    // Only the first separator splits name from value, so beta's value keeps its own '='.
    list.SetText("Alpha=1\nbeta=two=2\nnovalue\nempty=\n=nameless");
    EXPECT_EQ(list.Names(0), "Alpha");
    EXPECT_EQ(list.Names(1), "beta");
    EXPECT_EQ(list.ValueFromIndex(1), "two=2");
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.ValueFromIndex(2), "");  // no separator: no value
    EXPECT_EQ(list.Values("ALPHA"), "1");   // names compared without case
    EXPECT_EQ(list.Values("empty"), "");
    // novalue has no separator, so it has no name, and IndexOfName can't find it even by its whole
    // text.
    EXPECT_EQ(list.IndexOfName("empty"), 3);
    EXPECT_EQ(list.IndexOfName("novalue"), -1);
    // An empty name matches the entry that starts with the separator.
    EXPECT_EQ(list.Values(""), "nameless");

    list.SetValue("alpha", "10");  // replaces in place, keeps the name as written
    EXPECT_EQ(list[0], "alpha=10");
    list.SetValue("gamma", "3");  // adds
    EXPECT_EQ(list[list.Count() - 1], "gamma=3");
    list.SetValue("BETA", "");  // "" removes the entry
    EXPECT_EQ(list.IndexOfName("beta"), -1);
    list.SetValue("missing", "");  // removing a missing entry does nothing
    // After the removals, untouched entries keep their order and the added entry sits at the end.
    EXPECT_EQ(list.ToVector(), (Lines{"alpha=10", "novalue", "empty=", "=nameless", "gamma=3"}));

    list.SetNameValueSeparator(':');
    list.SetText("k:v");
    // Values splits on the current separator, so with ':' the entry k:v has the name k.
    EXPECT_EQ(list.Values("K"), "v");
}

TEST(StringsValues, ValueWriteOnASortedListKeepsOrder) {
    TStringList list;
    list.SetSorted(true);
    list.AddStrings(Lines{"b=2", "d=4"});
    // On a sorted list SetValue replaces an existing name in place, or inserts the new entry at
    // its sorted position. That is why a and c land in order rather than at the end.
    list.SetValue("b", "9");
    list.SetValue("c", "3");
    list.SetValue("a", "1");
    EXPECT_EQ(list.ToVector(), (Lines{"a=1", "b=9", "c=3", "d=4"}));
    try {
        // A direct write at an index could break the order, so it raises with this message.
        list.SetStrings(0, "z=26");
        FAIL() << "a sorted list accepted a direct write";
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), "Operation not allowed on sorted list");
    }
}

TEST(StringsSorted, DuplicatesModes) {
    struct Case {
        TDuplicates mode;
        Lines expected;
    };
    // The four adds include B and b, which are equal without case. dupIgnore drops the later b.
    // dupAccept inserts b before the equal B already present, giving a, b, B, c.
    for (const auto& c : {Case{dupIgnore, {"a", "B", "c"}}, Case{dupAccept, {"a", "b", "B", "c"}}}) {
        TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(c.mode);
        for (const char* s : {"c", "B", "a", "b"})
            list.Add(s);
        EXPECT_EQ(list.ToVector(), c.expected) << c.mode;
    }
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(dupError);
    list.Add("x");
    try {
        // X equals x without case, so dupError raises and the list keeps its single entry.
        list.Add("X");
        FAIL() << "duplicate accepted";
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), "String list does not allow duplicates");
    }
    EXPECT_EQ(list.Count(), 1);
}

TEST(StringsSorted, FindIndexOfAndCaseSensitivity) {
    TStringList list;
    list.AddStrings(Lines{"pear", "Apple", "fig", "apple"});
    list.SetSorted(true);  // sorting an unsorted list keeps both apples
    ASSERT_EQ(list.Count(), 4);
    // Which of the two apples comes first is left open, so only the letters after the first are
    // checked.
    EXPECT_EQ(list[0].substr(1), "pple");
    EXPECT_EQ(list[2], "fig");

    int index = -1;
    // Find does a binary search without case and reports the first of a run of equal strings.
    EXPECT_TRUE(list.Find("APPLE", index));
    EXPECT_EQ(index, 0);  // the first of the equal strings
    EXPECT_FALSE(list.Find("grape", index));
    EXPECT_EQ(index, 3);  // where it would go
    EXPECT_EQ(list.IndexOf("FIG"), 2);

    list.SetCaseSensitive(true);  // sorted again under the new comparison
    // Under a byte comparison upper case sorts before lower case, so Apple precedes apple, and FIG
    // no longer matches fig.
    EXPECT_EQ(list.ToVector(), (Lines{"Apple", "apple", "fig", "pear"}));
    EXPECT_EQ(list.IndexOf("FIG"), -1);

    // Insert at an index is refused on a sorted list, and Find is refused on an unsorted one; both
    // raise EStringListError.
    EXPECT_THROW(list.Insert(0, "z"), EStringListError);
    list.SetSorted(false);
    list.Insert(0, "z");
    EXPECT_EQ(list[0], "z");
    EXPECT_THROW(list.Find("z", index), EStringListError);
}

TEST(StringsSorted, CaseFoldingLeavesDoubleByteCharactersAlone) {
    // 0x81 0x41 and 0x81 0x61 are two different double-byte characters whose trail bytes look like
    // 'A' and 'a'; folding them would make them equal.
    EXPECT_NE(StringsText::Compare("\x81\x41", "\x81\x61", false), 0);
    // Folding applies to single-byte letters, and a string that is a prefix of the other sorts
    // first.
    EXPECT_EQ(StringsText::Compare("ABC", "abc", false), 0);
    EXPECT_LT(StringsText::Compare("abc", "ABD", false), 0);
    EXPECT_LT(StringsText::Compare("ab", "abc", false), 0);
    EXPECT_GT(StringsText::Compare("\xB0\xA1", "z", true), 0);  // bytes compare unsigned
}

TEST(StringsSorted, CustomSortByNumberAndSortOfManyItems) {
    TStringList list;
    list.AddStrings(Lines{"10", "9", "100", "1"});
    // The comparer returns a negative, zero or positive int like CompareStrings. Here the
    // difference of the parsed numbers gives numeric order.
    list.CustomSort([](TStringList& l, int i, int j) { return std::stoi(l[i]) - std::stoi(l[j]); });
    EXPECT_EQ(list.ToVector(), (Lines{"1", "9", "10", "100"}));

    TStringList many;
    for (int i = 0; i < 500; ++i)
        many.Add(std::to_string((i * 7919) % 500));
    // Sort uses the list's own string comparison, so the order is textual, not numeric. The loop
    // checks each adjacent pair.
    many.Sort();
    for (int i = 1; i < many.Count(); ++i)
        EXPECT_LE(many.CompareStrings(many[i - 1], many[i]), 0);
    // A compare function that contradicts itself must not run outside the list.
    many.CustomSort([](TStringList&, int, int) { return -1; });
    // Only the count is checked, because an inconsistent comparer leaves the order undefined.
    // Still, every item must remain.
    EXPECT_EQ(many.Count(), 500);
}

TEST(StringsList, IndexChecksAndObjects) {
    TStringList list;
    int tag = 7;
    list.AddObject("one", &tag);
    list.Add("two");
    EXPECT_EQ(list.Objects(0), &tag);
    EXPECT_EQ(list.IndexOfObject(&tag), 0);
    const struct {
        const char* name;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"read", [&] { (void)list[2]; }, "List index out of bounds (2)"},
        {"negative", [&] { (void)list.Strings(-1); }, "List index out of bounds (-1)"},
        {"delete", [&] { list.Delete(5); }, "List index out of bounds (5)"},
        {"insert past end", [&] { list.Insert(3, "x"); }, "List index out of bounds (3)"},
        {"object", [&] { list.SetObjects(2, nullptr); }, "List index out of bounds (2)"},
    };
    // Each bad index raises EStringListError with the rejected index in the message. Reads accept
    // 0..Count-1, while Insert accepts 0..Count.
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.name;
        }
    }
    list.Insert(2, "three");  // inserting at Count appends
    // Exchange and Move carry each string's object with it, so the tag follows "one" from index 0
    // to 2 and back to 0.
    list.Exchange(0, 2);
    EXPECT_EQ(list.ToVector(), (Lines{"three", "two", "one"}));
    EXPECT_EQ(list.Objects(2), &tag);
    list.Move(2, 0);
    EXPECT_EQ(list.ToVector(), (Lines{"one", "three", "two"}));
    EXPECT_EQ(list.Objects(0), &tag);
}

TEST(StringsList, AssignCopiesStringsObjectsAndSettings) {
    TStringList source;
    int tag = 1;
    source.SetDelimiter(';');
    source.AddObject("b", &tag);
    source.Add("a");
    TStringList target;
    target.Add("old");
    // Assign replaces target's old content with source's strings and objects, and with settings
    // such as the delimiter.
    target.Assign(source);
    EXPECT_EQ(target.ToVector(), (Lines{"b", "a"}));
    EXPECT_EQ(target.Objects(0), &tag);
    EXPECT_EQ(target.Delimiter(), ';');
    EXPECT_TRUE(target.Equals(source));

    TStringList sorted;
    sorted.SetSorted(true);
    sorted.Assign(source);  // a sorted target sorts what it receives
    EXPECT_EQ(sorted.ToVector(), (Lines{"a", "b"}));
    source.AddStrings(source);  // adding a list to itself adds it once
    EXPECT_EQ(source.ToVector(), (Lines{"b", "a", "b", "a"}));
}

TEST(StringsList, ChangeEventsAndBatches) {
    TStringList list;
    std::string trace;
    // OnChanging fires before a change and OnChange after it, each receiving the list as sender.
    list.OnChanging = [&](TStrings&) { trace += "ing;"; };
    list.OnChange = [&](TStrings& sender) {
        EXPECT_EQ(&sender, &list);
        trace += "ed;";
    };
    list.Add("a");
    EXPECT_EQ(trace, "ing;ed;");
    trace.clear();
    // Updates nest. OnChanging fires once, at the first change inside the batch, and OnChange
    // waits for the outermost EndUpdate.
    list.BeginUpdate();
    list.Add("b");
    list.BeginUpdate();
    list.Delete(0);
    list.EndUpdate();
    EXPECT_EQ(trace, "ing;");
    list.EndUpdate();
    EXPECT_EQ(trace, "ing;ed;");
    trace.clear();
    list.SetCommaText("x,y,z");  // one batch for the whole text
    EXPECT_EQ(trace, "ing;ed;");
    trace.clear();
    list.Clear();
    list.Clear();  // nothing to clear: no events
    EXPECT_EQ(trace, "ing;ed;");
}

TEST(StringsFiles, SaveAndLoadKeepBytes) {
    TestFolder folder;
    TStringList list;
    // High bytes and an empty last line must reach the file unchanged, with LF after each line.
    list.AddStrings(Lines{"\xD6\xD0\xCE\xC4", "a=b", ""});
    list.SaveToFile(folder / "list.txt");
    EXPECT_EQ(ReadFileBytes(folder / "list.txt"), "\xD6\xD0\xCE\xC4\na=b\n\n");
    folder.Write("crlf.txt", "one\r\ntwo\r\n");
    ForceDirectories(folder / "sub");
    TStringList back;
    // The path uses backslashes and a .. step, and must still open the file. CR LF endings are
    // dropped on load.
    back.LoadFromFile(folder.Path() + "sub\\..\\crlf.txt");  // a module-style text works too
    EXPECT_EQ(back.ToVector(), (Lines{"one", "two"}));
}

TEST(StringsFiles, MissingFileNamesTheFile) {
    TestFolder folder;
    TStringList list;
    try {
        list.LoadFromFile(folder / "missing.txt");
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        // The error carries the errno of the failed open and a message that names the file.
        EXPECT_NE(e.Message().find("missing.txt"), std::string::npos) << e.Message();
        EXPECT_EQ(e.ErrorCode(), ENOENT);
    }
    EXPECT_THROW(list.SaveToFile(folder / "no/such/folder/x.txt"), EInOutError);
}
