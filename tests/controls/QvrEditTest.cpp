/*
 * Checks the lookup edit that carries a label and a speed button, along with two data controls
 * that share its label. The edit keeps the button level with it and a set spacing to its right. It
 * passes enabled state, visibility and the button hint on to the button and label, and keeps the
 * label beside it when the label's caption or font changes. A click on the button either sends the
 * parent form a WM_USER + 10 request or, when OnDialog is set, calls that handler instead. A
 * recording form captures the requests.
 */
#include <gtest/gtest.h>

#include "controls/QvrEdit.h"
#include "platform/data/Fields.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {
using controls_test::ControlsTest;
using controls_test::FlagData;

// A form that counts the lookup requests it receives.
class TRequestForm : public TForm {
  public:
    using TForm::TForm;
    // The LParam of each lookup request, which names the control the request is for.
    std::vector<LPARAM> requests;
    void Dispatch(TMessage& message) override {
        if (message.Msg == WM_USER + 10) requests.push_back(message.LParam);
        TForm::Dispatch(message);
    }
};

class QvrEditTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        requestForm = new TRequestForm(nullptr);
        requestForm->SetBounds(0, 0, 400, 300);
    }
    void TearDown() override {
        requestForm->Free();
        ControlsTest::TearDown();
    }
    // Each lookup edit stands on the recording form at 100, 40, 80 wide and 21 high, so its button
    // is expected at 182.
    TQvBtnDBEdit* NewLookupEdit() {
        auto* e = new TQvBtnDBEdit(requestForm);
        e->SetParent(requestForm);
        e->SetBounds(100, 40, 80, 21);
        return e;
    }
    TRequestForm* requestForm = nullptr;
    FlagData data;
};

TEST_F(QvrEditTest, LookupEditCarriesLabelAndButton) {
    TQvBtnDBEdit* e = NewLookupEdit();
    TGSpeedButton* b = e->Button();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Name(), "F2Button");
    EXPECT_TRUE(b->Flat());
    EXPECT_EQ(e->GlyphIndex(), 8);
    // The button is a sibling of the edit on the form, not a child of the edit.
    EXPECT_EQ(b->Parent(), requestForm);
    // Right of the edit, 2 pixels away, a square of its height.
    EXPECT_EQ(b->BoundsRect(), Bounds(182, 40, 21, 21));
    e->SetButtonSpacing(6);
    // The spacing change moves the button to 100 + 80 + 6 = 186.
    EXPECT_EQ(b->Left(), 186);
    e->SetBounds(10, 10, 50, 25);
    // Resizing the edit moves the button to 10 + 50 + 6 = 66 and makes it a square of the new
    // height, 25.
    EXPECT_EQ(b->BoundsRect(), Bounds(66, 10, 25, 25));
    // The 13-high label is centred on the 25-high edit: 10 + 6 = 16.
    EXPECT_EQ(e->EditLabel()->Top(), 10 + (25 - 13) / 2);

    // Disabling or hiding the edit does the same to its button and its label.
    e->SetEnabled(false);
    EXPECT_FALSE(b->Enabled());
    EXPECT_FALSE(e->EditLabel()->Enabled());
    e->SetVisible(false);
    EXPECT_FALSE(b->Visible());
    EXPECT_FALSE(e->EditLabel()->Visible());

    e->SetButtonHint("Find a port");
    EXPECT_EQ(b->Hint(), "Find a port");
    // These defaults match what the constructor sets, so a form stores these properties only when
    // they change.
    EXPECT_EQ(TQvBtnDBEdit::StaticClass()->FindProperty("GlyphIndex")->Default, 8);
    EXPECT_EQ(TQvBtnDBEdit::StaticClass()->FindProperty("ButtonSpacing")->Default, 2);
}

TEST_F(QvrEditTest, ButtonSendsTheLookupRequestUnlessOnDialogIsSet) {
    TQvBtnDBEdit* e = NewLookupEdit();
    requestForm->Show();
    e->Button()->Click();
    EXPECT_EQ(requestForm->ActiveControl(), e);
    ASSERT_EQ(requestForm->requests.size(), 1u);
    // The request names the edit through its TWinControl pointer, so the test compares that
    // pointer.
    EXPECT_EQ(requestForm->requests[0], reinterpret_cast<LPARAM>(static_cast<TWinControl*>(e)));

    int dialogs = 0;
    e->OnDialog = TQvDialogEvent::Closure([&](TObject* sender, Variant&) {
        EXPECT_EQ(sender, e);
        ++dialogs;
    });
    // With OnDialog set, the click calls the handler with the edit as sender and sends no request,
    // so the count stays at 1.
    e->Button()->Click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(requestForm->requests.size(), 1u);
    requestForm->Hide();
}

TEST_F(QvrEditTest, TheLabelKeepsItsPlaceWhenItsCaptionOrFontChanges) {
    // As a language file or the code page's font changes it after the resource placed it.
    for (TLabelPosition position : {lpLeft, lpAbove, lpRight}) {
        TQvBtnDBEdit* e = NewLookupEdit();
        e->SetLabelPosition(position);
        e->SetLabelCaption("No.");
        // The label should stay 4 pixels from the edit. On the left and right it is also centred
        // vertically on the 21-high edit.
        auto expectBeside = [&](const char* what) {
            const TRect l = e->EditLabel()->BoundsRect();
            switch (position) {
                case lpLeft:
                    EXPECT_EQ(l.Right, 100 - 4) << what;
                    EXPECT_EQ(l.Top, 40 + (21 - l.Height()) / 2) << what;
                    break;
                case lpAbove:
                    EXPECT_EQ(l.Bottom, 40 - 4) << what;
                    break;
                default:
                    EXPECT_EQ(l.Left, 180 + 4) << what;
                    EXPECT_EQ(l.Top, 40 + (21 - l.Height()) / 2) << what;
            }
        };
        expectBeside("first caption");
        const int narrow = e->EditLabel()->Width();
        e->SetLabelCaption("Customs broker");
        EXPECT_GT(e->EditLabel()->Width(), narrow);
        expectBeside("longer caption");
        // A larger font makes the label taller, and it must still be centred.
        e->EditLabel()->Font()->SetSize(16);
        expectBeside("larger font");
        // Each position gets a fresh edit at the same bounds, and this one is freed first.
        e->Free();
    }
}

TEST_F(QvrEditTest, DataComboTakesTheFieldsLabel) {
    data.ds->FieldByName("NAME")->SetDisplayLabel("Goods name");
    auto* combo = new TQvDBComboBox(form);
    combo->SetParent(form);
    combo->SetDataSource(data.src.get());
    combo->SetDataField("NAME");
    // The combo box takes its label caption from the field's display label as soon as it is linked
    // to the field.
    EXPECT_EQ(combo->LabelCaption(), "Goods name");

    // The data edit takes it only while the form is being designed.
    auto* edit = new TQvDBEdit(form);
    edit->SetParent(form);
    edit->SetLabelCaption("Name");
    edit->SetDataSource(data.src.get());
    edit->SetDataField("NAME");
    // The data edit keeps the caption it was given at run time, although it is still linked to the
    // field.
    EXPECT_EQ(edit->LabelCaption(), "Name");
    EXPECT_EQ(edit->Field(), data.ds->FieldByName("NAME"));
}

}  // namespace
