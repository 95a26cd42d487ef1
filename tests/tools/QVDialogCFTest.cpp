// The base dialog: what it takes from its owner form, the blank date template, the date window on an
// edit, the lookup into controls and the validation of an edit.
#include <gtest/gtest.h>

#include "platform/ui/StdCtrls.h"
#include "tests/tools/QVDialogCFTestSupport.h"
#include "tools/QVDialogCF.h"

ZTRQ_PUBLISHED(TDialogOwnerForm) {}

namespace {

using brokertest::Show;
using dialogtest::DialogFixture;

class QVDialog : public DialogFixture {
  protected:
    void SetUp() override {
        DialogFixture::SetUp();
        // Create builds the dialog under the fixture's owner form, so it starts with the owner's
        // kind 1 and separator "/" set in DialogFixture::SetUp.
        dialog = Create<TfrmQVDialog>();
        // Every control is owned by the dialog, so freeing the dialog frees them too and no
        // TearDown is needed here.
        label = new TLabel(dialog);
        label->SetName("lblCode");
        label->SetParent(dialog);
        label->SetCaption("Supplier");
        edit = new TEdit(dialog);
        edit->SetName("edCode");
        edit->SetParent(dialog);
        // This focus link is what lets a failed check name edCode by the caption "Supplier", as
        // the last test checks.
        label->SetFocusControl(edit);
        name = new TLabel(dialog);
        name->SetName("lblName");
        name->SetParent(dialog);
        city = new TEdit(dialog);
        city->SetName("edCity");
        city->SetParent(dialog);
    }

