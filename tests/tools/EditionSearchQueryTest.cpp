// What the search window, the query form and its saved schemes do in each edition, one row per
// operation of the edition's table (the scheme name's conversion and the message defaults are the same
// in both: the rows show it).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/CellGrid.h"
#include "platform/base/FileUtils.h"
#include "platform/data/Fields.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "runtime/CodeConverter.h"
#include "tests/framework/BaseCFTestSupport.h"
#include "tests/runtime/EditionRows.h"
#include "tests/runtime/LanguageTestSupport.h"
#include "tools/DocuConditionCF.h"
#include "tools/QvQBE.h"
#include "tools/SearchCF.h"

using editiontest::ExpectEditionRows;

namespace {

// Fixture that opens a document form for each test and scripts every dialog to answer with its
// default choice.
class EditionSearchQuery : public baseformtest::BaseFormSession {
  protected:
    // The dialog script is reset before the default answer is set, so answers queued by an earlier
    // test cannot leak into this one; the assertion ends the test at once if no form opened.
    void SetUp() override {
        BaseFormSession::SetUp();
        form = OpenForm();
        ASSERT_NE(form, nullptr);
        DialogScript().Reset();
        DialogScript().AnswerDefault(true);
    }
    void TearDown() override {
        DialogScript().Reset();
        BaseFormSession::TearDown();
    }
    // A query form owned by the document form, set up over its head dataset with the keys TG001, TG002.
    TQBEForm* NewQBE() {
        auto* q = new TQBEForm(form);
        q->AfterConstruction();
        q->SetupHeadQuery(form->Main(), "IPSTG", false, "", "TG001,TG002");
        return q;
    }
    // The row limit's text and its items.
    static std::string RowLimit(TQBEForm* q) {
        // Builds "current text|item,item,...", e.g. "300|300,500,0,100,200,1000,1500" when the
        // limit is added in front of the list, so one string shows both the box text and its
        // items.
        std::string text = q->cbTopRow->Text() + "|";
        for (int i = 0; i < q->cbTopRow->Items()->Count(); ++i)
            text += (i ? "," : "") + (*q->cbTopRow->Items())[i];
        return text;
    }

    // Set in SetUp; null until then.
    TBaseTestForm* form = nullptr;
};

// Each row gives the operation, the result expected in each of the two editions, and a lambda that
// produces the actual result.
TEST_F(EditionSearchQuery, OperationsThatDifferByEdition) {
    ExpectEditionRows({
        {"TfrmSearch.FormShow: the language packages", langtest::Gb("语言的标题"), langtest::Gb("查询窗口"),
         [this] {
             // Writes the language package that FormShow reads, under the test folder; one edition
             // takes its caption from the file, the other keeps its own caption.
             const AnsiString languages = folder / "client/MultiLanguage\\CHS\\";
             ForceDirectories(languages);
             WriteFileBytes(languages + "TfrmSearch.Lng",
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<TfrmSearch Caption=\"语言的标题\"/>");
             // Created through the class factory and freed by the unique_ptr; FormShow is called
             // directly with the window as sender.
             std::unique_ptr<TfrmSearch> window(
                 static_cast<TfrmSearch*>(TfrmSearch::StaticClass()->CreateComponent(nullptr)));
             window->SetBroker(form->Broker());
             window->FormShow(window.get());
             return std::string(window->Caption());
         }},
        {"TfrmDocuCondition.btnOkClick: the name the check receives on a Big5 screen",
         "in the database's code page", "in the database's code page",
         [this] {
             const langtest::TBig5Screen screen;
             TQBEForm* q = NewQBE();
             AnsiString checked;
             // Plays the user in the condition dialog that btnInsertClick opens; NameExists is
             // replaced so the name passed to the check is captured and counts as free.
             TScopedModalHandler user([&](TCustomForm* f) {
                 auto* dialog = dynamic_cast<TfrmDocuCondition*>(f);
                 dialog->NameExists = [&](const AnsiString& name) {
                     checked = name;
                     return false;
                 };
                 dialog->edtName->SetText(langtest::Big5("報關方案"));
                 dialog->btnOkClick(dialog->btnOk);
                 // If OK left the dialog open (ModalResult still mrNone), it is closed so the
                 // modal call returns and the test cannot hang.
                 if (dialog->ModalResult() == mrNone) f->Close();
             });
             q->btnInsertClick(q->btnInsert);
             // A match gives a fixed phrase for both editions; otherwise the raw name is returned,
             // so a failure shows what actually arrived.
             return std::string(checked == langtest::Gb("报关方案") ? "in the database's code page"
                                                                    : checked);
         }},
        {"TQBEForm.SetTopRowLimit(300)", "300|300,500,0,100,200,1000,1500", "300|500,0,100,200,1000,1500",
         [this] {
             TQBEForm* q = NewQBE();
             q->SetTopRowLimit(300);
             return RowLimit(q);
         }},
        {"TQBEForm.SetTopRowLimit(500) while the box shows 500", "500|500,0,100,200,1000,1500",
         "500|500,0,100,200,1000,1500",
         [this] {
             TQBEForm* q = NewQBE();
             // With 500 already the box text, the list stays the same in both editions and gains
             // no second 500.
             q->SetTopRowLimit(500);
             return RowLimit(q);
         }},
        {"TQBEForm initial condition rows with the key field TG002 hidden", "1", "2",
         [this] {
             // TG002 is hidden only while the query form is built and made visible again at once;
             // counting from row 1 skips the header, so one edition shows 1 condition row (the
             // hidden key left out) and the other 2.
             form->Main()->FieldByName("TG002")->SetVisible(false);
             TQBEForm* q = NewQBE();
             form->Main()->FieldByName("TG002")->SetVisible(true);
             int rows = 0;
             for (int r = 1; r < q->sg1->RowCount(); ++r)
                 rows += q->sg1->Cells(TQBEForm::kFieldColumn, r).empty() ? 0 : 1;
             return std::to_string(rows);
         }},
        {"TQBEForm.moMsgLNG with no language entry: lines 0, 8 and 11",
         langtest::Gb("希望您能够先输入您要找的信息!|方案名不可空白!|更改方案名失败!"),
         langtest::Gb("希望您能够先输入您要找的信息!|方案名不可空白!|更改方案名失败!"),
         [this] {
             // With no language entry, both editions fall back to the same built-in texts for
             // message entries 0, 8 and 11.
             TQBEForm* q = NewQBE();
             return std::string(q->MessageLine(0) + "|" + q->MessageLine(8) + "|" + q->MessageLine(11));
         }},
    });
}

}  // namespace
