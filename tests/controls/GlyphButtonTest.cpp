/*
 * Checks the numbered bitmap library and the two buttons that draw from it. The speed button loads
 * a library picture through GlyphIndex, or shows the number as its caption when no picture loads.
 * The lookup button docks as a square to the right of its edit and, when clicked, focuses that
 * edit and sends its form a WM_USER + 10 request carrying the edit. The lookup-button tests use
 * their own recording form, so that request can be observed. One test swaps an unreadable picture
 * into the library and then restores the real ones, so the tests that follow see the real library.
 */
#include <gtest/gtest.h>

#include "controls/F2Button.h"
#include "controls/GSpdBtn.h"
#include "controls/GlyphLibrary.h"
#include "platform/base/CodePage.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/controls/ControlsTestSupport.h"

// Registers the library's real pictures again after a test has replaced one.
void RegisterModuleBitmaps();

namespace {
using controls_test::ControlsTest;

// A form that records the lookup requests it receives.
class TLookupForm : public TForm {
  public:
    using TForm::TForm;
    // Each WM_USER + 10 message, in the order it arrives.
    std::vector<TMessage> requests;
    void Dispatch(TMessage& message) override {
        if (message.Msg == WM_USER + 10) requests.push_back(message);
        // The message still goes on to the normal dispatch after it is recorded.
        TForm::Dispatch(message);
    }
};

class GlyphButtonTest : public ControlsTest {};

TEST_F(GlyphButtonTest, LibraryHasAPictureForEveryNumberTheFormsUse) {
    // The highest picture number in the library is 63.
    EXPECT_EQ(GetMaxBmpID(), 63);
    TBitmap bitmap;
    // The lookup button (8), date (9), phrase (11), person (39), currency (44), the selection panel's
    // delete (47) and clear (4) buttons, partner (61) and factory (63).
    for (int n : {4, 8, 9, 11, 39, 44, 47, 61, 63}) {
        ASSERT_TRUE(LoadBmp(&bitmap, n)) << n;
        // Each picture is two 16 x 16 cells side by side, which a button uses as its normal and
        // disabled glyphs.
        EXPECT_EQ(bitmap.Width(), 32) << n;
        EXPECT_EQ(bitmap.Height(), 16) << n;
        // The bottom-left pixel names the transparent colour, and both cells draw something.
        const TColor key = bitmap.TransparentColor();
        // Counts the pixels in each cell that differ from the transparent colour. More than 20 of
        // them means the cell is not blank.
        for (int cell = 0; cell < 2; ++cell) {
            int drawn = 0;
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x)
                    drawn += bitmap.Pixel(cell * 16 + x, y) != key;
            }
            EXPECT_GT(drawn, 20) << n << " cell " << cell;
        }
    }
    // The size is set first so the test can see that a failed load leaves the bitmap untouched.
    bitmap.SetSize(3, 3);
    EXPECT_FALSE(LoadBmp(&bitmap, 20)) << "no picture of that number";
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_FALSE(LoadBmp(&bitmap, 0));
    // Numbers below 1 and above the maximum of 63 load nothing, and neither does a null bitmap.
    EXPECT_FALSE(LoadBmp(&bitmap, 64));
    EXPECT_FALSE(LoadBmp(nullptr, 8));
}

TEST_F(GlyphButtonTest, GlyphIndexLoadsThePictureOrShowsTheNumber) {
    auto* button = new TGSpeedButton(form);
    button->SetParent(form);
    EXPECT_EQ(button->GlyphIndex(), 0);
    button->SetGlyphIndex(8);
    EXPECT_EQ(button->Caption(), "");
    EXPECT_EQ(button->Glyph()->Width(), 32);
    // The two cells of the 32-wide picture are taken as two glyphs.
    EXPECT_EQ(button->NumGlyphs(), 2);

    button->SetGlyphIndex(0);
    // A number with no picture, 0 included, clears the glyph and shows the number as the caption.
    EXPECT_EQ(button->Caption(), "0");
    EXPECT_TRUE(button->Glyph()->Empty());

    button->SetGlyphIndex(99);
    EXPECT_EQ(button->Caption(), "99");
    EXPECT_TRUE(button->Glyph()->Empty());
    EXPECT_EQ(button->GlyphIndex(), 99);

    // A number within the library that has no picture shows the number, not the previous picture.
    button->SetGlyphIndex(9);
    ASSERT_FALSE(button->Glyph()->Empty());
    // Number 20 lies inside the library's range but has no picture, so the glyph loaded for 9 must
    // be cleared.
    button->SetGlyphIndex(20);
    EXPECT_EQ(button->Caption(), "20");
    EXPECT_TRUE(button->Glyph()->Empty());

    // The picture is never stored with the form; the number is, unless it is 0.
    EXPECT_FALSE(TGSpeedButton::StaticClass()->FindProperty("Glyph")->Stored);
    EXPECT_EQ(TGSpeedButton::StaticClass()->FindProperty("GlyphIndex")->Default, 0);
    EXPECT_TRUE(DialogScript().Shown().empty());
}

TEST_F(GlyphButtonTest, UnreadableGlyphShowsTheErrorAndKeepsTheNumber) {
    EnsureModuleBitmaps();
    // Replaces picture 3 with three bytes that start like a bitmap but cannot be read.
    RegisterBitmapResource("GLYPH03", {'B', 'M', 0});
    // Scripts OK for the error dialog that the failed load shows.
    DialogScript().Answer(mrOk);
    auto* button = new TGSpeedButton(form);
    button->SetGlyphIndex(3);
    RegisterModuleBitmaps();  // the real pictures back for the other tests
    ASSERT_EQ(DialogScript().Shown().size(), 1u);
    EXPECT_EQ(DialogScript().Last().Text, Utf8ToAnsi("读取 BMP 发生错误", 936));
    EXPECT_EQ(DialogScript().Last().ButtonNames(), "OK");
    // The number is kept after the failed load, and its caption is shown as for a number without a
    // picture.
    EXPECT_EQ(button->GlyphIndex(), 3);
    EXPECT_EQ(button->Caption(), "3");
}

