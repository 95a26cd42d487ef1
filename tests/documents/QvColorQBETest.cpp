/*
 * Tests the colour filter dialog: one check box per colour condition, drawn in that condition's
 * colours; OK writing the checked states back into the conditions while Cancel leaves them; and
 * the colour management box that unchecks and disables the list. A headless fixture builds the
 * dialog over four conditions. A session fixture runs it against the application server to see
 * where a changed setting is stored. RunFilter plays the user inside the modal dialog and makes
 * sure each run ends.
 */
#include "documents/QvColorQBE.h"

#include <gtest/gtest.h>

#include <functional>

#include "controls/BtChkBox.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Graphics.h"
#include "tests/framework/BaseCFTestSupport.h"

namespace {

// The condition's value is built from its message, so "open" gives "TGopen = 'Y'". Colours are
// passed as text for the dialog to interpret, and the fixture's "" and "red" are the cases without
// a usable colour value.
void AddCondition(TColorConditions& list, const char* msg, const char* colorx, const char* bkcolor,
                  bool selected = false) {
    TColorCondition* c = list.Add();
    c->Value = AnsiString("TG") + msg + " = 'Y'";
    c->Msg = msg;
    c->ColorX = colorx;
    c->BkColor = bkcolor;
    c->Selected = selected;
}

// Shows the dialog with `act` playing the user; the test decides which button ends it.
bool RunFilter(TColorQBEForm* dialog, bool colorManage, TColorConditions& conditions,
               const std::function<void(TColorQBEForm*)>& act) {
    // The handler runs while Run shows the dialog modally. If act left no modal result, Cancel is
    // clicked so Run always returns. Run answers true when OK ended the dialog and false after
    // Cancel.
    TScopedModalHandler handler([&](TCustomForm*) {
        act(dialog);
        if (dialog->ModalResult() == mrNone) dialog->BBCancel->Click();
    });
    return dialog->Run(colorManage, &conditions);
}

// Headless, owned by a plain form: no user settings to read or write.
class ColorQBEFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both are set to nullptr before any form exists. The width test then measures with the
        // same FontMetrics() the dialog uses.
        SetUiBackend(nullptr);
        SetFontMetrics(nullptr);
        owner = new TForm(nullptr);
        AddCondition(conditions, "open", "255", "65535");
        AddCondition(conditions, "late", "", "");
        AddCondition(conditions, "odd", "red", "12632256");
        AddCondition(conditions, "void", "16777215", "", true);
        // The four conditions are: full colours; no colours; a font colour "red" with a numeric
        // background; and a selected one with only a font colour. The dialog belongs to owner and
        // is freed with it in TearDown.
        dialog = TColorQBEForm::Build(owner, &conditions);
    }
    void TearDown() override { owner->Free(); }

    TForm* owner = nullptr;
    TColorConditions conditions;
    TColorQBEForm* dialog = nullptr;
};

TEST_F(ColorQBEFormTest, OneCheckBoxPerConditionInItsColours) {
    const auto& boxes = dialog->ConditionBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    // Each box is as wide as its caption plus three widths of "0" plus 4. Boxes are stacked 20
    // apart from a top of 5, so box 2 sits at 45.
    const int zero = FontMetrics().TextWidth(*dialog->boxMain->Font(), "0");
    for (int i = 0; i < 4; ++i) {
        TBitCheckBox* box = boxes[i];
        EXPECT_EQ(box->Name(), "chkColor" + IntToStr(i));
        EXPECT_EQ(box->Parent(), dialog->boxMain);
        EXPECT_EQ(box->Caption(), conditions.Items(i)->Msg);
        EXPECT_EQ(box->Left(), 20);
        EXPECT_EQ(box->Top(), 5 + 20 * i);
        EXPECT_EQ(box->Width(), FontMetrics().TextWidth(*box->Font(), box->Caption()) + 3 * zero + 4);
    }
    EXPECT_EQ(boxes[0]->Color(), TColor(65535));
    EXPECT_EQ(boxes[0]->Font()->Color(), TColor(255));
    // No colours, or a colour that is no colour value: the colours of the list it stands in.
    EXPECT_TRUE(boxes[1]->ParentColor());
    EXPECT_EQ(boxes[1]->Color(), dialog->boxMain->Color());
    EXPECT_TRUE(boxes[1]->ParentFont());
    EXPECT_EQ(boxes[2]->Color(), TColor(12632256));
    EXPECT_TRUE(boxes[2]->ParentFont());
    EXPECT_EQ(dialog->Caption(), Utf8ToAnsi("颜色筛选", 936));
}

