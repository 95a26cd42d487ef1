// The header/body document form's sign-off pieces over the in-process server: the job array with and
// without page images, the field-value and description texts (a new, automatically numbered document
// takes the server's number), the approval history answer, and the message-centre link.
#include <array>

#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/base/XmlEscape.h"
#include "platform/classes/Messages.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "runtime/EditionTraits.h"
#include "tests/documents/DoubleCFTestSupport.h"
#include "tools/QVConfirmDate.h"
#include "tools/UserDefINI.h"

namespace {

using doubleformtest::Cp936;
using doubleformtest::DoubleFormSession;

constexpr const char* kOpen = "20261200001";

class DoubleSignOff : public DoubleFormSession {
  protected:
    void Show(const char* number) {
        form->SetSignOffStatusField("TG047");
        form->OpenDataSetWhere(form->Main(),
                               "IPSTG.TG001 = '3301' AND IPSTG.TG002 = '" + AnsiString(number) + "'", "");
        ASSERT_FALSE(form->Main()->IsEmpty());
        form->UpdateCommandStates();
    }
    // Sign-off rows as the check "ADMMQ" "02" gives them: [setting, flow, type, field, table, label].
    static Variant Rows(std::initializer_list<std::array<const char*, 3>> fields) {
        std::vector<Variant> rows;
        for (const auto& f : fields)
            rows.push_back(VarArrayOf({Variant("Y"), Variant("CUSFLOW"), Variant("3301"), Variant(f[0]),
                                       Variant(f[1]), Variant(Cp936(f[2]))}));
        return VarArrayOf(rows);
    }
};

TEST_F(DoubleSignOff, TheJobArrayWithAndWithoutPageImages) {
    Show(kOpen);
    const Variant row = VarArrayOf({Variant("Y"), Variant("CUSFLOW")});
    const Variant send = VarArrayOf({Variant(2), Variant("LIN")});
    TfrmDouble::TSignOffImages none;
    TfrmDouble::TSignOffImages two;
    two.bytes = VarArrayOf({Variant(71), Variant(73), Variant(70)});
    two.sizes = "2;1";
    struct Case {
        const TfrmDouble::TSignOffImages* images;
        int count;
    };
    // Edition 9.0 ends the job with the table text and the field descriptions; 7.0.10 sends neither.
    const int tail = Edition::Is90 ? 2 : 0;
    for (const Case& c : {Case{&none, 12 + tail}, Case{&two, 14 + tail}}) {
        SCOPED_TRACE(c.count);
        const Variant job = form->BuildSignOffJob(row, 3, send, "V", "D", *c.images);
        ASSERT_EQ(VarArrayElementCount(job), c.count);
        const AnsiString fixed[] = {"CUSFLOW",
                                    "IPSTG.TG001='3301' and IPSTG.TG002='20261200001'",
                                    "V",
                                    "0",
                                    form->PrintProgram(),
                                    Trim(form->Main()->FieldByName("TG047")->AsString()),
                                    "3301||20261200001",
                                    "Tronvask.TxnManager",
                                    "ZTRQ31",
                                    "2",
                                    "LIN",
                                    Edition::Is90 ? "F01" : ""};
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(VarToStr(job[i]), fixed[i]) << i;
        if (c.images == &two) {
            EXPECT_EQ(VarArrayElementCount(job[12]), 3);
            EXPECT_EQ(VarToStr(job[13]), "2;1");
        }
        if (tail == 0) continue;
        EXPECT_EQ(VarToStr(job[c.count - 2]), "IPSTG;TG001,TG002||IPSTI;TI001,TI002,TI003");
        EXPECT_EQ(VarToStr(job[c.count - 1]), "D");
    }
    // The action codes: confirm 0, unconfirm 1, void 2, unvoid 3.
    for (int action = 0; action <= 3; ++action)
        EXPECT_EQ(VarToStr(form->BuildSignOffJob(row, action, send, "", "", none)[3]), IntToStr(3 - action));
}

// The job names the voucher format this workstation chose for the document's vouchers (the print
// program's default for the document's type), else the form's print-format name.
TEST_F(DoubleSignOff, TheJobNamesTheVoucherFormatChosenForTheDocument) {
    Show(kOpen);
    const Variant row = VarArrayOf({Variant("Y"), Variant("CUSFLOW")});
    const Variant send = VarArrayOf({Variant(1), Variant("CHEN")});
    const AnsiString chosen = Cp936("进口报关单(不含费用)");
    TUserDefIni().WriteVoucherFormat(form->PrintProgram(), "3301", chosen);
    EXPECT_EQ(VarToStr(form->BuildSignOffJob(row, 3, send, "", "", {})[11]), chosen);
    TUserDefIni().DeleteVoucherFormat(form->PrintProgram(), "3301");
    EXPECT_EQ(VarToStr(form->BuildSignOffJob(row, 3, send, "", "", {})[11]), form->PrintFormatName);
}

TEST_F(DoubleSignOff, FieldTextsOfHeadAndBodyFieldsAndOfANewNumberedDocument) {
    Show(kOpen);
    AnsiString values;
    AnsiString descriptions;
    ASSERT_TRUE(form->BuildSignOffFieldTexts(Rows({{"TG002", "IPSTG", "报关单号"},
                                                   {"TG019", "IPSTG", "原币金额"},
                                                   {"TI010", "IPSTI", "品号"},
                                                   {"NOSUCH", "IPSTG", "无"},
                                                   {"TG006", "OTHER", "供应商"}}),
                                             values, descriptions));
    const AnsiString amount = form->Main()->FieldByName("TG019")->AsString();
    const AnsiString item = form->Body()->FieldByName("TI010")->AsString();
    EXPECT_EQ(values,
              Cp936("报关单号,C,20261200001;原币金额,N,") + amount + ";" + Cp936("品号,C,") + item + ";");
    EXPECT_EQ(descriptions, Cp936("M;TG002,C,报关单号||M;TG019,N,原币金额||D;TI010,C,品号"));
    // The form's result: field names over their values.
    const Variant result = form->ReturnValue();
    EXPECT_EQ(VarToStr(result.GetElement({0, 0})), "TG002");
    EXPECT_EQ(VarToStr(result.GetElement({1, 2})), item);
    // Rows without a field of the form give nothing (E 200132 for the caller).
    EXPECT_FALSE(form->BuildSignOffFieldTexts(Rows({{"", "", ""}}), values, descriptions));
    EXPECT_EQ(values, "");

    // A new document numbered by the server goes with the final number.
    form->SetMode(2);
    form->FinalNumber = "20261200009";
    form->Module()->SetAutoNumber(true);
    form->BuildSignOffFieldTexts(Rows({{"TG002", "IPSTG", "报关单号"}}), values, descriptions);
    EXPECT_EQ(values, Cp936("报关单号,C,20261200009;"));
    form->SetMode(0);
}

TEST_F(DoubleSignOff, SendingStopsForAQueuedDocumentATypeWithoutFieldsAFailedCheckAndAnUnvoidOfTheFlows) {
    form->btnVellumor->SetVisible(true);
    form->SetConfirmCodeField("TG037");
    form->SetConfirmDateField("TG041");
    form->Broker()->SetSysParam("SYS060", "Y");
    const auto sql = [this](const std::string& text) { OpenDatabase(config_.database)->Execute(text); };
    sql("INSERT INTO VLSMC (MC001, MC002, MC006, MC007, MC008, MC009) VALUES "
        "('ZTRQ31', '3301', 'Y', 'Y', 'Y', 'CUSFLOW')");
    struct Case {
        const char* what;
        const char* sys174;
        const char* admmq;  // the type's ADMMQ sign-off setting ("" no row)
        bool queued;
        bool changed;      // another client changed the declaration since it was shown
        const char* code;  // the declaration's confirm code
        int action;
        const char* shown;  // part of the error shown ("" none)
    };
    const Case cases[] = {
        {"already queued", "N", "Y", true, false, "N", 3, "此单据已在签核队列中"},  // E 200130
        {"no sign-off fields for the type", "Y", "", false, false, "N", 3,
         "此单别未设置签核栏位"},  // E 200132
        {"an unvoid under the flows", "Y", "Y", false, false, "V", 0, ""},
        // The transaction manager's check of the confirmation fails: the send stops with its message.
        {"a failed check", "N", "Y", false, true, "N", 3, "已被其他用户修改"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!Edition::Is90 && *c.sys174 == 'Y') continue;  // the flows are edition 9.0's
        sql("DELETE FROM ADMMQ WHERE MQ001 = 'ZTRQ31' AND MQ002 = '3301'");
        sql("DELETE FROM VLJOBQUE");
        if (*c.admmq)
            sql(std::string(
                    "INSERT INTO ADMMQ (MQ001, MQ002, MQ003, MQ004, MQ005, MQ006, MQ007, MQ008) VALUES "
                    "('ZTRQ31', '3301', '") +
                c.admmq + "', 'CUSFLOW', '', 'Y', 'Y', 'Y')");
        if (c.queued)
            sql("INSERT INTO VLJOBQUE (VL001, VL002, VL003, VL004, VL005, VL017, VL018) VALUES "
                "('DEMO', 'ZTRQ31', '3301||20261200001', 7, '0', 'S', 'LIN')");
        sql(std::string("UPDATE IPSTG SET TG037 = '") + c.code + "', TG047 = '0' WHERE TG002 = '" + kOpen +
            "'");
        form->Broker()->SetSysParam("SYS174", c.sys174);
        form->LoadDocTypeSettings();
        Show(kOpen);
        if (c.changed) sql(std::string("UPDATE IPSTG SET FLAG = FLAG + 1 WHERE TG002 = '") + kOpen + "'");
        TakeShown();
        {
            // The check's confirm date.
            TScopedModalHandler clerk([](TCustomForm* f) {
                if (auto* dialog = dynamic_cast<TQVConfirmDateForm*>(f))
                    dialog->edDate01->SetText("2026/12/08");
                f->SetModalResult(mrOk);
            });
            // An error the transaction manager answers aborts silently once shown, as from the menu.
            bool sent = false;
            try {
                sent = form->SendForSignOff(false, c.action, true);
            } catch (const std::exception& e) {
                EXPECT_TRUE(IsSilentAbort(e)) << e.what();
            }
            EXPECT_FALSE(sent);
        }
        if (*c.shown) {
            EXPECT_TRUE(ShownText(Cp936(c.shown)));
        } else {
            EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().Text;
        }
        // Nothing was queued on the way.
        EXPECT_EQ(OpenDatabase(config_.database)->Query("SELECT COUNT(*) FROM VLJOBQUE").Scalar().AsInteger(),
                  c.queued ? 1 : 0);
    }
    // The flows send a void for sign-off but never an unvoid (its setting is "N").
    if (!Edition::Is90) return;
    sql(std::string("UPDATE IPSTG SET TG037 = 'N' WHERE TG002 = '") + kOpen + "'");
    Show(kOpen);
    EXPECT_TRUE(form->NeedsSignOff(1));
}

TEST(DoubleSignOffHistory, ParseApproveInfoByErrNumAndBranches) {
    const AnsiString receiver =
        "<RecTime>t1</RecTime><ApproveTime>t2</ApproveTime><ApproveRet>ok &amp; &lt;fine&gt;</ApproveRet>"
        "<RecPersonId>CHEN</RecPersonId><RecPersonName>c</RecPersonName><ApprovePersonId>QIAN</"
        "ApprovePersonId>"
        "<ApprovePersonName>q</ApprovePersonName>";
    const AnsiString answer =
        "<RetVal><ApproveInfo><PassNoInfoList><PassNoInfo><PassNo>1</PassNo><BranchInfoList>"
        "<BranchInfo><BranchNo>1</BranchNo><FlowRole>A</FlowRole>" +
        receiver + receiver +
        "</BranchInfo>"
        "<BranchInfo><BranchNo>2</BranchNo><FlowRole>B</FlowRole>" +
        receiver +
        "</BranchInfo>"
        "</BranchInfoList></PassNoInfo></PassNoInfoList></ApproveInfo>"
        "<RetInfo><ErrNum>0</ErrNum><ErrDis></ErrDis></RetInfo></RetVal>";
    struct Case {
        AnsiString text;
        const char* errNum;
        int rows;
    };
    const Case cases[] = {
        {answer, "0", 3},
        {"<RetVal><RetInfo><ErrNum>7</ErrNum><ErrDis>no flow</ErrDis></RetInfo></RetVal>", "7", 0},
        {"<RetVal><ApproveInfo><PassNoInfoList></PassNoInfoList></ApproveInfo><RetInfo><ErrNum>0</ErrNum>"
         "</RetInfo></RetVal>",
         "0", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AnsiString errNum;
        AnsiString errDis;
        const Variant rows = TfrmDouble::ParseApproveInfo(c.text, errNum, errDis);
        EXPECT_EQ(errNum, c.errNum);
        EXPECT_EQ(VarIsArray(rows) ? VarArrayElementCount(rows) : 0, c.rows);
        if (errNum == "7") {
            EXPECT_EQ(errDis, "no flow");
        }
        if (c.rows == 3) {
            const char* expected[] = {"1", "2", "B", "t1", "t2", "ok & <fine>", "CHEN", "c", "QIAN", "q"};
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ(VarToStr(rows[2][i]), expected[i]) << i;
            EXPECT_EQ(VarToStr(rows[1][2]), "A");
        }
    }
}

// A window standing in for the message centre: what WM_COPYDATA brought.
class TLinkReceiver : public TObject {
  public:
    void Dispatch(TMessage& message) override {
        if (message.Msg != WM_COPYDATA) return;
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(message.LParam);
        length = data->cbData;
        text.assign(static_cast<const char*>(data->lpData), data->cbData);
        message.Result = 1;
    }
    DWORD length = 0;
    std::string text;
};

TEST_F(DoubleSignOff, TheMessageCentreLinkCountsItsTerminatingZero) {
    Show(kOpen);
    const AnsiString link = form->MessageCentreLink();
    EXPECT_EQ(link.rfind("VRAX:", 0), 0u);
    EXPECT_NE(link.find("$$<font size=\"2\"><p>&nbsp</p> <A href=\"vrax://Tamrio/DEMO/ZTRQ31/query/"
                        "IPSTG.TG001='3301' and IPSTG.TG002='20261200001'\">"),
              AnsiString::npos)
        << link;
    // Missing window: told, and the form is minimised all the same.
    EXPECT_FALSE(form->SendToMessageCentre());
    ASSERT_FALSE(DialogScript().Shown().empty());
    EXPECT_NE(DialogScript().Shown().back().Text.find(Cp936("目标窗口没找到")), AnsiString::npos);
    TLinkReceiver centre;
    const HWND handle = AllocateHWnd(&centre);
    RegisterTopLevelWindow(handle, "QVR_Trivane_MainMenu", "Trivane");
    EXPECT_TRUE(form->SendToMessageCentre());
    EXPECT_EQ(centre.length, link.size() + 1);
    EXPECT_EQ(centre.text, link + std::string(1, '\0'));
    EXPECT_EQ(form->WindowState(), wsMinimized);
    UnregisterTopLevelWindow(handle);
    DeallocateHWnd(handle);
}

// A key value holding a quote or a "<" (the document's own text) is written as its entity: it neither ends
// the link's address nor opens a tag, and read back it is the key condition again.
TEST_F(DoubleSignOff, AKeyHoldingAQuoteOrATagStaysInsideTheLink) {
    Show(kOpen);
    form->Main()->Edit();
    form->Main()->FieldByName("TG002")->SetAsString("2026\"<00001");
    form->Main()->Post();
    const AnsiString link = form->MessageCentreLink();
    const AnsiString prefix = "<A href=\"vrax://Tamrio/";
    const std::size_t start = link.find(prefix);
    ASSERT_NE(start, AnsiString::npos) << link;
    const std::size_t end = link.find('"', start + prefix.size());
    ASSERT_NE(end, AnsiString::npos) << link;
    const AnsiString address = link.substr(start + prefix.size(), end - start - prefix.size());
    EXPECT_EQ(address.find('<'), AnsiString::npos) << address;
    EXPECT_EQ(XmlUnescaped(address), "DEMO/ZTRQ31/query/" + form->KeyCondition()) << address;
    EXPECT_NE(link.find("2026\"&lt;00001</p>", end), AnsiString::npos) << link;
    form->Main()->CancelUpdates();
}

}  // namespace
