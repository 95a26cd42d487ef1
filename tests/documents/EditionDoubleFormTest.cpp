// What the header/body document form does in each edition, one row per operation that differs, on the
// header/body test form over the in-process application server.
#include <gtest/gtest.h>

#include <string>

#include "controls/FDBGrid.h"
#include "platform/base/OleAuto.h"
#include "platform/ui/Font.h"
#include "platform/ui/Menus.h"
#include "tests/documents/DoubleCFTestSupport.h"
#include "tests/runtime/EditionRows.h"

namespace {

using editiontest::ExpectEditionRows;

constexpr const char* kPagerProgId = "QVRPagerC.Class1";

// The pager: keeps the notice text it was given.
class TPagerRecorder : public TAutoObject {
  public:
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

class EditionDoubleForm : public doubleformtest::DoubleFormSession {
  protected:
    // The current declaration's head FLAG as the server stores it.
    std::string StoredFlag(const char* number) {
        return VarToStr(OpenDatabase(config_.database)
                            ->QueryScalar("SELECT FLAG FROM IPSTG WHERE TG001 = '3301' AND TG002 = ?",
                                          {Variant(number)}));
    }
    void Go(const char* number) {
        form->OpenDataSetWhere(form->Main(),
                               AnsiString("IPSTG.TG001='3301' and IPSTG.TG002='") + number + "'", "");
        ASSERT_FALSE(form->Main()->IsEmpty()) << number;
    }
};

TEST_F(EditionDoubleForm, OperationsThatDifferByEdition) {
    ExpectEditionRows({
        {"FormCreate: the print-format name", "F01", "",
         [this] { return std::string(form->PrintFormatName); }},
        {"QVPagerClick on a document", "message centre link, minimised",
         "pager notice of the key condition, as it was",
         [this] {
             std::string notice;
             RegisterOleObjectFactory(kPagerProgId,
                                      [&notice] { return CreateAutoObject<TPagerRecorder>(&notice); });
             Go("20261200001");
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
             ExecuteSql("UPDATE IPSTG SET FLAG = 5 WHERE TG001 = '3301' AND TG002 = '20261200001'");
             form->SetConfirmCodeField("TG037");
             form->SetBodyConfirmCodeField("TI025");
             Go("20261200001");
             form->ownActions = true;
             form->RunDocumentAction(1, false);
             const std::string voided = StoredFlag("20261200001");
             form->RunDocumentAction(0, false);
             return voided + " " + StoredFlag("20261200001");
         }},
        {"UpdateCommandStates: the body export items", "enabled", "disabled",
         [this] {
             if (!form->miBodyToExcel || !form->miBodyToExcel2) return std::string("none");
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
             form->Broker()->LoadProgramRow();
             form->SetSignOffStatusField("TG047");
             form->Broker()->SetSysParam("SYS060", "Y");
             form->Broker()->SetSysParam("SYS174", "Y");
             form->AfterInitialize();
             const bool visible = form->btnVellumor && form->btnVellumor->Visible();
             form->Broker()->SetSysParam("SYS060", "N");
             form->Broker()->SetSysParam("SYS174", "N");
             return std::string(visible ? "visible" : "hidden");
         }},
        {"gdBody1CalcCellColors: the font of a plain cell painted red and bold", "black, regular",
         "red, bold",
         [this] {
             return editiontest::PaintedFont([this](TFont* font, TBrush* brush) {
                 form->gdBody1CalcCellColors(form->gdBody1, form->Body()->FieldByName("TI010"),
                                             TGridDrawState(), false, font, brush);
             });
         }},
        {"CopyDocument: the user-defined defaults of the copy's print-format set", "asked", "not asked",
         [this] {
             services->counterCalls.clear();
             doubleformtest::RunCopy(form, "3301", "20261100001", "20261290009");
             bool asked = false;
             for (const auto& [name, params] : services->counterCalls)
                 asked =
                     asked || (VarIsArray(params) && VarToStr(params[0]).find("ADMTJ") != AnsiString::npos);
             form->CancelRecord(false);
             return std::string(asked ? "asked" : "not asked");
         }},
    });
}

}  // namespace
