/*
 * Exercises several small controls on the shared ControlsTest form. The check list box is tested
 * for its defaults, toggling by click on the box or by space, its mark bytes per style and its
 * painting. The caption box width is checked against font size, and radio buttons for mutual
 * exclusion, click suppression and caption placement. The labelled combo box is tested for
 * placing, showing and enabling its label. Painting is checked through PaintCalls and Matching,
 * which give canvas calls as strings, and through pixels of a bitmap the item is drawn into.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/ChkList.h"
#include "controls/QVCheckBox.h"
#include "controls/QvRadioButton.h"
#include "controls/QvrEdit.h"
#include "platform/base/CodePage.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Keyboard.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {
using controls_test::ControlsTest;

// --- Check list -----------------------------------------------------------------------------------------

class CheckListTest : public ControlsTest {
  protected:
    // Every test starts with three unchecked items in a 200 x 100 list, and OnCheck appends each
    // toggled index to checks.
    void SetUp() override {
        ControlsTest::SetUp();
        list = new TFCheckListBox(form);
        list->SetParent(form);
        list->SetBounds(0, 0, 200, 100);
        for (const char* item : {"one", "two", "three"})
            list->Items()->Add(item);
        list->OnCheck =
            TCheckEvent::Closure([this](TObject*, int index) { checks += std::to_string(index) + ";"; });
    }
    TFCheckListBox* list = nullptr;
    std::string checks;
};

TEST_F(CheckListTest, Defaults) {
    EXPECT_EQ(list->ItemHeight(), 24);
    EXPECT_EQ(list->BoxSize(), 18);
    EXPECT_EQ(list->CheckStyle(), 1);
    EXPECT_EQ(list->BarColor(), clActiveCaption);
    EXPECT_EQ(list->Font()->Name(), Utf8ToAnsi("宋体", 936));
    EXPECT_EQ(list->Font()->Size(), 11);
    // The published default for BoxSize matches the runtime value of 18.
    EXPECT_EQ(TFCheckListBox::StaticClass()->FindProperty("BoxSize")->Default, 18);
}

TEST_F(CheckListTest, UntouchedItemsAreUncheckedAndTogglesFireOnCheck) {
    EXPECT_FALSE(list->ItemChecked(2));
    EXPECT_EQ(list->Items()->Objects(2), nullptr);  // the state object is made on first use

    // Box of item 1: 4 pixels from the left, 18 square, centred in the 24-pixel row (top 24 + 3).
    EXPECT_EQ(list->BoxRect(1), Bounds(4, 27, 18, 18));
    // The point (10,30) lies inside item 1's box (x 4 to 22, y 27 to 45), so the click toggles the
    // item on.
    list->MouseDown(mbLeft, {}, 10, 30);
    EXPECT_TRUE(list->ItemChecked(1));
    list->MouseDown(mbLeft, {}, 100, 30);  // on the text: selects, does not toggle
    EXPECT_TRUE(list->ItemChecked(1));
    EXPECT_EQ(list->ItemIndex(), 1);

    // Space toggles the current item, which is 1 after the text click.
    char space = ' ';
    list->KeyPress(space);
    EXPECT_FALSE(list->ItemChecked(1));
    // Only the box click and the space raised OnCheck; the text click did not.
    EXPECT_EQ(checks, "1;1;");
    // With three items, index 3 is out of range and throws.
    EXPECT_THROW(list->ItemChecked(3), EListError);
}

TEST_F(CheckListTest, MarksFollowTheStyle) {
    struct Case {
        int style;
        unsigned char on, off;
    };
    // Styles 1 and 2 use the same two bytes with on and off swapped; styles 3 and 4 do the same
    // with another pair.
    for (const Case& c :
         {Case{1, 0xFE, 0xA8}, Case{2, 0xA8, 0xFE}, Case{3, 0xE9, 0xEA}, Case{4, 0xEA, 0xE9}}) {
        list->SetCheckStyle(c.style);
        EXPECT_EQ(static_cast<unsigned char>(list->MarkChar(true)), c.on) << c.style;
        EXPECT_EQ(static_cast<unsigned char>(list->MarkChar(false)), c.off) << c.style;
    }
}

TEST_F(CheckListTest, PaintsBarMarkAndText) {
    // Item 0 is checked and selected, so row 0 gets the bar and the highlight text colour.
    list->SetItemChecked(0, true);
    list->SetItemIndex(0);
    auto calls = PaintCalls(list);
    auto fills = Matching(calls, "FillRect");
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0], "FillRect(0,0,200,24) brush=clActiveCaption");
    // Only the items' texts are text: the marks are drawn, since no font has the symbol characters.
    auto texts = Matching(calls, "TextOut");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find("TextOut(26,"), AnsiString::npos) << texts[0];  // 18 + 8
    EXPECT_NE(texts[0].find("font=clHighlightText"), AnsiString::npos) << texts[0];

    // Each mark differs by state and style, and stays inside its box.
    auto markPixels = [&](int index) {
        TBitmap shot;
        shot.SetSize(200, 72);
        shot.Canvas()->Brush()->SetColor(clWhite);
        shot.Canvas()->FillRect(Rect(0, 0, 200, 72));
        list->DrawItem(shot.Canvas(), index, Rect(0, 24 * index, 200, 24 * index + 24), {});
        const TRect box = list->BoxRect(index);
        std::vector<bool> ink;
        for (int y = 24 * index; y < 24 * index + 24; ++y) {
            for (int x = 0; x < 26; ++x) {
                const bool dark = ColorToRGB(shot.Pixel(x, y)) != 0xFFFFFF;
                EXPECT_TRUE(!dark || box.Contains(TPoint{x, y})) << x << "," << y;
                ink.push_back(dark);
            }
        }
        return ink;
    };
    std::vector<std::vector<bool>> marks;
    // For each style, entry 2 * (style - 1) holds item 0 (checked) and the next entry holds item 1
    // (unchecked).
    for (int style = 1; style <= 4; ++style) {
        list->SetCheckStyle(style);
        marks.push_back(markPixels(0));
        marks.push_back(markPixels(1));
    }
    EXPECT_NE(marks[0], marks[1]) << "on and off";
    EXPECT_GT(std::count(marks[0].begin(), marks[0].end(), true),
              std::count(marks[1].begin(), marks[1].end(), true));
    // Entry 2 is style 2 on, which matches style 1 off, as the swapped bytes predict.
    EXPECT_EQ(marks[2], marks[1]) << "style 2: the first style's off mark when on";
    EXPECT_NE(marks[4], marks[5]) << "arrows";
    EXPECT_NE(marks[4], marks[0]);
    // Style 4 on (entry 6) matches style 3 off (entry 5).
    EXPECT_EQ(marks[6], marks[5]);

    // Style 0 draws no box, so the text starts at x 8.
    list->SetCheckStyle(0);
    texts = Matching(PaintCalls(list), "TextOut");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find("TextOut(8,"), AnsiString::npos) << texts[0];
}

// --- Radio button and check box ---------------------------------------------------------------------

TEST(CaptionBoxWidthTest, FollowsTheFontSize) {
    // The width grows in steps with font size: 1 to 8 give 17, 9 to 15 give 19, and 60 gives 31
    // while 61 jumps to 39.
    const std::pair<int, int> cases[] = {{1, 17},  {8, 17},  {9, 19},  {15, 19}, {16, 20}, {17, 20},
                                         {18, 21}, {23, 21}, {24, 23}, {30, 25}, {36, 27}, {42, 29},
                                         {43, 29}, {44, 31}, {60, 31}, {61, 39}, {80, 39}, {81, 44}};
    for (auto [size, width] : cases)
        EXPECT_EQ(CaptionBoxWidth(size), width) << size;
}

class ButtonsTest : public ControlsTest {};

TEST_F(ButtonsTest, RadioButtonsOfOneParentExcludeEachOther) {
    auto* a = new TQvRadioButton(form);
    auto* b = new TQvRadioButton(form);
    a->SetParent(form);
    b->SetParent(form);
    // The default radio button size is 113 x 17.
    EXPECT_EQ(a->Width(), 113);
    EXPECT_EQ(a->Height(), 17);
    std::string trace;
    a->OnChange = TNotifyEvent::Closure([&](TObject*) { trace += "a:change;"; });
    a->OnClick = TNotifyEvent::Closure([&](TObject*) { trace += "a:click;"; });
    b->OnChange = TNotifyEvent::Closure([&](TObject*) { trace += "b:change;"; });

    // Checking a raises OnChange, then OnClick, and makes a a tab stop.
    a->SetChecked(true);
    EXPECT_TRUE(a->TabStop());
    // Checking b clears a in the same parent first (a:change), then changes b; a loses its tab
    // stop.
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_FALSE(a->TabStop());
    EXPECT_EQ(trace, "a:change;a:click;a:change;b:change;");

    // Disabling clicks keeps OnChange but drops a's OnClick.
    a->SetClicksDisabled(true);
    trace.clear();
    a->SetChecked(true);
    EXPECT_EQ(trace, "b:change;a:change;");  // b cleared, then a checked without a click
}

TEST_F(ButtonsTest, CaptionsArePaintedBesideTheBox) {
    auto* radio = new TQvRadioButton(form);
    radio->SetParent(form);
    radio->SetCaption("Air");
    auto calls = PaintCalls(radio);
    // Font size 8: a 17-pixel box; the caption area right of it filled with the control's colour.
    auto fills = Matching(calls, "FillRect");
    ASSERT_FALSE(fills.empty());
    // The caption area runs from the 17-pixel box to the control's right edge at 113.
    EXPECT_NE(
        std::find(fills.begin(), fills.end(), "FillRect(17,0,113,17) brush=" + ColorToString(radio->Color())),
        fills.end());
    auto texts = Matching(calls, "TextOut");
    ASSERT_EQ(texts.size(), 1u);
    // The caption is drawn at x 17, level with the box, and 2 pixels down.
    EXPECT_NE(texts[0].find("TextOut(17,2,\"Air\")"), AnsiString::npos) << texts[0];

    auto* box = new TQVCheckBox(form);
    box->SetParent(form);
    box->SetBounds(0, 0, 100, 17);
    box->SetCaption("Sea");
    // Size 16 maps to a 20-pixel box in the table above, so the text moves to x 20.
    box->Font()->SetSize(16);
    texts = Matching(PaintCalls(box), "TextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("TextOut(20,"), AnsiString::npos) << texts[0];
}

// --- Labelled combo box -----------------------------------------------------------------------------

TEST_F(ButtonsTest, LabelFollowsTheComboBox) {
    auto* combo = new TQvComboBox(form);
    combo->SetParent(form);
    combo->SetLabelCaption("Port");
    combo->SetBounds(100, 50, 120, 21);
    // The label is created with the combo as owner and the form as parent, and it focuses the
    // combo.
    TLabel* label = combo->EditLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Name(), "EditLabel");
    EXPECT_EQ(label->Owner(), combo);
    EXPECT_EQ(label->Parent(), form);
    EXPECT_EQ(label->FocusControl(), combo);
    EXPECT_EQ(label->Caption(), "Port");
    // The label sizes itself to "Port" (24 x 13). Left of the combo, vertically centred:
    // 100 - 24 - 4, 50 + (21 - 13) / 2.
    EXPECT_EQ(label->BoundsRect(), Bounds(72, 54, 24, 13));

    // Moving the combo moves the label along: 110 - 24 - 4 = 82, and 60 + 4 = 64.
    combo->SetBounds(110, 60, 120, 21);
    EXPECT_EQ(label->BoundsRect(), Bounds(82, 64, 24, 13));
    // Above: 60 - 13 - 4 = 43. Below: 60 + 21 + 4 = 85. Right: 110 + 120 + 4 = 234.
    const std::pair<TLabelPosition, TRect> cases[] = {
        {lpAbove, Bounds(110, 43, 24, 13)},
        {lpBelow, Bounds(110, 85, 24, 13)},
        {lpRight, Bounds(234, 64, 24, 13)},
    };
    for (auto [pos, rect] : cases) {
        combo->SetLabelPosition(pos);
        EXPECT_EQ(label->BoundsRect(), rect) << pos;
    }
    // The spacing replaces the 4 pixels: 110 + 120 + 10 = 240.
    combo->SetLabelSpacing(10);
    EXPECT_EQ(label->Left(), 240);

    // Visibility and enabled state pass from the combo to its label.
    combo->SetVisible(false);
    EXPECT_FALSE(label->Visible());
    combo->SetEnabled(false);
    EXPECT_FALSE(label->Enabled());
    EXPECT_EQ(TQvComboBox::StaticClass()->FindProperty("LabelPosition")->Default, lpLeft);
    EXPECT_EQ(TQvComboBox::StaticClass()->FindProperty("LabelSpacing")->Default, 4);

    // Freeing the label clears the combo's reference to it.
    label->Free();
    EXPECT_EQ(combo->EditLabel(), nullptr);
    combo->SetBounds(0, 0, 10, 10);  // no label to place
}

}  // namespace
