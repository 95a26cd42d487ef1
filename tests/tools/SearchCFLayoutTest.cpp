// The search window's layout text: language blocks, named blocks, display kinds and widths, the price and
// money rights, MAP combo boxes and the text conversion of the result sets.
#include <gtest/gtest.h>

#include "controls/FDBGrid.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "tests/tools/SearchCFTestSupport.h"

using searchtest::Gb;
using searchtest::SearchFixture;

namespace {

// Text before this marker holds the language blocks and text after it is the general layout, as
// the first test builds it.
const AnsiString kMarker = kSearchLayoutMarker;

TEST(SearchLayoutText, LanguageBlockFollowsTheGeneralPart) {
    // The ENG block's heading is indented, so the test also shows that a heading with leading
    // spaces still names the TITLE block.
    const AnsiString text =
        "<CHS>\r\n--TITLE\r\nchs title\r\n</CHS>\r\n<ENG>\r\n  --TITLE\r\neng title\r\n</ENG>\r\n" + kMarker +
        "\r\n--TITLE\r\ngeneral\r\n";
    struct Case {
        const char* code;
        const char* title;
    };
    // Each case pairs a language code with the TITLE it should read: a code with its own block
    // reads that block, and an empty code reads the part after the marker.
    for (const Case& c : {Case{"CHS", "chs title"}, Case{"ENG", "eng title"},
                          // No CHT block: the CHS one applies.
                          Case{"CHT", "chs title"}, Case{"", "general"}}) {
        SCOPED_TRACE(c.code);
        // SelectSearchLayout picks the text for the code, and TSearchLayoutBlocks then splits that
        // text at its -- headings.
        const TSearchLayoutBlocks blocks(SelectSearchLayout(text, c.code));
        EXPECT_EQ(blocks.Value("TITLE"), c.title);
    }
    // Without the marker the whole text is the layout and no language block is read.
    const AnsiString plain = "<CHS>\r\n--TITLE\r\nchs\r\n</CHS>\r\n--TITLE\r\nplain\r\n";
    EXPECT_EQ(SelectSearchLayout(plain, "CHS"), plain);
    EXPECT_EQ(TSearchLayoutBlocks(SelectSearchLayout(plain, "CHS")).Value("TITLE"), "plain");
    // Code page 950 maps to CHT, while 1252 maps to the empty code, which reads the general part.
    EXPECT_EQ(SearchLanguageCode("950"), "CHT");
    EXPECT_EQ(SearchLanguageCode("1252"), "");
}

TEST(SearchLayoutText, BlocksAreNamedUpperCaseWithoutCommentAndTheLastOneWins) {
    // One text covers the parsing rules: lines before the first heading are dropped, text after
    // ';' in a heading is a comment, names are upper-cased, a repeated name keeps only the last
    // body, and an empty trailing block still exists.
    const TSearchLayoutBlocks blocks(
        "ignored before the first block\r\n--display; a comment\r\nA$;B$\r\n  C$D  \r\n--LINK\r\nX\r\n"
        "--Display\r\nlast$\r\n--EMPTY\r\n");
    // The first DISPLAY body spans two lines, but the later 'Display' heading replaces it.
    EXPECT_EQ(blocks.Value("DISPLAY"), "last$");
    // Lookup ignores case, so "link" finds the LINK block.
    EXPECT_EQ(blocks.Value("link"), "X");
    EXPECT_TRUE(blocks.Has("EMPTY"));
    EXPECT_EQ(blocks.Value("EMPTY"), "");
    EXPECT_FALSE(blocks.Has("IGNORED BEFORE THE FIRST BLOCK"));
    // Three names remain, DISPLAY, LINK and EMPTY; the repeated DISPLAY adds no fourth.
    ASSERT_EQ(blocks.Blocks().size(), 3u);
    // Flat joins a block's lines with nothing between them, so 'A$;' and 'B$' become 'A$;B$'.
    EXPECT_EQ(TSearchLayoutBlocks("--D\r\nA$;\r\nB$\r\n").Flat("D"), "A$;B$");
}

TEST(SearchLayoutText, YearAndYearMonthByDateKind) {
    struct Case {
        const char* text;
        int kind;
        const char* year;
        const char* yearMonth;
    };
    // Kinds 2 and 3 put the month first and kind 1 puts the year first; in the kind 4 and 5 rows
    // the year is 1911 less and padded to three digits (2026 gives 115, 1915 gives 004), and zero,
    // empty text or kind 0 give empty strings.
    const Case cases[] = {
        {"20261110", 1, "2026", "2026/11"},
        {"20261110", 2, "2026", "11/2026"},
        {"20261110", 3, "2026", "11/2026"},
        {"20261110", 4, "115", "115/11"},
        {"19150301", 5, "004", "004/03"},
        {"00001010", 1, "0000", "0000/10"},
        {"0", 1, "", ""},
        {"", 1, "", ""},
        {"20261110", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " kind " + std::to_string(c.kind));
        EXPECT_EQ(SearchYearText(c.text, c.kind), c.year);
        EXPECT_EQ(SearchYearMonthText(c.text, c.kind, "/"), c.yearMonth);
    }
    // 0.125 formats as a percentage with two decimals.
    EXPECT_EQ(SearchPercentText(0.125), "12.50%");
}

// A window whose master set is a local dataset of the given fields.
class SearchLayout : public SearchFixture {
  protected:
    // Eight fields and one row, with NOTE, PRICE and AMOUNT left null; the grid is shrunk so that
    // the widths the tests compare are the computed ones.
    TClientDataSet* Master() {
        TClientDataSet* cds = window->cdsMain;
        cds->FieldDefs()->Add("CODE", ftString, 10);
        cds->FieldDefs()->Add("NOTE", ftString, 249);
        cds->FieldDefs()->Add("DAY", ftString, 8);
        cds->FieldDefs()->Add("RATE", ftFloat);
        cds->FieldDefs()->Add("YM", ftString, 6);
        cds->FieldDefs()->Add("OK", ftString, 1);
        cds->FieldDefs()->Add("PRICE", ftFloat);
        cds->FieldDefs()->Add("AMOUNT", ftFloat);
        // All FieldDefs must be added before CreateDataSet builds the fields.
        cds->CreateDataSet();
        cds->Append();
        cds->FieldByName("CODE")->SetAsString("A1");
        cds->FieldByName("DAY")->SetAsString("20261110");
        cds->FieldByName("RATE")->SetAsFloat(0.125);
        cds->FieldByName("YM")->SetAsString("202612");
        cds->FieldByName("OK")->SetAsString("Y");
        cds->Post();
        // Narrow enough that the columns are not spread.
        window->gdMain->SetAlign(alNone);
        window->gdMain->SetWidth(20);
        return cds;
    }
};

// A DISPLAY entry is label$kind and is matched to a field by position: D date, % percent, YM
// year-month, L checkbox.
TEST_F(SearchLayout, DisplayListSetsLabelsKindsAndWidths) {
    TClientDataSet* cds = Master();
    // Seven entries for eight fields: AMOUNT stays as designed.
    window->ApplyLayoutText(window->gdMain, "--DISPLAY\r\n" + Gb("代号") + "$;" + Gb("备注") + "$;" +
                                                Gb("日期") + "$D;" + "Rate$%;Month$YM;OK$L;$C\r\n");
    TField* code = cds->FieldByName("CODE");
    EXPECT_EQ(code->DisplayLabel(), Gb("代号"));
    EXPECT_EQ(code->DisplayWidth(), 12);                      // data size 11 + 1
    EXPECT_EQ(cds->FieldByName("NOTE")->DisplayWidth(), 41);  // data size 250: 40 + 1
    EXPECT_EQ(cds->FieldByName("DAY")->DisplayWidth(), 10);
    // With no date system parameters set, the date shows year first with '/'.
    EXPECT_EQ(cds->FieldByName("DAY")->DisplayText(), "2026/11/10");
    EXPECT_EQ(cds->FieldByName("RATE")->DisplayText(), "12.50%");
    EXPECT_EQ(cds->FieldByName("YM")->DisplayText(), "2026/12");
    EXPECT_EQ(window->gdMain->ControlType(cds->FieldByName("OK")), "CheckBox");
    // PRICE is hidden even though its entry carries a kind letter.
    EXPECT_FALSE(cds->FieldByName("PRICE")->Visible());  // empty label
    EXPECT_TRUE(cds->FieldByName("AMOUNT")->Visible());
    EXPECT_EQ(cds->FieldByName("AMOUNT")->DisplayLabel(), "AMOUNT");
    // DateColumns lists each D field followed by a comma, and MarkedColumns stays empty although
    // PRICE's entry is $C.
    EXPECT_EQ(window->DateColumns(), "DAY,");
    EXPECT_EQ(window->MarkedColumns(), "");
}

TEST_F(SearchLayout, ColumnsSpreadOverAWideGrid) {
    TClientDataSet* cds = Master();
    // The grid is widened before the layout is applied, so ApplyLayoutText has spare width to
    // spread over the columns.
    window->gdMain->SetWidth(20000);
    window->ApplyLayoutText(window->gdMain, "--DISPLAY\r\nC$\r\n");
    // The code column was 12 wide before the spreading; every column grows by the same amount.
    const int grown = cds->FieldByName("CODE")->DisplayWidth() - 12;
    EXPECT_GT(grown, 0);
    // DAY has no DISPLAY entry here, so its base width is its field size 8.
    EXPECT_EQ(cds->FieldByName("DAY")->DisplayWidth(), 8 + grown);
}

TEST_F(SearchLayout, DateKindComesFromTheSystemParametersAndANullDateShowsNothing) {
    TClientDataSet* cds = Master();
    // SYS001 picks the date kind and SYS002 the separator, as the expected 115-11-10 shows.
    broker->SetSysParam("SYS001", "4");
    broker->SetSysParam("SYS002", "-");
    // An empty appended row leaves DAY and YM null; it stays the current row until First.
    cds->Append();
    cds->Post();
    window->ApplyLayoutText(window->gdMain, "--DISPLAY\r\nC$;N$;D$D;R$%;M$YM\r\n");
    EXPECT_EQ(window->DateKind(), 4);
    EXPECT_EQ(cds->FieldByName("DAY")->DisplayText(), "");
    EXPECT_EQ(cds->FieldByName("YM")->DisplayText(), "");
    cds->First();
    // Kind 4 shows 2026 as 115 and uses the '-' separator.
    EXPECT_EQ(cds->FieldByName("DAY")->DisplayText(), "115-11-10");
    EXPECT_EQ(cds->FieldByName("YM")->DisplayText(), "115-12");
}

TEST_F(SearchLayout, PriceAndMoneyRightsHideTheListedFields) {
    struct Case {
        const char* mf005;
        const char* mg006;
        bool price;
        bool money;
    };
    // MF005 'Y' grants both rights whatever the rights text says; otherwise character 7 of the
    // rights text decides price and character 8 decides money, with N hiding and Y or R showing.
    for (const Case& c : {Case{"N", "YYYYYYNY", false, true}, Case{"N", "YYYYYYRN", true, false},
                          Case{"N", "YYYYYYYR", true, true}, Case{"Y", "NNNNNNNN", true, true},
                          // A rights text too short to grant either.
                          Case{"N", "YYY", false, false}}) {
        SCOPED_TRACE(std::string(c.mf005) + " " + c.mg006);
        // A fresh window for each case, so a previous case's rights and recorded queries do not
        // carry over.
        window.reset(static_cast<TfrmSearch*>(TfrmSearch::StaticClass()->CreateComponent(nullptr)));
        window->SetBroker(broker);
        sqlTexts.clear();
        // The single answer row supplies the two rights values for the one query the window sends.
        sqlAnswer = [&](const AnsiString&) { return VarArrayOf({VarArrayOf({c.mf005, c.mg006})}); };
        TClientDataSet* cds = Master();
        window->ApplyLayoutText(
            window->gdMain,
            "--PMID\r\nRANQ4'6\r\n--PRICEFIELDS\r\nPRICE,CODE\r\n--MONEYFIELDS\r\nAMOUNT\r\n");
        EXPECT_EQ(window->PriceVisible(), c.price);
        EXPECT_EQ(window->MoneyVisible(), c.money);
        EXPECT_EQ(cds->FieldByName("PRICE")->Visible(), c.price);
        // CODE is also listed under PRICEFIELDS, so it follows the price right.
        EXPECT_EQ(cds->FieldByName("CODE")->Visible(), c.price);
        EXPECT_EQ(cds->FieldByName("AMOUNT")->Visible(), c.money);
        ASSERT_EQ(sqlTexts.size(), 1u);
        // The program and the user go into the query as quoted literals.
        EXPECT_NE(sqlTexts[0].find("DEMO..ADMMG A ON A.MG001=MF001 AND A.MG002='RANQ4''6'"),
                  std::string::npos)
            << sqlTexts[0];
        EXPECT_NE(sqlTexts[0].find("B.MG009=MF004 AND B.MG002='RANQ4''6' WHERE MF001='CHEN'"),
                  std::string::npos)
            << sqlTexts[0];
    }
}

TEST_F(SearchLayout, AFailingRightsQueryLeavesEverythingVisible) {
    TClientDataSet* cds = Master();
    // Every query throws here; the window catches the error and treats the rights as granted, so
    // nothing is hidden.
    sqlAnswer = [](const AnsiString&) -> Variant { throw Exception("the server is gone"); };
    window->ApplyLayoutText(window->gdMain, "--PMID\r\nX\r\n--PRICEFIELDS\r\nPRICE\r\n");
    EXPECT_TRUE(window->PriceVisible());
    EXPECT_TRUE(cds->FieldByName("PRICE")->Visible());
}

TEST_F(SearchLayout, MapBlocksGiveTheMasterGridComboBoxes) {
    TClientDataSet* cds = Master();
    // The field name follows MAP in the heading; each body line is the shown text, a tab, then the
    // stored value.
    window->ApplyLayoutText(window->gdMain,
                            "--MAPOK;yes or no\r\n" + Gb("是") + "\tY\r\n" + Gb("否") + "\tN\r\n");
    // The combo box is named wwdbCombo followed by the field name.
    auto* combo = dynamic_cast<TwwDBComboBox*>(window->FindComponent("wwdbComboOK"));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->MapList());
    EXPECT_EQ(combo->Items()->Count(), 2);
    // The grid finds it under its own spelling of the name.
    EXPECT_EQ(window->gdMain->EmbeddedControl(cds->FieldByName("OK")), combo);
    // Because MapList is on, the stored Y displays as its mapped text.
    EXPECT_EQ(cds->FieldByName("OK")->DisplayText(), Gb("是"));
}

