// The header/body document form's test form and fixture: a TfrmDouble over the header/body data module
// (head IPSTG, body IPSTI nested as "qryBody") with data edits on the head page, opened by the controller
// against the in-process application server over a temporary SQLite database.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "documents/DoubleCF.h"
#include "host/core/HostOleServers.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/Brokers.h"
#include "tests/framework/BaseCFTestSupport.h"
#include "tools/QvCopy.h"

class TDoubleTestForm : public TfrmDouble {
    ZTRQ_CLASS(TDoubleTestForm, TfrmDouble)
  public:
    explicit TDoubleTestForm(TComponent* owner) : TfrmDouble(owner) {
        LastCreated() = this;
        BodyRequiredFields = "TI010";
        CreateDataModule();
        edTG003 = AddEdit("edTG003", "TG003", 0);
        edTG005 = AddEdit("edTG005", "TG005", 1);
    }

    TClass DataModuleClass() const override { return TdmDouble::StaticClass(); }
    void SetModuleFileName(const AnsiString&) override {
        TfrmDouble::SetModuleFileName("/opt/trivane/client/C_PKG/libZTRQ31C.so");
    }
    bool PrintDocument() override {
        printed.push_back(Main()->FieldByName("TG002")->AsString());
        if (failPrint) throw Exception("the print program is not installed");
        return true;
    }
    bool RunDocumentAction(int actionType, bool askDate) override {
        actions.push_back(actionType);
        return ownActions ? TfrmDouble::RunDocumentAction(actionType, askDate) : true;
    }
    bool CanRunConfirmAction(int actionType) override {
        return !refuseActions && TfrmDouble::CanRunConfirmAction(actionType);
    }

    void OpenDataSetWhere(TClientDataSet* dataSet, const AnsiString& where,
                          const AnsiString& order) override {
        if (dataSet == Main()) heads.push_back(where);
        TfrmDouble::OpenDataSetWhere(dataSet, where, order);
    }

    void HandleF3Key(Word& key, TWinControl* control) override {
        lookups.emplace_back(key, control);
        TfrmDouble::HandleF3Key(key, control);
    }

    static TDoubleTestForm*& LastCreated() {
        static TDoubleTestForm* form = nullptr;
        return form;
    }

    TdmDouble* Module() const { return DoubleModule(); }
    TClientDataSet* Main() const { return Module()->cdsMain; }
    TClientDataSet* Body() const { return Module()->cdsBody1; }

    TDBEdit* edTG003 = nullptr;
    TDBEdit* edTG005 = nullptr;
    std::vector<AnsiString> printed;
    std::vector<int> actions;
    // The form's own actions run (else they are only recorded); the form refuses every action.
    bool ownActions = false;
    bool refuseActions = false;
    // The conditions the head was opened on.
    std::vector<AnsiString> heads;
    // The F3 lookups asked for: key and control.
    std::vector<std::pair<Word, TWinControl*>> lookups;
    // Printing fails.
    bool failPrint = false;

  private:
    TDBEdit* AddEdit(const char* name, const char* field, int tabOrder) {
        auto* edit = new TDBEdit(this);
        edit->SetName(name);
        edit->SetParent(tbsHead1);
        edit->SetBounds(10, 10 + 30 * tabOrder, 120, 21);
        edit->SetTabOrder(tabOrder);
        edit->SetDataSource(Module()->dsMain);
        edit->SetDataField(field);
        return edit;
    }
};

namespace doubleformtest {

using baseformtest::Cp936;

class DoubleFormSession : public baseformtest::BaseFormSession {
  protected:
    void SetUp() override {
        BaseFormSession::SetUp();
        frmRadicalClass = TDoubleTestForm::StaticClass();
        // The transaction manager confirms on the server through the host's session.
        RegisterHostOleServers(services);
        DialogScript().Reset();
        DialogScript().AnswerDefault(true);
        form = OpenDoubleForm();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->Main()->Active());
        ASSERT_TRUE(form->Body()->Active());
        TakeShown();
    }
    void TearDown() override {
        DialogScript().Reset();
        UnregisterHostOleServers();
        BaseFormSession::TearDown();
    }
    TDoubleTestForm* OpenDoubleForm() {
        TDoubleTestForm::LastCreated() = nullptr;
        OpenForm();
        TDoubleTestForm* opened = TDoubleTestForm::LastCreated();
        return opened && opened->Module() && opened->Main()->Active() ? opened : nullptr;
    }
    // True when the catalogue message (kind and code) was shown since the last TakeShown.
    bool Shown(const char* kind, const char* code) const {
        AnsiString text;
        form->Broker()->GetMessageText(kind, code, text);
        text = Trim(text);
        if (text.empty()) return false;
        for (const TMsgBoxDialog& d : dialogs.shown)
            if (d.Text.find(text.substr(0, std::min<size_t>(text.size(), 12))) != AnsiString::npos)
                return true;
        return false;
    }
    // True when a message dialog whose text holds the part was shown since the last TakeShown.
    bool ShownText(const AnsiString& part) const {
        for (const TMsgBoxDialog& d : dialogs.shown)
            if (d.Text.find(part) != AnsiString::npos) return true;
        return false;
    }
    // The body field's texts of the declaration as another form reads them from the server ("<none>"
    // when the declaration is not there).
    AnsiString StoredBody(const AnsiString& number, const char* field) {
        TDoubleTestForm* reader = OpenDoubleForm();
        if (!reader) return "<no form>";
        reader->OpenDataSetWhere(reader->Main(), "IPSTG.TG002='" + number + "'", "");
        if (reader->Main()->IsEmpty()) return "<none>";
        AnsiString text;
        TClientDataSet* body = reader->Body();
        for (body->First(); !body->Eof(); body->Next())
            text += (text.empty() ? "" : ",") + body->FieldByName(field)->AsString();
        return text;
    }
    // Appends body lines of an item with the amounts through the body grid's entry.
    void AppendLines(std::initializer_list<double> amounts) {
        TClientDataSet* body = form->Body();
        bool first = true;
        for (double amount : amounts) {
            if (first) {
                form->EnterBody();
                ASSERT_EQ(body->State(), dsInsert);
            } else {
                body->Append();
            }
            first = false;
            body->FieldByName("TI010")->SetAsString("ITEM");
            body->FieldByName("TI017")->SetAsFloat(amount);
            body->Post();
        }
    }

    TDoubleTestForm* form = nullptr;
};

// Runs the form's copy with the dialog answered: the source keys on the first page, the new number on the
// second. True when the dialog went on past its source page.
inline bool RunCopy(TDoubleTestForm* form, const char* type, const char* number, const char* newNumber) {
    bool passedSource = false;
    TScopedModalHandler handler([&](TCustomForm* f) {
        auto* dialog = dynamic_cast<TfrmCopy*>(f);
        ASSERT_NE(dialog, nullptr);
        dialog->SourceEdit(1)->SetText(type);
        dialog->SourceEdit(2)->SetText(number);
        dialog->BBOKClick(dialog->BBOK);
        passedSource = dialog->PageControl1->ActivePage() != dialog->tbsSource;
        if (!passedSource) {
            f->SetModalResult(mrCancel);
            return;
        }
        form->Main()->FieldByName("TG001")->SetAsString(type);
        form->Main()->FieldByName("TG002")->SetAsString(newNumber);
        f->SetModalResult(mrOk);
    });
    form->mnuCopyClick(form->mnuCopy);
    return passedSource;
}

}  // namespace doubleformtest