TEST_F(ColorQBEFormTest, OkHandsBackTheCheckedConditionsCancelNothing) {
    // The show-time values start opposite to the expected ones, so the checks below fail if the
    // lambda never ran.
    bool enabledAtShow = false;
    bool checkedAtShow = true;
    EXPECT_TRUE(RunFilter(dialog, true, conditions, [&](TColorQBEForm* d) {
        enabledAtShow = d->boxMain->Enabled();
        checkedAtShow = d->ConditionBoxes()[0]->Checked();
        EXPECT_TRUE(d->ConditionBoxes()[3]->Checked());
        // Each click toggles a box. After OK, condition 0 becomes selected and condition 3 is
        // cleared, and colour management stays on.
        d->ConditionBoxes()[0]->Click();
        d->ConditionBoxes()[3]->Click();
        d->BBOK->Click();
    }));
    EXPECT_TRUE(enabledAtShow);
    EXPECT_FALSE(checkedAtShow);
    EXPECT_TRUE(conditions.Items(0)->Selected);
    EXPECT_FALSE(conditions.Items(3)->Selected);
    EXPECT_TRUE(dialog->ColorManage());

    // This act ends without a button, so the handler clicks Cancel. The two clicks are thrown
    // away, and the selections from the first run remain.
    EXPECT_FALSE(RunFilter(dialog, true, conditions, [](TColorQBEForm* d) {
        d->ConditionBoxes()[1]->Click();
        d->ConditionBoxes()[0]->Click();
    }));
    EXPECT_TRUE(conditions.Items(0)->Selected);
    EXPECT_FALSE(conditions.Items(1)->Selected);
}

TEST_F(ColorQBEFormTest, SwitchingColourManagementOffClearsAndDisablesTheConditions) {
    EXPECT_TRUE(RunFilter(dialog, true, conditions, [](TColorQBEForm* d) {
        // Switching colour management off at once disables the list and unchecks every box. OK
        // then stores all conditions as unselected and ColorManage as false.
        d->chkColorManage->Click();
        EXPECT_FALSE(d->boxMain->Enabled());
        for (TBitCheckBox* box : d->ConditionBoxes())
            EXPECT_FALSE(box->Checked()) << box->Name();
        d->BBOK->Click();
    }));
    EXPECT_FALSE(dialog->ColorManage());
    for (int i = 0; i < conditions.Count(); ++i)
        EXPECT_FALSE(conditions.Items(i)->Selected) << i;
    // Opened with colour management off, the conditions cannot be chosen.
    RunFilter(dialog, false, conditions, [](TColorQBEForm* d) { EXPECT_FALSE(d->boxMain->Enabled()); });
}

// Against the application server: the user's setting is read at creation and written, under the
// all-programs mask, only when the box changed.
class ColorQBESession : public baseformtest::BaseFormSession {
  protected:
    // Reads, straight from the database, each stored value of the colour management setting under
    // the all-programs mask, in the order the query returns them.
    std::vector<AnsiString> StoredUnderMask() {
        std::vector<AnsiString> values;
        DbResult rows = OpenDatabase(config_.database)
                            ->Query(
                                "SELECT SETTING_VALUE FROM SYS_USERDEFINE WHERE PROGRAM_ID = ? AND "
                                "SETTING_PATH = 'InputSettings003/IsColorManage'",
                                {Variant(TColorQBEForm::kAllPrograms)});
        for (std::size_t i = 0; i < rows.RowCount(); ++i)
            values.push_back(VarToStr(rows.Value(i, 0)));
        return values;
    }
};

TEST_F(ColorQBESession, AChangedColourManagementIsStoredForAllProgramsAndLastsForThisOne) {
    TBaseTestForm* form = OpenForm();
    ASSERT_NE(form, nullptr);
    TColorConditions conditions;
    AddCondition(conditions, "open", "255", "65535");
    TColorQBEForm* dialog = TColorQBEForm::Build(form, &conditions);
    // The demo user keeps colour management on for this program.
    EXPECT_TRUE(dialog->ColorManage());

    // OK with the box unchanged writes nothing under the mask.
    EXPECT_TRUE(RunFilter(dialog, true, conditions, [](TColorQBEForm* d) { d->BBOK->Click(); }));
    EXPECT_TRUE(StoredUnderMask().empty());

    // Switching the box off and pressing OK stores exactly one row, "False", under the mask.
    EXPECT_TRUE(RunFilter(dialog, true, conditions, [](TColorQBEForm* d) {
        d->chkColorManage->Click();
        d->BBOK->Click();
    }));
    EXPECT_EQ(StoredUnderMask(), (std::vector<AnsiString>{"False"}));
    // It lasts for this program, whose own row said on: the form and the next dialog read it off.
    EXPECT_FALSE(form->ReadUserSetting("InputSettings003", "IsColorManage", true));
    TColorQBEForm* next = TColorQBEForm::Build(form, &conditions);
    EXPECT_FALSE(next->ColorManage());

    // Cancel stores nothing, whatever the box shows.
    RunFilter(dialog, false, conditions, [](TColorQBEForm* d) { d->chkColorManage->Click(); });
    EXPECT_EQ(StoredUnderMask(), (std::vector<AnsiString>{"False"}));
}

}  // namespace
