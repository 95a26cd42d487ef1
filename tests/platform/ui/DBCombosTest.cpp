/*
 * Tests data-aware combos: a lookup combo, a combo with a dialog button, and a date picker, all
 * bound to a one-record head dataset through a data source. The fixture builds head and a two-row
 * supplier dataset in memory. Bind creates a control on the form tied to one field of head.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/DateUtils.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DBCombos.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/RecordingCanvas.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// Handler for OnCustomDlg: it counts its runs and writes S02 into the head record, putting the
// dataset in edit mode first.
struct DialogRunner : TObject {
    int runs = 0;
    TDataSet* ds = nullptr;
    void CustomDlg(TObject*) {
        ++runs;
        ds->Edit();
        ds->FieldByName("SUPPLIER")->SetAsString("S02");
    }
};

class DBCombosTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        head = std::make_unique<TDataSet>(nullptr);
        head->FieldDefs()->Add("SUPPLIER", ftString, 10);
        head->FieldDefs()->Add("TG003", ftDate);
        head->CreateDataSet();
        head->AppendRecord({Variant("S01"), Variant::FromDate(EncodeDate(2026, 12, 1))});
        suppliers = std::make_unique<TDataSet>(nullptr);
        suppliers->FieldDefs()->Add("MA001", ftString, 10);
        suppliers->FieldDefs()->Add("MA002", ftString, 20);
        suppliers->CreateDataSet();
        suppliers->AppendRecord({Variant("S01"), Variant("Acme")});
        suppliers->AppendRecord({Variant("S02"), Variant("Globex")});
        suppliers->First();
        form = new TForm(nullptr);
        source = new TDataSource(form);
        source->SetDataSet(head.get());
        lookupSource = new TDataSource(form);
        lookupSource->SetDataSet(suppliers.get());
    }
    void TearDown() override {
        // The form, with its data sources and bound controls, is freed before the datasets they
        // point at.
        form->Free();
        head.reset();
        suppliers.reset();
        UiTest::TearDown();
    }
    template <class T>
    T* Bind(const char* field) {
        auto* c = new T(form);
        c->SetParent(form);
        c->SetDataSource(source);
        c->SetDataField(field);
        return c;
    }
    std::unique_ptr<TDataSet> head, suppliers;
    TForm* form = nullptr;
    TDataSource *source = nullptr, *lookupSource = nullptr;
};

TEST_F(DBCombosTest, LookupComboShowsTheDisplayFieldAndStoresTheKey) {
    auto* combo = Bind<TDBLookupCombo>("SUPPLIER");
    combo->SetLookupSource(lookupSource);
    combo->SetLookupField("MA001");
    combo->SetLookupDisplay("MA002");
    ASSERT_EQ(combo->Items()->Count(), 2);
    // The combo shows the MA002 of the row whose MA001 matches the field's S01.
    EXPECT_EQ(combo->Text(), "Acme");
    form->Show();
    combo->SetFocus();
    PressKey(form, VK_DOWN);
    // Down moves to the next supplier, and its key S02 reaches the field once the record is
    // posted.
    EXPECT_EQ(combo->Text(), "Globex");
    head->Post();
    EXPECT_EQ(head->FieldByName("SUPPLIER")->AsString(), "S02");
    // A new supplier appears once the lookup dataset changes.
    suppliers->AppendRecord({Variant("S03"), Variant("Initech")});
    // Items follow the lookup dataset without a refresh call.
    EXPECT_EQ(combo->Items()->Count(), 3);
}

TEST_F(DBCombosTest, DialogButtonAndDateEdit) {
    auto* dlg = Bind<TDBComboDlg>("SUPPLIER");
    DialogRunner runner;
    runner.ds = head.get();
    dlg->OnCustomDlg = TNotifyEvent(&runner, &DialogRunner::CustomDlg);
    form->Show();
    dlg->SetFocus();
    // Alt+Down runs the dialog handler, and the combo then shows the value the handler wrote.
    PressKey(form, VK_DOWN, {ssAlt});
    EXPECT_EQ(runner.runs, 1);
    EXPECT_EQ(dlg->Text(), "S02");
    // The button is the edit's right end: a click there runs the dialog too, and draws as a button.
    const TRect button = dlg->ButtonRect();
    EXPECT_EQ(button.Right, dlg->Width());
    EXPECT_EQ(button.Width(), 16);
    // A point 4 pixels inside the button rect counts as a button click, while x 2 lies on the
    // text.
    dlg->MouseDown(mbLeft, {ssLeft}, button.Left + 4, 5);
    EXPECT_EQ(runner.runs, 2);
    dlg->MouseDown(mbLeft, {ssLeft}, 2, 5);
    EXPECT_EQ(runner.runs, 2) << "a click on the text is not the button's";
    TRecordingCanvas canvas;
    dlg->PaintButton(&canvas);
    EXPECT_NE(canvas.Text().find("FillRect"), std::string::npos);
    dlg->SetShowButton(false);
    // With the button hidden, its rect is empty.
    EXPECT_TRUE(dlg->ButtonRect().IsEmpty());
    head->Post();

    auto* date = Bind<TDBDateTimePicker>("TG003");
    date->SetFocus();
    // Typing '+' in the date picker moves the field's date one day on.
    TypeText(form, "+");
    EXPECT_EQ(head->FieldByName("TG003")->AsDateTime(), EncodeDate(2026, 12, 2));
    date->SelectDate(EncodeDate(2027, 1, 31));
    head->Post();
    EXPECT_EQ(head->FieldByName("TG003")->AsDateTime(), EncodeDate(2027, 1, 31));
}

}  // namespace