TEST_F(SearchLayout, LinkGivesTheGridTheHandCursor) {
    Master();
    // LINK holds the program and its key fields, and the text is kept unchanged as MasterLink.
    window->ApplyLayoutText(window->gdMain, "--LINK\r\nCOPI06,CODE,DAY,TG001,TG002\r\n");
    EXPECT_EQ(window->MasterLink(), "COPI06,CODE,DAY,TG001,TG002");
    EXPECT_EQ(window->gdMain->Cursor(), crHandPoint);
}

TEST_F(SearchLayout, TextConversionSkipsFieldsWithTheirOwnHandlers) {
    TClientDataSet* cds = Master();
    window->ApplyLayoutText(window->gdMain, "--DISPLAY\r\nC$;N$;D$D\r\n");
    // Saves DAY's handler from its D kind so the test can prove the conversion leaves it in place.
    const TFieldGetTextEvent dayHandler = cds->FieldByName("DAY")->OnGetText;
    window->ConvertDataSetTexts();
    // CODE had no handlers, so the conversion gives it both a get-text and a set-text handler.
    EXPECT_TRUE(cds->FieldByName("CODE")->OnGetText);
    EXPECT_TRUE(cds->FieldByName("CODE")->OnSetText);
    EXPECT_TRUE(cds->FieldByName("DAY")->OnGetText == dayHandler);
    // RATE, a float field, gets no handler.
    EXPECT_FALSE(cds->FieldByName("RATE")->OnGetText);
    // Converted text of plain ASCII stays as it is.
    EXPECT_EQ(cds->FieldByName("CODE")->DisplayText(), "A1");
}

}  // namespace
