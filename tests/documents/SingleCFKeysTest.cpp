// The single-table document form's keys and pages: Ctrl+Tab and Ctrl+PageUp between the pages (editing
// never reaches the browse page), page locks, Enter through the detail pages ending in a save, and the
// calculator keys on numeric fields.
#include <gtest/gtest.h>

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "platform/ui/Keyboard.h"
#include "runtime/EditionTraits.h"
#include "tests/documents/SingleCFTestSupport.h"
#include "tests/server/DemoDeclarations.h"

namespace {

class SingleFormKeys : public singleformtest::SingleFormSession {
  protected:
    int Page() const { return form->pgHead->ActivePageIndex(); }
    void KeyDown(Word key, TShiftState shift) {
        Word k = key;
        form->FormKeyDown(form, k, shift);
    }
    // The character typed while the control has the focus; the character the form lets through.
    char Press(TWinControl* control, char ch) {
        form->SetActiveControl(control);
        char key = ch;
        form->FormKeyPress(form, key);
        return key;
    }
};

TEST_F(SingleFormKeys, CtrlTabReachesTheBrowsePageOnlyWhileBrowsing) {
    // Pages: 0 tbsHead1, 1 tbsUDF (hidden tab), 2 tbsHead2, 3 tbsBrowse.
    struct Case {
        const char* name;
        bool editing;
        int from;
        Word key;
        TShiftState shift;
        int expected;
    };
    const Case cases[] = {
        {"browse, Ctrl+Tab from the last detail page", false, 2, VK_TAB, {ssCtrl}, 3},
        {"edit, Ctrl+Tab from the last detail page", true, 2, VK_TAB, {ssCtrl}, 0},
        {"edit, Ctrl+PageDown from the first page", true, 0, VK_NEXT, {ssCtrl}, 2},
        {"edit, Ctrl+PageUp from the first page", true, 0, VK_PRIOR, {ssCtrl}, 2},
        {"edit, Ctrl+Shift+Tab from the second detail page", true, 2, VK_TAB, {ssCtrl, ssShift}, 0},
        {"browse, Ctrl+Shift+Tab from the first page", false, 0, VK_TAB, {ssCtrl, ssShift}, 3},
    };
    for (const Case& c : cases) {
        if (c.editing) {
            ASSERT_TRUE(form->EditRecord()) << c.name;
        }
        form->pgHead->SetActivePageIndex(c.from);
        KeyDown(c.key, c.shift);
        EXPECT_EQ(Page(), c.expected) << c.name;
        if (c.editing) {
            ASSERT_TRUE(form->CancelRecord(false)) << c.name;
        }
    }
}

TEST_F(SingleFormKeys, LockedPagesAndTheBrowsePageWhileEditingAreRefused) {
    ASSERT_TRUE(form->EditRecord());
    form->PageLocks[0] = 0x02;  // page 2
    form->pgHead->SetActivePageIndex(0);
    KeyDown(VK_TAB, {ssCtrl});
    EXPECT_EQ(Page(), 0);
    form->PageLocks[0] = 0;
    KeyDown(VK_TAB, {ssCtrl});
    EXPECT_EQ(Page(), 2);
    // Focus-page-one keeps an editing user off the browse page, however it was reached.
    form->IsFocusPageOne = true;
    bool allow = true;
    form->pgHeadChanging(form->pgHead, allow);
    form->pgHead->SetActivePage(form->tbsBrowse);
    form->pgHeadChange(form->pgHead);
    EXPECT_EQ(Page(), 2);
    // Page 0 is never refused.
    form->PageLocks[0] = 0xFF;
    form->pgHeadChanging(form->pgHead, allow);
    form->pgHead->SetActivePageIndex(0);
    form->pgHeadChange(form->pgHead);
    EXPECT_EQ(Page(), 0);
}

TEST_F(SingleFormKeys, PagesAreEditableByTheirRightsOnlyWhileEditing) {
    EXPECT_FALSE(form->tbsHead1->Enabled());
    EXPECT_TRUE(form->tbsBrowse->Enabled());
    form->PageEditRights[0] = 0xFF & ~0x04;  // page 2 may not be edited
    ASSERT_TRUE(form->EditRecord());
    EXPECT_TRUE(form->tbsHead1->Enabled());
    EXPECT_FALSE(form->tbsHead2->Enabled());
    EXPECT_FALSE(form->tbsBrowse->Enabled());
    // The key of the record being edited cannot be changed.
    ASSERT_TRUE(form->CancelRecord(false));
    EXPECT_FALSE(form->tbsHead1->Enabled());
}

TEST_F(SingleFormKeys, EnterWalksThroughTheDetailPagesAndSavesOnTheLastControl) {
    ExecuteSql(demodeclarations::kOpenTheConfirmedOne);
    form->RefreshQuery();  // the form reads it again as it now stands
    form->IsKeepOnAdd = false;
    ASSERT_TRUE(form->EditRecord());
    const AnsiString number = form->Main()->FieldByName("TG002")->AsString();
    form->Main()->FieldByName("TG005")->SetAsString("ENTER");
    // The last control of the first page: on to the next page.
    EXPECT_EQ(Press(form->edTG005, '\r'), 0);
    EXPECT_EQ(form->pgHead->ActivePage(), form->tbsHead2);
    EXPECT_EQ(form->FormMode(), 1);
    // The last control of the last page: saved.
    EXPECT_EQ(Press(form->edTG007, '\r'), 0);
    EXPECT_EQ(form->FormMode(), 0);
    EXPECT_EQ(StoredTG005(number), "ENTER");
}

TEST_F(SingleFormKeys, ArithmeticKeysOpenTheCalculatorOnNumericFieldsOnly) {
    std::vector<AnsiString> asked;
    TfrmSingle::SetCalculatorHook([&](TfrmSingle*, AnsiString& text) {
        asked.push_back(text);
        text = "0.15";
    });
    TField* amount = form->Main()->FieldByName("TG019");
    amount->OnGetText = nullptr;
    auto* edAmount = new TDBEdit(form);
    edAmount->SetParent(form->tbsHead1);
    edAmount->SetDataSource(form->Module()->dsMain);
    edAmount->SetDataField("TG019");
    ASSERT_TRUE(form->EditRecord());
    form->pgHead->SetActivePageIndex(0);
    // A text field takes "+" as a character.
    EXPECT_EQ(Press(form->edTG005, '+'), '+');
    EXPECT_TRUE(asked.empty());
    const char typed = Press(edAmount, '*');
    if constexpr (Edition::Is7010) {
        // Edition 7.0.10 has no calculator: the key is an ordinary character.
        EXPECT_EQ(typed, '*');
        EXPECT_TRUE(asked.empty());
        return;
    }
    EXPECT_EQ(typed, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_DOUBLE_EQ(amount->AsFloat(), 0.15);
    // A field shown as a percentage takes the answer as one: 0.15 stores 15.
    amount->SetAsFloat(12);
    static_cast<TNumericField*>(amount)->SetDisplayFormat("0%");
    static_cast<TNumericField*>(amount)->SetEditFormat("0.##");
    ASSERT_EQ(amount->DisplayText(), "12%");
    Press(edAmount, '+');
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "12%");
    EXPECT_DOUBLE_EQ(amount->AsFloat(), 15);
    // A read-only field keeps its value.
    amount->SetReadOnly(true);
    Press(edAmount, '/');
    EXPECT_DOUBLE_EQ(amount->AsFloat(), 15);
}

}  // namespace
