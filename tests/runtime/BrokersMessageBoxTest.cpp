// Catalogue messages shown through the broker: kinds, buttons, captions, default button, kind T's
// question, kind W's abort and the code-page handling, with scripted answers.
#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "runtime/Language_Convert.h"
#include "tests/runtime/BrokersFixture.h"
#include "tests/runtime/LanguageTestSupport.h"

using namespace brokertest;

namespace {

// Converts a UTF-8 literal to the code page 936 bytes the dialog text is compared in.
AnsiString Gb(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

// Button names joined by commas in dialog order, so a whole button row is compared as one string.
std::string Names(const TMsgBoxDialog& d) {
    std::string text;
    for (const TMsgBoxButtonView& b : d.Buttons)
        text += (text.empty() ? "" : ",") + b.Name;
    return text;
}

// Captions decoded from codePage to UTF-8 and joined by commas, so expectations can be written as
// UTF-8 literals.
std::string Captions(const TMsgBoxDialog& d, int codePage) {
    std::string text;
    for (const TMsgBoxButtonView& b : d.Buttons)
        text += (text.empty() ? "" : ",") + AnsiToUtf8(b.Caption, codePage);
    return text;
}

class MessageBoxTest : public BrokersFixture {
  protected:
    // Each kind letter gets a catalogue entry; code 000008 exists only under E, so the T case
    // shows that kind T fetches with kind E.
    void SetUp() override {
        (*rec.catalogue)["E000001"] = "Error %s";
        (*rec.catalogue)["C000002"] = "Confirm";
        (*rec.catalogue)["D000003"] = "Decide";
        (*rec.catalogue)["I000004"] = "Info";
        (*rec.catalogue)["Q000005"] = "Question";
        (*rec.catalogue)["W000006"] = "Warning";
        (*rec.catalogue)["X000007"] = "Other";
        (*rec.catalogue)["E000008"] = "Gone";
        // Connect clears the recording, so each test starts with an empty call log.
        Connect();
    }
    // The only dialog shown since the last call.
    TMsgBoxDialog Shown() {
        // One dialog per call is expected; on any other count the last one is taken, or a default
        // dialog when none was shown, so the later checks still run.
        EXPECT_EQ(dialogs.shown.size(), 1u);
        TMsgBoxDialog d = dialogs.shown.empty() ? TMsgBoxDialog() : dialogs.shown.back();
        // Cleared so the next call to Shown sees only newer dialogs.
        dialogs.shown.clear();
        return d;
    }
};

}  // namespace

// For kind T the default index counts in its own numbering, not by position: index 2 names no
// button there or for kind D, and in the next test 3 gives Cancel and 9 gives YesToAll.
TEST_F(MessageBoxTest, KindsPickTheFetchedKindTypeButtonsAndDefault) {
    struct Case {
        const char* kind;
        const char* code;
        const char* fetched;
        TMsgBoxType type;
        const char* buttons;
        const char* captions;
        const char* defaultButton;  // with the usual default index 2 (OK)
    };
    const Case cases[] = {
        {"T", "000008", "E", TMsgBoxType::Error, "Yes,No,Cancel,YesToAll", "是(&Y),否(&N),取消,全是(&A)", ""},
        {"C", "000002", "C", TMsgBoxType::Warning, "OK,Cancel", "确定,取消", "OK"},
        {"D", "000003", "D", TMsgBoxType::Warning, "Yes,No,Cancel", "是(&Y),否(&N),取消", ""},
        {"E", "000001", "E", TMsgBoxType::Error, "OK", "确定", "OK"},
        {"I", "000004", "I", TMsgBoxType::Information, "OK", "确定", "OK"},
        {"Q", "000005", "Q", TMsgBoxType::Confirmation, "OK,Cancel", "确定,取消", "OK"},
        {"W", "000006", "W", TMsgBoxType::Warning, "OK,Cancel", "确定,取消", "OK"},
        {"X", "000007", "X", TMsgBoxType::Custom, "OK", "确定", "OK"},
    };
    // The owner's caption is copied unchanged into every dialog's title.
    owner.caption = "Import [Trial]";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        rec.Clear();
        // One argument is passed so that texts holding %s can still be formatted.
        broker->ShowMessageByCode(c.kind, c.code, {"x"});
        // Exactly one GetMessage call is made per dialog, with the fetched kind and the code.
        EXPECT_EQ(Show(rec.Only("GetMessage").args),
                  std::string("[\"") + c.fetched + "\", \"" + c.code + "\"]");
        const TMsgBoxDialog d = Shown();
        EXPECT_EQ(d.DlgType, c.type);
        EXPECT_EQ(Names(d), c.buttons);
        EXPECT_EQ(Captions(d, 936), c.captions);
        EXPECT_EQ(d.Caption, "Import [Trial]");
        EXPECT_EQ(d.FontName, "SimSun");
        // 134 is the Windows GB2312 charset, matching the code page 936 captions.
        EXPECT_EQ(d.FontCharset, 134);
        const TMsgBoxButtonView* def = d.DefaultButton();
        // A missing default button is compared as the empty name.
        EXPECT_EQ(def ? def->Name : "", c.defaultButton);
        if (def) {
            // The default button is moved to the front of the tab order.
            EXPECT_EQ(def->TabOrder, 0);
        }
    }
}

