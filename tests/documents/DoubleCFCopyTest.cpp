// Document copy on the header/body test form: the copy dialog names the source, Next starts the new
// document, the second page takes its keys, and OK writes the source's head values and lines into it.
#include <gtest/gtest.h>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/documents/DoubleCFTestSupport.h"

namespace {

using doubleformtest::Cp936;
using doubleformtest::DoubleFormSession;

class DocumentCopy : public DoubleFormSession {
  protected:
    // Runs the copy with the dialog answered: the source keys on the first page, the new number on the
    // second. What the dialog showed on its source page after Next stays in sourcePageAfterNext.
    void Copy(const char* type, const char* number, const char* newNumber) {
        TScopedModalHandler handler([&](TCustomForm* f) {
            auto* dialog = dynamic_cast<TfrmCopy*>(f);
            ASSERT_NE(dialog, nullptr);
            dialog->SourceEdit(1)->SetText(type);
            dialog->SourceEdit(2)->SetText(number);
            dialog->BBOKClick(dialog->BBOK);
            sourcePageAfterNext = dialog->PageControl1->ActivePage() == dialog->tbsSource;
            if (sourcePageAfterNext) {
                f->SetModalResult(mrCancel);
                return;
            }
            form->Main()->FieldByName("TG001")->SetAsString(type);
            form->Main()->FieldByName("TG002")->SetAsString(newNumber);
            f->SetModalResult(mrOk);
        });
        form->mnuCopyClick(form->mnuCopy);
    }
    bool sourcePageAfterNext = false;
};

TEST_F(DocumentCopy, TheHeadAndEveryLineAreCopiedButNotKeysOrAuditColumns) {
    // Another user's declaration, to tell the audit columns apart.
    // (This form knows no confirmer column: the source has none.)
    ExecuteSql(
        "UPDATE IPSTG SET CREATOR = 'ZHAO', CREATE_DATE = '20261101', TG042 = NULL WHERE TG002 = "
        "'20261100001'");
    // The source is confirmed: its confirm codes stay behind, the copy starts open.
    form->SetConfirmCodeField("TG037");
    form->SetBodyConfirmCodeField("TI025");
    Copy("3301", "20261100001", "20261290009");
    ASSERT_EQ(form->FormMode(), 2);
    TClientDataSet* head = form->Main();
    EXPECT_EQ(head->FieldByName("TG002")->AsString(), "20261290009");
    EXPECT_EQ(head->FieldByName("TG006")->AsString(), "S001");
    EXPECT_EQ(head->FieldByName("TG017")->AsString(), "USD");
    EXPECT_NE(head->FieldByName("CREATOR")->AsString(), "ZHAO");
    EXPECT_NE(head->FieldByName("TG037")->AsString(), "Y");
    TClientDataSet* body = form->Body();
    ASSERT_EQ(body->RecordCount(), 2);
    body->First();
    EXPECT_EQ(body->FieldByName("TI010")->AsString(), "M0001");
    body->Next();
    EXPECT_EQ(body->FieldByName("TI010")->AsString(), "M0002");
    const bool saved = form->SaveRecord();
    for (const AnsiString& text : TakeShown())
        ADD_FAILURE() << AnsiToUtf8(text);
    for (const TDialogRecord& r : DialogScript().Shown())
        ADD_FAILURE() << AnsiToUtf8(r.Text);
    ASSERT_TRUE(saved);
    EXPECT_EQ(StoredBody("20261290009", "TI010"), "M0001,M0002");
    EXPECT_EQ(StoredBody("20261100001", "TI010"), "M0001,M0002") << "the source is left as it was";
}

TEST_F(DocumentCopy, ASourceWithoutLinesGivesAnEmptyBody) {
    ExecuteSql(
        "INSERT INTO IPSTG (TG001, TG002, TG003, TG006) VALUES ('3301', '20261290050', '20261201', 'S002')");
    Copy("3301", "20261290050", "20261290051");
    ASSERT_EQ(form->FormMode(), 2);
    EXPECT_EQ(form->Main()->FieldByName("TG006")->AsString(), "S002");
    EXPECT_TRUE(form->Body()->IsEmpty());
}

TEST_F(DocumentCopy, AMissingSourceIsToldAndTheDialogStaysOnItsSourcePage) {
    TakeShown();
    Copy("3301", "29991299999", "20261290060");
    EXPECT_TRUE(sourcePageAfterNext);
    bool told = false;
    for (const TDialogRecord& r : DialogScript().Shown())
        told = told || r.Text.find(Cp936("来源信息不存在!!")) != AnsiString::npos;
    EXPECT_TRUE(told);
    EXPECT_NE(form->FormMode(), 2) << "nothing was started";
}

}  // namespace
