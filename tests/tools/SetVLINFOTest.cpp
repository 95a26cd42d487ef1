// The send-for-sign-off dialog: defaults, the person lookup and the checks on OK.
#include <gtest/gtest.h>

#include "platform/ui/Keyboard.h"
#include "tests/tools/QVDialogCFTestSupport.h"
#include "tools/SetVLINFO.h"

namespace {

using brokertest::Show;
using dialogtest::DialogFixture;

using SendDialog = DialogFixture;

// The validator script records the first, second and fourth arguments of each CheckValue call and
// passes every value except "NOBODY", so one run of the dialog can try an empty person, an unknown
// one and a valid one.
TEST_F(SendDialog, OKGivesUrgencyAndAValidatedPerson) {
    auto checked = std::make_shared<std::vector<std::string>>();
    rec.validator->Script("CheckValue", [checked](TAutoObject::Args& a) {
        checked->push_back(Show(a[0]) + Show(a[1]) + Show(a[3]));
        return Variant(a[3][0].AsString() != "NOBODY");
    });
    int round = 0;
    // The handler runs each time the dialog is shown modally, and a failed check on OK keeps the
    // dialog open, so round counts the OK attempts: empty, then "NOBODY", then "LIN" with the
    // second urgency.
    TScopedModalHandler handler([&](TCustomForm* form) {
        auto* d = static_cast<TfrmSetVLINFO*>(form);
        ++round;
        if (round == 1) {
            // Shown with the first urgency and the current user.
            EXPECT_EQ(d->cbo01->ItemIndex(), 0);
            EXPECT_EQ(d->ed02->Text(), "CHEN");
            d->ed02->SetText("");
        } else if (round == 2) {
            d->ed02->SetText("NOBODY");
        } else {
            d->cbo01->SetItemIndex(1);
            d->ed02->SetText("LIN");
        }
        d->btnOK->Click();
    });
    Variant result;
    EXPECT_TRUE(ExecuteSetVLInfo(owner, result));
    EXPECT_EQ(round, 3);
    // Urgency item index 1 comes back as 2, paired with the accepted person.
    EXPECT_EQ(Show(result), "[2, \"LIN\"]");
    // Empty: E 000003, nothing checked; unknown: the check's own E 000001.
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"E000003", "E000001"}));
    EXPECT_EQ(*checked,
              (std::vector<std::string>{"\"QVRMA\"\"01\"[\"NOBODY\"]", "\"QVRMA\"\"01\"[\"LIN\"]"}));
}

// F2 in the person field sends the lookup a request whose first, second and fifth elements are
// checked below; the first column of the answered row ("WANG") is copied into the field. Cancel
// then makes the call return false and leaves the result empty.
TEST_F(SendDialog, CancelGivesFalseAndF2LooksThePersonUp) {
    rec.lookup->Answer("F2GetData", VarArrayOf({VarArrayOf({"WANG", "Wang Wei"})}));
    TScopedModalHandler handler([&](TCustomForm* form) {
        auto* d = static_cast<TfrmSetVLINFO*>(form);
        d->ed02->SetFocus();
        PressKey(d, VK_F2);
        EXPECT_EQ(d->ed02->Text(), "WANG");
        d->btnCancel->Click();
    });
    Variant result;
    EXPECT_FALSE(ExecuteSetVLInfo(owner, result));
    EXPECT_TRUE(result.IsEmpty());
    const Variant request = rec.Only("F2GetData").args.at(0);
    EXPECT_EQ(Show(request[0]) + Show(request[1]) + Show(request[4]), "\"QVRMA\"\"01\"\"CHEN\"");
}

}  // namespace