// Pairs of default index and the button it selects for kind T; 2, 10 and 11 select none.
TEST_F(MessageBoxTest, TheDefaultIndexNamesTheDefaultButton) {
    const std::pair<int, const char*> cases[] = {{0, "Yes"}, {1, "No"}, {3, "Cancel"}, {9, "YesToAll"},
                                                 {2, ""},    {10, ""},  {11, ""}};
    for (const auto& [index, name] : cases) {
        SCOPED_TRACE(index);
        // The trailing arguments are the code page, the abort flag and the default index.
        broker->ShowMessageByCode("T", "000008", {}, 936, false, index);
        const TMsgBoxDialog d = Shown();
        const TMsgBoxButtonView* def = d.DefaultButton();
        EXPECT_EQ(def ? def->Name : "", name);
        // The default comes first in tab order; the rest keep their order behind it.
        std::string order;
        // Rebuilds the button names in tab order by looking up each tab index in turn.
        for (int tab = 0; tab < static_cast<int>(d.Buttons.size()); ++tab)
            for (const TMsgBoxButtonView& b : d.Buttons)
                if (b.TabOrder == tab) order += b.Name + " ";
        const std::string rest = "Yes No Cancel YesToAll ";
        // With a default, for example No, the expected order is "No Yes Cancel YesToAll ": the
        // name is cut out of the usual order and put in front; with none, the usual order stays.
        EXPECT_EQ(order, *name ? std::string(name) + " " +
                                     std::string(rest).erase(rest.find(std::string(name) + " "),
                                                             std::string(name).size() + 1)
                               : rest);
    }
}

TEST_F(MessageBoxTest, KindTAsksWhetherToContinueAndReturnsTheAnswer) {
    // Whatever the dialog answers comes back as the call's result.
    for (int answer : {MsgBoxResult::Yes, MsgBoxResult::No, MsgBoxResult::Cancel, MsgBoxResult::YesToAll}) {
        SCOPED_TRACE(answer);
        dialogs.answers = {answer};
        EXPECT_EQ(broker->ShowMessageByCode("T", "000008", {}, 936, false, 0), answer);
        // Kind T appends CR LF and its question to the formatted text, which itself ends with a
        // blank.
        EXPECT_EQ(Shown().Text, Gb("Gone \r\n是否继续?"));
    }
    // A code the catalogue lacks still shows the question.
    broker->ShowMessageByCode("T", "999999");
    // A code missing from the catalogue gives empty text, leaving only the blank before the
    // question.
    EXPECT_EQ(Shown().Text, Gb(" \r\n是否继续?"));
}

TEST_F(MessageBoxTest, KindWAbortsSilentlyOnAnythingButOKWhenAsked) {
    // Scripted answers are used in order: Cancel, Cancel, then OK for the three calls below.
    dialogs.answers = {MsgBoxResult::Cancel, MsgBoxResult::Cancel, MsgBoxResult::OK};
    try {
        // With the abort flag set, Cancel on kind W raises a silent EAbort.
        broker->ShowMessageByCode("W", "000006", {}, 936, true);
        ADD_FAILURE() << "no abort";
    } catch (const EAbort& e) {
        EXPECT_TRUE(IsSilentAbort(e));
    }
    EXPECT_EQ(owner.afterMessages, 0);  // the abort leaves before the after-message hook
    // Without the flag the Cancel is simply returned, and the after-message hook runs.
    EXPECT_EQ(broker->ShowMessageByCode("W", "000006", {}, 936, false), MsgBoxResult::Cancel);
    EXPECT_EQ(broker->ShowMessageByCode("W", "000006", {}, 936, true), MsgBoxResult::OK);
    EXPECT_EQ(owner.afterMessages, 2);
    // Other kinds never abort.
    dialogs.answers.push_back(MsgBoxResult::Cancel);
    // Kind C ignores the abort flag and returns the Cancel.
    EXPECT_EQ(broker->ShowMessageByCode("C", "000002", {}, 936, true), MsgBoxResult::Cancel);
}

TEST_F(MessageBoxTest, ArgumentsAreFormattedIntoTheCatalogueText) {
    broker->ShowMessageByCode("E", "000001", {"TG001"});
    // The formatted text gets a trailing blank, as the other texts do.
    EXPECT_EQ(Shown().Text, "Error TG001 ");
    // A catalogue text and arguments that do not match raise to the caller.
    EXPECT_THROW(broker->ShowMessageByCode("E", "000001", {12}), EConvertError);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MessageBoxTest, AnEnglishInterfaceKeepsTheStandardCaptions) {
    // Code page 437 keeps the standard English captions, while the font stays the same.
    owner.uiCodePage = "437";
    broker->ShowMessageByCode("T", "000008");
    const TMsgBoxDialog d = Shown();
    EXPECT_EQ(Captions(d, 936), "&Yes,&No,Cancel,Yes to &All");
    EXPECT_EQ(d.FontName, "SimSun");
    broker->ShowMessageByCode("Q", "000005");
    EXPECT_EQ(Captions(Shown(), 936), "OK,Cancel");
}

