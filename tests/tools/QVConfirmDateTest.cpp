// The confirm-date dialog: its setup, the typing rules of the date edit, the exit check and OK.
#include <gtest/gtest.h>

#include "platform/ui/Keyboard.h"
#include "tests/tools/QVDialogCFTestSupport.h"
#include "tools/QVConfirmDate.h"

namespace {

using brokertest::Show;
using dialogtest::Chs;
using dialogtest::DialogFixture;

class ConfirmDate : public DialogFixture {
  protected:
    void SetUp() override {
        DialogFixture::SetUp();
        dialog = Create<TQVConfirmDateForm>();
    }
    // Types the keys into the date edit at the caret position.
    void Type(const char* keys, int caret) {
        dialog->edDate01->SetSelStart(caret);
        for (const char* k = keys; *k; ++k) {
            char key = *k;
            dialog->edDate01KeyPress(dialog->edDate01, key);
        }
    }

    TQVConfirmDateForm* dialog = nullptr;
};

TEST_F(ConfirmDate, SetupShowsTheDocumentsDateOrTodayAndTheLabel) {
    dialog->SetupConfirmDate("0", "20261120", Chs("日期"));
    EXPECT_EQ(dialog->edDate01->Text(), "2026/11/20");
    EXPECT_EQ(dialog->lbl01->Caption(), Chs("审核日期"));
    EXPECT_EQ(dialog->edDate01->Left(), dialog->lbl01->Left() + dialog->lbl01->Width() + 5);
    EXPECT_EQ(dialog->edDate01->Top(), dialog->lbl01->Top() - 3);

    dialog->SetupConfirmDate("1", "20261120", Chs("审核"));
    EXPECT_EQ(dialog->edDate01->Text(), "2026/12/05");
    EXPECT_EQ(dialog->lbl01->Caption(), Chs("审核日期"));
    dialog->SetupConfirmDate("0", "20261120", "X");
    EXPECT_EQ(dialog->lbl01->Caption(), Chs("审核") + "X");
}

TEST_F(ConfirmDate, TypingOverwritesDigitsAndKeepsTheSeparators) {
    struct Case {
        const char* start;
        int caret;
        const char* keys;
        const char* result;
        int caretAfter;
    };
    const Case cases[] = {
        {"", 0, "2026", "2026/  /  ", 5},             // an empty edit becomes the template first
        {"2026/11/20", 4, "12", "2026/12/20", 8},     // the separator is jumped over
        {"2026/11/20", 10, "\b\b", "2026/11/  ", 8},  // backspace blanks
        {"2026/11/20", 8, "\b", "2026/11/20", 7},     // but never the separator
        {"2026/11/20", 3, "x-", "2026/11/20", 3},     // other keys are refused
        {"2026/11/20", 0, "$", "2026/12/05", -1},     // "$" is today
    };
    for (const Case& c : cases) {
        dialog->edDate01->SetText(c.start);
        Type(c.keys, c.caret);
        EXPECT_EQ(dialog->edDate01->Text(), c.result) << c.start << " " << c.keys;
        if (c.caretAfter >= 0) {
            EXPECT_EQ(dialog->edDate01->SelStart(), c.caretAfter) << c.keys;
        }
    }
}

TEST_F(ConfirmDate, LeavingWithAnInvalidDateKeepsTheFocus) {
    dialog->Show();
    dialog->edDate01->SetFocus();
    dialog->edDate01->SetText("2026/02/30");
    EXPECT_THROW(dialog->btnOK->SetFocus(), EAbort);
    EXPECT_EQ(dialog->ActiveControl(), dialog->edDate01);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"E000005"});
    // A blank template is no date to check.
    dialog->edDate01->SetText("    /  /  ");
    dialog->btnOK->SetFocus();
    EXPECT_EQ(dialog->ActiveControl(), dialog->btnOK);
    EXPECT_TRUE(TakeMessages().empty());
    dialog->Hide();
}

TEST_F(ConfirmDate, OKStoresTheDateAndRefusesAnInvalidOne) {
    dialog->SetupConfirmDate("0", "20261120", "X");
    int rounds = 0;
    TScopedModalHandler handler([&](TCustomForm*) {
        if (++rounds == 1) dialog->edDate01->SetText("2026/13/01");
        if (rounds == 2) dialog->edDate01->SetText("2026/12/24");
        // OK by the default key: the focus stays in the edit.
        dialog->btnOK->Click();
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(dialog->ConfirmDate(), "20261224");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"E000003"});
}

TEST_F(ConfirmDate, F2OpensTheDatePickerAndDeleteIsSwallowed) {
    rec.lookup->Answer("ShowInputDay", Variant("20261215"));
    dialog->Show();
    dialog->edDate01->SetFocus();
    dialog->edDate01->SetText("2026/11/20");
    PressKey(dialog, VK_F2);
    EXPECT_EQ(Show(rec.Only("ShowInputDay").args), "[[False, \"20261120\", \"DEMO\"]]");
    EXPECT_EQ(dialog->edDate01->Text(), "2026/12/15");
    // The lookup button asks for the same through WM_USER+10.
    rec.Clear();
    dialog->btn01->Click();
    EXPECT_EQ(rec.Calls("ShowInputDay").size(), 1u);

    dialog->edDate01->SetSelStart(0);
    dialog->edDate01->SetSelLength(4);
    PressKey(dialog, VK_DELETE);
    EXPECT_EQ(dialog->edDate01->Text(), "2026/12/15");
    dialog->Hide();
}

}  // namespace
