// The single-table form's services on the header/body test form: the link conditions of the five cases
// in both SQL dialects, following a link with its selector field, the voucher-format menu and the
// workstation default, the sign-off settings, attachment keys, and the XML import of whole documents.
#include <gtest/gtest.h>

#include "controls/FDBGrid.h"
#include "controls/QvrEdit.h"
#include "platform/ui/Menus.h"
#include "tests/documents/DoubleCFTestSupport.h"
#include "tools/UserDefINI.h"
#include "tools/libUDF.h"

namespace {

using doubleformtest::Cp936;
using doubleformtest::DoubleFormSession;
using TLinkRow = TfrmSingle::TLinkRow;

struct LinkCase {
    const char* name;
    TLinkRow row;
    const char* a;
    const char* b;
    const char* type0;
    const char* type1;
};

TEST(LinkCondition, TheFiveCasesInBothDialects) {
    const LinkCase cases[] = {
        {"two sources, two targets",
         {"TI004", "TI005", "KMVQ47", "TC001", "TC002", ""},
         "3101",
         "20261100001",
         "TC001='3101' and TC002='20261100001'",
         "TC001='3101' and TC002='20261100001'"},
        {"two sources, two targets, one blank",
         {"TI004", "TI005", "P", "TC001", "TC002", ""},
         "3101",
         " ",
         "TC001='3101' and TC002=' '",
         "TC001='3101' and TC002=' '"},
        {"two sources, both blank", {"TI004", "TI005", "P", "TC001", "TC002", ""}, "", " ", "", ""},
        {"two sources, one target with separator",
         {"TI004", "TI005", "P", "KEY", "KEY", "-"},
         "3101",
         "0001",
         "KEY='3101-0001'",
         "KEY='3101-0001'"},
        {"two sources, one target",
         {"TI004", "TI005", "P", "KEY", "KEY", ""},
         "3101",
         "0001",
         "KEY='31010001'",
         "KEY='31010001'"},
        {"one source split by the separator",
         {"TG028", "TG028", "P", "TE001", "TE002", "-"},
         "SI-2026110001",
         "",
         "SUBSTRING(TE001,1,2)+'-'+SUBSTRING(TE002,1,10)='SI-2026110001'",
         "TE001||'-'||TE002='SI-2026110001'"},
        {"one source joining two targets, cut to 15",
         {"TG028", "TG028", "P", "TE001", "TE002", ""},
         "ABCDEFGHIJKLMNOPQRST",
         "",
         "TE001+TE002='ABCDEFGHIJKLMNO'",
         "TE001||TE002='ABCDEFGHIJKLMNO'"},
        {"one source joining two targets, blank",
         {"TG028", "TG028", "P", "TE001", "TE002", ""},
         "  ",
         "",
         "",
         ""},
        {"one source, one target",
         {"TG006", "TG006", "KMVQ41", "MA001", "MA001", ""},
         "S001",
         "",
         "MA001='S001'",
         "MA001='S001'"},
        {"quotes doubled",
         {"TG006", "TG006", "KMVQ41", "MA001", "MA001", ""},
         "O'NEIL",
         "",
         "MA001='O''NEIL'",
         "MA001='O''NEIL'"},
    };
    for (const LinkCase& c : cases) {
        EXPECT_EQ(TfrmSingle::BuildLinkCondition(c.row, c.a, c.b, 0), c.type0) << c.name;
        EXPECT_EQ(TfrmSingle::BuildLinkCondition(c.row, c.a, c.b, 1), c.type1) << c.name;
    }
}

class SingleServices : public DoubleFormSession {
  protected:
    // The programs asked for since the last call, each as "PROGRAM condition".
    std::vector<std::string> TakeRuns() {
        std::vector<std::string> runs;
        for (const auto& run : services->programsRun)
            runs.push_back(VarToStr(run.caller[2]) + " " + VarToStr(run.parameters[0]));
        services->programsRun.clear();
        return runs;
    }
    void SelectBodyField(const char* name) {
        form->gdBody1->SetSelectedField(form->Body()->FieldByName(name));
    }
};

TEST_F(SingleServices, ALinkFromABodyCellOpensTheTargetOnTheRowsCondition) {
    form->OpenDataSetWhere(form->Main(), "IPSTG.TG001='3301' AND IPSTG.TG002='20261100001'", "");
    ASSERT_FALSE(form->Body()->IsEmpty());
    form->Body()->First();
    SelectBodyField("TI005");
    form->FollowLink(form->gdBody1, form->Body());
    EXPECT_EQ(TakeRuns(), std::vector<std::string>{"KMVQ47 TC001='3101' and TC002='20261100001'"});
    // A cell of a field no link names opens nothing.
    SelectBodyField("TI010");
    form->FollowLink(form->gdBody1, form->Body());
    EXPECT_TRUE(TakeRuns().empty());
}

TEST_F(SingleServices, ASelectorFieldChoosesTheLinkRowByItsValue) {
    // Links of TI010 by the line's unit: pieces go to one program, kilograms to another.
    ExecuteSql(
        "INSERT INTO ADMMR (MR001, MR002, MR003, MR004, MR005, MR006, MR007, MR008, MR009, MR010, MR011) "
        "VALUES "
        "('ZTRQ31', 'L10', 'TI016', 'TI010', 'TI010', 'INVQ01', 'MB001', 'MB001', '', '', 10), "
        "('ZTRQ31', 'L11', 'TI016', 'TI010', 'TI010', 'INVQ02', 'MB001', 'MB001', '', 'PCS', 11), "
        "('ZTRQ31', 'L12', 'TI016', 'TI010', 'TI010', 'INVQ03', 'MB001', 'MB001', '', 'KG', 12)");
    form->OpenDataSetWhere(form->Main(), "IPSTG.TG001='3301' AND IPSTG.TG002='20261100001'", "");
    form->Body()->First();
    SelectBodyField("TI010");
    form->FollowLink(form->gdBody1, form->Body());
    EXPECT_EQ(TakeRuns(), std::vector<std::string>{"INVQ02 MB001='M0001'"});
    // No row's selector value matches: nothing opens.
    ExecuteSql("UPDATE ADMMR SET MR010 = 'BOX' WHERE MR002 = 'L11'");
    form->FollowLink(form->gdBody1, form->Body());
    EXPECT_TRUE(TakeRuns().empty());
}

TEST_F(SingleServices, TheVoucherMenuListsThePrintProgramsFormatsAndKeepsTheDefault) {
    ASSERT_EQ(form->PrintProgram(), "ZTRR35");
    form->OpenDataSetWhere(form->Main(), "IPSTG.TG001='3301' AND IPSTG.TG002='20261100001'", "");
    TMenuItem* menu = form->miVoucherFormats;
    form->LoadVoucherFormats(menu, true);
    ASSERT_EQ(menu->Count(), 2);
    EXPECT_EQ(menu->Items(0)->Caption(), Cp936("进口报关单"));
    EXPECT_TRUE(menu->Items(0)->RadioItem());
    EXPECT_FALSE(menu->Items(0)->Checked());
    // The clerk makes the second format the workstation's default for document type 3301.
    TakeShown();
    menu->Items(1)->Click();
    EXPECT_TRUE(menu->Items(1)->Checked());
    EXPECT_EQ(TUserDefIni().ReadVoucherFormat("ZTRR35", "3301"), Cp936("进口报关单(不含费用)"));
    form->LoadVoucherFormats(menu, true);
    EXPECT_TRUE(menu->Items(1)->Checked());
    EXPECT_FALSE(menu->Items(0)->Checked());
    // Clicked again, the default is given up.
    menu->Items(1)->Click();
    EXPECT_EQ(TUserDefIni().ReadVoucherFormat("ZTRR35", "3301"), TUserDefIni::NewFormat);
    // Without formats for the print program the menu says so.
    ExecuteSql("DELETE FROM WARRANT");
    form->LoadVoucherFormats(menu, true);
    ASSERT_EQ(menu->Count(), 1);
    EXPECT_EQ(menu->Items(0)->Caption(), Cp936("<无格式>"));
    EXPECT_FALSE(menu->Items(0)->Enabled());
}

TEST_F(SingleServices, SignOffSettingsTakeTheTypesOwnRowBeforeTheGeneralOne) {
    ExecuteSql("INSERT INTO ADMMQ (MQ001, MQ002, MQ003, MQ004) VALUES ('ZTRQ31', '3301', 'Y', 'FLOW-A')");
    ExecuteSql(
        "INSERT INTO VLSMC (MC001, MC002, MC006, MC009) VALUES ('ZTRQ31', '****', 'C', 'FLOW-ALL'), "
        "('ZTRQ31', '3302', 'Y', 'FLOW-B')");
    Variant result;
    form->GetSignOffSettingTop("ZTRQ31", "3301", result);
    EXPECT_EQ(VarToStr(result[0]), "N") << "without SYS060 there is no sign-off";
    form->Broker()->SetSysParam("SYS060", "Y");
    form->GetSignOffSettingTop("ZTRQ31", "3301", result);
    EXPECT_EQ(VarToStr(result[0]) + "," + VarToStr(result[1]), "Y,FLOW-A");
    form->GetSignOffSettingTop("ZTRQ31", "3302", result);
    EXPECT_EQ(VarToStr(result[0]) + "," + VarToStr(result[1]), "N,") << "the general row of ADMMQ";
    form->LookupSignOffSetting("ZTRQ31", "3301", result);
    EXPECT_EQ(VarToStr(result[0]), "0");
    // From the sign-off flow table.
    form->Broker()->SetSysParam("SYS174", "Y");
    form->GetSignOffSettingTop("ZTRQ31", "3302", result);
    EXPECT_EQ(VarToStr(result[0]) + "," + VarToStr(result[1]), "Y,FLOW-B");
    form->GetSignOffSettingTop("ZTRQ31", "3301", result);
    EXPECT_EQ(VarToStr(result[0]) + "," + VarToStr(result[1]), "C,FLOW-ALL");
    form->LookupSignOffSetting("ZTRQ32", "3301", result);
    EXPECT_EQ(VarToStr(result[0]) + "," + VarToStr(result[1]), "N,");
}

TEST_F(SingleServices, TheAttachmentKeyIsTheKeyValuesJoinedByBars) {
    ExecuteSql(
        "INSERT INTO ATTACH (PARENT, COMPANYID, KEYVALUES, FILENO, FILENAME, FILESIZE, CONTENT) VALUES "
        "('ZTRQ31', 'DEMO', '3301||20261200001', 1, 'a.pdf', 0, ''), "
        "('ZTRQ31', 'OTHER', '3301||20261100001', 1, 'b.pdf', 0, '')");
    form->LoadAttachmentKeys();
    form->OpenDataSetWhere(form->Main(), "IPSTG.TG001='3301' AND IPSTG.TG002='20261200001'", "");
    EXPECT_EQ(form->RecordKeyText("||"), "3301||20261200001");
    EXPECT_TRUE(form->HasAttachment());
    form->OpenDataSetWhere(form->Main(), "IPSTG.TG001='3301' AND IPSTG.TG002='20261100001'", "");
    EXPECT_FALSE(form->HasAttachment()) << "another company's attachment";
}

TEST_F(SingleServices, UserDefinedEditsAreLabelledAndRelatedFieldsComputedByTheServer) {
    // Labels from the table's definitions, else by their place.
    EXPECT_EQ(form->UDFEdit(1)->LabelCaption(), Cp936("合同号"));
    EXPECT_EQ(form->UDFEdit(2)->LabelCaption(), Cp936("贸易方式"));
    EXPECT_EQ(form->UDFEdit(3)->LabelCaption(), Cp936("自定义项3"));
    EXPECT_FALSE(form->Main()->FieldByName("UDF01")->Visible());
    // The contract number follows the supplier: its latest confirmed purchase order.
    if (!Edition::Is90) GTEST_SKIP() << "edition 7.0.10 has no related fields";
    ASSERT_NE(form->HeadUDFDefinitions(), nullptr);
    form->OpenDataSetWhere(form->Main(), "IPSTG.TG001='3301' AND IPSTG.TG002='20261200001'", "");
    ASSERT_TRUE(form->EditRecord());
    form->Main()->FieldByName("TG006")->SetAsString("S001");
    EXPECT_EQ(form->Main()->FieldByName("UDF01")->AsString(), "20261100001");
    form->Main()->FieldByName("TG006")->SetAsString("S005");
    EXPECT_EQ(form->Main()->FieldByName("UDF01")->AsString(), "20261200001");
    // A changed field no definition depends on leaves the values alone.
    form->Main()->FieldByName("UDF01")->SetAsString("HT-1");
    form->Main()->FieldByName("TG007")->SetAsString("BL-2");
    EXPECT_EQ(form->Main()->FieldByName("UDF01")->AsString(), "HT-1");
    form->CancelRecord(false);
}

// Two documents of three lines each, and what a third holds.
AnsiString ImportText(const char* third) {
    AnsiString text = "<dataimport headfields=\"TG001|TG002|TG003|TG006\" bodyfields=\"TI010|TI014|TI017\">";
    for (const char* number : {"20261290001", "20261290002"}) {
        text += "<document><head><row TG001=\"3302\" TG002=\"" + AnsiString(number) +
                "\" TG003=\"2026/12/20\" TG006=\"S001\"/></head><body>";
        for (int line = 1; line <= 3; ++line)
            text += "<row TI010=\"M000" + IntToStr(line) + "\" TI014=\"" + IntToStr(line * 10) +
                    "\" TI017=\"" + IntToStr(line * 100) + "\"/>";
        text += "</body></document>";
    }
    return text + third + "</dataimport>";
}

TEST_F(SingleServices, AnImportSavesEveryDocumentWithItsLines) {
    form->ImportDocumentsXml(ImportText(""));
    EXPECT_TRUE(form->XmlImported);
    EXPECT_EQ(StoredBody("20261290001", "TI010"), "M0001,M0002,M0003");
    EXPECT_EQ(StoredBody("20261290002", "TI017"), "100,200,300");
}

TEST_F(SingleServices, ABrokenDocumentStopsTheImportAndSaysHowFarItGot) {
    TakeShown();
    form->ImportDocumentsXml(
        ImportText("<document><head><row TG001=\"3302\" TG002=\"20261290003\" "
                   "TG003=\"2026/12/20\"/></head></document>"));
    EXPECT_TRUE(form->XmlImported) << "the form closes all the same";
    EXPECT_EQ(StoredBody("20261290001", "TI010"), "M0001,M0002,M0003");
    EXPECT_EQ(StoredBody("20261290002", "TI010"), "M0001,M0002,M0003");
    EXPECT_EQ(StoredBody("20261290003", "TI010"), "<none>");
    EXPECT_TRUE(ShownText(Cp936("已导入 2 张单据；第 3 张单据未能导入"))) << "the clerk is told";
    EXPECT_TRUE(ShownText("TG006")) << "and why";
    EXPECT_EQ(form->FormMode(), 0);
}

TEST_F(SingleServices, AnEmptyImportDoesNothing) {
    form->ImportDocumentsXml("");
    EXPECT_FALSE(form->XmlImported);
}

}  // namespace
