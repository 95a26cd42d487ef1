// What the single-table document form does in each edition: a table of the operations that differ, and
// the browse grid's Ctrl+F2, which edition 7.0.10 answers with a tab-separated text under the .xls name and
// no spreadsheet application until the clerk asks to open it.
#include <gtest/gtest.h>

#include <string>

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "controls/QvrEdit.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "platform/base/OleAuto.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "tests/documents/SingleCFTestSupport.h"
#include "tests/runtime/EditionRows.h"
#include "tests/runtime/LanguageTestSupport.h"
#include "tests/server/DemoDeclarations.h"
#include "tools/ShellOpen.h"
#include "tools/XlsAutomation.h"
#include "tools/XlsBook.h"

namespace {

using editiontest::ExpectEditionRows;

// Adds to the session two helpers that the edition rows need: one stores a user setting through
// the broker, and one places a data-aware control on the first detail page.
class EditionSingleForm : public singleformtest::SingleFormSession {
  protected:
    // Stores a user setting of the program as the options dialog would.
    void SetUserSetting(const char* path, const char* value) {
        // The counter call passes the company code, the user code, the program code, the setting
        // path and the value as one variant array. The answer is received here but never
        // inspected, so a store that did not take shows up only as a wrong row later.
        Variant answer;
        form->Broker()->GetCounter(
            "SetUserDefine",
            VarArrayOf({Variant(form->Broker()->CompanyCode()), Variant(form->Broker()->UserCode()),
                        Variant("ZTRQ31"), Variant(path), Variant(value)}),
            answer);
    }
    // A data edit or combo box on the first detail page over the head field.
    template <class Control>
    Control* AddControl(const char* name, const char* field) {
        // The form owns the control and so frees it with itself. The control sits on tbsHead1,
        // bound through dsMain to the given field, so later calls that walk the form's controls
        // find it like a designed one.
        auto* control = new Control(form);
        control->SetName(name);
        control->SetParent(form->tbsHead1);
        control->SetDataSource(form->Module()->dsMain);
        control->SetDataField(field);
        return control;
    }
};

TEST_F(EditionSingleForm, OperationsThatDifferByEdition) {
    // Each row gives the operation, then the answer expected in each of the two editions, then a
    // probe that works out the running edition's answer as text to compare with them.
    ExpectEditionRows({
        {"FormCreate: the run-time tool buttons", "colour filter, calculator", "none",
         [this] {
             // Builds a comma-separated list of the run-time buttons that exist. Both present give
             // "colour filter, calculator", and neither gives "none", so a form with only the
             // calculator reads "calculator" and matches neither column.
             std::string buttons;
             if (form->btnColorQuery) buttons += "colour filter";
             if (form->btnCalculator) buttons += std::string(buttons.empty() ? "" : ", ") + "calculator";
             return buttons.empty() ? std::string("none") : buttons;
         }},
        {"FormCreate: the calculator's menu item", "shown", "none",
         [this] { return std::string(form->miCacl && form->miCacl->Visible() ? "shown" : "none"); }},
        {"SetupUDFControls: the user-defined field controls on tbsUDF", "24 edits, 12 combo boxes",
         "12 edits, 0 combo boxes",
         [this] {
             // Counts the non-null controls among UDFEdit(1..24) and UDFCombo(1..12). When only
             // the first twelve edits are created, the result is "12 edits, 0 combo boxes".
             int edits = 0;
             int combos = 0;
             for (int n = 1; n <= 24; ++n)
                 edits += form->UDFEdit(n) != nullptr;
             for (int n = 1; n <= 12; ++n)
                 combos += form->UDFCombo(n) != nullptr;
             return std::to_string(edits) + " edits, " + std::to_string(combos) + " combo boxes";
         }},
        {"gdHeadCalcCellColors: the font of a plain cell painted red and bold", "black, regular", "red, bold",
         [this] {
             // The draw handler runs on the TG005 field with a default draw state and paints into
             // the font and brush handed to the lambda. The resulting font is what gets compared
             // with "black, regular" or "red, bold".
             return editiontest::PaintedFont([this](TFont* font, TBrush* brush) {
                 form->gdHeadCalcCellColors(form->gdHead, form->Main()->FieldByName("TG005"),
                                            TGridDrawState(), false, font, brush);
             });
         }},
        {"AfterInitialize: the user's settings colour rules on and fast input off",
         "colour rules, no fast input", "no colour rules, fast input",
         [this] {
             // The settings are stored first and a newly opened form is inspected, because the row
             // is about what AfterInitialize takes from the user's settings; the form already open
             // has initialized before them.
             SetUserSetting("InputSettings003/IsColorManage", "True");
             SetUserSetting("InputSettings004/FastInputEnabled", "False");
             TSingleTestForm* fresh = OpenSingleForm();
             // A form that fails to open gives "not opened", an answer that neither column
             // expects, so the row fails instead of crashing.
             if (!fresh) return std::string("not opened");
             return std::string(fresh->ColorManage ? "colour rules" : "no colour rules") +
                    (fresh->FastInputEnabled ? ", fast input" : ", no fast input");
         }},
        {"AfterFormShow: the head of a condition given in open mode 11", "not opened", "opened",
         [this] {
             // Empties the head with a condition that matches nothing, so that any record present
             // afterwards can only come from the mode-11 condition. Emptiness is read before the
             // head is reopened on 3301 for the rows that follow.
             form->OpenDataSetWhere(form->Main(), "IPSTG.TG001='NONE'", "");
             form->SetOpenMode(11);
             form->SetParamText("IPSTG.TG001='3301'");
             form->AfterFormShow();
             form->SetOpenMode(0);
             form->XmlImported = false;  // edition 9.0 took the condition for an import: the form stays
             const bool opened = !form->Main()->IsEmpty();
             form->OpenDataSetWhere(form->Main(), "IPSTG.TG001='3301'", "");
             return std::string(opened ? "opened" : "not opened");
         }},
        {"AfterFormShow: the F2 hint of a user-defined field edit in open modes 10 and 0", "none, set",
         "none, set",
         [this] {
             std::string hints;
             // The hint is cleared before each open mode, so a hint left by mode 10 cannot count
             // for mode 0. "set" means the hint begins with "[F2]", since rfind at position 0 is a
             // prefix test.
             for (Byte mode : {10, 0}) {
                 form->UDFEdit(1)->SetHint("");
                 form->SetOpenMode(mode);
                 form->AfterFormShow();
                 hints += std::string(hints.empty() ? "" : ", ") +
                          (form->UDFEdit(1)->Hint().rfind("[F2]", 0) == 0 ? "set" : "none");
             }
             return hints;
         }},
        {"EditRecord: a control the colour rules painted red", "its own colour again", "red",
         [this] {
             // The colour rules' control, there when the form is shown.
             TDBEdit* voidCode = AddControl<TDBEdit>("edTG037", "TG037");
             // The colour is clWindow when the form is shown and red after that. An answer of
             // clWindow therefore means EditRecord put back the colour the control had at
             // FormShow. CancelRecord(false) then takes the record out of edit for the later rows.
             voidCode->SetColor(clWindow);
             form->FormShow(form);
             voidCode->SetColor(clRed);
             form->pgHead->SetActivePage(form->tbsHead1);
             form->EditRecord();
             const TColor color = voidCode->Color();
             form->CancelRecord(false);
             return std::string(color == clWindow ? "its own colour again"
                                : color == clRed  ? "red"
                                                  : "other");
         }},
        {"RequireComboFields on a Big5 screen: a data combo box named cboUDF", "not required", "required",
         [this] {
             // The Big5 screen stays in place until the lambda returns, and the converter reloads
             // its settings while it is there. The combo box's name starts with cboUDF, and
             // whether TG007 counts as required is read back from RequiredFields.
             const langtest::TBig5Screen screen;
             form->QvConverter->ReloadSettings();
             AddControl<TwwDBComboBox>("cboUDFType", "TG007");
             form->RequireComboFields();
             const bool required = form->RequiredFields().find("TG007") != AnsiString::npos;
             form->QvConverter->ReloadSettings();
             return std::string(required ? "required" : "not required");
         }},
        {"DeleteRecord: the deleted document's attachments", "deleted", "kept",
         [this] {
             // Attaches one file to the confirmed demo document. KEYVALUES joins its two keys with
             // "||", the same value counted after the delete. RefreshQuery makes the form see the
             // document, and each early return gives an answer that neither column expects.
             ExecuteSql(demodeclarations::kOpenTheConfirmedOne);
             ExecuteSql(
                 "INSERT INTO ATTACH (PARENT, COMPANYID, KEYVALUES, FILENO, FILENAME, FILESIZE, CONTENT) "
                 "VALUES ('ZTRQ31', 'DEMO', '3301||20261100001', 1, 'a.pdf', 0, '')");
             form->RefreshQuery();
             if (!form->Main()->Locate("TG002", Variant("20261100001"))) return std::string("not found");
             if (!form->DeleteRecord(false)) return std::string("not deleted");
             // The count is taken straight from the database, so attachments the form might still
             // hold in memory do not affect it.
             const int left =
                 OpenDatabase(config_.database)
                     ->QueryScalar("SELECT COUNT(*) FROM ATTACH WHERE KEYVALUES = '3301||20261100001'")
                     .AsInteger();
             return std::string(left == 0 ? "deleted" : "kept");
         }},
    });
}

// Ctrl+F2 on the browse grid, answered No and then Yes: what the file holds and how many spreadsheet
// applications were started before and after the answer.
class EditionSingleFormExport : public singleformtest::SingleFormSession {
  protected:
    // The factory counts each creation of the spreadsheet object before handing back a real
    // application. The shell hook records each path and reports success without launching
    // anything. The previous hook is kept for TearDown, and the browse page is made active so that
    // gdHead is the grid on show.
    void SetUp() override {
        SingleFormSession::SetUp();
        RegisterOleObjectFactory(kSpreadsheetProgId, [this] {
            ++started;
            return CreateSpreadsheetApplication();
        });
        previousOpen_ = SetShellOpenHook([this](const AnsiString& path) {
            opened.push_back(path);
            return true;
        });
        form->pgHead->SetActivePage(form->tbsBrowse);
    }
    // Puts back the shell hook and the ordinary spreadsheet factory before the session closes the
    // form, so later tests launch and create things as usual.
    void TearDown() override {
        SetShellOpenHook(std::move(previousOpen_));
        RegisterSpreadsheetApplication();
        SingleFormSession::TearDown();
    }
    // Presses Ctrl+F2 on the browse grid with the answer to the question; the exported file's path, taken
    // from the question (its second line).
    AnsiString PressCtrlF2(TModalResult answer) {
        // The answer is queued before the key press because the question is modal. The path is the
        // text between the first and second carriage returns. With no carriage return, find gives
        // npos, npos + 1 wraps to 0, and the whole question is returned.
        DialogScript().Answer(answer);
        PressKey(form->gdHead, VK_F2, TShiftState{ssCtrl});
        const AnsiString question = DialogScript().Last().Text;
        const std::size_t from = question.find('\r') + 1;
        return question.substr(from, question.find('\r', from) - from);
    }
    // The file as the spreadsheet would take it: "workbook", or "Unicode text" with its lines.
    static std::string FileKind(const AnsiString& path, std::vector<std::string>* lines = nullptr) {
        // Anything with a workbook signature is "workbook". Otherwise the text must start with the
        // UTF-16LE mark FF FE. Each following byte pair is read low byte first, and a trailing odd
        // byte is dropped. Splitting on CRLF gives "a", "b" for "a\r\nb\r\n" with no empty last
        // line, because at jumps to the end.
        const AnsiString bytes = ReadFileBytes(path);
        if (TXlsWorkbook::IsWorkbookFile(bytes)) return "workbook";
        if (bytes.substr(0, 2) != "\xFF\xFE") return "other";
        WideString wide;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8));
        const std::string text = WideToUtf8(wide);
        for (std::size_t at = 0; lines && at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            lines->push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 2;
        }
        return "Unicode text";
    }

    // started counts spreadsheet objects made through the registered factory; opened lists, in
    // order, the paths handed to the shell.
    int started = 0;
    std::vector<AnsiString> opened;

  private:
    TShellOpenHook previousOpen_;
};

