// The copy dialog: key set-up, the source page's Next, the destination page's OK and Cancel.
#include <gtest/gtest.h>

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/Keyboard.h"
#include "tests/tools/QVDialogCFTestSupport.h"
#include "tools/QvCopy.h"

// A document form that loads a source by its keys and starts a new head record.
class TCopyOwnerForm : public TDialogOwnerForm, public ICopySourceForm {
    ZTRQ_CLASS(TCopyOwnerForm, TDialogOwnerForm)
  public:
    using TDialogOwnerForm::TDialogOwnerForm;
    // The form records the keys it is asked for and looks up the source head by TG001;TG002. A
    // miss returns false and leaves the head in browse. A hit hands back TG005 and one body line,
    // then Append leaves the head inserting a new record.
    bool CopyFromSourceDocument(const Variant& keys, Variant& headValues, Variant& lineExtras,
                                Variant& bodyRows) override {
        requests.push_back(brokertest::Show(keys));
        if (!head->Locate("TG001;TG002", keys, {})) return false;
        // Only the third head value is filled; Show prints the first two as "~".
        headValues = VarArrayOf({Variant(), Variant(), head->FieldByName("TG005")->Value()});
        bodyRows = VarArrayOf({VarArrayOf({"line"})});
        lineExtras = VarArrayOf({Variant()});
        head->Append();
        return true;
    }
    TClientDataSet* head = nullptr;
    std::vector<std::string> requests;
};

ZTRQ_PUBLISHED(TCopyOwnerForm) {}

namespace {

using brokertest::Show;
using dialogtest::Chs;
using dialogtest::DialogFixture;

// The owner here is a second form, not the fixture's owner. It holds an in-memory head of two
// source documents that differ only in TG002, plus the data source the destination edits bind to.
class CopyDialog : public DialogFixture {
  protected:
    void SetUp() override {
        DialogFixture::SetUp();
        form = static_cast<TCopyOwnerForm*>(TCopyOwnerForm::StaticClass()->CreateComponent(nullptr));
        form->SetModuleFileName("/opt/trivane/client/C_PKG/libZTRQ31C.so");
        form->SetHostObject(rec.hostVar);
        head = new TClientDataSet(form);
        head->SetName("cdsMain");
        head->FieldDefs()->Add("TG001", ftString, 4);
        head->FieldDefs()->Add("TG002", ftString, 11);
        head->FieldDefs()->Add("TG005", ftString, 20);
        head->CreateDataSet();
        head->FieldByName("TG001")->SetDisplayLabel("Type");
        head->FieldByName("TG002")->SetDisplayLabel("Number");
        head->AppendRecord({"3301", "20261201001", "S-77"});
        head->AppendRecord({"3301", "20261201002", "S-78"});
        // First makes 20261201001 the current record, and the source edits start from its key
        // values.
        head->First();
        source = new TDataSource(form);
        source->SetDataSet(head);
        form->head = head;
        // Message boxes answer yes by default, so any confirmation goes on.
        DialogScript().AnswerDefault(true);
    }
    void TearDown() override {
        form->Free();
        DialogFixture::TearDown();
    }
    // The texts of the message boxes shown so far, then forgets them.
    std::vector<AnsiString> Shown() {
        // Shown trims each text, resets the script and restores the default yes, so later boxes
        // still go on.
        std::vector<AnsiString> texts;
        for (const TDialogRecord& r : DialogScript().Shown())
            texts.push_back(Trim(r.Text));
        DialogScript().Reset();
        DialogScript().AnswerDefault(true);
        return texts;
    }