class F2ButtonTest : public ControlsTest {
  protected:
    // The edit and the buttons belong to a recording form, which the fixture frees in TearDown
    // because it has no owner.
    void SetUp() override {
        ControlsTest::SetUp();
        lookupForm = new TLookupForm(nullptr);
        lookupForm->SetBounds(0, 0, 400, 300);
        edit = new TEdit(lookupForm);
        edit->SetParent(lookupForm);
        edit->SetBounds(10, 20, 100, 21);
    }
    void TearDown() override {
        lookupForm->Free();
        ControlsTest::TearDown();
    }
    TF2Button* NewButton(TWinControl* parent = nullptr) {
        auto* b = new TF2Button(lookupForm);
        b->SetParent(parent ? parent : lookupForm);
        return b;
    }
    TLookupForm* lookupForm = nullptr;
    TEdit* edit = nullptr;
};

// The lookup button is flat, shows picture 8, and keeps a gap of 2 pixels.
TEST_F(F2ButtonTest, ConstructedFlatWithTheLookupGlyphAndNoStoredDefaults) {
    TF2Button* b = NewButton();
    EXPECT_TRUE(b->Flat());
    EXPECT_EQ(b->GlyphIndex(), 8);
    EXPECT_TRUE(b->AutoAlign());
    EXPECT_EQ(b->Gap(), 2);
    for (const char* name : {"AutoAlign", "F2Control", "Gap"}) {
        EXPECT_FALSE(TF2Button::StaticClass()->FindProperty(name)->HasDefault) << name;
    }
}

TEST_F(F2ButtonTest, DocksSquareToTheRightOfItsEdit) {
    TF2Button* b = NewButton();
    b->SetF2Control(edit);
    // The button is square at the edit's height of 21 and sits at 10 + 100 + 2 = 112, level with
    // the edit's top.
    EXPECT_EQ(b->BoundsRect(), Bounds(112, 20, 21, 21));
    b->SetGap(5);
    EXPECT_EQ(b->BoundsRect(), Bounds(115, 20, 21, 21));
    // Without AutoAlign the button stays where it is.
    b->SetAutoAlign(false);
    b->SetGap(9);
    EXPECT_EQ(b->BoundsRect(), Bounds(115, 20, 21, 21));
    b->SetAutoAlign(true);
    // Turning AutoAlign back on places the button at once using the gap set while it was off: 10 +
    // 100 + 9 = 119.
    EXPECT_EQ(b->BoundsRect(), Bounds(119, 20, 21, 21));
}

TEST_F(F2ButtonTest, ASecondButtonForTheSameEditIsRefused) {
    // The buttons stand on a panel, which owns nothing: the form owns them.
    auto* panel = new TPanel(lookupForm);
    panel->SetParent(lookupForm);
    TF2Button* first = NewButton(panel);
    TF2Button* second = NewButton(panel);
    auto* other = new TEdit(lookupForm);
    other->SetParent(lookupForm);
    first->SetF2Control(edit);
    second->SetF2Control(other);

    DialogScript().Answer(mrOk);
    // The edit already has a button, so this is refused with a message, and the second button
    // keeps its earlier edit.
    second->SetF2Control(edit);
    ASSERT_EQ(DialogScript().Shown().size(), 1u);
    EXPECT_EQ(DialogScript().Last().Text, Utf8ToAnsi("不能同时有两个 F2Button 指到同一个 Edit.", 936));
    EXPECT_EQ(second->F2Control(), other);
    // Setting a button's own edit again changes nothing and shows nothing.
    first->SetF2Control(edit);
    EXPECT_EQ(DialogScript().Shown().size(), 1u);
}

TEST_F(F2ButtonTest, ClickFocusesTheEditAndSendsTheLookupRequest) {
    TF2Button* b = NewButton();
    b->SetF2Control(edit);
    int clicks = 0;
    b->OnClick = TNotifyEvent::Closure([&](TObject*) { ++clicks; });
    lookupForm->Show();
    b->Click();
    EXPECT_EQ(clicks, 1);
    // The click moves the form's focus to the edit before it sends the request.
    EXPECT_EQ(lookupForm->ActiveControl(), edit);
    ASSERT_EQ(lookupForm->requests.size(), 1u);
    // 1034 is WM_USER + 10. The request carries 0 in WParam and the edit's address in LParam.
    EXPECT_EQ(lookupForm->requests[0].Msg, 1034u);
    EXPECT_EQ(lookupForm->requests[0].WParam, 0u);
    EXPECT_EQ(lookupForm->requests[0].LParam, reinterpret_cast<LPARAM>(edit));

    // A disabled edit: the click fires, nothing is sent.
    edit->SetEnabled(false);
    // OnClick still runs for a disabled edit, but no request is sent.
    b->Click();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(lookupForm->requests.size(), 1u);
    lookupForm->Hide();
}

TEST_F(F2ButtonTest, ForgetsAFreedEdit) {
    TF2Button* b = NewButton();
    b->SetF2Control(edit);
    edit->Free();
    // Freeing the edit clears the button's reference to it, so a later click has nothing to send.
    EXPECT_EQ(b->F2Control(), nullptr);
    b->Click();  // nothing to serve
    EXPECT_TRUE(lookupForm->requests.empty());
}

}  // namespace