TEST_F(EditionSingleFormExport, CtrlF2WritesTheFileAndStartsNoSpreadsheetUntilYes) {
    // Answered No, the file must already exist under the .xls name, in the edition's format, with
    // no spreadsheet started and nothing opened: writing does not depend on the answer.
    const AnsiString declined = PressCtrlF2(mrNo);
    ASSERT_TRUE(FileExists(declined)) << declined;
    EXPECT_EQ(ExtractFileExt(declined), ".xls");
    EXPECT_EQ(FileKind(declined), Edition::Is90 ? "workbook" : "Unicode text");
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(opened.empty());

    // Answered Yes, a second file with another path is written. Comparing opened with {accepted}
    // below proves exactly one open, of that file, so the declined file is never opened
    // afterwards.
    const AnsiString accepted = PressCtrlF2(mrYes);
    ASSERT_TRUE(FileExists(accepted)) << accepted;
    EXPECT_NE(accepted, declined);
    // Edition 9.0 hands its workbook to the desktop; edition 7.0.10 starts the spreadsheet, which opens the
    // text as a workbook and shows it.
    EXPECT_EQ(started, Edition::Is90 ? 0 : 1);
    EXPECT_EQ(opened, std::vector<AnsiString>{accepted});
    // Only the text-writing edition goes on to the content checks; under edition 9.0 the
    // workbook's contents are not examined here.
    if constexpr (Edition::Is90) return;

    // The labels, then one line a record, a tab between values; the labels in Chinese as the grid shows
    // them, read back whole by the spreadsheet.
    std::vector<std::string> lines;
    ASSERT_EQ(FileKind(accepted, &lines), "Unicode text");
    TClientDataSet* main = form->Main();
    // One header line plus one line per record in the main dataset. The header must hold TG002's
    // display label, converted to UTF-8, followed by a tab.
    ASSERT_EQ(static_cast<int>(lines.size()), main->RecordCount() + 1);
    const std::string& header = lines[0];
    EXPECT_NE(header.find(AnsiToUtf8(main->FieldByName("TG002")->DisplayLabel()) + "\t"), std::string::npos)
        << header;
    // A spreadsheet opens the accepted file, and cell A1 must equal the first header label,
    // showing the labels survive the spreadsheet's reading of the Unicode text.
    Variant book = CreateSpreadsheetApplication().Get("Workbooks").Exec("Open", {Variant(accepted)});
    EXPECT_EQ(VarToStr(book.Get("ActiveSheet").Get("Cells", {Variant(1), Variant(1)}).Get("Value")),
              Utf8ToAnsi(header.substr(0, header.find('\t'))));
}

}  // namespace