    TfrmQVDialog* dialog = nullptr;
    TLabel* label = nullptr;
    TEdit* edit = nullptr;
    TLabel* name = nullptr;
    TEdit* city = nullptr;
};

TEST_F(QVDialog, TakesBrokerDateFormatAndCaptionFromItsOwner) {
    EXPECT_EQ(dialog->Broker(), owner->Broker());
    // Kind 1 and "/" are the SYS001 and SYS002 values the fixture gave the owner before the dialog
    // was created.
    EXPECT_EQ(dialog->DateKind(), 1);
    EXPECT_EQ(dialog->DateSeparator(), "/");
    EXPECT_EQ(dialog->Caption(), "Customs[DEMO]");
    EXPECT_EQ(dialog->BorderStyle(), bsDialog);
    EXPECT_TRUE(dialog->KeyPreview());
    // The broker stays the owner's: freeing the dialog leaves it alone.
    dialog->Free();
    // After Free only the owner is used, because the dialog pointer no longer points at a live
    // form.
    EXPECT_NE(owner->Broker(), nullptr);
}

// Each date part keeps its width as spaces with the separator between them: kind 1 is 4/2/2, kinds
// 2 and 3 are 2/2/4, kind 4 is 2/2/2 and kind 5 is 3/2/2. An empty separator leaves only the eight
// spaces.
TEST_F(QVDialog, BlankDateTemplateFollowsTheDateKind) {
    struct Case {
        int kind;
        const char* separator;
        const char* blank;
    };
    const Case cases[] = {{1, "/", "    /  /  "}, {2, "/", "  /  /    "}, {3, "-", "  -  -    "},
                          {4, "/", "  /  /  "},   {5, ".", "   .  .  "},  {1, "", "        "}};
    for (const Case& c : cases) {
        dialog->SetDateFormat(c.kind, c.separator);
        // The kind and separator are streamed so a failure shows which case broke.
        EXPECT_EQ(dialog->BlankDateText(), c.blank) << c.kind << c.separator;
    }
}

TEST_F(QVDialog, DatePickStartsAtTheEditsDateAndWritesTheChoiceBack) {
    // The scripted picker answers in stored yyyymmdd form, whatever date it is started at.
    rec.lookup->Answer("ShowInputDay", Variant("20261231"));
    edit->SetText("2026/12/01");
    dialog->PickDate(edit);
    // The request is a flag, the edit's date in stored form (2026/12/01 becomes "20261201") and
    // the company code set on the broker.
    EXPECT_EQ(Show(rec.Only("ShowInputDay").args), "[[False, \"20261201\", \"DEMO\"]]");
    // The stored answer "20261231" is written back in kind 1's display form.
    EXPECT_EQ(edit->Text(), "2026/12/31");

    // No date in the edit: today. Republic-of-China kinds set the flag and show the year that way.
    rec.Clear();
    dialog->SetDateFormat(4, "/");
    edit->SetText("  /  /  ");
    dialog->PickDate(edit);
    EXPECT_EQ(Show(rec.Only("ShowInputDay").args), "[[True, \"20261205\", \"DEMO\"]]");
    // The fixed clock gives the start day 20261205, and the answer 20261231 is shown with year
    // 2026 - 1911 = 115.
    EXPECT_EQ(edit->Text(), "115/12/31");

    // Nothing chosen: the edit keeps its text.
    rec.lookup->Answer("ShowInputDay", Variant(""));
    dialog->PickDate(edit);
    EXPECT_EQ(edit->Text(), "115/12/31");
}

TEST_F(QVDialog, LookupFillsTheControlsFromTheFirstRow) {
    // Two rows come back, but only the first is written into the controls.
    rec.lookup->Answer("F2GetData", VarArrayOf({VarArrayOf({"V001", "Vendor One", "Ningbo"}),
                                                VarArrayOf({"V002", "Vendor Two", "Xiamen"})}));
    edit->SetText("V0");
    // Element i of the first row goes into control i: an edit takes it as Text and a label as
    // Caption.
    dialog->LookupIntoControls("PURMA", "01", {edit, name, city});
    const Variant request = rec.Only("F2GetData").args.at(0);
    // Positions 0, 1 and 4 of the request carry the table code, "01" and the edit's partial text
    // "V0".
    EXPECT_EQ(Show(request[0]) + Show(request[1]) + Show(request[4]), "\"PURMA\"\"01\"\"V0\"");
    EXPECT_EQ(edit->Text(), "V001");
    EXPECT_EQ(name->Caption(), "Vendor One");
    EXPECT_EQ(city->Text(), "Ningbo");

    // Nothing chosen: the controls stay.
    rec.lookup->Answer("F2GetData", Variant());
    dialog->LookupIntoControls("PURMA", "01", {edit, name});
    EXPECT_EQ(edit->Text(), "V001");
}

TEST_F(QVDialog, ValidationSendsTheArgumentsItIsGiven) {
    // The vector is shared with the script lambda, so the test can read what the lambda recorded.
    auto arguments = std::make_shared<std::vector<std::string>>();
    // The script records argument 3, the value being checked. It then fills argument 4 with the
    // row for the other controls and passes the check.
    rec.validator->Script("CheckValue", [arguments](TAutoObject::Args& a) {
        arguments->push_back(Show(a[3]));
        a[4] = VarArrayOf({"Vendor One", "Ningbo"});
        return Variant(true);
    });
    edit->SetText("V001");
    struct Case {
        Variant condition;
        const char* sent;
    };
    // An empty, Null or blank condition falls back to the edit's text "V001". A string is sent as
    // a one-element array and an array is sent unchanged.
    const Case cases[] = {{Variant(), "[\"V001\"]"},
                          {Variant::Null(), "[\"V001\"]"},
                          {Variant("  "), "[\"V001\"]"},
                          {Variant("X9"), "[\"X9\"]"},
                          {VarArrayOf({"A", "B"}), "[\"A\", \"B\"]"}};
    for (const Case& c : cases) {
        arguments->clear();
        EXPECT_TRUE(dialog->ValidateEdit("PURMA", "01", {edit, name, city}, c.condition, "E"));
        // Each ValidateEdit call must reach CheckValue exactly once.
        ASSERT_EQ(arguments->size(), 1u);
        EXPECT_EQ(arguments->front(), c.sent);
    }
    // Element i of the row went into control i + 1.
    EXPECT_EQ(name->Caption(), "Vendor One");
    EXPECT_EQ(city->Text(), "Ningbo");

    // An empty edit passes without asking.
    arguments->clear();
    edit->SetText("");
    EXPECT_TRUE(dialog->ValidateEdit("PURMA", "01", {edit}, Variant(), "E"));
    EXPECT_TRUE(arguments->empty());
}

TEST_F(QVDialog, AFailedCheckReportsByKindWithTheLabelsCaption) {
    // Every CheckValue call now fails.
    rec.validator->Answer("CheckValue", Variant(false));
    edit->SetText("NOPE");
    struct Case {
        const char* kind;
        std::vector<std::string> messages;
    };
    // The kind picks the catalogue message: "E" shows E000001, "W" shows W000004 and "N" shows
    // none. All three return false.
    const Case cases[] = {{"E", {"E000001"}}, {"W", {"W000004"}}, {"N", {}}};
    for (const Case& c : cases) {
        EXPECT_FALSE(dialog->ValidateEdit("PURMA", "01", {edit, name}, Variant(), c.kind)) << c.kind;
        // TakeMessages also clears the recording and the shown boxes, so each case sees only its
        // own message.
        EXPECT_EQ(TakeMessages(), c.messages) << c.kind;
    }
    // The message names the edit by its label.
    dialog->ValidateEdit("PURMA", "01", {edit, name}, Variant(), "E");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The catalogue text "E000001 %s" has its %s filled with the label's caption.
    EXPECT_NE(dialogs.shown[0].Text.find("E000001 Supplier"), AnsiString::npos);
}

}  // namespace