    TCopyOwnerForm* form = nullptr;
    TClientDataSet* head = nullptr;
    TDataSource* source = nullptr;
    Variant headValues, bodyRows, lineExtras;
};

TEST_F(CopyDialog, KeysShowTheirLabelsAndValuesAndLookupButtonsButForTheLast) {
    auto* dialog = static_cast<TfrmCopy*>(TfrmCopy::StaticClass()->CreateComponent(form));
    // Edits, labels and buttons are numbered from 1, one set per key in the list. With two keys,
    // slot 3 stays hidden.
    ASSERT_TRUE(dialog->SetupKeys(head, source, "TG001,TG002"));
    EXPECT_EQ(dialog->SourceLabel(2)->Caption(), "Number");
    EXPECT_EQ(dialog->DestLabel(1)->Caption(), "Type");
    EXPECT_EQ(dialog->SourceEdit(2)->Text(), "20261201001");
    EXPECT_EQ(dialog->DestEdit(2)->DataField(), "TG002");
    EXPECT_TRUE(dialog->SourceEdit(2)->Visible() && dialog->DestEdit(2)->Visible());
    EXPECT_FALSE(dialog->SourceEdit(3)->Visible() || dialog->DestEdit(3)->Visible());
    EXPECT_TRUE(dialog->DestButton(1)->Visible());
    // With several keys the last one has no lookup button. A single key, being also the last,
    // keeps its button.
    EXPECT_FALSE(dialog->DestButton(2)->Visible());
    dialog->Free();

    // A single key keeps its button.
    dialog = static_cast<TfrmCopy*>(TfrmCopy::StaticClass()->CreateComponent(form));
    ASSERT_TRUE(dialog->SetupKeys(head, source, "TG002"));
    EXPECT_TRUE(dialog->DestButton(1)->Visible());
    dialog->Free();

    // A key that is not a field stops the set-up; the dialog is not shown.
    EXPECT_FALSE(ExecuteCopyDialog(form, head, source, false, headValues, bodyRows, lineExtras, "TG001,XX"));
    EXPECT_EQ(Shown(), std::vector<AnsiString>{"Error happend in QvCopy.pas"});
}

TEST_F(CopyDialog, NextLoadsTheSourceAndOKNeedsTheNewKeys) {
    int round = 0;
    // The handler runs every time the dialog goes modal. A failed OK on the destination page shows
    // the dialog again, which is how round reaches 2.
    TScopedModalHandler handler([&](TCustomForm* f) {
        auto* d = static_cast<TfrmCopy*>(f);
        if (++round == 1) {
            // An empty source key stops Next.
            d->SourceEdit(2)->SetText("");
            // The empty Number shows the first of the two blank messages checked after the run.
            d->BBOK->Click();
            EXPECT_EQ(d->PageControl1->ActivePage(), d->tbsSource);
            // The second document: the new one's page with OK.
            d->SourceEdit(2)->SetText("20261201002");
            // A Next that finds the document calls CopyFromSourceDocument, which appends the new
            // head record the destination edits now show.
            d->BBOK->Click();
            EXPECT_EQ(d->PageControl1->ActivePage(), d->tbsDest);
            EXPECT_EQ(d->ActiveControl(), d->DestEdit(1));
            // OK closes the dialog only once the destination page is active.
            EXPECT_EQ(d->BBOK->ModalResult(), mrOk);
        } else {
            // In the second round the new keys are written through the fields the destination
            // edits are bound to.
            head->FieldByName("TG001")->SetAsString("3302");
            head->FieldByName("TG002")->SetAsString("20261205001");
        }
        // The first time the new keys are still empty: the dialog stays.
        d->BBOK->Click();
    });
    EXPECT_TRUE(
        ExecuteCopyDialog(form, head, source, false, headValues, bodyRows, lineExtras, "TG001,TG002"));
    EXPECT_EQ(round, 2);
    // Only the successful Next reaches the form; the empty key never asks it.
    EXPECT_EQ(form->requests, std::vector<std::string>{"[\"3301\", \"20261201002\"]"});
    EXPECT_EQ(Show(headValues), "[~, ~, \"S-78\"]");
    EXPECT_EQ(Show(bodyRows), "[[\"line\"]]");
    // Chs brings the expected texts into code page 936 to match the shown messages.
    const std::vector<AnsiString> blank{Chs("Number 不可空白 !"), Chs("Type 不可空白 !")};
    EXPECT_EQ(Shown(), blank);
}

TEST_F(CopyDialog, CancelAfterNextLeavesTheNewDocumentOpen) {
    TScopedModalHandler handler([&](TCustomForm* f) {
        auto* d = static_cast<TfrmCopy*>(f);
        d->BBOK->Click();
        EXPECT_EQ(d->PageControl1->ActivePage(), d->tbsDest);
        d->BBCancel->Click();
    });
    EXPECT_FALSE(
        ExecuteCopyDialog(form, head, source, false, headValues, bodyRows, lineExtras, "TG001,TG002"));
    // Cancel does not undo the Append, so the head stays inserting and nothing is handed back.
    EXPECT_EQ(head->State(), dsInsert);
    EXPECT_TRUE(headValues.IsEmpty());
}

TEST_F(CopyDialog, AnUnknownSourceStaysOnTheSourcePage) {
    int round = 0;
    TScopedModalHandler handler([&](TCustomForm* f) {
        auto* d = static_cast<TfrmCopy*>(f);
        if (++round == 1) {
            d->SourceEdit(2)->SetText("NONE");
            d->BBOK->Click();
            EXPECT_EQ(d->PageControl1->ActivePage(), d->tbsSource);
            // After a failed lookup OK keeps mrNone, so the click does not close the dialog.
            EXPECT_EQ(d->BBOK->ModalResult(), mrNone);
        }
        d->BBCancel->Click();
    });
    EXPECT_FALSE(
        ExecuteCopyDialog(form, head, source, false, headValues, bodyRows, lineExtras, "TG001,TG002"));
    // The miss never appended anything, so the head is still browsing.
    EXPECT_EQ(head->State(), dsBrowse);
}

TEST_F(CopyDialog, LookupsGoToTheOwnerFormAndArrowsMoveBetweenKeys) {
    TScopedModalHandler handler([&](TCustomForm* f) {
        auto* d = static_cast<TfrmCopy*>(f);
        d->BBOK->Click();
        d->DestEdit(1)->SetFocus();
        // F2 on a destination edit reaches the owner's HandleF2Key with that edit, which is
        // recorded as "edDest1".
        PressKey(d, VK_F2);
        // The lookup button of the first key asks through WM_USER+10.
        d->DestButton(1)->Click();
        // The arrow keys move focus between the destination key edits in order.
        PressKey(d, VK_DOWN);
        EXPECT_EQ(d->ActiveControl(), d->DestEdit(2));
        PressKey(d, VK_UP);
        EXPECT_EQ(d->ActiveControl(), d->DestEdit(1));
        d->BBCancel->Click();
    });
    ExecuteCopyDialog(form, head, source, false, headValues, bodyRows, lineExtras, "TG001,TG002");
    // The key press and the button click each reach the owner with edDest1, hence the two entries.
    EXPECT_EQ(form->f2Keys, (std::vector<AnsiString>{"edDest1", "edDest1"}));
}

}  // namespace
