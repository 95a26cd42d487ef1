// The options dialog: the settings it loads, the examples, and what it writes on OK (only what changed).
#include <gtest/gtest.h>

#include "runtime/EditionTraits.h"
#include "tests/tools/QVDialogCFTestSupport.h"
#include "tools/OptionsCF.h"

namespace {

using dialogtest::Chs;
using dialogtest::DialogFixture;

// The settings_, writes_, rec and dialogs members come from DialogFixture: settings_ is what the
// dialog loads and writes_ collects each write it sends.
class Options : public DialogFixture {
  protected:
    // The dialog shown as the user sees it; act plays the user before OK (or Cancel when cancel).
    TModalResult Run(const std::function<void(TfrmOptions*)>& act, bool cancel = false) {
        // A new dialog is created on every Run, so each call starts from the stored settings.
        dialog = Create<TfrmOptions>();
        // Runs once the modal loop starts; the button click ends it, so ShowModal returns mrOk or
        // mrCancel.
        TScopedModalHandler handler([&](TCustomForm*) {
            if (act) act(dialog);
            if (cancel) {
                dialog->btnCancel->Click();
            } else {
                dialog->btnOK->Click();
            }
        });
        return dialog->ShowModal();
    }

    TfrmOptions* dialog = nullptr;
};

TEST_F(Options, NothingStoredShowsTheDefaultsAndOKWritesNothing) {
    EXPECT_EQ(Run([](TfrmOptions* d) {
                  EXPECT_TRUE(d->FocusPageOne());
                  EXPECT_TRUE(d->KeepOnAdd());
                  EXPECT_FALSE(d->ColorManage());
                  // chkFastInput is null in the 7010 edition, so it is checked only when it
                  // exists.
                  if (d->chkFastInput) {
                      EXPECT_TRUE(d->chkFastInput->Checked());
                  }
                  EXPECT_TRUE(d->QuantityAutoZero() && d->QuantityThousand());
                  EXPECT_TRUE(d->MoneyAutoZero() && d->MoneyThousand());
                  EXPECT_EQ(d->Caption(), Chs("选项"));
                  EXPECT_EQ(d->pgMain->ActivePage(), d->tsGeneral);
                  EXPECT_TRUE(d->pnlNumber->Visible());
                  EXPECT_FALSE(d->pnlMoney->Visible());
                  // With the defaults, both examples use thousand separators; quantities show
                  // three decimals and money shows two.
                  EXPECT_EQ(d->lblNumberExample->Caption(), "9,999,999.900");
                  EXPECT_EQ(d->lblMoneyExample->Caption(), "9,999,999.90");
              }),
              mrOk);
    // Nothing changed, so OK sends no write at all.
    EXPECT_TRUE(writes_->empty());
}

TEST_F(Options, StoredSettingsAreReadIntoTheBoxes) {
    (*settings_)["InputSettings001"] =
        "<InputSettings001><IsFocusPageOne>False</IsFocusPageOne></InputSettings001>";
    (*settings_)["InputSettings003"] =
        "<InputSettings003><IsColorManage>True</IsColorManage></InputSettings003>";
    // Missing elements count as true; the text is compared without case.
    (*settings_)["NumberFieldsSetting"] =
        "<NumberFieldsSetting Enabled=\"True\"><QuantityFieldAutoZero>false</QuantityFieldAutoZero>"
        "<MoneyFieldThousand>TRUE</MoneyFieldThousand><MoneyFieldAutoZero>no</MoneyFieldAutoZero>"
        "</NumberFieldsSetting>";
    Run([](TfrmOptions* d) {
        EXPECT_FALSE(d->FocusPageOne());
        EXPECT_TRUE(d->KeepOnAdd());
        // The stored colour setting takes effect only in the 90 edition.
        EXPECT_EQ(d->ColorManage(), Edition::Is90);
        EXPECT_FALSE(d->QuantityAutoZero());
        EXPECT_TRUE(d->QuantityThousand());
        EXPECT_FALSE(d->MoneyAutoZero());
        EXPECT_TRUE(d->MoneyThousand());
        // Auto-zero off drops the trailing zeros, giving "9,999,999.9", while the missing thousand
        // element keeps the separators.
        EXPECT_EQ(d->lblNumberExample->Caption(), "9,999,999.9");
    });
    EXPECT_TRUE(writes_->empty());
}

TEST_F(Options, AnUnreadableNumberDocumentLeavesTheFormDefaults) {
    (*settings_)["NumberFieldsSetting"] = "<NumberFieldsSetting><QuantityFieldAutoZero>False";
    Run([](TfrmOptions* d) { EXPECT_TRUE(d->QuantityAutoZero() && d->MoneyThousand()); });
    EXPECT_TRUE(writes_->empty());
}

TEST_F(Options, ChangingOneNumberBoxWritesTheWholeDocumentOnce) {
    Run([](TfrmOptions* d) {
        // Index 1 is the money type; the click handler is called by hand and swaps the two panels.
        d->lstType->SetItemIndex(1);
        d->lstTypeClick(d->lstType);
        EXPECT_FALSE(d->pnlNumber->Visible());
        EXPECT_TRUE(d->pnlMoney->Visible());
        d->chkMoneyThousand->Click();
        EXPECT_EQ(d->lblMoneyExample->Caption(), "9999999.90");
        d->chkMoneyAutoZero->Click();
        EXPECT_EQ(d->lblMoneyExample->Caption(), "9999999.9");
        // The second auto-zero click undoes the first, so only the thousand box differs from the
        // stored state, yet the write carries all four values.
        d->chkMoneyAutoZero->Click();
    });
    ASSERT_EQ(writes_->size(), 1u);
    EXPECT_EQ(
        writes_->front(),
        "[\"DEMO\", \"CHEN\", \"********************\", \".\", \"<NumberFieldsSetting Enabled=\"True\">  "
        "<QuantityFieldAutoZero>True</QuantityFieldAutoZero>  "
        "<QuantityFieldThousand>True</QuantityFieldThousand>  "
        "<MoneyFieldAutoZero>True</MoneyFieldAutoZero>  "
        "<MoneyFieldThousand>False</MoneyFieldThousand></NumberFieldsSetting>\"]");
}

TEST_F(Options, InputSettingsAreWrittenUnderTheirProgramIdentity) {
    Run([](TfrmOptions* d) {
        d->chkFocusPageOne->Click();
        if (d->chkColorManage) d->chkColorManage->Click();
        if (d->chkFastInput) d->chkFastInput->Click();
    });
    std::vector<std::string> expected{
        "[\"DEMO\", \"CHEN\", \"********************\", \"InputSettings001/IsFocusPageOne\", \"False\"]"};
    // Only the 90 edition has the colour and fast-input boxes, so only it writes them.
    if constexpr (Edition::Is90) {
        expected.push_back("[\"DEMO\", \"CHEN\", \"ZTRQ31\", \"InputSettings003/IsColorManage\", \"True\"]");
        expected.push_back(
            "[\"DEMO\", \"CHEN\", \"ZTRQ31\", \"InputSettings004/FastInputEnabled\", \"False\"]");
    }
    EXPECT_EQ(*writes_, expected);
}

TEST_F(Options, CancelWritesNothingAndAFailingWriteIsNotReported) {
    EXPECT_EQ(Run([](TfrmOptions* d) { d->chkKeepOnAdd->Click(); }, true), mrCancel);
    EXPECT_TRUE(writes_->empty());

    // The scripted counter throws on SetUserDefine and returns an empty string for any other call;
    // OK still succeeds and no message is shown.
    rec.counter->Script("GETCOUNTER", [](TAutoObject::Args& a) -> Variant {
        if (a.at(0).AsString() == "SetUserDefine") throw EOleError("server down");
        return Variant(AnsiString());
    });
    EXPECT_EQ(Run([](TfrmOptions* d) { d->chkKeepOnAdd->Click(); }), mrOk);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Options, EditionSevenHasNoColourManagementOrFastInput) {
    dialog = Create<TfrmOptions>();
    // In the 7010 edition the controls are not created at all, so the pointers are null and a
    // search by name finds nothing.
    EXPECT_EQ(dialog->chkColorManage == nullptr, Edition::Is7010);
    EXPECT_EQ(dialog->chkFastInput == nullptr, Edition::Is7010);
    EXPECT_EQ(dialog->FindComponent("chkColorManage") == nullptr, Edition::Is7010);
}

TEST(OptionsFormats, ExamplesFollowTheBoxesAndDecimals) {
    struct Case {
        bool thousand;
        bool autoZero;
        const char* number;
        const char* money;
    };
    // Both checkboxes act the same way on both examples: auto-zero off trims to one decimal, and
    // on gives three decimals for numbers and two for money.
    const Case cases[] = {{true, true, "9,999,999.900", "9,999,999.90"},
                          {false, false, "9999999.9", "9999999.9"},
                          {true, false, "9,999,999.9", "9,999,999.9"},
                          {false, true, "9999999.900", "9999999.90"}};
    // Built without the fixture and the modal loop, so the click handlers are called directly
    // after the boxes are set; the dialog is freed at the end.
    auto* dialog = static_cast<TfrmOptions*>(TfrmOptions::StaticClass()->CreateComponent(nullptr));
    for (const Case& c : cases) {
        dialog->chkNumberThousand->SetChecked(c.thousand);
        dialog->chkNumberAutoZero->SetChecked(c.autoZero);
        dialog->chkMoneyThousand->SetChecked(c.thousand);
        dialog->chkMoneyAutoZero->SetChecked(c.autoZero);
        dialog->chkNumberClick(nullptr);
        dialog->chkMoneyClick(nullptr);
        EXPECT_EQ(dialog->lblNumberExample->Caption(), c.number);
        EXPECT_EQ(dialog->lblMoneyExample->Caption(), c.money);
    }
    dialog->Free();
}

}  // namespace
