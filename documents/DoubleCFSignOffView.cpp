// The header/body document form's view of a document's sign-off (its approval history in the status
// dialog, or the sign-off system's page in the desktop's browser), and the link to the document that the
// form posts to the host's message centre.
#include <pugixml.hpp>

#include "documents/DoubleCF.h"
#include "documents/VarElements.h"
#include "platform/base/CodePage.h"
#include "platform/base/DesktopOpen.h"
#include "platform/base/SysUtils.h"
#include "platform/base/XmlEscape.h"
#include "platform/classes/Messages.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/Dialogs.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibStrs.h"
#include "runtime/LibXml.h"
#include "tools/FVLInfo.h"

namespace {

// The sender address of the status request: this installation's own.
constexpr const char* kSignOffSenderAddress = "127.0.0.1";
constexpr const char* kMessageCentreClass = "QVR_Trivane_MainMenu";

AnsiString Unescaped(const AnsiString& text) {
    AnsiString out = StringReplace(text, "&lt;", "<", rfReplaceAll);
    out = StringReplace(out, "&gt;", ">", rfReplaceAll);
    return StringReplace(out, "&amp;", "&", rfReplaceAll);
}

}  // namespace

// --- The approval history ----------------------------------------------------------------------------------

AnsiString TfrmDouble::TakeTaggedValue(AnsiString& text, const AnsiString& tag) {
    const AnsiString open = "<" + tag + ">";
    const AnsiString close = "</" + tag + ">";
    // Returns the text between the first open tag and the first close tag after it, and erases
    // that whole element from the text. Repeated calls therefore walk sibling elements in order.
    // If the open or the close tag is missing, it returns empty and leaves the text unchanged.
    // Example: tag "A" on "<A>1</A><A>2</A>" returns "1" and leaves "<A>2</A>".
    const std::size_t start = text.find(open);
    if (start == AnsiString::npos) return AnsiString();
    const std::size_t end = text.find(close, start + open.size());
    if (end == AnsiString::npos) return AnsiString();
    // The value starts right after the open tag: for "<A>1</A>", start 0, open size 3 and end 4
    // give a length of 4 - 0 - 3 = 1.
    const AnsiString value = text.substr(start + open.size(), end - start - open.size());
    text.erase(start, end + close.size() - start);
    return value;
}

Variant TfrmDouble::ParseApproveInfo(const AnsiString& answer, AnsiString& errNum, AnsiString& errDis) {
    // The parse works on a copy because every read removes what it takes from the text.
    AnsiString text = answer;
    AnsiString retVal = TakeTaggedValue(text, "RetVal");
    AnsiString approveInfo = TakeTaggedValue(retVal, "ApproveInfo");
    AnsiString retInfo = TakeTaggedValue(retVal, "RetInfo");
    // Any error number other than "0" returns an empty Variant, with errNum and errDis filled for
    // the caller's message.
    errNum = Trim(TakeTaggedValue(retInfo, "ErrNum"));
    errDis = Unescaped(TakeTaggedValue(retInfo, "ErrDis"));
    std::vector<Variant> rows;
    if (errNum != "0") return Variant();
    AnsiString passes = TakeTaggedValue(approveInfo, "PassNoInfoList");
    // A pass loop ends when TakeTaggedValue returns empty, which happens when no element is left
    // or when the next one is empty.
    for (AnsiString pass = TakeTaggedValue(passes, "PassNoInfo"); !pass.empty();
         pass = TakeTaggedValue(passes, "PassNoInfo")) {
        const AnsiString passNo = Unescaped(TakeTaggedValue(pass, "PassNo"));
        AnsiString branches = TakeTaggedValue(pass, "BranchInfoList");
        for (AnsiString branch = TakeTaggedValue(branches, "BranchInfo"); !branch.empty();
             branch = TakeTaggedValue(branches, "BranchInfo")) {
            const AnsiString branchNo = Unescaped(TakeTaggedValue(branch, "BranchNo"));
            const AnsiString role = Unescaped(TakeTaggedValue(branch, "FlowRole"));
            // One row a receiver: each read takes its element out of the branch.
            while (branch.find("<RecTime>") != AnsiString::npos) {
                // A row has ten columns: pass, branch and role, then the seven tags below in
                // order. A missing tag gives an empty column.
                std::vector<Variant> row{Variant(passNo), Variant(branchNo), Variant(role)};
                for (const char* tag : {"RecTime", "ApproveTime", "ApproveRet", "RecPersonId",
                                        "RecPersonName", "ApprovePersonId", "ApprovePersonName"})
                    row.emplace_back(Unescaped(TakeTaggedValue(branch, tag)));
                rows.push_back(VarArrayOf(row));
            }
        }
    }
    // If there are no passes, the result is an empty array rather than an empty Variant, and
    // ShowVLInfo receives it as the rows.
    return VarArrayOf(rows);
}

