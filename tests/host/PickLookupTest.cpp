// The host's lookup window driven headless: the module's 19-element request through the host's
// "Com_Kivrel", captions from the lookup definitions, the start text positioning the window, typing to
// search, picking one row and several, cancelling, and rows fetched 20 at a time.
#include <gtest/gtest.h>

#include "host/core/PickErrors.h"
#include "host/core/PickLayout.h"
#include "host/core/PickLookupForm.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Keyboard.h"
#include "server/db/Database.h"
#include "tests/host/PickTestSupport.h"

namespace {

class PickLookupTest : public PickTest {};

// The rows of an answer, each as its values joined with "|", the rows joined with ";".
std::string Rows(const Variant& answer) {
    if (!VarIsArray(answer)) return "<none>";
    std::string out;
    for (int r = VarArrayLowBound(answer, 1); r <= VarArrayHighBound(answer, 1); ++r) {
        const Variant& row = answer[r];
        std::string line;
        for (int i = VarArrayLowBound(row, 1); i <= VarArrayHighBound(row, 1); ++i)
            line += (i > VarArrayLowBound(row, 1) ? "|" : "") + VarToStr(row[i]);
        out += (out.empty() ? "" : ";") + line;
    }
    return out;
}

TEST_F(PickLookupTest, TheModulesRequestOpensTheWindowOnItsStartTextAndTypingSearches) {
    int rowsBeforeSearch = 0;
    auto user = Play<TPickLookupForm>([&](TPickLookupForm* form) {
        EXPECT_EQ(form->Caption(), Ansi("供应商查询"));
        EXPECT_FALSE(form->MultiSelect());
        // The titles are the CHS captions of the shown columns; hidden columns are left out.
        EXPECT_EQ(form->Grid()->Cells(1, 0), Ansi("供应商编号"));
        EXPECT_EQ(form->Grid()->Cells(2, 0), Ansi("简称"));
        EXPECT_EQ(form->Grid()->ColCount(), 6);
        // Positioned on the start text, every row still listed; the blacklisted supplier is not.
        EXPECT_EQ(form->Value(form->CurrentRow(), "MA001"), "S003");
        rowsBeforeSearch = form->RowCount();
        for (int r = 0; r < form->RowCount(); ++r)
            EXPECT_NE(form->Value(r, "MA001"), "S004");
        // Typing in the search edit asks again for the rows that start with the text.
        form->FocusControl(form->SearchEdit());
        TypeText(form, "s00");
        PressKey(form->SearchEdit(), VK_BACK);
        TypeText(form, "05");
        EXPECT_EQ(form->RowCount(), 1);
        PressKey(form->SearchEdit(), VK_RETURN);
    });
    std::vector<Variant> args{PickRequest("PURMA", "01", Variant(), "S003")};
    const Variant answer = Kivrel().ExecRef("F2GetData", args);
    EXPECT_EQ(Rows(answer), Ansi("S005|港通材料"));
    EXPECT_GE(rowsBeforeSearch, 5);
}

TEST_F(PickLookupTest, SeveralRowsArePickedInListOrderWhenTheRequestAllowsThem) {
    auto user = Play<TPickLookupForm>([](TPickLookupForm* form) {
        ASSERT_TRUE(form->MultiSelect());
        ASSERT_GE(form->RowCount(), 2);
        form->FocusControl(form->Grid());
        form->SetCurrentRow(1);
        PressKey(form->Grid(), VK_SPACE);
        form->SetCurrentRow(0);
        PressKey(form->Grid(), VK_SPACE);
        EXPECT_TRUE(form->Marked(0) && form->Marked(1));
        form->Confirm();
    });
    // Open lines of confirmed purchase orders (no header keys yet: every supplier's): type, number, line.
    // The session asks for base-data limits: the lookup object is signed in as the user, who has none.
    Variant request = PickRequest("PURTD", "06", Variant(), "", true);
    request[14] = Variant(Utf8ToWide("Y"));
    const Variant answer = Picks().F2GetData(request);
    EXPECT_EQ(Rows(answer), "3101|20261100001|0003;3101|20261100002|0002");
}

TEST_F(PickLookupTest, CancelAnswersNothingAndAnUnknownKindIsAnError) {
    {
        auto user = Play<TPickLookupForm>([](TPickLookupForm* form) { PressKey(form, VK_ESCAPE); });
        EXPECT_TRUE(VarIsEmpty(Picks().F2GetData(PickRequest("CMSMF", "01"))));
    }
    try {
        Picks().F2GetData(PickRequest("NOSUCH", "01"));
        ADD_FAILURE() << "an unknown kind was accepted";
    } catch (const EPickError& e) {
        EXPECT_NE(e.Message().find("NOSUCH"), std::string::npos) << e.Message();
    }
    EXPECT_THROW(Picks().F2GetData(VarArrayOf({Variant("CMSMF")})), EPickError);
}

TEST_F(PickLookupTest, RowsArriveTwentyAtATimeAndLocateFetchesUntilItFinds) {
    {
        auto db = OpenDatabase({DbBackend::SQLite, (*folder_ / "demo.db").string()});
        for (int i = 0; i < 45; ++i)
            db->Execute("INSERT INTO IPSMA (MA001, MA002) VALUES (?, 'fee')",
                        {Variant(AnsiString("Z") + IntToStr(100 + i))});
    }
    auto user = Play<TPickLookupForm>([](TPickLookupForm* form) {
        EXPECT_EQ(form->RowCount(), 20);
        EXPECT_FALSE(form->AllFetched());
        // Moving down past the last row loaded fetches the next packet.
        form->FocusControl(form->Grid());
        form->SetCurrentRow(19);
        PressKey(form->Grid(), VK_DOWN);
        EXPECT_EQ(form->RowCount(), 40);
        EXPECT_EQ(form->CurrentRow(), 20);
        EXPECT_TRUE(form->Locate("Z144"));
        EXPECT_TRUE(form->AllFetched());
        EXPECT_FALSE(form->Locate("NOPE"));
        EXPECT_EQ(form->Value(form->CurrentRow(), "MA001"), "Z144");
        form->Confirm();
    });
    EXPECT_EQ(Rows(Picks().F2GetData(PickRequest("IPSMA", "01"))), "Z144|fee||");
}

TEST(PickLayoutTest, LanguageBlocksOverrideTheGeneralOnesAndCHSStandsInForAMissingLanguage) {
    const AnsiString withBlocks =
        "<CHS>\r\n--DISPLAY\r\nA-chs$;B-chs$D\r\n</CHS>\r\n<ENG>\r\n--TITLE\r\nEnglish\r\n--DISPLAY\r\n"
        "A-eng$;$\r\n</ENG>\r\n==============MI005 END=================\r\n--RETURN;comment\r\nA, b\r\n"
        "--DISPLAY\r\nA$;B$\r\n--TITLE\r\nGeneral\r\n";
    struct Case {
        const char* language;
        const char* title;
        const char* captionA;
        const char* captionB;
    } cases[] = {{"ENG", "English", "A-eng", ""},
                 {"CHT", "General", "A-chs", "B-chs"},
                 {"CHS", "General", "A-chs", "B-chs"}};
    for (const auto& c : cases) {
        const TPickLayout layout = TPickLayout::Parse(withBlocks, c.language);
        EXPECT_EQ(layout.title, c.title) << c.language;
        EXPECT_EQ(layout.Caption(0), c.captionA) << c.language;
        EXPECT_EQ(layout.Caption(1), c.captionB) << c.language;
        EXPECT_EQ(layout.Caption(2), "") << c.language;
        EXPECT_EQ(layout.returnFields, (std::vector<AnsiString>{"A", "B"})) << c.language;
    }
    EXPECT_EQ(TPickLayout::Parse(withBlocks, "CHS").Kind(1), "D");
    // Without the marker the whole text is the layout: the tags are plain lines, the later block wins.
    const TPickLayout plain = TPickLayout::Parse("ignored\r\n--TITLE\r\nOne\r\n--title\r\nTwo\r\n", "ENG");
    EXPECT_EQ(plain.title, "Two");
}

}  // namespace
