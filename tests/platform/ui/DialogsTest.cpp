/*
 * Checks that dialogs run with no display: answers come from DialogScript, as a queue, a
 * take-the-default switch or a callback, and each dialog shown is recorded with its kind, type,
 * caption, text, buttons in order, default button and font. Tests then read back what the user
 * would have seen. A dialog with no answer to give raises instead of blocking.
 */
#include <gtest/gtest.h>

#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using DialogsTest = UiTest;

TEST_F(DialogsTest, AScriptedAnswerIsReturnedAndTheDialogIsRecorded) {
    // The answers are used in order, one per dialog: the first MessageDlg gets mrNo and the second
    // gets mrYes.
    DialogScript().Answer({mrNo, mrYes});
    EXPECT_EQ(MessageDlg("Delete the line?", mtConfirmation, mbYesNoCancel), mrNo);
    EXPECT_EQ(MessageDlg("Again?", mtWarning, {mbYes, mbNo}), mrYes);
    ASSERT_EQ(DialogScript().Shown().size(), 2u);
    const TDialogRecord& first = DialogScript().Shown()[0];
    EXPECT_EQ(first.Kind, "MessageDlg");
    EXPECT_EQ(first.Type, mtConfirmation);
    EXPECT_EQ(first.Text, "Delete the line?");
    // No caption is passed, so the recorded caption is the one chosen for the confirmation type.
    EXPECT_EQ(first.Caption, "Confirm");
    EXPECT_EQ(first.ButtonNames(), "Yes,No,Cancel");
    // The default button comes from the dialog and not from the scripted answer, so it stays Yes
    // even though No was pressed.
    EXPECT_EQ(first.DefaultButton(), "Yes");
    EXPECT_EQ(first.FindButton("No")->Caption, "&No");
    EXPECT_EQ(first.Result, mrNo);
    EXPECT_EQ(DialogScript().Last().Text, "Again?");
}

TEST_F(DialogsTest, CallersCanRecaptionTheButtonsAndMoveTheDefaultBeforeShowing) {
    // What the module's message box does: Chinese captions, Cancel made the default and first in tab
    // order, its own font.
    TMessageForm* dialog = CreateMessageDialog("Continue?", mtWarning, mbOKCancel);
    dialog->SetCaption("Declaration");
    auto* ok = dynamic_cast<TButton*>(dialog->FindComponent("OK"));
    auto* cancel = dynamic_cast<TButton*>(dialog->FindComponent("Cancel"));
    ASSERT_TRUE(ok && cancel);
    ok->SetCaption("确定");
    cancel->SetCaption("取消");
    ok->SetDefault(false);
    cancel->SetDefault(true);
    cancel->SetTabOrder(0);
    dialog->Font()->SetName("SimSun");
    dialog->Font()->SetCharset(GB2312_CHARSET);
    // AnswerDefault presses whichever button is default, so ShowModal returns mrCancel only
    // because the default was moved.
    DialogScript().AnswerDefault(true);
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    dialog->Free();
    const TDialogRecord& r = DialogScript().Last();
    EXPECT_EQ(r.Caption, "Declaration");
    // The buttons are recorded in tab order, so giving Cancel tab order 0 lists it first.
    EXPECT_EQ(r.ButtonNames(), "Cancel,OK");
    EXPECT_EQ(r.Buttons[0].Caption, "取消");
    EXPECT_EQ(r.Buttons[1].Caption, "确定");
    EXPECT_EQ(r.DefaultButton(), "Cancel");
    EXPECT_EQ(r.FontName, "SimSun");
    EXPECT_EQ(r.FontCharset, 134);
}

TEST_F(DialogsTest, MessageBoxMapsItsFlags) {
    // The callback presses the last button of each dialog: OK in a one-button box, Cancel in
    // Yes/No/Cancel.
    DialogScript().AnswerWith([](const TDialogRecord& r) { return r.Buttons.back().Result; });
    EXPECT_EQ(MessageBox("Failed", "Error!!", MB_ICONERROR), IDOK);
    EXPECT_EQ(MessageBox("Save?", "Q", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2), IDCANCEL);
    const auto& shown = DialogScript().Shown();
    EXPECT_EQ(shown[0].Type, mtError);
    EXPECT_EQ(shown[0].Caption, "Error!!");
    EXPECT_EQ(shown[0].ButtonNames(), "OK");
    EXPECT_EQ(shown[1].Kind, "MessageBox");
    EXPECT_EQ(shown[1].Type, mtConfirmation);
    EXPECT_EQ(shown[1].ButtonNames(), "Yes,No,Cancel");
    // MB_DEFBUTTON2 makes the second button, No, the default.
    EXPECT_EQ(shown[1].DefaultButton(), "No");
}

TEST_F(DialogsTest, ShowMessageAndExceptionsAreRecordedToo) {
    DialogScript().AnswerDefault(true);
    ShowMessage("Saved.");
    Application->ShowException(Exception("Bad code"));
    // The EAbort shows nothing, which is why only two dialogs are recorded.
    Application->ShowException(EAbort("silent"));
    ASSERT_EQ(DialogScript().Shown().size(), 2u);
    EXPECT_EQ(DialogScript().Shown()[0].Kind, "ShowMessage");
    EXPECT_EQ(DialogScript().Shown()[0].Type, mtCustom);
    // The exception's message is shown with a full stop added.
    EXPECT_EQ(DialogScript().Shown()[1].Text, "Bad code.");
    EXPECT_EQ(DialogScript().Shown()[1].Type, mtError);
}

TEST_F(DialogsTest, WithoutScriptOrDisplayADialogRaisesWithItsWholeTextAndAnAnswerThatIsNoButtonRaises) {
    // The failure is the message the user was to read, however long, not a note about the dialog.
    const AnsiString text = "Nobody answers: " + AnsiString(200, 'x') + " (the end)";
    // With nothing queued, the dialog is recorded first and then raises EDialogNotShown, which
    // carries the full text and the record.
    try {
        MessageDlg(text, mtInformation, {mbOK});
        FAIL() << "a dialog without an answer should raise";
    } catch (const EDialogNotShown& e) {
        EXPECT_EQ(e.Message(), text);
        EXPECT_EQ(e.Record().Type, mtInformation);
        EXPECT_EQ(e.Record().ButtonNames(), "OK");
    }
    EXPECT_EQ(DialogScript().Last().Text, text);
    DialogScript().Answer(mrYes);
    // An answer that matches none of the dialog's buttons raises EInvalidOperation and is still
    // used up.
    EXPECT_THROW(MessageDlg("OK only", mtInformation, {mbOK}), EInvalidOperation);
    EXPECT_EQ(DialogScript().PendingAnswers(), 0);
}

}  // namespace