void TfrmDouble::miViewVellumorClick(TObject*) {
    // The history dialog is opened through RunCommand.
    RunCommand([this] { ShowSignOffHistory(); });
}

void TfrmDouble::ShowSignOffHistory() {
    TdmDouble* dm = DoubleModule();
    TBrokers* broker = Broker();
    // Nothing is shown without the data module, the broker, or an open head dataset that has
    // records.
    if (!dm || !broker || !dm->cdsMain->Active() || dm->cdsMain->IsEmpty()) return;
    const AnsiString status = SignOffStatus();
    // For the statuses "0", "S" and "N", only an information message is shown, and no request is
    // made.
    if (status == "0" || status == "S" || status == "N") {
        MessageBox(FormText("sNoSignOffInfo", "表单未送签或在传送中，无签核信息 !"), Caption(),
                   MB_ICONINFORMATION);
        return;
    }
    // In edition 9.0, when system parameter SYS174 is "Y", the steps page opens in the browser
    // instead of the dialog.
    if (Edition::Is90 && broker->SysParam("SYS174") == "Y") {
        LoadSignOffSteps();
        return;
    }
    // The key values are stored first, so that KeyValues(1) below reads the current record.
    dm->StoreKeyValues();
    Variant row;
    // The ADMMQ lookup uses the program code and the first key value; element 1 of the row it
    // returns goes into the GetVLApprove request.
    broker->CheckValue("ADMMQ", "02", row, VarArrayOf({Variant(ProgramCode()), dm->KeyValues(1)}));
    Variant answer;
    // The answer is tagged text that ParseApproveInfo splits into rows.
    broker->GetCounter("GetVLApprove",
                       VarArrayOf({Variant(broker->UserCode()), VarElement(row, 1), Variant(KeyCondition()),
                                   Variant("936")}),
                       answer);
    AnsiString errNum;
    AnsiString errDis;
    const Variant rows = ParseApproveInfo(VarToStr(answer), errNum, errDis);
    if (errNum != "0") {
        MessageBox(Format(FormText("sSignOffInfoFailed", "取签核信息失败 !\n\r错误代号: %s\n\r错误消息: %s"),
                          {errNum, errDis}),
                   Caption(), MB_ICONERROR);
        return;
    }
    // This line is reached only when the error number is "0".
    ShowVLInfo(rows);
}

void TfrmDouble::LoadSignOffSteps() {
    TdmDouble* dm = DoubleModule();
    TBrokers* broker = Broker();
    if (!dm || !broker) return;
    dm->StoreKeyValues();
    AnsiString slots[5];
    // Key values 1 to 5 fill the five slots, and each later non-empty value is added to the fifth
    // after "||". Example: keys A, B, C, D, E, F give slot five "E||F"; an empty sixth key adds
    // nothing.
    for (int k = 1; k <= TdmDouble::kMaxKeyFields; ++k) {
        const AnsiString value = Trim(VarToStr(dm->KeyValues(k)));
        if (k <= 5)
            slots[k - 1] = value;
        else if (!value.empty())
            slots[4] += "||" + value;
    }
    Variant forms;
    broker->SimpleSql(
        " SELECT ME007 FROM $$VLSME WHERE ME001 = " + TBrokers::SqlQuote(ProgramCode()) +
            " AND ME002 = " + TBrokers::SqlQuote(slots[0]) + " AND ME003 = " + TBrokers::SqlQuote(slots[1]) +
            " AND ME004 = " + TBrokers::SqlQuote(slots[2]) + " AND ME005 = " + TBrokers::SqlQuote(slots[3]) +
            " AND ME006 = " + TBrokers::SqlQuote(slots[4]),
        "ME007", forms);
    AnsiString formId;
    AnsiString sheetNo;
    // Only the first column of the first row is used. With no row, formId and sheetNo stay empty
    // and the request still goes out with empty elements.
    const AnsiString form = VarToStr(VarElement(VarElement(forms, 0), 0));
    if (!form.empty()) {
        pugi::xml_document document;
        LoadXmlDocument(form, document);
        formId =
            XmlNodeText(SelectXmlNode(document, "//Response/ResponseContent/ContentText/Form/TargetFormID"));
        sheetNo =
            XmlNodeText(SelectXmlNode(document, "//Response/ResponseContent/ContentText/Form/TargetSheetNo"));
    }
    Variant service;
    broker->SimpleSql(" SELECT MB008, MB009, MB010, MB011 FROM QVRMB WHERE MB001 = " +
                          TBrokers::SqlQuote(broker->CompanyCode()),
                      "MB008,MB009,MB010,MB011", service);
    // These are the company's service settings: MB008 and MB009 are the first two call arguments,
    // MB010 goes into VLSiteName and MB011 into ReceiverIP.
    const Variant settings = VarElement(service, 0);
    // The values go in as text: a "<" or "&" in them cannot change the request's shape.
    const AnsiString request =
        AnsiString("<Request><RequestMethod>GetApproveOpinion</RequestMethod><LogOnInfo><SenderIP>") +
        kSignOffSenderAddress + "</SenderIP><ReceiverIP>" + XmlEscaped(VarToStr(VarElement(settings, 3))) +
        "</ReceiverIP>" + "<VLSiteName>" + XmlEscaped(VarToStr(VarElement(settings, 2))) + "</VLSiteName>" +
        "<VLLogonID>" + XmlEscaped(broker->UserCode()) + "</VLLogonID>" + "<SystemID>Tamrio</SystemID >" +
        "</LogOnInfo>" + "<RequestContent>" + "<ContentText>" + "<Form>" + "<TargetFormID>" +
        XmlEscaped(formId) + "</TargetFormID>" + "<TargetSheetNo>" + XmlEscaped(sheetNo) +
        "</TargetSheetNo>" + "</Form>" + "</ContentText>" + "</RequestContent>" + "</Request>";
    Variant answer;
    broker->GetCounter(
        "CallWebService",
        VarArrayOf({VarElement(settings, 0), VarElement(settings, 1), Variant(request), Variant("N")}),
        answer);
    pugi::xml_document response;
    // The declaration is put in front so that the parser reads the answer with the encoding it
    // names.
    LoadXmlDocument("<?xml version=\"1.0\" encoding=\"GB2312\"?>" + VarToStr(answer), response);
    const AnsiString url = XmlNodeText(SelectXmlNode(response, "//Response/ResponseContent/ContentText/URL"));
    // The page opens only when the URL element has text; otherwise nothing is shown.
    if (!url.empty()) DesktopOpenUrl(url);
}

