// What the header/body document form does in each edition, one row per operation that differs, on the
// header/body test form over the in-process application server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "controls/FDBGrid.h"
#include "platform/base/OleAuto.h"
#include "platform/ui/Font.h"
#include "platform/ui/Menus.h"
#include "tests/documents/DoubleCFTestSupport.h"
#include "tests/runtime/EditionRows.h"
#include "tests/runtime/LanguageTestSupport.h"
#include "tests/server/DemoDeclarations.h"
#include "tools/QVConfirmDate.h"

namespace {

using editiontest::ExpectEditionRows;

// The form creates its pager through this prog ID; the pager row registers a recording factory
// under it and removes it before returning.
constexpr const char* kPagerProgId = "QVRPagerC.Class1";

// The pager: keeps the notice text it was given.
class TPagerRecorder : public TAutoObject {
  public:
    // Defines the four-argument method the pager is called through; its third argument (index 2)
    // is kept as the notice and the call answers true.
    explicit TPagerRecorder(std::string* notice) {
        DefineMethod(
            "ShowSendQuorvel",
            [notice](Args& a) {
                *notice = VarToStr(a[2]);
                return Variant(true);
            },
            4);
    }
};

// Each edition row pairs an operation with two expected outcomes and a lambda that returns the
// observed one as a string.
class EditionDoubleForm : public doubleformtest::DoubleFormSession {
  protected:
    // The current declaration's head FLAG as the server stores it.
    std::string StoredFlag(const char* number) {
        // Read straight from the database file, not through the form, so the value is what the
        // server stored; the type is always 3301.
        return VarToStr(OpenDatabase(config_.database)
                            ->QueryScalar("SELECT FLAG FROM IPSTG WHERE TG001 = '3301' AND TG002 = ?",
                                          {Variant(number)}));
    }
    void Go(const char* number) {
        // Opens the head on type 3301 and the number; an empty result fails with the number in the
        // message.
        form->OpenDataSetWhere(form->Main(),
                               AnsiString("IPSTG.TG001='3301' and IPSTG.TG002='") + number + "'", "");
        ASSERT_FALSE(form->Main()->IsEmpty()) << number;
    }
};

// The rows share one fixture form and run in order, so rows undo what later rows could see: the
// pager factory, the window state, system parameters, the language folder and inserted documents.
TEST_F(EditionDoubleForm, OperationsThatDifferByEdition) {
    ExpectEditionRows({
        {"FormCreate: the print-format name", "F01", "",
         [this] { return std::string(form->PrintFormatName); }},
        {"QVPagerClick on a document", "message centre link, minimised",
         "pager notice of the key condition, as it was",
         [this] {
             // An empty notice means the pager method was never called, which is read as the
             // message centre link.
             std::string notice;
             RegisterOleObjectFactory(kPagerProgId,
                                      [&notice] { return CreateAutoObject<TPagerRecorder>(&notice); });
             Go("20261200001");
             // The window is made normal first so a minimise can only come from the click, and
             // normal again after the state is read.
             form->SetWindowState(wsNormal);
             form->QVPagerClick(form->QVPager);
             UnregisterOleObjectFactory(kPagerProgId);
             std::string sent = "message centre link";
             if (!notice.empty())
                 sent = notice == std::string(form->KeyCondition()) ? "pager notice of the key condition"
                                                                    : "pager notice " + notice;
             const bool minimised = form->WindowState() == wsMinimized;
             form->SetWindowState(wsNormal);
             return sent + (minimised ? ", minimised" : ", as it was");
         }},
        {"RunDocumentAction: the stored head FLAG 5 after a void and an unvoid", "6 7", "5 5",
         [this] {
             // The stored FLAG is set to 5 and both results are read back from the database,
             // giving for example "6 7" or "5 5".
             ExecuteSql("UPDATE IPSTG SET FLAG = 5 WHERE TG001 = '3301' AND TG002 = '20261200001'");
             form->SetConfirmCodeField("TG037");
             form->SetBodyConfirmCodeField("TI025");
             Go("20261200001");
             // With ownActions set the test form runs the base action instead of only recording
             // it; action 1 voids, action 0 unvoids.
             form->ownActions = true;
             form->RunDocumentAction(1, false);
             const std::string voided = StoredFlag("20261200001");
             form->RunDocumentAction(0, false);
             return voided + " " + StoredFlag("20261200001");
         }},
        {"UpdateCommandStates: the body export items", "enabled", "disabled",
         [this] {
             if (!form->miBodyToExcel || !form->miBodyToExcel2) return std::string("none");
             // Both items are disabled first, so only UpdateCommandStates can enable them.
             form->miBodyToExcel->SetEnabled(false);
             form->miBodyToExcel2->SetEnabled(false);
             Go("20261200001");
             form->UpdateCommandStates();
             return std::string(
                 form->miBodyToExcel->Enabled() && form->miBodyToExcel2->Enabled() ? "enabled" : "disabled");
         }},
        {"AfterInitialize: btnVellumor with SYS060 and SYS174 \"Y\" and no program elements 5 and 6",
         "visible", "hidden",
         [this] {
             // The program definition names no sign-off settings (its elements 5 and 6).
             ExecuteSql("UPDATE ADMMB SET MB007 = '', MB008 = '' WHERE MB001 = 'ZTRQ31'");
             // Reloaded so the broker sees the blanked MB007 and MB008.
             form->Broker()->LoadProgramRow();
             form->SetSignOffStatusField("TG047");
             form->Broker()->SetSysParam("SYS060", "Y");
             form->Broker()->SetSysParam("SYS174", "Y");
             form->AfterInitialize();
             const bool visible = form->btnVellumor && form->btnVellumor->Visible();
             // Both parameters go back to N so later rows see the default.
             form->Broker()->SetSysParam("SYS060", "N");
             form->Broker()->SetSysParam("SYS174", "N");
             return std::string(visible ? "visible" : "hidden");
         }},
        {"gdBody1CalcCellColors: the font of a plain cell painted red and bold", "black, regular",
         "red, bold",
         [this] {
             // PaintedFont runs the handler on a font and brush and describes the result; TI010 is
             // a plain body field.
             return editiontest::PaintedFont([this](TFont* font, TBrush* brush) {
                 form->gdBody1CalcCellColors(form->gdBody1, form->Body()->FieldByName("TI010"),
                                             TGridDrawState(), false, font, brush);
             });
         }},
        {"CopyDocument: the user-defined defaults of the copy's print-format set", "asked", "not asked",
         [this] {
             // Cleared so only the copy's counter calls are scanned; a call counts as asked when
             // its parameters are an array whose first entry names ADMTJ.
             services->counterCalls.clear();
             doubleformtest::RunCopy(form, "3301", "20261100001", "20261290009");
             bool asked = false;
             for (const auto& [name, params] : services->counterCalls)
                 asked =
                     asked || (VarIsArray(params) && VarToStr(params[0]).find("ADMTJ") != AnsiString::npos);
             // The copy is cancelled so no new document is kept for later rows.
             form->CancelRecord(false);
             return std::string(asked ? "asked" : "not asked");
         }},
        {"SetupConfirmDate: the OK and Cancel captions when the language file translates them", "translated",
         "resource texts",
         [this] {
             // The CHS language file gives the dialog's buttons Go and Back; the captions read
             // before SetupConfirmDate are the resource texts to compare with.
             ForceDirectories(folder / "client/MultiLanguage/CHS/");
             folder.Write(
                 "client/MultiLanguage/CHS/TQVConfirmDateForm.Lng",
                 "<TQVConfirmDateForm><btnOK Msg=\"Go\"/><btnCancel Msg=\"Back\"/></TQVConfirmDateForm>");
             auto* dialog = new TQVConfirmDateForm(form);
             const AnsiString ok = dialog->btnOK->Caption();
             const AnsiString cancel = dialog->btnCancel->Caption();
             dialog->SetupConfirmDate("0", "20261120", "X");
             const AnsiString shown = dialog->btnOK->Caption() + "|" + dialog->btnCancel->Caption();
             dialog->Free();
             // The language folder is removed so later forms do not read it.
             std::filesystem::remove_all(folder / "client/MultiLanguage");
             if (shown == "Go|Back") return std::string("translated");
             return shown == ok + "|" + cancel ? std::string("resource texts") : std::string(shown);
         }},
        {"RefreshQuery on a Big5 screen over a GB database: the document number in the condition",
         "converted", "as the form shows it",
         [this] {
             // The number is eight digits then a non-ASCII character, which the loop finds by its
             // first byte being 0x80 or more.
             ExecuteSql(
                 "INSERT INTO IPSTG (TG001, TG002, TG003, COMPANY, CREATOR, USR_GROUP, FLAG) "
                 "VALUES ('3301', '20261200\u7532', '20261201', 'DEMO', 'CHEN', 'ADM', 1)");
             std::string seen = "no such document";
             {
                 const langtest::TBig5Screen screen;
                 // The converter is reloaded inside the Big5 scope and again after it ends, so
                 // later rows get the normal settings back.
                 form->QvConverter->ReloadSettings();
                 TClientDataSet* main = form->Main();
                 form->OpenDataSetWhere(main, "IPSTG.TG001='3301'", "");
                 for (main->First(); !main->Eof(); main->Next()) {
                     const AnsiString number = Trim(main->FieldByName("TG002")->AsString());
                     if (number.size() <= 8 || number.substr(0, 8) != "20261200" ||
                         static_cast<unsigned char>(number[8]) < 0x80)
                         continue;
                     // heads is cleared and Relocate set so the only condition recorded is the one
                     // RefreshQuery reopens the head with.
                     form->heads.clear();
                     form->Relocate = true;
                     form->RefreshQuery();
                     // Compares the recorded condition with the number as the dataset shows it:
                     // found means unconverted, absent means converted.
                     seen = form->heads.empty()                                   ? "not opened"
                            : form->heads.back().find(number) != AnsiString::npos ? "as the form shows it"
                                                                                  : "converted";
                     break;
                 }
             }
             form->QvConverter->ReloadSettings();
             // Removes the inserted row by its date and its eight-digit prefix plus one character.
             ExecuteSql(
                 "DELETE FROM IPSTG WHERE TG001 = '3301' AND TG003 = '20261201' AND TG002 LIKE '20261200_'");
             return seen;
         }},
        {"DeleteRecord: the attachment button's picture when the documents left have attachments", "reset",
         "theirs",
         [this] {
             if (!form->btnAttach) return std::string("no button");
             ExecuteSql(demodeclarations::kOpenTheConfirmedOne);
             Go("20261100001");
             // Every document the form holds has attachments.
             TClientDataSet* main = form->Main();
             // Every type 3301 head is added to AttachmentKeys as type||number, both trimmed, so
             // whatever document is left after the delete has attachments.
             form->OpenDataSetWhere(main, "IPSTG.TG001='3301'", "");
             for (main->First(); !main->Eof(); main->Next())
                 form->AttachmentKeys.Add(Trim(main->FieldByName("TG001")->AsString()) + "||" +
                                          Trim(main->FieldByName("TG002")->AsString()));
             if (!main->Locate("TG002", Variant("20261100001"))) return std::string("not found");
             if (!form->DeleteRecord(false)) return std::string("not deleted");
             const int picture = form->btnAttach->ImageIndex();
             // Picture index 16 reads as reset and 17 as theirs; any other index is returned as
             // its number.
             return picture == 16   ? std::string("reset")
                    : picture == 17 ? std::string("theirs")
                                    : std::to_string(picture);
         }},
    });
}

}  // namespace
