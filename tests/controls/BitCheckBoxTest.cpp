/*
 * Tests two check boxes built on the fixture's form: TBitCheckBox, which draws its state from
 * glyph bitmaps beside a caption, and TFDbCheckBox, which reads its state from a data field
 * through semicolon-separated value lists and writes the first value of the matching list back
 * when clicked. The bit-box tests cover defaults, the click cycle, keyboard, mouse and accelerator
 * input, how a bitmap's shape sets its cell count, and the painted layout. The data-bound tests
 * cover field mapping, edit and post, read-only cases, Escape and exit, and the caption taken from
 * the field.
 */
#include <gtest/gtest.h>

#include "controls/BtChkBox.h"
#include "controls/FDbChkBox.h"
#include "platform/data/Fields.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {
using controls_test::ControlsTest;
using controls_test::FlagData;

class BitCheckBoxTest : public ControlsTest {
  protected:
    // The form is both owner and parent, so a box lives until the form goes; only the loop below
    // frees its boxes early.
    TBitCheckBox* NewBox() {
        auto* box = new TBitCheckBox(form);
        box->SetParent(form);
        return box;
    }
};

TEST_F(BitCheckBoxTest, ConstructionDefaults) {
    TBitCheckBox* box = NewBox();
    EXPECT_EQ(box->Width(), 97);
    EXPECT_EQ(box->Height(), 17);
    EXPECT_EQ(box->Alignment(), taRightJustify);
    EXPECT_EQ(box->State(), cbUnchecked);
    EXPECT_TRUE(box->TabStop());
    EXPECT_EQ(box->CheckedGlyph()->Width(), 19);
    EXPECT_EQ(box->CheckedGlyph()->Height(), 14);
    EXPECT_EQ(box->CheckedNumGlyphs(), 1);
    EXPECT_EQ(box->GrayedNumGlyphs(), 1);
    // Defaults kept in the type information: values equal to them are not written with the form.
    const TPropInfo* align = TBitCheckBox::StaticClass()->FindProperty("Alignment");
    ASSERT_TRUE(align && align->HasDefault);
    EXPECT_EQ(align->Default, taRightJustify);
    EXPECT_FALSE(TBitCheckBox::StaticClass()->FindProperty("CheckedGlyph")->Stored);
    EXPECT_EQ(TBitCheckBox::StaticClass()->FindProperty("TabStop")->Default, 1);
    EXPECT_EQ(TBitCheckBox::StaticClass()->FindProperty("TabOrder")->Default, -1);
}

// The states expected after each successive click, starting from a new box's cbUnchecked.
struct CycleCase {
    bool allowGrayed;
    std::vector<TCheckBoxState> states;
};

TEST_F(BitCheckBoxTest, ClicksCycleThroughTheStates) {
    const CycleCase cases[] = {
        {false, {cbChecked, cbUnchecked, cbChecked}},
        {true, {cbGrayed, cbChecked, cbUnchecked, cbGrayed}},
    };
    // Without AllowGrayed: unchecked, checked, unchecked, checked; with it: unchecked, grayed,
    // checked, unchecked, grayed.
    for (const CycleCase& c : cases) {
        TBitCheckBox* box = NewBox();
        box->SetAllowGrayed(c.allowGrayed);
        int clicks = 0;
        box->OnClick = TNotifyEvent::Closure([&](TObject*) { ++clicks; });
        for (TCheckBoxState expected : c.states) {
            box->Click();
            EXPECT_EQ(box->State(), expected) << "AllowGrayed " << c.allowGrayed << " click " << clicks;
        }
        // OnClick runs exactly once per Click.
        EXPECT_EQ(clicks, static_cast<int>(c.states.size()));
        // Click also takes the focus, making the box the form's active control.
        EXPECT_EQ(form->ActiveControl(), box);
        // Each case starts from a new box with default state.
        box->Free();
    }
}

