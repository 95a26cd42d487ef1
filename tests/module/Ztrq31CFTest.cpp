// The customs declaration form over the seeded database, opened by its controller: what the resource and
// the settings give it, the visibility that system parameters rule, the fee window, the F2 lookups of the
// header and the body, and the duplicate purchase-order line.
#include <gtest/gtest.h>

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "controls/QvrEdit.h"
#include "platform/data/DataSource.h"
#include "platform/ui/DBCombos.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/StdCtrls.h"
#include "tests/module/Ztrq31CFTestSupport.h"

ZTRQ_PUBLISHED(TDeclarationTestForm) {}

namespace {

using declarationformtest::Cp936;
using Codes = std::vector<std::string>;

class DeclarationForm : public declarationformtest::DeclarationFormSession {
  protected:
    // F2 on the control; the lookup's request (kind, sub-kind, key values as "a|b|c"), "" when the form
    // asked for no lookup.
    AnsiString F2(TWinControl* control) {
        const std::size_t before = services->lookups.size();
        Word key = VK_F2;
        frm->HandleF2Key(key, control);
        if (services->lookups.size() == before) return AnsiString();
        const Variant& request = services->lookups.back();
        AnsiString keys;
        const Variant& values = request[2];
        if (VarIsArray(values)) {
            for (int i = VarArrayLowBound(values, 1); i <= VarArrayHighBound(values, 1); ++i)
                keys += (i == VarArrayLowBound(values, 1) ? "" : "|") + VarToStr(values[i]);
        }
        return VarToStr(request[0]) + " " + VarToStr(request[1]) + " " + keys;
    }
    // F2 in the body grid on the field's column.
    AnsiString BodyF2(const char* field, Word* keyLeft = nullptr) {
        frm->gdBody1->SetSelectedField(B(field));
        const std::size_t before = services->lookups.size();
        Word key = VK_F2;
        frm->HandleF2Key(key, frm->gdBody1);
        if (keyLeft) *keyLeft = key;
        if (services->lookups.size() == before) return AnsiString();
        const Variant& request = services->lookups.back();
        AnsiString keys;
        for (int i = VarArrayLowBound(request[2], 1); i <= VarArrayHighBound(request[2], 1); ++i)
            keys += (i == VarArrayLowBound(request[2], 1) ? "" : "|") + VarToStr(request[2][i]);
        return VarToStr(request[0]) + " " + VarToStr(request[1]) + " " + keys;
    }
};

TEST_F(DeclarationForm, IsMadeFromItsResourceOverTheDeclarationsDataModule) {
    EXPECT_EQ(frm->CaptionText(), "890626");
    EXPECT_EQ(frm->Caption(), Cp936("进口报关单维护[示范公司]"));
    ASSERT_NE(frm->FeeForm, nullptr) << "made after the initialisation";
    EXPECT_EQ(frm->FeeForm->Owner(), frm);
    EXPECT_EQ(frm->FeeForm->Declaration(), dm);

    // Labels, hints and glyphs of the header and the pages.
    struct Edit {
        TQvDBEdit* edit;
        const char* caption;
        const char* hint;
        int glyph;  // -1: no lookup button
    };
    const Edit edits[] = {
        {frm->edTG001, "报关单别", "[F2]单据性质信息", 8},
        {frm->edTG002, "报关单号", "", -1},
        {frm->edTG003, "报关日期", "[F2] 日期快手", 9},
        {frm->edTG005, "工厂编号", "[F2]工厂信息查询", 63},
        {frm->edTG048, "海关手册", "[F2] 海关手册信息查询", 8},
        {frm->edTG006, "供应商编号", "[F2]供应商信息查询", 61},
        {frm->edTG013, "船公司", "[F2]供应商信息查询", 61},
        {frm->edTG038, "备注", "[F2]常用语查询", 11},
        {frm->edTG017, "币种", "[F2]币种信息查询", 44},
        {frm->edTG018, "汇率", "[F2]币种汇率查询", 44},
        {frm->edTG028, "S／I 单号", "[F2]S/I单号信息查询", 8},
        {frm->edTG032, "B／L 成本合计", "", -1},
    };
    for (const Edit& e : edits) {
        ASSERT_NE(e.edit, nullptr);
        SCOPED_TRACE(e.edit->Name());
        EXPECT_EQ(e.edit->LabelCaption(), Cp936(e.caption));
        EXPECT_EQ(Trim(e.edit->Hint()), Cp936(e.hint));
        auto* button = dynamic_cast<TQvBtnDBEdit*>(e.edit);
        EXPECT_EQ(button ? button->GlyphIndex() : -1, e.glyph);
        EXPECT_EQ(e.edit->DataSource(), dm->dsMain);
    }
    // The read-only fields of the header panel take no tab stop.
    for (TQvDBEdit* edit : {frm->edTG0041, frm->edTG042, frm->edTG039, frm->edTG043C, frm->edTG019}) {
        EXPECT_TRUE(edit->ReadOnly()) << edit->Name();
        EXPECT_FALSE(edit->TabStop()) << edit->Name();
    }
    EXPECT_EQ(frm->edTG0041->DataField(), "TG041");

    // The head pages in order, the browse page last.
    std::vector<AnsiString> pages;
    for (int i = 0; i < frm->pgHead->PageCount(); ++i)
        pages.push_back(frm->pgHead->Pages(i)->Name());
    EXPECT_EQ(pages, (std::vector<AnsiString>{"tbsHead1", "tbsUDF", "tbsHead2", "tbsHead3", "tbsBrowse"}));
    EXPECT_EQ(frm->tbsHead1->Caption(), Cp936("提单信息"));
    EXPECT_EQ(frm->tbsHead2->Caption(), Cp936("赎单信息"));
    EXPECT_EQ(frm->tbsHead3->Caption(), Cp936("金额信息"));

    // The tool buttons and the query menu.
    EXPECT_EQ(frm->btnHand->ImageIndex(), 20);
    EXPECT_EQ(frm->btnHand->Hint(), Cp936("报关／赎单费用信息"));
    EXPECT_EQ(frm->BtnSearchs->ImageIndex(), 21);
    EXPECT_EQ(frm->BtnSearchs->DropdownMenu(), frm->PopSearchs);
    EXPECT_EQ(frm->PopSearchs->Items()->Count(), 5);
    EXPECT_EQ(frm->miIPSTF_01->Caption(), Cp936("S/I资料查询"));

    // The grid editors: the confirm codes and sign-off states map to their codes; the body's editors are
    // bound to the body and ask the form for the lookup.
    EXPECT_EQ(frm->cboTG037G->Items()->Count(), 4);
    EXPECT_EQ(frm->cboTG037G->ItemValue(3), "V");
    EXPECT_EQ(frm->cboTG047G->Items()->Count(), 9);
    EXPECT_EQ(frm->cboTG047G->ItemValue(8), "N");
    EXPECT_EQ(frm->cboTG047->Items()->Count(), 9);
    EXPECT_EQ(frm->cboTI004G->DataSource(), dm->dsBody1);
    EXPECT_TRUE(frm->cboTI004G->OnCustomDlg);
    EXPECT_EQ(frm->cboTI004G->Hint(), Cp936("[F2]采购信息查询"));
    EXPECT_EQ(frm->memLNG->Lines()->Strings(0), Cp936(" 或 "));
}

TEST_F(DeclarationForm, SettingsNameTheFieldsTheFrameworkWorksOn) {
    EXPECT_EQ(frm->AddFocusControl, frm->edTG001);
    EXPECT_EQ(frm->EditFocusControl, frm->edTG003);
    EXPECT_EQ(frm->ConfirmCodeFieldName(), "TG037");
    EXPECT_EQ(frm->BodyConfirmCodeFieldName(), "TI025");
    EXPECT_EQ(frm->ConfirmDateFieldName(), "TG041");
    EXPECT_EQ(frm->SignOffStatusFieldName(), "TG047");
    EXPECT_EQ(frm->DocumentDateField, "TG003");
    EXPECT_EQ(frm->DocumentFields, "cdsBody1:TI010");
    EXPECT_EQ(frm->BodyStatusFields, "TI010,TI010C1");
    EXPECT_EQ(frm->PrintProgram(), "ZTRR35");
    EXPECT_TRUE(dm->AutoBodySerial());
    const AnsiString required = frm->RequiredFields();
    for (const char* entry : {"cdsMain:TG003,TG005,TG006,TG016,TG017", "cdsBody1:TI004,TI005,TI006,TI010",
                              "cdsHand:TH004,TH006,TH007"})
        EXPECT_NE(required.find(entry), AnsiString::npos) << required;
    EXPECT_EQ(frm->ProtectedFieldsB,
              "cdsMain:TG019,TG020,TG021,TG022,TG023,TG024,TG030,TG031,TG032;"
              "cdsBody1:TI006C1,TI017,TI018,TI022,TI023;cdsHand:TH005");
    // Dates and the interest rate take the framework's masks; the rate shows seven decimals.
    for (const char* name : {"TG003", "TG008", "TG009", "TG011", "TG012", "TG015", "TG016", "TG027"})
        EXPECT_EQ(H(name)->EditMask(), dm->DateEditMask()) << name;
    EXPECT_EQ(H("TG026")->EditMask(), dm->PercentEditMask());
    EXPECT_EQ(dm->GetFieldDigits("TG018"), 7);
    EXPECT_EQ(dm->GetFieldDigits("TG025"), 0);
    // The declaration shown at the start is shown in those formats: local amounts in the local currency's.
    ASSERT_EQ(H("TG002")->AsString(), "20261100001");
    EXPECT_EQ(frm->edTG020->Text(), "67,450.00");
    EXPECT_EQ(frm->edTG019->Text(), "9,500.00");
}

TEST_F(DeclarationForm, SystemParametersRuleThePackagePricingAndSignOffColumns) {
    struct Case {
        const char* sys024;
        const char* sys070;
        const char* sys060;
        bool packages;  // TI029, TI030, TI031
        bool pricing;   // TI032, TI033
        bool signOff;   // TG047 and its combo box
    };
    const Case cases[] = {
        {"1", "Y", "Y", false, true, true},   {"1", "N", "N", false, false, false},
        {"2", "Y", "N", false, false, false}, {"3", "Y", "N", true, true, false},
        {"3", "N", "Y", true, false, true},   {"0", "Y", "N", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("SYS024 ") + c.sys024 + ", SYS070 " + c.sys070 + ", SYS060 " + c.sys060);
        for (auto [code, value] : {std::pair{"SYS024", c.sys024}, {"SYS070", c.sys070}, {"SYS060", c.sys060}})
            ExecuteSql(std::string("UPDATE SYS_PARAM SET PARAM_VALUE = '") + value +
                       "' WHERE PARAM_CODE = '" + code + "'");
        TDeclarationTestForm* other = OpenDeclarationForm();
        ASSERT_NE(other, nullptr);
        TDataSet* lines = other->Declaration()->cdsBody1;
        for (const char* name : {"TI029", "TI030", "TI031"})
            EXPECT_EQ(lines->FieldByName(name)->Visible(), c.packages) << name;
        for (const char* name : {"TI032", "TI033"})
            EXPECT_EQ(lines->FieldByName(name)->Visible(), c.pricing) << name;
        EXPECT_EQ(other->Declaration()->cdsMain->FieldByName("TG047")->Visible(), c.signOff);
        EXPECT_EQ(other->cboTG047->Visible(), c.signOff);
        // The header panel ends below its last visible row.
        EXPECT_EQ(other->pnlHead->Height(),
                  (c.signOff ? other->cboTG047->Top() : other->edTG006->Top()) + 21 + 6);
    }
}

TEST_F(DeclarationForm, EditingSwitchesTheQuantityRulesOn) {
    EXPECT_FALSE(frm->LineRulesOn());
    Locate("3301", "20261200001");
    ASSERT_TRUE(frm->EditRecord());
    EXPECT_TRUE(frm->LineRulesOn());
    EXPECT_TRUE(dm->LineRulesOn()) << "the data module asks the form";
    frm->CancelRecord(false);

    // A confirmed declaration is not edited and leaves the switch as it was.
    frm->SetLineRulesOn(false);
    Locate("3301", "20261100001");
    EXPECT_FALSE(frm->EditRecord());
    EXPECT_FALSE(frm->LineRulesOn());
}

TEST_F(DeclarationForm, F2OnTheHeaderAsksForTheLookupOfEachField) {
    NewDeclaration();
    struct Case {
        TWinControl* control;
        const char* request;
    };
    const Case lookups[] = {
        {frm->edTG001, "CMSMQ 01 A2|CHEN"}, {frm->edTG005, "CMSMB 01 "},         {frm->edTG006, "PURMA 01 "},
        {frm->edTG013, "PURMA 01 "},        {frm->edTG044, "PURMA 01 "},         {frm->edTG017, "CMSMF 01 "},
        {frm->edTG018, "CMSMG 03 USD"},     {frm->edTG028, "IPSTE 02 F01|S001"}, {frm->edTG043, "CMSNA 01 1"},
        {frm->edTG048, "CUSTA 01 "},
    };
    for (const Case& c : lookups)
        EXPECT_EQ(F2(c.control), c.request) << c.control->Name();

    // Dates open the date picker at the field's date; phrases the phrase picker.
    for (TWinControl* control : {frm->edTG003, frm->edTG008, frm->edTG009, frm->edTG011, frm->edTG012,
                                 frm->edTG015, frm->edTG016, frm->edTG027})
        EXPECT_EQ(F2(control), "") << control->Name();
    EXPECT_EQ(services->dates.size(), 8u);
    EXPECT_EQ(services->dates.front(), "20261205");
    for (TWinControl* control : {frm->edTG014, frm->edTG038, frm->edTG045, frm->edTG046})
        EXPECT_EQ(F2(control), "") << control->Name();
    EXPECT_EQ(services->phrases, 4);

    // An answer is typed into the field, whose rule runs: the negotiation date follows the declaration's.
    services->dateAnswers.push_back(Variant("20261210"));
    F2(frm->edTG003);
    EXPECT_EQ(H("TG003")->AsString(), "20261210");
    EXPECT_EQ(H("TG016")->AsString(), "20261210");
    services->lookupAnswers.push_back(VarArrayOf({Variant("S002")}));
    F2(frm->edTG006);
    EXPECT_EQ(H("TG006")->AsString(), "S002");
    EXPECT_EQ(H("TG017")->AsString(), "JPY");

    // A declaration that is only shown takes nothing.
    frm->CancelRecord(false);
    Locate("3301", "20261200001");
    EXPECT_EQ(F2(frm->edTG006), "");
}

TEST_F(DeclarationForm, ADocumentTypeTakenWithF2ProposesOneNumber) {
    // As the clerk does it: F2 in the shown form's document type edit, the type picked; its rule proposes
    // the number and moves on to the date, leaving the edit.
    frm->Show();
    ASSERT_TRUE(frm->AddRecord());
    ASSERT_EQ(frm->ActiveControl(), frm->edTG001);
    const int before = services->numbersProposed;
    services->lookupAnswers.push_back(VarArrayOf({Variant("3301")}));
    EXPECT_EQ(F2(frm->edTG001), "CMSMQ 01 A2|CHEN");
    EXPECT_EQ(H("TG001")->AsString(), "3301");
    EXPECT_EQ(frm->ActiveControl(), frm->edTG003);
    EXPECT_EQ(services->numbersProposed - before, 1);
    EXPECT_FALSE(H("TG002")->AsString().empty());
    frm->CancelRecord(false);
    frm->Hide();
}

TEST_F(DeclarationForm, F2InTheBodyTakesPurchaseOrderLinesAndPhrases) {
    NewDeclaration();
    frm->EnterBody();
    ASSERT_EQ(body->State(), dsInsert);
    EXPECT_EQ(BodyF2("TI004"), "PURTD 06 S001|F01|USD|||");
    EXPECT_EQ(BodyF2("TI011"), "IPSTA 06 S001|USD|F01");
    EXPECT_EQ(BodyF2("TI026"), "");
    EXPECT_EQ(services->phrases, 1);
    // A read-only column: the key is spent and nothing is asked.
    Word key = 0;
    EXPECT_EQ(BodyF2("TI010", &key), "");
    EXPECT_EQ(key, 0);

    // Two purchase-order lines picked at once: each fills a line with its item, open quantity and price;
    // the body ends on a new line for the next one.
    ExecuteSql(
        "UPDATE PURTD SET TD015 = 40000 WHERE TD001 = '3101' AND TD002 = '20261100001' AND TD003 = '0001'");
    services->lookupAnswers.push_back(
        VarArrayOf({VarArrayOf({Variant("3101"), Variant("20261100001"), Variant("0001")}),
                    VarArrayOf({Variant("3101"), Variant("20261100001"), Variant("0003")})}));
    BodyF2("TI004");
    EXPECT_EQ(body->State(), dsInsert);
    body->Cancel();
    EXPECT_EQ(BodyTexts("TI006"), "0001,0003");
    EXPECT_EQ(BodyTexts("TI010"), "M0001,M0003");
    EXPECT_EQ(BodyTexts("TI014"), "60000,2000");
    EXPECT_EQ(BodyTexts("TI017"), "1200,6400");
    EXPECT_DOUBLE_EQ(H("TG019")->AsFloat(), 7600);
}

TEST_F(DeclarationForm, ALineRepeatingAPurchaseOrderLineIsRefused) {
    NewDeclaration();
    TakeOrderLine("0001");
    TakeOrderLine("0002");
    Shown();
    body->Append();
    Type(B("TI004"), "3101");
    Type(B("TI005"), "20261100001");
    Type(B("TI006"), "0001");
    EXPECT_THROW(body->Post(), EAbort);
    EXPECT_NE(LastMessage().find(Cp936("采购单别+采购单号+采购序号")), AnsiString::npos) << LastMessage();
    EXPECT_EQ(Shown(), Codes{"E000002"}) << "shown once";
    EXPECT_EQ(body->State(), dsInsert) << "the line stays to be corrected";
    Type(B("TI006"), "0003");
    body->Post();
    EXPECT_EQ(BodyTexts("TI006"), "0001,0002,0003");
}

}  // namespace
