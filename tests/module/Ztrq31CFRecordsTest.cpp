// The customs declaration form's records over the seeded database: the bill-of-lading cost spread over the
// lines by the save (the figures, an uneven split, no amounts), what another client reads back, the fee
// button by mode and confirmation, the closed-period check of the fee window, and the body grid's entry.
#include <gtest/gtest.h>

#include "controls/FDBGrid.h"
#include "platform/ui/Forms.h"
#include "runtime/EditionTraits.h"
#include "tests/module/Ztrq31CFTestSupport.h"

namespace {

using declarationformtest::Cp936;
using Codes = std::vector<std::string>;

class DeclarationRecords : public declarationformtest::DeclarationFormSession {
  protected:
    // A new declaration whose lines have the amounts, with the cost total; saved. The final number.
    AnsiString SaveWithCost(std::initializer_list<const char*> amounts, const char* cost,
                            const char* meanwhile = nullptr) {
        // The saved declaration stays on the screen (no new one is started after it).
        frm->IsKeepOnAdd = false;
        NewDeclaration();
        EXPECT_EQ(H("TG002")->AsString().substr(0, 6), "202612") << "numbered by type and date";
        const char* lines[] = {"0001", "0002", "0003"};
        int i = 0;
        for (const char* amount : amounts) {
            TakeOrderLine(lines[i++]);
            body->Edit();
            Type(B("TI017"), amount);
            body->Post();
        }
        Type(H("TG032"), cost);
        if (meanwhile) ExecuteSql(meanwhile);
        Shown();
        EXPECT_TRUE(frm->SaveRecord());
        return H("TG002")->AsString();
    }
    // The body field's texts of the declaration as another client reads them from the server.
    AnsiString Stored(const AnsiString& number, const char* field) {
        TDeclarationTestForm* reader = OpenDeclarationForm();
        if (!reader) return "<no form>";
        TClientDataSet* stored = reader->Declaration()->cdsMain;
        reader->OpenDataSetWhere(stored, "IPSTG.TG002='" + number + "'", "");
        if (stored->IsEmpty()) return "<none>";
        TClientDataSet* lines = reader->Declaration()->cdsBody1;
        AnsiString text;
        for (lines->First(); !lines->Eof(); lines->Next())
            text += (text.empty() ? "" : ",") + lines->FieldByName(field)->AsString();
        return text;
    }
    // The fee button after the command states were brought up to date.
    bool FeeButton() {
        frm->UpdateCommandStates();
        return frm->btnHand->Enabled();
    }
};

TEST_F(DeclarationRecords, TheSaveSpreadsTheBillOfLadingCostByAmountTheLastLineTakingTheRest) {
    // Meanwhile other clerks have saved declarations of the month: the server numbers this one after them.
    const AnsiString number =
        SaveWithCost({"50", "30", "20"}, "10",
                     "UPDATE SYS_COUNTER SET CT_LAST = 5 WHERE CT_TABLE = 'IPSTG' AND CT_TYPE = '3301' AND "
                     "CT_PREFIX = '202612'");
    EXPECT_NE(LastMessage().find("20261200006"), AnsiString::npos) << LastMessage();
    EXPECT_EQ(Shown(), Codes{"I000006"}) << "the server's number";
    EXPECT_EQ(frm->FormMode(), 0);
    EXPECT_EQ(number, "20261200006") << "shown under its final number";
    EXPECT_EQ(BodyTexts("TI022"), "5,3,2");
    EXPECT_DOUBLE_EQ(H("TG033")->AsFloat(), 10);
    EXPECT_EQ(Stored(number, "TI022"), "5,3,2");
    EXPECT_EQ(Stored(number, "TI017"), "50,30,20");
}

TEST_F(DeclarationRecords, SharesThatDoNotDivideEvenlyAddUpToTheCostTotal) {
    struct Case {
        std::initializer_list<const char*> amounts;
        const char* cost;
        const char* shares;
    };
    // Thirds; a total with cents; no amounts at all (nothing to share by: the last line takes it all).
    const Case cases[] = {
        {{"1", "1", "1"}, "10", "3.33,3.33,3.34"},
        {{"7", "11", "13"}, "2752.29", "621.48,976.62,1154.19"},
        {{"0", "0", "0"}, "9.99", "0,0,9.99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cost);
        const AnsiString number = SaveWithCost(c.amounts, c.cost);
        EXPECT_EQ(BodyTexts("TI022"), c.shares);
        double sum = 0;
        for (body->First(); !body->Eof(); body->Next())
            sum += B("TI022")->AsFloat();
        EXPECT_NEAR(sum, H("TG032")->AsFloat(), 1e-9);
        EXPECT_EQ(Stored(number, "TI022"), c.shares);
    }
}

TEST_F(DeclarationRecords, AnUntouchedNewLineIsDroppedAndEqualTotalsLeaveTheSharesAlone) {
    frm->IsKeepOnAdd = false;
    NewDeclaration();
    TakeOrderLine("0001");
    body->Edit();
    Type(B("TI022"), "4");
    Type(B("TI017"), "100");
    body->Post();
    Type(H("TG032"), "4");
    body->Append();  // the grid's new line, never typed into
    ASSERT_TRUE(frm->SaveRecord()) << "the new line is not refused for its blank fields";
    EXPECT_EQ(body->RecordCount(), 1);
    EXPECT_EQ(BodyTexts("TI022"), "4");
}

TEST_F(DeclarationRecords, ASaveThatConfirmsAtOnceLeavesTheSavedDeclarationShownConfirmed) {
    // Type 3302 is numbered by hand and confirmed at once after a save, with today's date (SYS025 "1").
    frm->IsKeepOnAdd = false;
    ASSERT_TRUE(frm->AddRecord());
    Type(H("TG001"), "3302");
    Type(H("TG002"), "20261200009");
    Type(H("TG005"), "F01");
    Type(H("TG006"), "S001");
    TakeOrderLine("0003");
    ASSERT_EQ(frm->AutoConfirm, 1);
    Shown();
    bool saved = false;
    EXPECT_NO_THROW(saved = frm->SaveRecord());
    EXPECT_TRUE(saved);
    EXPECT_EQ(Shown(), Codes{}) << "nothing to tell";
    EXPECT_EQ(frm->FormMode(), 0);
    EXPECT_EQ(H("TG001")->AsString() + "-" + H("TG002")->AsString(), "3302-20261200009");
    EXPECT_EQ(H("TG037")->AsString(), "Y");
    EXPECT_EQ(H("TG042")->AsString(), "CHEN");
    EXPECT_EQ(BodyTexts("TI006"), "0003");
    EXPECT_EQ(BodyTexts("TI025"), "Y");
    EXPECT_EQ(frm->StampName(), "CONFIRM");
}

TEST_F(DeclarationRecords, TheFeeButtonFollowsTheModeAndTheConfirmation) {
    ExecuteSql("UPDATE IPSTG SET TG037 = 'U' WHERE TG001 = '3301' AND TG002 = '20261200001'");
    struct Case {
        const char* type;
        const char* number;
        const char* code;
        bool browsing;
    };
    const Case browsing[] = {
        {"3301", "20261100001", "Y", true},
        {"3301", "20261200001", "U", false},
        {"3302", "20261200001", "V", false},
    };
    for (const Case& c : browsing) {
        Locate(c.type, c.number);
        ASSERT_EQ(H("TG037")->AsString(), c.code);
        EXPECT_EQ(FeeButton(), c.browsing) << c.code;
    }
    ExecuteSql("UPDATE IPSTG SET TG037 = 'N' WHERE TG001 = '3301' AND TG002 = '20261200001'");
    Locate("3301", "20261200001");
    EXPECT_FALSE(FeeButton()) << "open, browsing";
    ASSERT_TRUE(frm->EditRecord());
    EXPECT_TRUE(FeeButton()) << "open, editing";
    frm->CancelRecord(false);
    ASSERT_TRUE(frm->AddRecord());
    EXPECT_TRUE(FeeButton()) << "new";
    frm->CancelRecord(false);

    // A confirmed declaration keeps the button only where the session grants it.
    Locate("3301", "20261100001");
    TBrokers* broker = frm->Broker();
    frm->ParseRights(broker->SessionList().Values("POWER_DATA"), frm->GroupList(), "btnHand=N");
    EXPECT_FALSE(FeeButton());
}

TEST_F(DeclarationRecords, TheFeeWindowOfAConfirmedDeclarationOpensOnlyInAnOpenPeriod) {
    int shown = 0;
    TScopedModalHandler modal([&shown](TCustomForm* window) {
        ++shown;
        window->SetModalResult(mrCancel);
    });
    struct Case {
        const char* number;  // of type 3301; 20261100001 is confirmed and dated 20261120
        const char* sys011;
        const char* sys013;
        bool refused;
    };
    const Case cases[] = {
        {"20261100001", "202611", "20261031", false}, {"20261100001", "202612", "20261031", true},
        {"20261100001", "202611", "20261120", true},  {"20261100001", "202611", "20261119", false},
        {"20261200001", "202701", "20261231", false},  // open: no check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " " + c.sys011 + " " + c.sys013);
        Locate("3301", c.number);
        SetSysParam("SYS011", c.sys011);
        SetSysParam("SYS013", c.sys013);
        const int before = shown;
        dialogs.shown.clear();
        try {
            frm->btnHandClick(nullptr);
        } catch (const EAbort&) {
        }
        const bool refused = Edition::Is90 && c.refused;
        EXPECT_EQ(Shown(), refused ? Codes{"E100071"} : Codes{});
        EXPECT_EQ(shown - before, refused ? 0 : 1);
    }
}

TEST_F(DeclarationRecords, EnteringTheBodyImportsTheShippingInstruction) {
    Locate("3301", "20261200001");
    frm->gdBody1Enter(nullptr);
    EXPECT_EQ(body->RecordCount(), 1) << "a body with lines imports nothing";

    NewDeclaration();
    Type(H("TG028"), "SI2026120001");
    frm->gdBody1Enter(nullptr);
    EXPECT_EQ(BodyTexts("TI006"), "0003");
    EXPECT_EQ(BodyTexts("TI010"), "M0003");
}

}  // namespace
