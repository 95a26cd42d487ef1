// The single-table document form's browse grid: sorting by titles with the sort images, key titles,
// linked cells, Space and double click on the selection column, and double click into the detail pages.
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "platform/base/CodePage.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/RecordingCanvas.h"
#include "runtime/EditionTraits.h"
#include "tests/documents/SingleCFTestSupport.h"

namespace {

class SingleFormGrid : public singleformtest::SingleFormSession {
  protected:
    int TitleImage(const char* field) {
        int image = -1;
        form->gdHeadCalcTitleImage(form->gdHead, form->Main()->FieldByName(field), image);
        return image;
    }
};

TEST_F(SingleFormGrid, TitleClicksSortAscendingThenDescendingAndShowTheSortImage) {
    EXPECT_EQ(TitleImage("TG002"), -1);
    form->gdHeadTitleButtonClick(form->gdHead, "TG002");
    const std::vector<AnsiString> ascending = Numbers();
    EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end()));
    EXPECT_EQ(TitleImage("TG002"), 0);
    form->gdHeadTitleButtonClick(form->gdHead, "TG002");
    const std::vector<AnsiString> descending = Numbers();
    EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend()));
    EXPECT_EQ(TitleImage("TG002"), 1);
    EXPECT_EQ(TitleImage("TG001"), -1);
    // The selection column sorts nothing.
    form->gdHeadTitleButtonClick(form->gdHead, "MultiSelected");
    EXPECT_EQ(form->Module()->SortField(), "TG002");
}

TEST_F(SingleFormGrid, KeyTitlesAndLinkedCellsAreColoured) {
    TFont font;
    TBrush brush;
    form->gdHeadCalcTitleAttributes(form->gdHead, form->Main()->FieldByName("TG002"), &font, &brush);
    EXPECT_EQ(brush.Color(), RGB(0, 200, 200));
    TBrush plain;
    plain.SetColor(clWhite);
    form->gdHeadCalcTitleAttributes(form->gdHead, form->Main()->FieldByName("TG005"), &font, &plain);
    EXPECT_EQ(plain.Color(), clWhite);
    form->LinkFields = AnsiString("TG005") + '\x03' + "TG007";
    TFont linked;
    form->gdHeadCalcCellColors(form->gdHead, form->Main()->FieldByName("TG007"), {}, false, &linked, &brush);
    EXPECT_EQ(linked.Color(), TColor(0xFF0000));
    EXPECT_TRUE(linked.Style().Contains(fsUnderline));
    TFont other;
    form->gdHeadCalcCellColors(form->gdHead, form->Main()->FieldByName("TG002"), {}, false, &other, &brush);
    EXPECT_FALSE(other.Style().Contains(fsUnderline));
    // Editing shows no links.
    ASSERT_TRUE(form->EditRecord());
    TFont editing;
    form->gdHeadCalcCellColors(form->gdHead, form->Main()->FieldByName("TG007"), {}, false, &editing, &brush);
    EXPECT_FALSE(editing.Style().Contains(fsUnderline));
}

TEST_F(SingleFormGrid, TheSelectionColumnTogglesRowsAndOtherColumnsOpenTheDetails) {
    // The selection column shows while batch printing is possible.
    form->SetPrintProgram("ZTRQR31");
    form->UpdateCommandStates();
    ASSERT_TRUE(form->Module()->SelectColumnVisible());
    form->pgHead->SetActivePage(form->tbsBrowse);
    TField* select = form->Main()->FieldByName("MultiSelected");
    form->gdHead->SetSelectedField(select);
    ASSERT_EQ(form->gdHead->SelectedField(), select);
    Word space = VK_SPACE;
    form->gdHeadKeyDown(form->gdHead, space, {});
    EXPECT_TRUE(form->HeadRecordSelected());
    EXPECT_EQ(space, 0);  // taken
    space = VK_SPACE;
    form->gdHeadKeyDown(form->gdHead, space, {});
    EXPECT_FALSE(form->HeadRecordSelected());
    form->gdHeadColEnter(form->gdHead);
    EXPECT_FALSE(form->gdHead->ReadOnly());
    // Another column: read-only, and a double click opens the first detail page.
    form->gdHead->SetSelectedField(form->Main()->FieldByName("TG002"));
    form->gdHeadColEnter(form->gdHead);
    EXPECT_TRUE(form->gdHead->ReadOnly());
    form->gdHeadDblClick(form->gdHead);
    EXPECT_EQ(form->pgHead->ActivePageIndex(), 0);
}

}  // namespace