TEST_F(BitCheckBoxTest, SpaceMouseAndAccelerator) {
    TBitCheckBox* box = NewBox();
    box->SetCaption("&Paid");
    char space = ' ';
    box->KeyPress(space);
    EXPECT_TRUE(box->Checked());
    // (3,3) lies inside the 97 by 17 box, so the release clicks; x = 300 lies past its right edge.
    box->MouseUp(mbLeft, {}, 3, 3);
    EXPECT_FALSE(box->Checked());
    box->MouseUp(mbLeft, {}, 300, 3);  // released outside: no click
    EXPECT_FALSE(box->Checked());

    int clicks = 0;
    box->OnClick = TNotifyEvent::Closure([&](TObject*) { ++clicks; });
    form->Show();
    // 'p' matches the '&P' of the caption regardless of case; 'x' matches nothing, and a disabled
    // box refuses even a match.
    EXPECT_TRUE(box->DialogChar('p', {}));
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(clicks, 0);  // the accelerator toggles without a click event
    EXPECT_FALSE(box->DialogChar('x', {}));
    box->SetEnabled(false);
    EXPECT_FALSE(box->DialogChar('p', {}));
    form->Hide();
}

TEST_F(BitCheckBoxTest, GlyphCountFollowsTheBitmapShape) {
    TBitCheckBox* box = NewBox();
    TBitmap narrow;
    narrow.SetSize(19, 14);
    // 19 by 14 holds only one 14-pixel cell.
    box->SetCheckedGlyph(&narrow);
    EXPECT_EQ(box->CheckedNumGlyphs(), 1);

    TBitmap wide;
    wide.SetSize(28, 14);
    box->SetUncheckedGlyph(&wide);
    // 28 by 14 splits into two 14-pixel cells.
    EXPECT_EQ(box->UncheckedNumGlyphs(), 2);

    // A disabled box draws the second cell.
    box->SetEnabled(false);
    auto bitmaps = Matching(PaintCalls(box), "DrawBitmap");
    ASSERT_EQ(bitmaps.size(), 1u);
    // Top 1 = (17 - 14) / 2 centres the 14-pixel glyph in the 17-pixel box; the source is the
    // second cell, 14..28.
    EXPECT_EQ(bitmaps[0], "DrawBitmap(0,1,14,15 from 14,0,28,14) transparent");
    box->SetEnabled(true);
    EXPECT_EQ(Matching(PaintCalls(box), "DrawBitmap")[0], "DrawBitmap(0,1,14,15 from 0,0,14,14) transparent");

    // An empty bitmap reloads the resource.
    TBitmap empty;
    box->SetUncheckedGlyph(&empty);
    EXPECT_EQ(box->UncheckedGlyph()->Width(), 19);
    // The cell count is kept between 1 and 2: 5 becomes 2, 0 becomes 1.
    box->SetCheckedNumGlyphs(5);
    EXPECT_EQ(box->CheckedNumGlyphs(), 2);
    box->SetCheckedNumGlyphs(0);
    EXPECT_EQ(box->CheckedNumGlyphs(), 1);
}

TEST_F(BitCheckBoxTest, PaintsGlyphAndCaptionByAlignment) {
    TBitCheckBox* box = NewBox();
    box->SetCaption("&Paid");
    // Fixed metrics: font height -11 gives 6 pixels a character and 13 a line.
    auto calls = PaintCalls(box);
    EXPECT_EQ(calls.front(), "FillRect(0,0,97,17) brush=clBtnFace");
    // Caption: left = 19 + 4, right = left + width("&Paid") - width("&"), top = (17 - 13) / 2 - 2,
    // bottom = top + 13 + 3; the text centred in it.
    auto texts = Matching(calls, "TextOut");
    ASSERT_EQ(texts.size(), 1u);
    // Traced: left 23, right 23 + 30 - 6 = 47, top 0, bottom 16; the 13-pixel line centred in
    // 0..16 starts at y = 1.
    EXPECT_NE(texts[0].find("TextOut(23,1,\"Paid\")"), AnsiString::npos) << texts[0];
    EXPECT_NE(texts[0].find("clip=23,0,47,16"), AnsiString::npos) << texts[0];
    EXPECT_EQ(Matching(calls, "DrawBitmap")[0], "DrawBitmap(0,1,19,15 from 0,0,19,14) transparent");

    box->SetAlignment(taLeftJustify);
    calls = PaintCalls(box);
    EXPECT_NE(Matching(calls, "TextOut")[0].find("TextOut(1,1,\"Paid\")"), AnsiString::npos);
    // Left-justified, the caption starts at 1 and the glyph moves to the right edge: 97 - 19 = 78.
    EXPECT_EQ(Matching(calls, "DrawBitmap")[0], "DrawBitmap(78,1,97,15 from 0,0,19,14) transparent");

    // Disabled with a 3-D look: a highlight copy one pixel right and down, then the gray text.
    box->SetEnabled(false);
    texts = Matching(PaintCalls(box), "TextOut");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("TextOut(2,2,\"Paid\") font=clBtnHighlight"), AnsiString::npos) << texts[0];
    EXPECT_NE(texts[1].find("TextOut(1,1,\"Paid\") font=clGrayText"), AnsiString::npos) << texts[1];
}