// --- The message centre ------------------------------------------------------------------------------------

AnsiString TfrmDouble::MessageCentreLink() const {
    TdmDouble* dm = DoubleModule();
    const AnsiString condition = KeyCondition();
    // The result is empty without the data module, the broker or a key condition, and
    // SendToMessageCentre then sends empty text.
    if (!dm || !Broker() || condition.empty()) return AnsiString();
    // The key values are text of the document: a quote or a "<" in them is written as its entity, so
    // that it neither ends the link's address nor opens a tag.
    AnsiString lines;
    const AnsiString list = dm->KeyFields();
    // Each comma-separated key field adds its label, " : " and its value. A name the head dataset
    // does not have is skipped.
    for (int n = 1; n <= CountTokens(list, ","); ++n) {
        TField* field = dm->cdsMain->FindField(Trim(GetTokenN(list, ",", n)));
        if (!field) continue;
        lines = "<p>" + lines + XmlEscaped(field->DisplayLabel() + " : " + Trim(field->AsString())) + "</p>";
    }
    // The result is "VRAX:", the program name and "$$", followed by an anchor whose address holds
    // the company code, the program code and the key condition.
    return "VRAX:" + Broker()->GetProgramName() + "$$" + "<font size=\"2\"><p>&nbsp</p> " +
           "<A href=\"vrax://Tamrio/" + XmlEscaped(Broker()->CompanyCode(), true) + "/" +
           XmlEscaped(ProgramCode(), true) + "/query/" + XmlEscaped(condition, true) + "\">" + lines +
           "</font>" + "</A>";
}

bool TfrmDouble::SendToMessageCentre() {
    const AnsiString link = MessageCentreLink();
    // The text travels with its terminating zero, which the length counts.
    std::vector<char> buffer(link.begin(), link.end());
    buffer.push_back('\0');
    COPYDATASTRUCT data;
    data.dwData = 0;
    // The length includes the zero, so a 10-character link sends 11 bytes.
    data.cbData = static_cast<DWORD>(buffer.size());
    data.lpData = buffer.data();
    // The receiving window is found by its class name alone.
    const HWND target = FindWindow(kMessageCentreClass, nullptr);
    if (target) {
        // SendMessage returns only after the receiver has handled the copy, so the buffer only has
        // to live until this call returns.
        SendMessage(target, WM_COPYDATA, static_cast<WPARAM>(WindowHandle()),
                    reinterpret_cast<LPARAM>(&data));
    } else {
        MessageBox(FormText("sNoMessageCentre", "目标窗口没找到！"), Caption(), MB_ICONWARNING);
    }
    // The form minimises whether or not the window was found.
    SetWindowState(wsMinimized);
    return target != 0;
}

void TfrmDouble::QVPagerClick(TObject*) {
    if (KeyCondition().empty()) return;
    // Edition 7.0.10 hands the key condition to the broker's SendDocument with kind 2. Other
    // editions send the link to the window instead.
    if constexpr (Edition::Is7010) {
        if (Broker()) Broker()->SendDocument(2, VarArrayOf({Variant(KeyCondition())}));
    } else {
        RunCommand([this] { SendToMessageCentre(); });
    }
}
