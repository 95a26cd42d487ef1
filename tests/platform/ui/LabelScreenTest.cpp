// The label's automatic size and the screen's fonts. Sizes follow the headless text metrics: a
// single-byte character is ceil(|Height| / 2) pixels wide, a double-byte one twice that, and a line is
// |Height| + |Height| / 4 pixels high.
#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "platform/ui/Application.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// Each test gets a 400 by 300 form as the labels' owner and parent.
class LabelScreenTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 400, 300);
    }
    void TearDown() override {
        form->Free();
        UiTest::TearDown();
    }
    // Every label starts at Left 100 in a 65 by 13 box; the checks expect auto sizing to replace
    // the width and height and to leave Left at 100.
    TLabel* NewLabel() {
        auto* label = new TLabel(form);
        label->SetParent(form);
        label->SetBounds(100, 10, 65, 13);
        return label;
    }
    TForm* form = nullptr;
};

TEST_F(LabelScreenTest, AutoSizeFollowsCaptionFontAndWordWrap) {
    struct Case {
        const char* what;
        AnsiString caption;
        int fontHeight;
        bool wordWrap;
        bool showAccel;
        int width, height;
    };
    const AnsiString chinese = Utf8ToAnsi("报关单", 936);
    const Case cases[] = {
        {"plain", "Name", -11, false, true, 24, 13},
        {"empty keeps one line", "", -11, false, true, 6, 13},
        {"accelerator mark not measured", "&Save", -11, false, true, 24, 13},
        {"without accelerators the mark shows", "&Save", -11, false, false, 30, 13},
        {"larger font", "abc", -16, false, true, 24, 20},
        {"double-byte characters", chinese, -11, false, true, 36, 13},
        {"two lines", "a\r\nbcd", -11, false, true, 18, 26},
        {"word wrap keeps the width", "aaa bbb ccc", -11, true, true, 40, 39},
        {"word wrap, one line fits", "aaa", -11, true, true, 40, 13},
    };
    for (const Case& c : cases) {
        TLabel* label = NewLabel();
        label->SetShowAccelChar(c.showAccel);
        label->Font()->SetHeight(c.fontHeight);
        if (c.wordWrap) {
            label->SetWidth(40);
            label->SetWordWrap(true);
        }
        // The caption is set last, so the size checked is measured with font, accelerator and wrap
        // settings already in place.
        label->SetCaption(c.caption);
        EXPECT_EQ(label->Width(), c.width) << c.what;
        EXPECT_EQ(label->Height(), c.height) << c.what;
        EXPECT_EQ(label->Left(), 100) << c.what;
        // Each case deletes its label, so the next case starts from fresh bounds.
        delete label;
    }
}

TEST_F(LabelScreenTest, AutoSizeFollowsTheParentFontKeepsARightEdgeAndCanBeTurnedOff) {
    TLabel* label = NewLabel();
    label->SetCaption("abcd");
    EXPECT_EQ(label->Width(), 24);
    form->Font()->SetHeight(-20);  // the label follows its parent's font
    EXPECT_EQ(label->Width(), 40);
    EXPECT_EQ(label->Height(), 25);

    label->SetAlignment(taRightJustify);
    // Right-justified, the shrink to "ab" (2 × 10 = 20) keeps this right edge and moves Left
    // instead.
    const int right = label->Left() + label->Width();
    label->SetCaption("ab");
    EXPECT_EQ(label->Width(), 20);
    EXPECT_EQ(label->Left() + label->Width(), right);

    // With auto size off the width stays 20; turning it back on measures the 21-character caption
    // at 10 pixels each, 210.
    label->SetAutoSize(false);
    label->SetCaption("a much longer caption");
    EXPECT_EQ(label->Width(), 20);
    label->SetAutoSize(true);
    EXPECT_EQ(label->Width(), 210);
}

TEST_F(LabelScreenTest, ScreenFontsHaveDefaultsAndCopyOnSet) {
    for (TFont* font : {Screen->IconFont(), Screen->HintFont(), Screen->MenuFont()}) {
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->Size(), 8);
    }
    EXPECT_EQ(Screen->HintFont()->Color(), clInfoText);
    EXPECT_EQ(Screen->MenuFont()->Color(), clMenuText);

    // Screen is global, so the menu font is copied first and put back at the end.
    TFont saved;
    saved.Assign(Screen->MenuFont());
    TFont wanted;
    wanted.SetName("SimSun");
    wanted.SetCharset(GB2312_CHARSET);
    // The given font is copied: the name is taken, but the screen keeps its own font object.
    Screen->SetMenuFont(&wanted);
    EXPECT_EQ(Screen->MenuFont()->Name(), "SimSun");
    EXPECT_NE(Screen->MenuFont(), &wanted);
    Screen->SetMenuFont(&saved);
}

}  // namespace