TEST_F(MessageBoxTest, ABig5InterfaceGetsBig5TextQuestionAndCaptions) {
    // The mapping file the build generates converts the simplified characters.
    const AnsiString folder = LanguageFileFolder();
    // Points the language files at the build folder; the earlier folder is put back further down.
    SetLanguageFileFolder(langtest::BuildFolder());
    (*rec.catalogue)["E000009"] = Gb("单据%s");
    // Code page 950 with mode 2 converts the catalogue text, the question and the captions.
    owner.uiCodePage = "950";
    owner.uiMode = 2;
    broker->ShowMessageByCode("T", "000009", {"A1"});
    const TMsgBoxDialog d = Shown();
    // Four blanks for the Big5 screen, one before formatting, six for the converted text.
    EXPECT_EQ(AnsiToUtf8(d.Text, 950), "單據A1     \r\n是否繼續?      ");
    EXPECT_EQ(Captions(d, 950), "是(&Y),否(&N),取消,全是(&A)");
    // 136 is the Windows Big5 charset.
    EXPECT_EQ(d.FontCharset, 136);

    SetLanguageFileFolder(folder);

    // The owner's converter is the one used, for direction 1 too.
    owner.uiCodePage = "936";
    owner.uiMode = 1;
    // The converter prints the direction it is called with, which shows direction 1 is passed and
    // that the six blanks are added after conversion.
    owner.convert = [](int direction, const AnsiString& text) {
        return "<" + std::to_string(direction) + ">" + text;
    };
    broker->ShowMessageByCode("I", "000004");
    EXPECT_EQ(Shown().Text, "<1>Info       ");
}

TEST_F(MessageBoxTest, FontCharsetFollowsTheDirection) {
    // Modes 2 and 3 pick the Big5 charset; 0, 1 and 4 pick GB2312.
    const std::pair<Byte, int> cases[] = {{0, 134}, {1, 134}, {2, 136}, {3, 136}, {4, 134}};
    // An identity converter keeps conversion out of the padding check.
    owner.convert = [](int, const AnsiString& text) { return text; };
    for (const auto& [mode, charset] : cases) {
        owner.uiMode = mode;
        broker->ShowMessageByCode("I", "000004");
        const TMsgBoxDialog d = Shown();
        EXPECT_EQ(d.FontCharset, charset) << int(mode);
        // Any mode but 0 adds six blanks.
        EXPECT_EQ(d.Text, mode == 0 ? "Info " : "Info       ") << int(mode);
    }
}

// The owner's counter goes up once for each dialog shown.
TEST_F(MessageBoxTest, TheAfterMessageHookRunsAfterEveryDialog) {
    broker->ShowMessageByCode("I", "000004");
    broker->ShowMessageByCode("E", "000001", {"a"});
    EXPECT_EQ(owner.afterMessages, 2);
}

// Without a hook the dialog script answers with each dialog's default: index 2 gives OK for Q,
// while 1 gives No and 0 gives Yes for D.
TEST(MessageBoxHeadless, WithoutAHookTheVisualLayersDialogAnswers) {
    TMessageBoxContext context;
    const auto previous = SetMessageDialogHook(nullptr);
    DialogScript().Reset();
    DialogScript().AnswerDefault(true);
    EXPECT_EQ(ShowCatalogueMessage("Q", "Question", {}, false, 2, context), MsgBoxResult::OK);
    EXPECT_EQ(ShowCatalogueMessage("D", "Decide", {}, false, 1, context), MsgBoxResult::No);
    EXPECT_EQ(ShowCatalogueMessage("D", "Decide", {}, false, 0, context), MsgBoxResult::Yes);
    // All three dialogs are recorded by the script.
    EXPECT_EQ(DialogScript().Shown().size(), 3u);
    DialogScript().Reset();
    SetMessageDialogHook(previous);
}

// With no display, no hook and no scripted answer, the exception carries the kind, the code and
// the whole formatted text, including the full 310-character detail.
TEST(MessageBoxHeadless, AMessageNobodyCanReadFailsWithItsKindCodeAndWholeText) {
    RecordingHost rec;
    TTestOwner owner;
    auto* broker = new TBrokers(&owner);  // freed by its owner
    broker->SetHost(rec.hostVar);
    ASSERT_TRUE(broker->AttachServices());
    (*rec.catalogue)["E000038"] = "The host handed too few session values: %s";
    const AnsiString detail = AnsiString(300, 'x') + " (the end)";
    // No display, no hook and nothing scripted: the dialog cannot be shown.
    DialogScript().Reset();
    try {
        broker->ShowMessageByCode("E", "000038", {detail});
        FAIL() << "a dialog was shown to nobody";
    } catch (const EDialogNotShown& e) {
        EXPECT_EQ(e.Message(), "E 000038: The host handed too few session values: " + detail);
        // The record keeps the error type chosen for kind E.
        EXPECT_EQ(e.Record().Type, mtError);
    }
    DialogScript().Reset();
}
