// Catalogue messages shown through the visual layer's message dialog: with no dialog hook installed,
// ShowMessageByCode builds a message form, and DialogScript() answers and records it.
#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Dialogs.h"
#include "tests/runtime/RecordingHost.h"

using namespace brokertest;

namespace {

// Converts a UTF-8 literal into code page 936 bytes, so that expected dialog texts compare byte
// for byte with what the broker shows.
AnsiString Gb(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

// Converts each button caption back to UTF-8 from the given code page and joins them with commas,
// with no leading comma; for example, the captions 确定 and 取消 give "确定,取消".
std::string Captions(const TDialogRecord& d, int codePage) {
    std::string text;
    for (const TDialogButton& b : d.Buttons)
        text += (text.empty() ? "" : ",") + AnsiToUtf8(b.Caption, codePage);
    return text;
}

// Each test gets a fresh recording host, owner and broker. The host's GetMessage looks up kind
// plus code in the catalogue, so "E" with "000001" finds "Error %s" and an unlisted pair answers
// an empty text.
class MessageBoxDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The dialog script is reset both here and in TearDown, so Last() and Shown() only ever
        // see this test's dialogs.
        DialogScript().Reset();
        (*rec.catalogue)["E000001"] = "Error %s";
        (*rec.catalogue)["C000002"] = "Confirm";
        (*rec.catalogue)["D000003"] = "Decide";
        (*rec.catalogue)["I000004"] = "Info";
        (*rec.catalogue)["Q000005"] = "Question";
        (*rec.catalogue)["W000006"] = "Warning";
        (*rec.catalogue)["X000007"] = "Other";
        broker->SetHost(rec.hostVar);
        broker->SetUserCode("U1");
        broker->SetCompanyCode("C1");
        broker->SetDatabaseName("DB1");
        broker->SetProgramCode("ztrq31");
        // A fatal failure in SetUp stops the test before its body runs, so no test goes on with a
        // broker that failed to attach.
        ASSERT_TRUE(broker->AttachServices());
        // The route under test is the one without a hook.
        previous = SetMessageDialogHook(nullptr);
    }
    void TearDown() override {
        // Puts back the hook saved in SetUp, so a hook that a test installs does not reach later
        // tests.
        SetMessageDialogHook(std::move(previous));
        DialogScript().Reset();
    }

    RecordingHost rec;
    TTestOwner owner;
    TBrokers* broker = new TBrokers(&owner);  // freed by its owner
    TMessageDialogHook previous;
};

}  // namespace

TEST_F(MessageBoxDialogTest, KindsGiveTheDialogTypeButtonsCaptionsAndDefault) {
    struct Case {
        const char* kind;
        const char* code;
        TMsgDlgType type;
        const char* buttons;  // in tab order
        const char* captions;
        const char* defaultButton;  // with the usual default index 2 (OK)
    };
    const Case cases[] = {
        {"T", "000001", mtError, "Yes,No,Cancel,YesToAll", "是(&Y),否(&N),取消,全是(&A)", ""},
        {"C", "000002", mtWarning, "OK,Cancel", "确定,取消", "OK"},
        {"D", "000003", mtWarning, "Yes,No,Cancel", "是(&Y),否(&N),取消", ""},
        {"E", "000001", mtError, "OK", "确定", "OK"},
        {"I", "000004", mtInformation, "OK", "确定", "OK"},
        {"Q", "000005", mtConfirmation, "OK,Cancel", "确定,取消", "OK"},
        {"W", "000006", mtWarning, "OK,Cancel", "确定,取消", "OK"},
        {"X", "000007", mtCustom, "OK", "确定", "OK"},
    };
    owner.caption = "Import [Trial]";
    DialogScript().AnswerDefault(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // One broker call per kind; the single argument fills the "%s" of the texts that have one.
        const int result = broker->ShowMessageByCode(c.kind, c.code, {"x"});
        const TDialogRecord& d = DialogScript().Last();
        EXPECT_EQ(d.Kind, "MessageDlg");
        EXPECT_EQ(d.Type, c.type);
        EXPECT_EQ(d.ButtonNames(), c.buttons);
        EXPECT_EQ(Captions(d, 936), c.captions);
        EXPECT_EQ(d.DefaultButton(), c.defaultButton);
        EXPECT_EQ(d.Caption, "Import [Trial]");
        EXPECT_EQ(d.FontName, "SimSun");
        EXPECT_EQ(d.FontCharset, 134);
        // The answer is the dialog's modal result, handed back unchanged.
        EXPECT_EQ(result, d.Result);
    }
    // One dialog is recorded per case, and the owner's after-message hook ran once for each of
    // them.
    EXPECT_EQ(DialogScript().Shown().size(), std::size(cases));
    EXPECT_EQ(owner.afterMessages, static_cast<int>(std::size(cases)));
}

TEST_F(MessageBoxDialogTest, TheDefaultIndexMovesTheDefaultButtonFirstInTabOrder) {
    // Each index is paired with the tab order it should give: index 1 puts No ahead of Yes, 3 puts
    // Cancel first and 9 puts YesToAll first, while the other buttons keep their relative order.
    const std::pair<int, const char*> cases[] = {{0, "Yes,No,Cancel,YesToAll"},
                                                 {1, "No,Yes,Cancel,YesToAll"},
                                                 {3, "Cancel,Yes,No,YesToAll"},
                                                 {9, "YesToAll,Yes,No,Cancel"}};
    // Each dialog is answered with its own default result, so the returned value must be the
    // result of the first button in tab order.
    DialogScript().AnswerWith([](const TDialogRecord& r) { return r.DefaultResult(); });
    for (const auto& [index, order] : cases) {
        SCOPED_TRACE(index);
        // The 936 and false are the same values the abort test passes without asking for an abort;
        // only the default index changes from case to case.
        const int result = broker->ShowMessageByCode("T", "000001", {"x"}, 936, false, index);
        const TDialogRecord& d = DialogScript().Last();
        EXPECT_EQ(d.ButtonNames(), order);
        EXPECT_EQ(d.Buttons.front().Default, true);
        // Exactly one button is marked default, whatever the index.
        EXPECT_EQ(std::count_if(d.Buttons.begin(), d.Buttons.end(), [](const auto& b) { return b.Default; }),
                  1);
        EXPECT_EQ(result, d.Buttons.front().Result);
    }
}