namespace {

TEST_F(SingleFormGrid, ColourRulesColourTheBrowseGridAndTheirConditionsFilterTheQuery) {
    if constexpr (!Edition::Is90) GTEST_SKIP() << "edition 7.0.10 has no colour rules";
    // The user switches colour rules on; a form opened afterwards loads the program's rules.
    Variant answer;
    form->Broker()->GetCounter(
        "SetUserDefine",
        VarArrayOf({Variant(form->Broker()->CompanyCode()), Variant(form->Broker()->UserCode()),
                    Variant("ZTRQ31"), Variant("InputSettings003/IsColorManage"), Variant("True")}),
        answer);
    TSingleTestForm* colored = OpenSingleForm();
    ASSERT_NE(colored, nullptr);
    ASSERT_TRUE(colored->ColorManage);
    colored->Show();
    ASSERT_TRUE(colored->HasColorRules());
    ASSERT_TRUE(colored->UsesColorRules());
    // The browse grid's conditions are the colour menu: "已作废" (void) and "未审核" (not confirmed).
    ASSERT_EQ(colored->pmColorCondition->Items()->Count(), 2);
    EXPECT_EQ(AnsiToUtf8(colored->pmColorCondition->Items()->Items(1)->Caption()), "未审核");
    // The items are painted in their condition's colours, centred; a highlighted one in the highlight.
    TMenuItem* unconfirmed = colored->pmColorCondition->Items()->Items(1);
    EXPECT_TRUE(unconfirmed->OwnerDraw());
    TRecordingCanvas canvas;
    unconfirmed->DrawItem(&canvas, TRect{0, 0, 120, 20}, false);
    ASSERT_EQ(canvas.Calls().size(), 2u) << canvas.Text();
    EXPECT_EQ(canvas.Calls()[0].find("brush=clHighlight"), AnsiString::npos) << canvas.Text();
    EXPECT_NE(canvas.Calls()[1].find("font=clBlue"), AnsiString::npos) << canvas.Text();
    EXPECT_NE(canvas.Calls()[1].find(unconfirmed->Caption()), AnsiString::npos) << canvas.Text();
    canvas.Clear();
    unconfirmed->DrawItem(&canvas, TRect{0, 0, 120, 20}, true);
    ASSERT_FALSE(canvas.Calls().empty());
    EXPECT_NE(canvas.Calls()[0].find("brush=clHighlight"), AnsiString::npos) << canvas.Text();

    // An unconfirmed declaration is drawn in the rule's blue.
    TClientDataSet* main = colored->Main();
    ASSERT_TRUE(main->Locate("TG037", Variant("N")));
    TFont font;
    TBrush brush;
    colored->gdHeadCalcCellColors(colored->gdHead, main->FieldByName("TG002"), {}, false, &font, &brush);
    EXPECT_EQ(font.Color(), TColor(16711680));
    EXPECT_EQ(brush.Color(), TColor(16777215));

    // Choosing the condition in the menu narrows the head to the unconfirmed declarations.
    colored->BuildColorMenu(colored->pmColorCondition->Items()->Items(1));
    ASSERT_FALSE(main->IsEmpty());
    for (main->First(); !main->Eof(); main->Next())
        EXPECT_EQ(main->FieldByName("TG037")->AsString(), "N");
}

}  // namespace
