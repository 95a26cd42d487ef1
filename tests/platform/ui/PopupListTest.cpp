/*
 * Tests the popup list's placement, its keyboard and mouse handling and its item drawing, with no
 * window shown. The fixture installs TCountingPresenter in place of the current presenter and
 * restores it in TearDown. It also records every OnCloseUp as accept with the current index, or as
 * cancel, in one string. Each list has six items in 10-pixel rows, so a list three rows high shows
 * items TopIndex to TopIndex + 2, and the counts below follow from that.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PopupList.h"
#include "platform/ui/RecordingCanvas.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// Counts the lists a display backend would give windows to.
struct TCountingPresenter : TPopupPresenter {
    int shown = 0;
    void PopupShown(TPopupList*) override { ++shown; }
};

class PopupListTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // SetPopupPresenter returns the presenter it replaces, which TearDown puts back.
        previous = SetPopupPresenter(&presenter);
        list = new TPopupList(nullptr);
        for (const char* item : {"one", "two", "three", "four", "five", "six"})
            list->Items()->Add(item);
        list->SetItemHeight(10);
        // The closure reads list when the list closes, so the index logged is the one at closing
        // time.
        list->OnCloseUp = TPopupCloseUpEvent::Closure([this](TObject*, bool accept) {
            closes += accept ? "accept(" + std::to_string(list->ItemIndex()) + ");" : "cancel;";
        });
    }
    void TearDown() override {
        delete list;
        SetPopupPresenter(previous);
        UiTest::TearDown();
    }
    TCountingPresenter presenter;
    TPopupPresenter* previous = nullptr;
    TPopupList* list = nullptr;
    std::string closes;
};

TEST_F(PopupListTest, PlacedUnderItsAnchorOrOverItWhenTheScreenEnds) {
    // 34 = 3 rows × 10 + 4 border pixels, and the list's top is the anchor's bottom, 200 + 20 =
    // 220; near the screen's bottom the list does not fit below, so its top becomes the anchor's
    // top minus 34.
    const TRect anchor = Bounds(100, 200, 50, 20);
    // Three rows of 10 pixels and the borders; as wide as the widest item at least.
    EXPECT_EQ(list->PlaceUnder(anchor, 50, 3), Bounds(100, 220, 50, 34));
    EXPECT_EQ(list->PlaceUnder(anchor, 10, 3).Width(), list->WidestItem());
    const TRect low = Bounds(100, Screen->Height() - 30, 50, 20);
    EXPECT_EQ(list->PlaceUnder(low, 50, 3), Bounds(100, Screen->Height() - 30 - 34, 50, 34));

    list->SetItemIndex(5);
    // Item 5 with three rows visible needs TopIndex 3, so the rows show items 3, 4 and 5.
    list->Popup(list->PlaceUnder(anchor, 50, 3));
    EXPECT_TRUE(list->IsOpen());
    EXPECT_EQ(list->TopIndex(), 3) << "the selected item is in view";
    // The first row starts at 222, two border pixels below 220: y 222 is item 3, y 243 is 21
    // pixels in, the third row, item 5, and x 101 is still inside the border.
    EXPECT_EQ(list->ItemAtScreen(Point(105, 222)), 3);
    EXPECT_EQ(list->ItemAtScreen(Point(105, 243)), 5);
    EXPECT_EQ(list->ItemAtScreen(Point(101, 230)), -1) << "on the border";
    list->Popup(list->PlaceUnder(low, 50, 3));  // moving an open list gives no second window
    EXPECT_EQ(presenter.shown, 1);
}

TEST_F(PopupListTest, KeysMoveAndCloseAndTheMouseTakesTheItemUnderIt) {
    list->SetItemIndex(0);
    list->Popup(Bounds(0, 0, 60, 34));
    // Each key is consumed (set to 0); page keys move by the three visible rows, 1 → 4 and 5 → 2,
    // End and Home go to 5 and 0, and Down or Up at an end stays put.
    struct Step {
        Word key;
        int index;
    } steps[] = {{VK_DOWN, 1},  {VK_NEXT, 4}, {VK_END, 5}, {VK_DOWN, 5},
                 {VK_PRIOR, 2}, {VK_HOME, 0}, {VK_UP, 0}};
    for (const Step& s : steps) {
        Word key = s.key;
        list->KeyDown(key, {});
        EXPECT_EQ(key, 0);
        EXPECT_EQ(list->ItemIndex(), s.index) << s.key;
    }
    Word enter = VK_RETURN;
    list->KeyDown(enter, {});
    // Enter closed the list with item 0, so it is opened again for Escape.
    list->Popup(Bounds(0, 0, 60, 34));
    Word escape = VK_ESCAPE;
    list->KeyDown(escape, {});
    EXPECT_EQ(closes, "accept(0);cancel;");

    // The mouse selects what it passes over; the release takes it, or outside the list takes nothing.
    closes.clear();
    list->Popup(Bounds(0, 0, 60, 34));
    // y 13 lies below the 2-pixel border and the first 10-pixel row, so item 1.
    list->MouseMove({}, 5, 13);
    EXPECT_EQ(list->ItemIndex(), 1);
    list->MouseUp(mbLeft, {}, 5, 13);
    list->Popup(Bounds(0, 0, 60, 34));
    // y 80 lies beyond the 34-pixel list, so the release cancels.
    list->MouseUp(mbLeft, {}, 5, 80);
    EXPECT_EQ(closes, "accept(1);cancel;");
    list->CloseUp(true);  // closed already: nothing
    EXPECT_EQ(closes, "accept(1);cancel;");
}

TEST_F(PopupListTest, ItemsAreDrawnSingleLineWithoutPrefixesAsAligned) {
    list->Items()->SetStrings(1, "&two");
    // The expected starts fit "one" at 18 pixels wide in the 60-pixel rect: left at 2, right at 60
    // − 2 − 18 = 40, centre at (60 − 18) / 2 = 21.
    struct Case {
        TAlignment align;
        const char* text;
    } cases[] = {{taLeftJustify, "TextOut(2,"}, {taRightJustify, "TextOut(40,"}, {taCenter, "TextOut(21,"}};
    for (const Case& c : cases) {
        list->SetItemAlignment(c.align);
        TRecordingCanvas canvas;
        list->DrawItem(&canvas, 0, Rect(0, 0, 60, 20), {});
        EXPECT_NE(canvas.Text().find(c.text), std::string::npos) << canvas.Text();
    }
    TRecordingCanvas canvas;
    list->DrawItem(&canvas, 1, Rect(0, 0, 60, 20), {});
    // The ampersand is drawn as text and is not read as an accelerator mark.
    EXPECT_NE(canvas.Text().find("\"&two\""), std::string::npos) << canvas.Text();
}

}  // namespace
