// The declaration's fee window over the seeded database: creation over the owner's fee lines, new fee
// lines, command states, the supplier's tax rate, and closing (totals, cost, reallocation over the body
// of a confirmed document, the immediate apply and what a failed one tells the clerk).
#include <gtest/gtest.h>

#include "module/Ztrq31HF.h"
#include "platform/data/DataSource.h"
#include "platform/ui/DBCombos.h"
#include "platform/ui/Keyboard.h"
#include "runtime/LibRTTI.h"
#include "tests/module/Ztrq31CDTestSupport.h"
#include "tests/server/ServerLogCapture.h"

// The declaration form's part: the data module, the mode and the rights of a user who may edit the
// declaration and see its amounts.
class TFeeTestOwnerForm : public TfrmBase {
    ZTRQ_CLASS(TFeeTestOwnerForm, TfrmBase)
  public:
    using TfrmBase::TfrmBase;
    bool SaveRecord() override { return true; }
    void Attach(TBrokers* broker, TdmRadical* module) {
        SetBroker(broker);
        SetDataModule(module);
        CanEdit = true;
        CanViewListB = true;
        ListBReadOnly = false;
    }
};

ZTRQ_PUBLISHED(TFeeTestOwnerForm) {}

namespace {

using declarationtest::Cp936;
using Codes = std::vector<std::string>;

class FeeForm : public declarationtest::DeclarationFixture {
  protected:
    void SetUp() override {
        DeclarationFixture::SetUp();
        ownerForm =
            static_cast<TFeeTestOwnerForm*>(TFeeTestOwnerForm::StaticClass()->CreateComponent(nullptr));
        ownerForm->Attach(broker, dm);
        fees = static_cast<TfrmZtrq31HF*>(TfrmZtrq31HF::StaticClass()->CreateComponent(ownerForm));
        Shown();
    }
    void TearDown() override {
        ownerForm->Free();
        DeclarationFixture::TearDown();
    }
    // The seeded declaration, current; mode 1 puts it in edit as the declaration form does.
    void OpenDeclaration(const char* type, const char* number, int mode) {
        TdmSingle::FetchAllPackets(head);
        ASSERT_TRUE(head->Locate("TG001;TG002", VarArrayOf({Variant(type), Variant(number)})));
        ownerForm->SetMode(mode);
        if (mode == 1) head->Edit();
        fees->FormActivate(nullptr);
    }
    // The fee line of the serial, in edit.
    void EditFee(const char* serial) {
        ASSERT_TRUE(hand->Locate("TH003", Variant(serial)));
        hand->Edit();
    }
    // The first fee line given amount, then the fee window closed.
    void SetFirstFeeAndClose(const char* amount) {
        EditFee("0001");
        Type(Fee("TH005"), amount);
        hand->Post();
        fees->Close();
    }
    double ServerValue(const std::string& sql) {
        return OpenDatabase(config_.database)->QueryScalar(sql).AsFloat();
    }
    AnsiString ServerText(const std::string& sql) {
        return VarToStr(OpenDatabase(config_.database)->QueryScalar(sql));
    }
    // A fee changed while the document is browsing, after meanwhile ran on the server: applying it at once
    // is refused, the clerk is told reason (and no incident), and the change is kept, not written.
    void ExpectRefusedWithItsReason(const char* meanwhile, const char* reason) {
        TServerLogCapture log;
        OpenDeclaration("3301", "20261200001", 0);
        ExecuteSql(meanwhile);
        SetFirstFeeAndClose("1000");
        ASSERT_EQ(dialogs.shown.size(), 1u) << "the clerk is told";
        const std::string told = dialogs.shown[0].Text;
        dialogs.shown.clear();
        EXPECT_NE(told.find(Cp936(reason)), std::string::npos) << told;
        EXPECT_EQ(IncidentNumber(told), "") << told;
        EXPECT_EQ(log.Text(), "") << "no incident of the server's";
        EXPECT_GT(head->ChangeCount(), 0) << "nothing is dropped";
        EXPECT_DOUBLE_EQ(H("TG030")->AsFloat(), 1000);
        EXPECT_DOUBLE_EQ(Fee("TH005")->AsFloat(), 1000);
        EXPECT_DOUBLE_EQ(
            ServerValue("SELECT TH005 FROM IPSTH WHERE TH001 = '3301' AND TH002 = '20261200001'"), 3689.4);
    }