TEST_F(BitCheckBoxTest, FocusedBoxFramesItsCaption) {
    TBitCheckBox* box = NewBox();
    box->SetCaption("Paid");
    form->Show();
    box->SetFocus();
    auto frames = Matching(PaintCalls(box), "DrawFocusRect");
    ASSERT_EQ(frames.size(), 1u);
    // The caption rectangle 23,0,47,16 grown: left by one, top stays at 0, bottom by one.
    EXPECT_EQ(frames[0], "DrawFocusRect(22,0,48,17)");
    form->Hide();
}

// --- The data-bound box ------------------------------------------------------------------------------

class FDbCheckBoxTest : public ControlsTest {
  protected:
    // Binds the new box to the fixture's data source and a field, "FLAG" by default.
    TFDbCheckBox* NewBox(const char* field = "FLAG") {
        auto* box = new TFDbCheckBox(form);
        box->SetParent(form);
        box->SetDataSource(data.src.get());
        box->SetDataField(field);
        return box;
    }
    FlagData data;
};

TEST_F(FDbCheckBoxTest, FieldValueDecidesTheState) {
    TFDbCheckBox* box = NewBox();
    struct Case {
        Variant value;
        TCheckBoxState expected;
    };
    // With the default lists, Y and N in either case map to checked and unchecked, any other
    // string to grayed, and Null to unchecked.
    const Case cases[] = {
        {Variant("Y"), cbChecked},      {Variant("y"), cbChecked}, {Variant("N"), cbUnchecked},
        {Variant("n"), cbUnchecked},    {Variant("X"), cbGrayed},  {Variant(""), cbGrayed},
        {Variant::Null(), cbUnchecked},
    };
    for (const Case& c : cases) {
        data.SetFlag(c.value);
        EXPECT_EQ(box->State(), c.expected) << "value " << VarToStr(c.value);
    }
}

TEST_F(FDbCheckBoxTest, ValueListsAreCaseInsensitiveAndTheFirstIsWritten) {
    TFDbCheckBox* box = NewBox();
    box->SetValueChecked("Y;T");
    box->SetValueUnchecked("N;F");
    data.SetFlag("t");
    EXPECT_EQ(box->State(), cbChecked);
    data.SetFlag("f");
    EXPECT_EQ(box->State(), cbUnchecked);
    // Changing the list re-reads the field.
    data.SetFlag("1");
    // "1" is in neither list, so the box shows grayed until "1" joins the checked list.
    EXPECT_EQ(box->State(), cbGrayed);
    box->SetValueChecked("1;Y");
    EXPECT_EQ(box->State(), cbChecked);

    // A click writes the first value of the list for the new state.
    box->SetValueChecked("Y;T");
    data.SetFlag("t");
    // Checked "t" becomes unchecked and the data set enters edit; the post writes "N", the first
    // item of "N;F".
    box->Click();
    EXPECT_EQ(data.ds->State(), dsEdit);
    EXPECT_FALSE(box->Checked());
    data.ds->Post();
    EXPECT_EQ(data.ds->FieldByName("FLAG")->AsString(), "N");
    box->Click();
    data.ds->Post();
    EXPECT_EQ(data.ds->FieldByName("FLAG")->AsString(), "Y");
}

