/*
 * Checks a page control that draws its own tabs. Each test starts from three sheets, A, B and C,
 * that SetUp puts on a 300 x 200 control. TabCaption counts only visible tabs. PaintTo draws the
 * active tab bold, in caption colours and inset by 2 pixels, and draws inactive tabs with their
 * text 2 pixels lower. An OnDrawTab handler replaces all of that drawing. The tests replay
 * painting onto recording canvases and match the calls they recorded as text.
 */
#include <gtest/gtest.h>

#include "controls/ExtPage.h"
#include "platform/base/Strings.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {
using controls_test::ControlsTest;

// Records the font style with each text, which the recording canvas leaves out.
class TStyleCanvas : public TRecordingCanvas {
  public:
    // Adds "|bold" to the recorded text whenever the current font is bold, so a test can tell the
    // active tab's bold caption from the others.
    void TextOut(int x, int y, const AnsiString& text) override {
        TRecordingCanvas::TextOut(x, y, text + (Font()->Style().Contains(fsBold) ? "|bold" : ""));
    }
};

class ExtPageTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        pages = new TExtPageControl(form);
        pages->SetParent(form);
        pages->SetBounds(0, 0, 300, 200);
        // The sheets are owned by the form but belong to the page control through SetPageControl,
        // in the order A, B, C.
        for (const char* caption : {"A", "B", "C"}) {
            auto* sheet = new TTabSheet(form);
            sheet->SetPageControl(pages);
            sheet->SetCaption(caption);
        }
    }
    TExtPageControl* pages = nullptr;
};

TEST_F(ExtPageTest, CaptionsSkipHiddenTabs) {
    pages->Pages(0)->SetTabVisible(false);
    // With A hidden, visible index 0 is B and index 1 is C. Index 2 is past the visible tabs and
    // gives an empty caption.
    EXPECT_EQ(pages->TabCaption(0), "B");
    EXPECT_EQ(pages->TabCaption(1), "C");
    EXPECT_EQ(pages->TabCaption(2), "");

    pages->SetActivePage(pages->Pages(2));
    TStyleCanvas canvas;
    pages->PaintTo(&canvas);
    auto texts = Matching(canvas.Calls(), "TextOut");
    // Only the two visible tabs are drawn. The first is B, inactive and not bold, and the second
    // is C, active and bold.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("TextOut", 0), 0u);
    EXPECT_NE(texts[0].find("\"B\") font=clInactiveCaptionText"), AnsiString::npos) << texts[0];
    EXPECT_NE(texts[1].find("\"C|bold\") font=clCaptionText"), AnsiString::npos) << texts[1];
}

TEST_F(ExtPageTest, ActiveTabShrinksInactiveTabTextMovesDown) {
    pages->SetActivePage(pages->Pages(0));
    TRecordingCanvas canvas;
    pages->PaintTo(&canvas);
    auto fills = Matching(canvas.Calls(), "FillRect");
    ASSERT_EQ(fills.size(), 3u);
    const TRect a = pages->TabRect(0);
    const TRect b = pages->TabRect(1);
    // The active tab is filled 2 pixels inside its rectangle on every side, which is how it looks
    // smaller than the inactive tabs.
    const TRect in = InflateRect(a, -2, -2);
    EXPECT_EQ(fills[0], "FillRect(" + std::to_string(in.Left) + "," + std::to_string(in.Top) + "," +
                            std::to_string(in.Right) + "," + std::to_string(in.Bottom) +
                            ") brush=clActiveCaption");
    EXPECT_EQ(fills[1], "FillRect(" + std::to_string(b.Left) + "," + std::to_string(b.Top) + "," +
                            std::to_string(b.Right) + "," + std::to_string(b.Bottom) +
                            ") brush=clInactiveCaption");
    // The inactive tab's text rectangle starts 2 pixels lower.
    auto texts = Matching(canvas.Calls(), "TextOut");
    ASSERT_EQ(texts.size(), 3u);
    // The inactive tab's text clip starts at b.Top + 2, while its fill covers the whole tab
    // rectangle.
    EXPECT_NE(texts[1].find("clip=" + std::to_string(b.Left) + "," + std::to_string(b.Top + 2)),
              AnsiString::npos)
        << texts[1];
}

TEST_F(ExtPageTest, OnDrawTabDrawsInstead) {
    pages->Pages(1)->SetTabVisible(false);
    AnsiString drawn;
    // The handler gets the page control as sender, with its canvas set up for drawing, and the
    // index, rectangle and active flag of each tab.
    pages->OnDrawTab = TDrawTabEvent::Closure([&](TObject* control, int tab, const TRect&, bool active) {
        EXPECT_EQ(control, pages);
        EXPECT_NE(static_cast<TExtPageControl*>(control)->Canvas(), nullptr);
        drawn += std::to_string(tab) + (active ? "*" : "") + ";";
    });
    pages->SetActivePage(pages->Pages(2));
    TRecordingCanvas canvas;
    pages->PaintTo(&canvas);
    // With B hidden, the visible tabs are numbered 0 and 1, and the active C is number 1.
    EXPECT_EQ(drawn, "0;1*;");
    // The default painting is skipped completely, so nothing reaches the recording canvas.
    EXPECT_TRUE(canvas.Calls().empty());
    // Assigning OnDrawTab also switches the control to owner drawing.
    EXPECT_TRUE(pages->OwnerDraw());
}

TEST_F(ExtPageTest, OffersTheFirstControlOfEachPage) {
    for (int i = 0; i < pages->PageCount(); ++i) {
        auto* edit = new TEdit(form);
        edit->SetName("edt" + pages->Pages(i)->Caption());
        edit->SetParent(pages->Pages(i));
    }
    TStringList list;
    TComponent* control = nullptr;
    // Fills the list with the name of each page's first control, in page order, and returns a
    // control through the second argument.
    pages->GetFirstControls(&list, control);
    EXPECT_EQ(list.CommaText(), "edtA,edtB,edtC");
    // The control returned is edtC.
    EXPECT_EQ(control, form->FindComponent("edtC"));
}

}  // namespace