TEST_F(MessageBoxDialogTest, KindTAppendsTheQuestionAndReturnsEachAnswer) {
    for (int answer : {mrYes, mrNo, mrCancel, mrYesToAll}) {
        SCOPED_TRACE(answer);
        DialogScript().Answer(answer);
        EXPECT_EQ(broker->ShowMessageByCode("T", "000001", {"TG1"}), answer);
        // "%s" becomes "TG1", then a space, CRLF and the question follow the catalogue text.
        EXPECT_EQ(DialogScript().Last().Text, Gb("Error TG1 \r\n是否继续?"));
        EXPECT_EQ(DialogScript().Last().Result, answer);
    }
    // A code the catalogue lacks still asks.
    DialogScript().Answer(mrNo);
    broker->ShowMessageByCode("T", "999999");
    // The unlisted code gives an empty text, so only the space, CRLF and the question remain.
    EXPECT_EQ(DialogScript().Last().Text, Gb(" \r\n是否继续?"));
}

TEST_F(MessageBoxDialogTest, KindWAbortsSilentlyOnAnythingButOKWhenAsked) {
    // The answers are used in order: Cancel for the aborting call, Cancel without the abort flag,
    // OK with the flag, and Cancel for kind C.
    DialogScript().Answer({mrCancel, mrCancel, mrOk, mrCancel});
    try {
        broker->ShowMessageByCode("W", "000006", {}, 936, true);
        ADD_FAILURE() << "no abort";
    } catch (const EAbort& e) {
        EXPECT_TRUE(IsSilentAbort(e));
    }
    // The dialog was recorded before the abort was raised.
    EXPECT_EQ(DialogScript().Last().Result, mrCancel);
    EXPECT_EQ(owner.afterMessages, 0);  // the abort leaves before the after-message hook
    EXPECT_EQ(broker->ShowMessageByCode("W", "000006", {}, 936, false), mrCancel);
    EXPECT_EQ(broker->ShowMessageByCode("W", "000006", {}, 936, true), mrOk);
    // Another kind never aborts.
    EXPECT_EQ(broker->ShowMessageByCode("C", "000002", {}, 936, true), mrCancel);
    // Three of the four calls got past the abort point and ran the hook.
    EXPECT_EQ(owner.afterMessages, 3);
    EXPECT_EQ(DialogScript().Shown().size(), 4u);
}

TEST_F(MessageBoxDialogTest, Big5DirectionGivesBig5CaptionsAndCharset) {
    owner.uiCodePage = "950";
    owner.uiMode = 2;
    // The converter the owner gives turns every text; the captions pass through it too.
    owner.convert = [](int direction, const AnsiString& text) {
        // Text converted in direction 2 is wrapped in angle brackets, so the expectations show
        // which texts passed through the owner's converter.
        return direction == 2 ? "<" + text + ">" : text;
    };
    DialogScript().Answer(mrOk);
    broker->ShowMessageByCode("Q", "000005");
    const TDialogRecord& d = DialogScript().Last();
    EXPECT_EQ(d.FontCharset, 136);
    EXPECT_EQ(d.FontName, "SimSun");
    // Both captions carry the brackets, so the captions went through the converter as well as the
    // message.
    EXPECT_EQ(Captions(d, 936), "<确定>,<取消>");
    EXPECT_EQ(d.Text,
              "<Question>     "
              "      ");
}

TEST_F(MessageBoxDialogTest, AnEnglishInterfaceKeepsTheStandardCaptions) {
    owner.uiCodePage = "437";
    DialogScript().Answer(mrYes);
    broker->ShowMessageByCode("D", "000003");
    // These captions are plain ASCII, so reading them back through 936 changes nothing.
    EXPECT_EQ(Captions(DialogScript().Last(), 936), "&Yes,&No,Cancel");
}

TEST_F(MessageBoxDialogTest, AnInstalledHookTakesTheDialogsPlace) {
    int hooked = 0;
    SetMessageDialogHook([&hooked](const TMsgBoxDialog&) {
        ++hooked;
        return MsgBoxResult::Cancel;
    });
    EXPECT_EQ(broker->ShowMessageByCode("Q", "000005"), MsgBoxResult::Cancel);
    EXPECT_EQ(hooked, 1);
    // No dialog was recorded: the hook's answer alone made the result.
    EXPECT_TRUE(DialogScript().Shown().empty());
}

TEST_F(MessageBoxDialogTest, WithNoDisplayAndNoScriptedAnswerShowingRaises) {
    // With a display backend the dialog could really appear, so the raising path is only checked
    // without one.
    if (UiBackend()) GTEST_SKIP() << "a display backend is installed";
    EXPECT_THROW(broker->ShowMessageByCode("I", "000004"), EInvalidOperation);
    // The dialog is recorded all the same, and the after-message hook did not run.
    EXPECT_EQ(DialogScript().Last().Text, "Info ");
    EXPECT_EQ(owner.afterMessages, 0);
}