TEST_F(FDbCheckBoxTest, GrayedClearsAndBooleanFieldsTakeTheCheckedValue) {
    TFDbCheckBox* grayed = NewBox();
    grayed->SetAllowGrayed(true);
    data.SetFlag("N");
    // A grayed state is written as Null, not as a list value.
    grayed->Click();  // unchecked -> grayed
    EXPECT_EQ(grayed->State(), cbGrayed);
    data.ds->Post();
    EXPECT_TRUE(data.ds->FieldByName("FLAG")->IsNull());
    grayed->Free();

    TFDbCheckBox* flag = NewBox("OK");
    // The fixture's "OK" field starts true; clicking and posting stores false.
    EXPECT_TRUE(flag->Checked());
    flag->Click();
    data.ds->Post();
    EXPECT_FALSE(data.ds->FieldByName("OK")->AsBoolean());
}

TEST_F(FDbCheckBoxTest, ReadOnlyLinkOrDataSetLeavesTheStateAlone) {
    TFDbCheckBox* box = NewBox();
    // Both a read-only box and a read-only data set leave the state unchanged and the data set in
    // browse.
    box->SetReadOnly(true);
    box->Click();
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(data.ds->State(), dsBrowse);

    box->SetReadOnly(false);
    data.ds->SetReadOnly(true);
    box->Click();
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(data.ds->State(), dsBrowse);
}

TEST_F(FDbCheckBoxTest, EscapeRestoresAndExitWritesTheRecord) {
    TFDbCheckBox* box = NewBox();
    box->Click();
    EXPECT_FALSE(box->Checked());
    // Character 27 is Escape: the state goes back to what the field holds, undoing the click.
    char esc = 27;
    box->KeyPress(esc);
    EXPECT_TRUE(box->Checked());  // back to the field's "Y"

    box->Click();
    // Leaving the box writes the unchecked state as "N".
    box->DoExit();  // writes the pending state into the field
    EXPECT_EQ(data.ds->FieldByName("FLAG")->AsString(), "N");
}

TEST_F(FDbCheckBoxTest, ExitKeepsTheFocusWhenWritingFails) {
    TFDbCheckBox* box = NewBox();
    form->Show();
    box->SetFocus();
    // Field validation throws, so DoExit passes the error on and the box keeps the focus.
    data.ds->FieldByName("FLAG")->OnValidate =
        TFieldNotifyEvent::Closure([](TField*) { throw EDatabaseError("refused"); });
    box->Click();
    EXPECT_THROW(box->DoExit(), EDatabaseError);
    EXPECT_EQ(form->ActiveControl(), box);
    // The handler is removed and the edit cancelled so nothing later tries to write the refused
    // value again.
    data.ds->FieldByName("FLAG")->OnValidate = nullptr;
    data.ds->Cancel();
    form->Hide();
}

TEST_F(FDbCheckBoxTest, AutoCaptionAndFreedDataSource) {
    TFDbCheckBox* box = NewBox("NAME");
    data.ds->FieldByName("NAME")->SetDisplayLabel("Goods name");
    // With AutoCaption off the caption stays empty; turning it on takes the field's display label.
    box->SetAutoCaption(false);
    EXPECT_EQ(box->Caption(), "");
    box->SetAutoCaption(true);
    EXPECT_EQ(box->Caption(), "Goods name");

    // Freeing the data source clears the box's reference to it.
    data.src.reset();
    EXPECT_EQ(box->DataSource(), nullptr);
}

TEST(ValueListTest, SplitsOnSemicolons) {
    // Items are trimmed of spaces, a trailing empty item is dropped but a leading one kept, and an
    // empty string gives no items; matching compares whole items without case.
    EXPECT_EQ(SplitValueList("Y; T ;"), (std::vector<AnsiString>{"Y", "T"}));
    EXPECT_EQ(SplitValueList(";Y"), (std::vector<AnsiString>{"", "Y"}));
    EXPECT_TRUE(SplitValueList("").empty());
    EXPECT_TRUE(ValueListMatches("Y;T", "t"));
    EXPECT_FALSE(ValueListMatches("Y;T", "YT"));
}

}  // namespace
