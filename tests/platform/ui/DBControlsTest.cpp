#include <gtest/gtest.h>

#include <memory>

#include "platform/data/DataSet.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Keyboard.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// A form with an edit, a memo, a label, a check box and a combo box over a dataset of three records.
class DBControlsTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ds = std::make_unique<TDataSet>(nullptr);
        ds->FieldDefs()->Add("CODE", ftString, 10);
        ds->FieldDefs()->Add("QTY", ftInteger);
        ds->FieldDefs()->Add("FLAG", ftString, 1);
        ds->FieldDefs()->Add("OK", ftBoolean);
        ds->FieldDefs()->Add("STATUS", ftString, 1);
        ds->CreateDataSet();
        ds->AppendRecord({Variant("A01"), Variant(1), Variant("Y"), Variant(true), Variant("1")});
        ds->AppendRecord({Variant("B02"), Variant(2), Variant("N"), Variant(false), Variant("2")});
        ds->AppendRecord({Variant("C03"), Variant(3), Variant::Null(), Variant(true), Variant("9")});
        ds->First();
        form = new TForm(nullptr);
        source = new TDataSource(form);
        source->SetDataSet(ds.get());
        edit = Bind<TDBEdit>("edtCode", "CODE");
        qty = Bind<TDBEdit>("edtQty", "QTY");
        label = Bind<TDBText>("lblCode", "CODE");
        check = Bind<TDBCheckBox>("chkFlag", "FLAG");
        check->SetValueChecked("Y;y");
        check->SetValueUnchecked("N");
        combo = Bind<TDBComboBox>("cboStatus", "STATUS");
        combo->SetMapList(true);
        combo->Items()->Add("Open\t1");
        combo->Items()->Add("Closed\t2");
        form->Show();
    }
    void TearDown() override {
        form->Free();
        ds.reset();
        UiTest::TearDown();
    }
    template <class T>
    T* Bind(const char* name, const char* field) {
        auto* c = new T(form);
        c->SetName(name);
        c->SetParent(form);
        c->SetDataSource(source);
        c->SetDataField(field);
        return c;
    }
    std::unique_ptr<TDataSet> ds;
    TForm* form = nullptr;
    TDataSource* source = nullptr;
    TDBEdit *edit = nullptr, *qty = nullptr;
    TDBText* label = nullptr;
    TDBCheckBox* check = nullptr;
    TDBComboBox* combo = nullptr;
};

TEST_F(DBControlsTest, ControlsFollowTheDatasetAsItScrolls) {
    EXPECT_EQ(edit->Text(), "A01");
    EXPECT_EQ(label->Caption(), "A01");
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(combo->Text(), "Open");
    ds->Next();
    EXPECT_EQ(edit->Text(), "B02");
    EXPECT_EQ(qty->Text(), "2");
    EXPECT_FALSE(check->Checked());
    EXPECT_EQ(combo->Text(), "Closed");
    ds->Last();
    EXPECT_EQ(check->State(), cbUnchecked);  // null, not AllowGrayed
    EXPECT_EQ(combo->ItemIndex(), -1);       // a value without an item shows nothing
    EXPECT_EQ(combo->Text(), "");
    check->SetAllowGrayed(true);
    check->SetValueChecked("Y");  // re-reads the field
    EXPECT_EQ(check->State(), cbGrayed);
}

TEST_F(DBControlsTest, TypingEditsTheDatasetAndPostWritesTheText) {
    edit->SetFocus();
    EXPECT_EQ(ds->State(), dsBrowse);
    TypeText(form, "Z");  // AutoSelect: the typed text replaces the value
    EXPECT_EQ(ds->State(), dsEdit);
    EXPECT_EQ(edit->Text(), "Z");
    EXPECT_EQ(ds->FieldByName("CODE")->AsString(), "A01");  // not yet written
    ds->Post();
    EXPECT_EQ(ds->FieldByName("CODE")->AsString(), "Z");
    EXPECT_EQ(ds->State(), dsBrowse);

    // Leaving the control writes the text into the field; Cancel puts the old value back.
    TypeText(form, "Q");
    qty->SetFocus();
    EXPECT_EQ(ds->FieldByName("CODE")->AsString(), "ZQ");
    ds->Cancel();
    EXPECT_EQ(edit->Text(), "Z");

    // Escape puts the field's value back into the control.
    edit->SetFocus();
    TypeText(form, "X");
    PressKey(form, VK_ESCAPE);
    EXPECT_EQ(edit->Text(), "Z");
}

TEST_F(DBControlsTest, AValueTheFieldRefusesKeepsTheFocusInTheControl) {
    qty->SetFocus();
    TypeText(form, "abc");
    EXPECT_THROW(edit->SetFocus(), Exception);
    EXPECT_EQ(form->ActiveControl(), qty);
    ds->Cancel();
    EXPECT_EQ(qty->Text(), "1");
}

TEST_F(DBControlsTest, AFieldsRuleThatMovesTheFocusRunsOnceForAPickedValue) {
    // A pick puts the value in the edit and in the field; the field's rule moves on to the next control,
    // so the edit is left while the field is still taking the value.
    int runs = 0;
    ds->FieldByName("CODE")->OnValidate = TFieldNotifyEvent::Closure([&](TField*) {
        ++runs;
        qty->SetFocus();
    });
    edit->SetFocus();
    ds->Edit();
    edit->SetText("Q09");
    ds->FieldByName("CODE")->SetText("Q09");
    EXPECT_EQ(form->ActiveControl(), qty);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(edit->Text(), "Q09");
    // Typed and left, the value is written once as well.
    edit->SetFocus();
    TypeText(form, "R");
    qty->SetFocus();
    EXPECT_EQ(runs, 2);
    ds->Cancel();
}

TEST_F(DBControlsTest, ReadOnlyLinkOrDatasetRefusesKeys) {
    source->SetAutoEdit(false);
    edit->SetFocus();
    TypeText(form, "Z");
    EXPECT_EQ(edit->Text(), "A01");
    EXPECT_EQ(ds->State(), dsBrowse);
}

TEST_F(DBControlsTest, CheckBoxAndComboBoxWriteTheirValues) {
    check->Toggle();
    EXPECT_EQ(ds->State(), dsEdit);
    EXPECT_EQ(ds->FieldByName("FLAG")->AsString(), "N");
    check->Toggle();
    EXPECT_EQ(ds->FieldByName("FLAG")->AsString(), "Y");  // the first alternative
    combo->SetFocus();
    PressKey(form, VK_DOWN);
    EXPECT_EQ(combo->Text(), "Closed");
    ds->Post();
    EXPECT_EQ(ds->FieldByName("STATUS")->AsString(), "2");
    EXPECT_EQ(ds->FieldByName("FLAG")->AsString(), "Y");

    // A boolean field through the default values.
    auto* ok = Bind<TDBCheckBox>("chkOk", "OK");
    EXPECT_TRUE(ok->Checked());
    ok->Toggle();
    ds->Post();
    EXPECT_FALSE(ds->FieldByName("OK")->AsBoolean());
}

TEST_F(DBControlsTest, FreeingTheDataSourceUnbindsTheControls) {
    delete source;
    EXPECT_EQ(edit->DataSource(), nullptr);
    EXPECT_EQ(edit->Field(), nullptr);
    ds->Next();
    EXPECT_EQ(edit->Text(), "");
}

}  // namespace
