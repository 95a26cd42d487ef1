/*
 * Checks the label control that attaches itself to another control. The tests cover its stored
 * defaults, where it places itself beside that control for each position, gap and alignment
 * setting, and how it takes its caption from the control's data field. Each test builds its
 * controls on the fixture's form and sets FocusControl last, because that call places the label
 * and picks up the caption. The last test checks that a second label pointing at the same control
 * is refused through a scripted dialog.
 */
#include <gtest/gtest.h>

#include "controls/DBLabel.h"
#include "controls/FDbChkBox.h"
#include "platform/base/CodePage.h"
#include "platform/data/Fields.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {
using controls_test::ControlsTest;
using controls_test::FlagData;

class DBLabelTest : public ControlsTest {
  protected:
    // Every label is owned by the form, so a test need not free it. It goes on the form unless a
    // parent is given.
    TDBLabel* NewLabel(TWinControl* parent = nullptr) {
        auto* l = new TDBLabel(form);
        l->SetParent(parent ? parent : form);
        return l;
    }
    TEdit* NewEdit(int left, int top, int width, int height) {
        auto* e = new TEdit(form);
        e->SetParent(form);
        e->SetBounds(left, top, width, height);
        return e;
    }
};

TEST_F(DBLabelTest, ConstructionAndStoredProperties) {
    TDBLabel* l = NewLabel();
    // The default caption is compared after converting it to code page 936, the encoding the
    // control keeps it in.
    EXPECT_EQ(l->Caption(), Utf8ToAnsi("挂靠标签", 936));
    EXPECT_EQ(l->Pos(), psLeft);
    EXPECT_EQ(l->Gap(), 4);
    EXPECT_TRUE(l->AutoAlign());
    EXPECT_TRUE(l->AutoCaption());
    // None of these properties has a default, so the form always stores their values, even when
    // they equal what the constructor sets.
    for (const char* name : {"AutoAlign", "AutoCaption", "FocusControl", "Gap", "Pos"}) {
        EXPECT_FALSE(TDBLabel::StaticClass()->FindProperty(name)->HasDefault) << name;
    }
}

TEST_F(DBLabelTest, PlacesItselfBesideTheControl) {
    struct Case {
        TPos pos;
        TRect control;
        TRect expected;
    };
    // The label sizes itself to its caption of four double-byte characters: 48 x 13; gap 4.
    const Case cases[] = {
        // Left, centred on a 21-high control: top = 50 + 10 - 6.
        {psLeft, Bounds(100, 50, 80, 21), Bounds(48, 54, 48, 13)},
        // The same height: the same top.
        {psLeft, Bounds(100, 50, 80, 13), Bounds(48, 50, 48, 13)},
        {psRight, Bounds(100, 50, 80, 21), Bounds(184, 54, 48, 13)},
        {psTop, Bounds(100, 50, 80, 21), Bounds(100, 33, 48, 13)},
        {psBottom, Bounds(100, 50, 80, 21), Bounds(100, 75, 48, 13)},
        // Never at a negative left or top.
        {psLeft, Bounds(20, 0, 80, 5), Bounds(0, 0, 48, 13)},
        {psTop, Bounds(20, 5, 80, 21), Bounds(20, 0, 48, 13)},
    };
    // A fresh edit and label for each case, both freed at the end, so no case sees the previous
    // case's control.
    for (const Case& c : cases) {
        TEdit* edit = NewEdit(c.control.Left, c.control.Top, c.control.Width(), c.control.Height());
        TDBLabel* l = NewLabel();
        l->SetPos(c.pos);
        // The label is placed here. With a gap of 4 and a 48-wide label, a psLeft label over an
        // edit at left 100 lands at 100 - 4 - 48 = 48.
        l->SetFocusControl(edit);
        EXPECT_EQ(l->BoundsRect(), c.expected) << "pos " << c.pos << " control top " << c.control.Top;
        l->Free();
        edit->Free();
    }
}

TEST_F(DBLabelTest, FollowsGapAndPositionChangesOnlyWhenAutoAlign) {
    TEdit* edit = NewEdit(100, 50, 80, 21);
    TDBLabel* l = NewLabel();
    l->SetFocusControl(edit);
    l->SetGap(10);
    // With a gap of 10 the label sits at 100 - 10 - 48 = 42.
    EXPECT_EQ(l->Left(), 42);
    l->SetPos(psRight);
    // Right of the edit: 100 + 80 + 10 = 190.
    EXPECT_EQ(l->Left(), 190);
    l->SetAutoAlign(false);
    l->SetPos(psTop);
    // With AutoAlign off, the position change leaves the label where psRight put it, at 190, 54.
    EXPECT_EQ(l->BoundsRect(), Bounds(190, 54, 48, 13));
    // Moving the control at run time does not move the label (it is placed when a property changes).
    edit->SetLeft(0);
    EXPECT_EQ(l->Left(), 190);
}

TEST_F(DBLabelTest, CaptionComesFromTheControlsField) {
    FlagData data;
    data.ds->FieldByName("NAME")->SetDisplayLabel("Goods name");
    auto* box = new TFDbCheckBox(form);
    box->SetParent(form);
    box->SetDataSource(data.src.get());
    box->SetDataField("NAME");

    TDBLabel* l = NewLabel();
    l->SetFocusControl(box);
    // The caption is the field's display label, not the field name.
    EXPECT_EQ(l->Caption(), "Goods name");

    // A control without a data source keeps the caption; so does AutoCaption off.
    l->SetCaption("kept");
    l->SetAutoCaption(false);
    EXPECT_EQ(l->Caption(), "kept");
    TEdit* edit = NewEdit(10, 10, 50, 21);
    TDBLabel* plain = NewLabel();
    plain->SetFocusControl(edit);
    // The edit has no data source, so the label keeps the constructor's caption.
    EXPECT_EQ(plain->Caption(), Utf8ToAnsi("挂靠标签", 936));
    // A data source without a data set: unchanged.
    TDataSource empty(nullptr);
    l->SetAutoCaption(true);
    box->SetDataSource(&empty);
    l->SetCaption("kept");
    // RefreshCaption finds a data source with no data set and leaves "kept" alone.
    l->RefreshCaption();
    EXPECT_EQ(l->Caption(), "kept");
    // The box is detached before the stack-local data source goes out of scope, so it is not left
    // holding that pointer.
    box->SetDataSource(nullptr);
}

TEST_F(DBLabelTest, ASecondLabelForTheSameControlIsRefused) {
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    TEdit* edit = NewEdit(100, 50, 80, 21);
    TDBLabel* first = NewLabel(panel);
    TDBLabel* second = NewLabel(panel);
    first->SetFocusControl(edit);
    // Scripts an OK answer to the one message dialog the refused assignment shows.
    DialogScript().Answer(mrOk);
    second->SetFocusControl(edit);
    ASSERT_EQ(DialogScript().Shown().size(), 1u);
    EXPECT_EQ(DialogScript().Last().Text, Utf8ToAnsi("不能同时有两个 DBLabel 指到同一个 Control.", 936));
    // The refused label stays unattached, rather than taking the control from the first label.
    EXPECT_EQ(second->FocusControl(), nullptr);
}

}  // namespace
