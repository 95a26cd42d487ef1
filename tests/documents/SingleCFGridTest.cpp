// The single-table document form's browse grid: sorting by titles with the sort images, key titles,
// linked cells, Space and double click on the selection column, and double click into the detail pages.
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Keyboard.h"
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