    TFeeTestOwnerForm* ownerForm = nullptr;
    TfrmZtrq31HF* fees = nullptr;
};

TEST_F(FeeForm, IsCreatedOverTheOwnersFeeLines) {
    EXPECT_EQ(fees->Caption(), Cp936("报关／赎单费用信息"));
    EXPECT_EQ(fees->DBGrid->DataSource(), dm->dsHand);
    EXPECT_EQ(fees->Declaration(), dm);
    EXPECT_EQ(fees->LineDataSet, hand);
    EXPECT_EQ(fees->MasterDataSet, head);
    EXPECT_EQ(fees->LineKeyFields, "TH001,TH002,TH003");
    EXPECT_EQ(fees->LineSerialField, "TH003");
    EXPECT_TRUE(fees->LineKeysExceptSerial);
    ASSERT_NE(fees->cboTH007G, nullptr);
    EXPECT_EQ(fees->cboTH007G->Items()->Count(), 5);
    EXPECT_EQ(fees->cboTH007G->ItemValue(4), "9");
    ASSERT_NE(fees->cboTH006G, nullptr);
    EXPECT_TRUE(fees->cboTH006G->OnCustomDlg);

    // An owner without a declaration data module gives no window.
    auto* bare = static_cast<TFeeTestOwnerForm*>(TFeeTestOwnerForm::StaticClass()->CreateComponent(nullptr));
    EXPECT_THROW(TfrmZtrq31HF::StaticClass()->CreateComponent(bare), Exception);
    bare->Free();
}

TEST_F(FeeForm, ANewFeeLineGetsTheHeadersKeyAFourDigitSerialAndItsDefaults) {
    OpenDeclaration("3301", "20261100001", 1);
    fees->SetMaintenance(true);
    ASSERT_TRUE(fees->AddRecord());
    ASSERT_EQ(hand->State(), dsInsert);
    EXPECT_EQ(Fee("TH001")->AsString(), "3301");
    EXPECT_EQ(Fee("TH002")->AsString(), "20261100001");
    EXPECT_EQ(Fee("TH003")->AsString(), "0003");
    EXPECT_EQ(Fee("TH007")->AsString(), "2");
    EXPECT_EQ(Fee("TH011")->AsString(), "N");
    EXPECT_EQ(Fee("FLAG")->AsInteger(), -1) << "stamped, since FLAG may not be null";

    // The fee code, the supplier and the tax kind are required, also after activation.
    EXPECT_THROW(hand->Post(), EAbort);
    EXPECT_EQ(Shown(), Codes{"E000003"});
    Type(Fee("TH004"), "F03");
    Type(Fee("TH006"), "BRK01");
    Type(Fee("TH005"), "20");
    hand->Post();
    EXPECT_EQ(hand->RecordCount(), 3);
}

TEST_F(FeeForm, FeeLinesCanBeAddedWhileTheDocumentIsBrowsing) {
    OpenDeclaration("3301", "20261100001", 0);
    fees->UpdateCommandStates();
    EXPECT_TRUE(fees->btnAdd->Enabled());
    EXPECT_TRUE(fees->miAdd->Enabled());
    EXPECT_TRUE(fees->btnRedact->Enabled());
    EXPECT_TRUE(fees->miExit->Enabled());
    hand->Edit();
    fees->UpdateCommandStates();
    EXPECT_FALSE(fees->btnAdd->Enabled());
    EXPECT_FALSE(fees->btnEdit->Enabled());
    EXPECT_FALSE(fees->btnDelete->Enabled());
    EXPECT_FALSE(fees->miExit->Enabled());
    EXPECT_TRUE(fees->btnRedact->Enabled());
    hand->Cancel();
}

// A user who may not edit the declaration, or may not see or change its amounts, only reads its fees:
// nothing to add, change or delete, no maintenance, and closing makes no total of hidden amounts.
TEST_F(FeeForm, FeesAreOnlyReadByAUserWithoutTheEditRightOrTheAmounts) {
    struct Case {
        const char* name;
        int mode;
        bool edit, viewAmounts, amountsReadOnly;
    };
    const Case cases[] = {
        {"browsing without the edit right", 0, false, true, false},
        {"browsing with read-only amounts", 0, true, true, true},
        {"browsing with hidden amounts", 0, true, false, false},
        {"editing with hidden amounts", 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ownerForm->CanEdit = c.edit;
        ownerForm->CanViewListB = c.viewAmounts;
        ownerForm->ListBReadOnly = c.amountsReadOnly;
        OpenDeclaration("3301", "20261100001", 0);
        if (!c.viewAmounts && !c.amountsReadOnly) {
            // As the server reads amounts hidden from the user: nothing.
            for (hand->First(); !hand->Eof(); hand->Next()) {
                hand->Edit();
                Fee("TH005")->Clear();
                hand->Post();
            }
            if (head->State() != dsBrowse) head->Post();
            head->MergeChangeLog();
        }
        if (c.mode == 1) {
            ownerForm->SetMode(1);
            head->Edit();
            fees->FormActivate(nullptr);
        }
        const AnsiString total = H("TG030")->AsString();
        EXPECT_FALSE(fees->FeesWritable());
        fees->UpdateCommandStates();
        for (TComponent* command : std::initializer_list<TComponent*>{
                 fees->btnAdd, fees->miAdd, fees->btnEdit, fees->btnDelete, fees->btnRedact, fees->miRedact})
            EXPECT_FALSE(GetOrdPropByName(command, "Enabled")) << command->Name();
        EXPECT_FALSE(fees->AddRecord());
        fees->SetMaintenance(true);
        EXPECT_FALSE(fees->Maintaining);
        EXPECT_TRUE(fees->DBGrid->ReadOnly());
        EXPECT_EQ(hand->RecordCount(), 2);
        fees->Close();
        EXPECT_EQ(H("TG030")->AsString(), total) << "no total made of amounts the user cannot see";
        EXPECT_EQ(Shown(), Codes{});
        if (head->State() != dsBrowse) head->Cancel();
        head->CancelUpdates();
        ownerForm->SetMode(0);
    }
}

TEST_F(FeeForm, TheSuppliersTaxRateFallsBackToTheDefaultRate) {
    ExecuteSql("UPDATE PURMA SET MA017 = 0.17 WHERE MA001 = 'SHP01'");
    ExecuteSql("UPDATE PURMA SET MA017 = NULL WHERE MA001 = 'BRK01'");
    struct Case {
        const char* supplier;
        const char* sys004;
        double rate;
    };
    const Case cases[] = {
        {"SHP01", "0.13", 0.17},
        {"BRK01", "0.13", 0.13},  // blank rate
        {"NOSUCH", "0.06", 0.06},
        {"BRK01", "abc", 0},
    };
    for (const Case& c : cases) {
        broker->SetSysParam("SYS004", c.sys004);
        EXPECT_DOUBLE_EQ(fees->SupplierTaxRate(c.supplier), c.rate) << c.supplier << " " << c.sys004;
    }
}

TEST_F(FeeForm, ClosingTotalsTheFeesAndReallocatesTheCostOfAConfirmedDocument) {
    ExecuteSql("UPDATE PURMA SET MA017 = 0.17 WHERE MA001 = 'SHP01'");
    OpenDeclaration("3301", "20261100001", 1);
    EditFee("0001");
    Type(Fee("TH005"), "100");
    hand->Post();
    EditFee("0002");
    Type(Fee("TH005"), "50");
    hand->Post();

    fees->Close();
    EXPECT_EQ(Shown(), Codes{});
    EXPECT_DOUBLE_EQ(H("TG030")->AsFloat(), 150);
    EXPECT_NEAR(H("TG032")->AsFloat(), 85.47, 1e-9) << "100 with 17% included tax, the other line no cost";
    EXPECT_EQ(head->State(), dsEdit) << "a document being edited stays in edit";
    if (Edition::Is90) {
        // 2000 and 7500 of 9500: the first line its share, the last the rest.
        EXPECT_NEAR(H("TG033")->AsFloat(), 85.47, 1e-6);
        body->First();
        EXPECT_NEAR(B("TI022")->AsFloat(), 2000 / 9500.0 * 85.47, 1e-6);
        body->Next();
        EXPECT_NEAR(B("TI022")->AsFloat(), 85.47 - 2000 / 9500.0 * 85.47, 1e-6);
    } else {
        EXPECT_EQ(BodyTexts("TI022"), "579.43,2172.86") << "edition 7 leaves the allocation to the save";
    }
}

TEST_F(FeeForm, ClosingOverAnUnconfirmedDocumentLeavesTheBodyAlone) {
    OpenDeclaration("3301", "20261200001", 1);
    SetFirstFeeAndClose("1000");
    EXPECT_DOUBLE_EQ(H("TG030")->AsFloat(), 1000);
    EXPECT_DOUBLE_EQ(H("TG032")->AsFloat(), 1000) << "a tax-free fee costs its amount";
    EXPECT_EQ(BodyTexts("TI022"), "3689.4");
    EXPECT_TRUE(head->ChangeCount() > 0) << "kept for the document's own save";
}

TEST_F(FeeForm, FeesChangedWhileTheDocumentIsBrowsingAreAppliedAtOnce) {
    OpenDeclaration("3301", "20261200001", 0);
    SetFirstFeeAndClose("1000");
    EXPECT_EQ(Shown(), Codes{});
    EXPECT_EQ(head->ChangeCount(), 0);
    EXPECT_DOUBLE_EQ(ServerValue("SELECT TG030 FROM IPSTG WHERE TG001 = '3301' AND TG002 = '20261200001'"),
                     1000);
    EXPECT_DOUBLE_EQ(ServerValue("SELECT TH005 FROM IPSTH WHERE TH001 = '3301' AND TH002 = '20261200001'"),
                     1000);
}

TEST_F(FeeForm, AFailedImmediateApplySaysWhyAndKeepsTheChangesForTheNextSave) {
    // The database refuses the fee line's update: a failure that is the server's business.
    TServerLogCapture log;
    ExecuteSql("CREATE TRIGGER refuse_fees BEFORE UPDATE ON IPSTH BEGIN SELECT RAISE(ABORT, 'refused'); END");
    OpenDeclaration("3301", "20261200001", 0);
    SetFirstFeeAndClose("1000");
    // The clerk is told that the server failed and under which incident; the statement and the
    // database's words are in the server's log under that number, not on the clerk's screen.
    ASSERT_EQ(dialogs.shown.size(), 1u) << "the clerk is told";
    const std::string told = dialogs.shown[0].Text;
    dialogs.shown.clear();
    EXPECT_NE(told.find(Cp936("服务器处理请求时出错")), std::string::npos) << told;
    const std::string incident = log.Incident(IncidentNumber(told));
    EXPECT_NE(incident.find("refused"), std::string::npos) << told << "\n" << log.Text();
    EXPECT_NE(incident.find("UPDATE IPSTH"), std::string::npos) << incident;
    for (const char* hidden : {"refused", "IPSTH", "UPDATE"})
        EXPECT_EQ(told.find(hidden), std::string::npos) << told;
    EXPECT_GT(head->ChangeCount(), 0) << "nothing is dropped";
    EXPECT_DOUBLE_EQ(H("TG030")->AsFloat(), 1000);
    EXPECT_DOUBLE_EQ(Fee("TH005")->AsFloat(), 1000);
    EXPECT_DOUBLE_EQ(ServerValue("SELECT TH005 FROM IPSTH WHERE TH001 = '3301' AND TH002 = '20261200001'"),
                     3689.4);

    // Once the server takes it, closing the window again saves what was kept.
    ExecuteSql("DROP TRIGGER refuse_fees");
    fees->Close();
    EXPECT_EQ(Shown(), Codes{});
    EXPECT_EQ(head->ChangeCount(), 0);
    EXPECT_DOUBLE_EQ(ServerValue("SELECT TG030 FROM IPSTG WHERE TG001 = '3301' AND TG002 = '20261200001'"),
                     1000);
    EXPECT_DOUBLE_EQ(ServerValue("SELECT TH005 FROM IPSTH WHERE TH001 = '3301' AND TH002 = '20261200001'"),
                     1000);
}

// Another user's change since the declaration was read, and a right the clerk lost meanwhile, are the
// clerk's business: the clerk reads the reason itself, not an incident of the server's, and the changes
// stay for when it is dealt with.
TEST_F(FeeForm, AChangeByAnotherUserIsToldAsItIs) {
    ExpectRefusedWithItsReason(
        "UPDATE IPSTG SET TG038 = 'other', FLAG = FLAG + 1 WHERE TG001 = '3301' AND TG002 = '20261200001'",
        "已被其他用户修改或删除");
}

TEST_F(FeeForm, ARightTheClerkLacksIsToldAsItIs) {
    ExpectRefusedWithItsReason(
        "INSERT INTO ADMMG (MG001, MG002, MG006, MG009) VALUES ('CHEN', 'ZTRQ31', 'YYYYYYYNYY', '')",
        "没有更改金额（IPSTG.TG030）的权限");
}

TEST_F(FeeForm, ChangesMadeWhileBrowsingAreSavedWithTheirModifier) {
    ExecuteSql("UPDATE IPSTG SET MODIFIER = '', MODI_DATE = ''");
    ExecuteSql("UPDATE IPSTI SET MODIFIER = '', MODI_DATE = ''");
    ExecuteSql("UPDATE IPSTH SET MODIFIER = '', MODI_DATE = ''");
    // A confirmed document: closing spreads the new cost over its lines as well.
    OpenDeclaration("3301", "20261100001", 0);
    SetFirstFeeAndClose("3300");
    EXPECT_EQ(Shown(), Codes{});
    ASSERT_EQ(head->ChangeCount(), 0) << "applied at once";
    const std::string key = " WHERE TG001 = '3301' AND TG002 = '20261100001'";
    EXPECT_EQ(ServerText("SELECT MODIFIER FROM IPSTG" + key), "CHEN");
    EXPECT_EQ(ServerText("SELECT SUBSTR(MODI_DATE, 1, 8) FROM IPSTG" + key), "20261205");
    EXPECT_EQ(ServerText("SELECT MODIFIER FROM IPSTH WHERE TH001 = '3301' AND TH002 = '20261100001' AND "
                         "TH003 = '0001'"),
              "CHEN");
    if (Edition::Is90) {
        EXPECT_EQ(
            ServerText("SELECT MIN(MODIFIER) FROM IPSTI WHERE TI001 = '3301' AND TI002 = '20261100001'"),
            "CHEN")
            << "every line whose share was spread again";
    }
}

TEST_F(FeeForm, F2LooksUpByTheSelectedFeeField) {
    if (!Edition::Is90) GTEST_SKIP() << "the lookup request is captured through the pick phase of edition 9";
    OpenDeclaration("3301", "20261100001", 1);
    fees->SetMaintenance(true);
    owner.pickPhase = 1;
    struct Case {
        const char* field;
        const char* kind;
        const char* subKind;
        const char* keys;
    };
    const Case cases[] = {
        {"TH004", "IPSMA", "01", ""},
        {"TH006", "PURMA", "02", ""},
        {"TH016", "CMSNA", "01", "1"},
    };
    for (const Case& c : cases) {
        owner.pickRequest = Variant();
        fees->DBGrid->SetSelectedField(Fee(c.field));
        Word key = VK_F2;
        fees->HandleF2Key(key, fees->DBGrid);
        const Variant& request = owner.pickRequest;
        ASSERT_TRUE(VarIsArray(request)) << c.field;
        EXPECT_EQ(VarToStr(request[0]), c.kind) << c.field;
        EXPECT_EQ(VarToStr(request[1]), c.subKind) << c.field;
        EXPECT_EQ(VarIsArray(request[2]) ? VarToStr(request[2][0]) : AnsiString(), c.keys) << c.field;
        EXPECT_EQ(hand->State(), dsEdit) << "the fee line is put in edit for the pick";
    }
    owner.pickPhase = 0;
}

}  // namespace
