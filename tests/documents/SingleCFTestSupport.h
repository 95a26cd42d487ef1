// The single-table document form's test form and fixture: a TfrmSingle over the single-table data module
// (head table IPSTG) with a second detail page and data edits on both pages, opened by the controller
// against the in-process application server over a temporary SQLite database (the base document form's
// session fixture). Printing is recorded instead of sent to the host.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "documents/SingleCF.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "tests/framework/BaseCFTestSupport.h"

class TSingleTestForm : public TfrmSingle {
    ZTRQ_CLASS(TSingleTestForm, TfrmSingle)
  public:
    explicit TSingleTestForm(TComponent* owner) : TfrmSingle(owner) {
        LastCreated() = this;
        CreateDataModule();
        // A second detail page between the user-defined page and the browse page.
        tbsHead2 = new TTabSheet(this);
        tbsHead2->SetName("tbsHead2");
        tbsHead2->SetPageControl(pgHead);
        tbsHead2->SetPageIndex(tbsBrowse->PageIndex());
        edTG003 = AddEdit(tbsHead1, "edTG003", "TG003", 0);
        edTG005 = AddEdit(tbsHead1, "edTG005", "TG005", 1);
        edTG007 = AddEdit(tbsHead2, "edTG007", "TG007", 0);
    }

    TClass DataModuleClass() const override { return TdmSingle::StaticClass(); }
    void SetModuleFileName(const AnsiString&) override {
        TfrmSingle::SetModuleFileName("/opt/trivane/client/C_PKG/libZTRQ31C.so");
    }
    bool PrintDocument() override {
        printed.push_back(Main()->FieldByName("TG002")->AsString() + (PreviewMode ? "(preview)" : ""));
        return true;
    }

    // The form made last (the session fixture's opener answers base document forms only).
    static TSingleTestForm*& LastCreated() {
        static TSingleTestForm* form = nullptr;
        return form;
    }

    TdmSingle* Module() const { return SingleModule(); }
    TClientDataSet* Main() const { return Module()->cdsMain; }

    TTabSheet* tbsHead2 = nullptr;
    TDBEdit* edTG003 = nullptr;
    TDBEdit* edTG005 = nullptr;
    TDBEdit* edTG007 = nullptr;
    std::vector<AnsiString> printed;

  private:
    TDBEdit* AddEdit(TTabSheet* page, const char* name, const char* field, int tabOrder) {
        auto* edit = new TDBEdit(this);
        edit->SetName(name);
        edit->SetParent(page);
        edit->SetBounds(10, 10 + 30 * tabOrder, 120, 21);
        edit->SetTabOrder(tabOrder);
        edit->SetDataSource(Module()->dsMain);
        edit->SetDataField(field);
        return edit;
    }
};

namespace singleformtest {

using baseformtest::Cp936;

class SingleFormSession : public baseformtest::BaseFormSession {
  protected:
    void SetUp() override {
        BaseFormSession::SetUp();
        frmRadicalClass = TSingleTestForm::StaticClass();
        DialogScript().Reset();
        DialogScript().AnswerDefault(true);
        form = OpenSingleForm();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->Main()->Active());
        TakeShown();
    }
    void TearDown() override {
        TfrmSingle::SetCalculatorHook(nullptr);
        TfrmSingle::SetQueryDialogHook(nullptr);
        TfrmSingle::SetOptionsDialogHook(nullptr);
        DialogScript().Reset();
        BaseFormSession::TearDown();
    }
    // A form opened by its own controller (nullptr when it did not open).
    TSingleTestForm* OpenSingleForm() {
        TSingleTestForm::LastCreated() = nullptr;
        OpenForm();
        TSingleTestForm* opened = TSingleTestForm::LastCreated();
        return opened && opened->Module() && opened->Main()->Active() ? opened : nullptr;
    }
    // The head's TG002 values from the first record on.
    std::vector<AnsiString> Numbers() const {
        std::vector<AnsiString> numbers;
        TClientDataSet* main = form->Main();
        for (main->First(); !main->Eof(); main->Next())
            numbers.push_back(main->FieldByName("TG002")->AsString());
        return numbers;
    }
    // The field TG005 of the declaration as another form reads it from the server.
    AnsiString StoredTG005(const AnsiString& number) {
        TSingleTestForm* reader = OpenSingleForm();
        if (!reader) return "<no form>";
        reader->OpenDataSetWhere(reader->Main(), "IPSTG.TG002='" + number + "'", "");
        return reader->Main()->IsEmpty() ? AnsiString("<none>")
                                         : reader->Main()->FieldByName("TG005")->AsString();
    }

    TSingleTestForm* form = nullptr;
};

}  // namespace singleformtest
