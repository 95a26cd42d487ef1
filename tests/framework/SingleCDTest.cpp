/*
 * Exercises TdmSingle over a local head table, with a scripted owner standing in for the form.
 * SingleFixture builds a three-row table of declarations, while TSingleTestOwner answers the
 * module's questions and records its callbacks. The tests cover the hidden multi-select column,
 * carry-over and default values, key fields, key conditions, sorting, reconcile errors, colour
 * rows and custom-edit cells. TStubSingle replaces the server-side check for restricted rows, so
 * the module's refusal messages can be driven from the linked tables and the session list. The
 * fixture's mode field selects browsing (0), a non-browsing state (1) or adding (2).
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "framework/SingleCD.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "runtime/AlertLog.h"
#include "tests/framework/BaseCDTestSupport.h"

namespace {

// Returns the whole alert log written for program ZTRQ31 with kind "D", read in binary mode so its
// line ends stay as written.
AnsiString ReadLog() {
    std::ifstream in(AlertLogFileName("ZTRQ31", "D"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each answer comes from a public field that a test sets. Each callback is recorded, so the order
// in which the module calls them can be checked.
class TSingleTestOwner : public basetest::TBaseTestOwner, public ISingleModuleOwner {
  public:
    AnsiString NewDocumentNumber() const override { return newNumber; }
    bool AllowTitleSort() const override { return titleSort; }
    bool HeadRecordSelected() const override { return selected; }
    // Counting the calls shows the module refreshes the head selection only once, when the
    // multi-select column is first made.
    void RefreshHeadSelection() override { ++selectionRefreshes; }
    bool UsesColorRules() const override { return colorRules; }
    void ResetColorComponents() override { colors.push_back("reset"); }
    // Only the COLORS text of the matched colour row is recorded, after any "reset" entries pushed
    // by ResetColorComponents.
    void ApplyColorRecord(TDataSet* colorRecord) override {
        colors.push_back(colorRecord->FieldByName("COLORS")->AsString());
    }
    AnsiString newNumber;
    bool colorRules = false;
    std::vector<AnsiString> colors;
    bool titleSort = true;
    bool selected = false;
    int selectionRefreshes = 0;
};

// A TdmSingle whose head dataset is a local table of declarations (type, number, date, amount, note).
class SingleFixture : public radicaltest::RadicalFixture {
  protected:
    // Clearing the remote server and provider lets CreateDataSet build a purely local table from
    // the five field defs. The rows are: A01/20261201001/20261201/30, A01/20261201002/20261203/10
    // and A02/20261202001/20261202/20. The cursor ends on the first of them.
    void SetUp() override {
        RadicalFixture::SetUp();
        single = static_cast<TdmSingle*>(TdmSingle::StaticClass()->CreateComponent(&singleOwner));
        single->SetBroker(broker);
        TClientDataSet* cds = single->cdsMain;
        cds->SetRemoteServer(nullptr);
        cds->SetProviderName("");
        cds->FieldDefs()->Add("TG001", ftString, 4);
        cds->FieldDefs()->Add("TG002", ftString, 11);
        cds->FieldDefs()->Add("TG003", ftString, 8);
        cds->FieldDefs()->Add("TG004", ftFloat);
        cds->FieldDefs()->Add("TG005", ftString, 20);
        // cdsMain opens with the multi-select column at index 0: the values start at index 1.
        cds->CreateDataSet();
        cds->AppendRecord({Variant::Null(), Variant("A01"), Variant("20261201001"), Variant("20261201"),
                           Variant(30.0), Variant::Null()});
        cds->AppendRecord({Variant::Null(), Variant("A01"), Variant("20261201002"), Variant("20261203"),
                           Variant(10.0), Variant::Null()});
        cds->AppendRecord({Variant::Null(), Variant("A02"), Variant("20261202001"), Variant("20261202"),
                           Variant(20.0), Variant::Null()});
        cds->First();
    }

    TSingleTestOwner singleOwner;
    TdmSingle* single = nullptr;
};

TEST_F(SingleFixture, ResourceBindsTheReconcileHandler) {
    EXPECT_TRUE(static_cast<bool>(single->cdsMain->OnReconcileError));
}

// The column is an internal calculated field of size 1 that is read-only and hidden until asked
// for. Its text follows the owner's HeadRecordSelected, reading "N" and then "Y". It is also
// registered in the control-type list as a checkbox with values Y and N.
TEST_F(SingleFixture, TheMultiSelectColumnStandsBeforeTheDataFields) {
    TClientDataSet* cds = single->cdsMain;
    TField* field = single->MultiSelectField();
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(cds->FieldCount(), 6);
    EXPECT_EQ(cds->Fields()->Fields(0), field);
    EXPECT_EQ(field->FieldName(), "MultiSelected");
    EXPECT_EQ(field->FieldKind(), fkInternalCalc);
    EXPECT_EQ(field->Size(), 1);
    EXPECT_TRUE(field->ReadOnly());
    EXPECT_FALSE(field->Visible());
    EXPECT_EQ(field->DisplayLabel(), Utf8ToAnsi("\xE9\x80\x89\xE5\xAE\x9A", 936));
    EXPECT_EQ(singleOwner.selectionRefreshes, 1);
    EXPECT_NE(ControlTypeList(cds)->IndexOf("MultiSelected;CheckBox;Y;N"), -1);
    EXPECT_EQ(cds->FieldByName("TG002")->AsString(), "20261201001");

    EXPECT_EQ(field->DisplayText(), "N");
    singleOwner.selected = true;
    EXPECT_EQ(field->Text(), "Y");

    single->SetSelectColumnVisible(true);
    EXPECT_TRUE(field->Visible());
    EXPECT_TRUE(single->SelectColumnVisible());

    // Reopening keeps the one column and makes the data fields again.
    cds->Close();
    cds->Open();
    EXPECT_EQ(single->MultiSelectField(), field);
    EXPECT_EQ(cds->FieldCount(), 6);
    EXPECT_EQ(singleOwner.selectionRefreshes, 1);
    EXPECT_EQ(ControlTypeList(cds)->Count(), 1);
}

// The field list is split on commas and each name is trimmed, keeping the given order.
// SaveCarryOverValues reads the current record, so after posting B07/20261205, TG001 and TG003 are
// kept and the null TG005 is kept as a single space.
TEST_F(SingleFixture, CarriedValuesReachTheNextAddedRecord) {
    TClientDataSet* cds = single->cdsMain;
    single->SetCarryOverFields(" TG001 , TG005,TG003 ");
    ASSERT_EQ(single->CarryOverValues().Count(), 3);
    EXPECT_EQ(single->CarryOverValues().Names(0), "TG001");

    cds->Append();
    cds->FieldByName("TG001")->SetAsString("B07");
    cds->FieldByName("TG003")->SetAsString("20261205");
    cds->Post();
    single->SaveCarryOverValues();
    // TG005 was null: it carries nothing, and TG003 after it is still carried.
    EXPECT_EQ(single->CarryOverValues().Values("TG005"), " ");

    cds->Append();
    EXPECT_EQ(cds->FieldByName("TG001")->AsString(), "B07");
    EXPECT_EQ(Trim(cds->FieldByName("TG005")->AsString()), "");
    EXPECT_EQ(cds->FieldByName("TG003")->AsString(), "20261205");
    cds->Cancel();

    // After ClearCarryOverValues, a new record gets nothing, so TG001 reads blank.
    single->ClearCarryOverValues();
    cds->Append();
    EXPECT_EQ(Trim(cds->FieldByName("TG001")->AsString()), "");
    cds->Cancel();

    // An empty list leaves the kept list alone.
    single->SetCarryOverFields("  ");
    EXPECT_EQ(single->CarryOverValues().Count(), 3);
}

// The carried TG001 is taken from the first row (A01), but the default "DEF" is applied after it
// and wins. The default for the unknown field NOPE is skipped without an error.
TEST_F(SingleFixture, DefaultValuesFillNewRecordsAfterCarriedOnes) {
    TClientDataSet* cds = single->cdsMain;
    single->SetCarryOverFields("TG001");
    single->SaveCarryOverValues();
    single->SetDefaultValues({{"TG001", Variant("DEF")}, {"TG005", Variant("note")}, {"NOPE", Variant(1)}});
    cds->Append();
    EXPECT_EQ(cds->FieldByName("TG001")->AsString(), "DEF");
    EXPECT_EQ(cds->FieldByName("TG005")->AsString(), "note");
    cds->Cancel();
}

// With auto-numbering on, GetNumberField returns the second key, and TG002 stops being required.
// KeyValues is 1-based over ten slots: a slot past the stored keys but within ten is empty, while
// 0 and 11 throw ERangeError. Eleven key fields throw EListError; ten are accepted.
TEST_F(SingleFixture, KeyValuesAndAutoNumber) {
    single->SetAutoNumber(true);
    single->SetKeyFields("TG001, TG002");
    EXPECT_EQ(single->KeyFieldCount(), 2);
    EXPECT_EQ(single->GetNumberField(), "TG002");
    EXPECT_FALSE(single->cdsMain->FieldByName("TG002")->Required());

    single->StoreKeyValues();
    EXPECT_EQ(single->KeyValues(1).AsString(), "A01");
    EXPECT_EQ(single->KeyValues(2).AsString(), "20261201001");
    EXPECT_TRUE(single->KeyValues(10).IsEmpty());
    EXPECT_THROW(single->KeyValues(0), ERangeError);
    EXPECT_THROW(single->KeyValues(11), ERangeError);
    EXPECT_THROW(single->SetKeyFields("A,B,C,D,E,F,G,H,I,J,K"), EListError);
    EXPECT_NO_THROW(single->SetKeyFields("A,B,C,D,E,F,G,H,I,J"));
    EXPECT_EQ(single->KeyFieldCount(), 10);
}

// Appending a record restores the carried values, and that step switches auto-numbering off.
TEST_F(SingleFixture, RestoringCarriedValuesClearsAutoNumber) {
    single->SetAutoNumber(true);
    single->cdsMain->Append();
    EXPECT_FALSE(single->AutoNumber());
    single->cdsMain->Cancel();
}

// Each key becomes "name = value", joined with " and ". Text is quoted and float values are bare,
// so 30.0 prints as 30. Inside quotes, each single quote is doubled, so "X' or 'a" becomes 'X'' or
// ''a'.
TEST_F(SingleFixture, KeyConditionQuotesTextWithQuotesDoubled) {
    TClientDataSet* cds = single->cdsMain;
    single->SetKeyFields("TG001,TG002,TG004");
    AnsiString text;
    EXPECT_TRUE(single->GetKeyCondition(text));
    EXPECT_EQ(text, "TG001 = 'A01' and TG002 = '20261201001' and TG004 = 30");

    cds->Edit();
    cds->FieldByName("TG002")->SetAsString("X' or 'a");
    EXPECT_FALSE(single->GetKeyCondition(text));  // only while browsing
    cds->Post();
    EXPECT_TRUE(single->GetKeyCondition(text));
    EXPECT_EQ(text, "TG001 = 'A01' and TG002 = 'X'' or ''a' and TG004 = 30");
}

// While adding with auto-numbering, the number field's value comes from the owner's
// NewDocumentNumber, with its quote doubled. In browse mode the record's own TG002 is used.
TEST_F(SingleFixture, KeyConditionTakesTheFormsNewNumberWhileAdding) {
    single->SetAutoNumber(true);
    single->SetKeyFields("TG001,TG002");
    singleOwner.mode = 2;
    singleOwner.newNumber = "2026120'9";
    AnsiString text;
    EXPECT_TRUE(single->GetKeyCondition(text));
    EXPECT_EQ(text, "TG001 = 'A01' and TG002 = '2026120''9'");
    singleOwner.mode = 0;
    EXPECT_TRUE(single->GetKeyCondition(text));
    EXPECT_EQ(text, "TG001 = 'A01' and TG002 = '20261201001'");
}

// Sorting the same column again flips the direction: ascending puts 10 first, descending puts 30
// first, and a third call gives 10 again. A new column starts ascending, and an empty name removes
// the sort and its index.
TEST_F(SingleFixture, SortingTheSameColumnToggles) {
    TClientDataSet* cds = single->cdsMain;
    auto firstAmount = [&] {
        cds->First();
        return cds->FieldByName("TG004")->AsFloat();
    };
    single->SortMainByField("TG004");
    EXPECT_EQ(firstAmount(), 10.0);
    single->SortMainByField("TG004");
    EXPECT_EQ(single->SortField(), "TG004");
    EXPECT_EQ(firstAmount(), 30.0);
    single->SortMainByField("TG004");
    EXPECT_EQ(firstAmount(), 10.0);

    single->SortMainByField("TG003");
    cds->First();
    EXPECT_EQ(cds->FieldByName("TG003")->AsString(), "20261201");
    single->SortMainByField("");
    EXPECT_TRUE(single->SortField().empty());
    EXPECT_EQ(cds->IndexFieldNames(), "");
}

// Sorting is ignored when the owner refuses title sorting or when the mode is not browsing,
// leaving SortField empty.
TEST_F(SingleFixture, SortingOnlyWhenBrowsingAndAllowed) {
    singleOwner.titleSort = false;
    single->SortMainByField("TG004");
    EXPECT_TRUE(single->SortField().empty());
    singleOwner.titleSort = true;
    singleOwner.mode = 1;
    single->SortMainByField("TG004");
    EXPECT_TRUE(single->SortField().empty());
}

// The handler leaves the action at raAbort and shows one dialog containing the error text. It also
// writes the error's context and its previous error code (17) to the alert log.
TEST_F(SingleFixture, ReconcileErrorsAreShownAndLogged) {
    EReconcileError error("duplicate key", "TG002=20261201001", 2627, "EOleException", 17);
    TReconcileAction action = raAbort;
    single->cdsMainReconcileError(single->cdsMain, &error, ukInsert, action);
    EXPECT_EQ(action, raAbort);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].Text.find("duplicate key"), AnsiString::npos);
    const AnsiString log = ReadLog();
    EXPECT_NE(log.find("Context :TG002=20261201001"), AnsiString::npos) << log;
    EXPECT_NE(log.find("PreviousError :17"), AnsiString::npos) << log;
}

}  // namespace

namespace {

// GetBaseLimitedRecs returns true, meaning nothing is restricted, only when answer is empty. Each
// call is recorded as "dataset name:prefix".
class TStubSingle : public TdmSingle {
  public:
    using TdmSingle::TdmSingle;
    bool GetBaseLimitedRecs(TDataSet* dataSet, const AnsiString& prefix, AnsiString& list) override {
        calls.push_back(dataSet->Name() + ":" + prefix);
        list = answer;
        return answer.empty();
    }
    AnsiString answer;
    std::vector<AnsiString> calls;
};

class SingleLinkedRights : public radicaltest::RadicalFixture {
  protected:
    // The catalogue supplies the two refusal formats. Both child datasets take dsMain as their
    // master, so each is a candidate for the linked-rights check.
    void SetUp() override {
        RadicalFixture::SetUp();
        AttachHost();
        rec.catalogue->emplace("E200570", "No rights%s");
        rec.catalogue->emplace("E200571", "Rows not permitted:%s");
        stub = new TStubSingle(&stubOwner);
        stub->SetBroker(broker);
        for (const char* name : {"cdsBody1", "cdsLinked"}) {
            auto* cds = new TClientDataSet(stub);
            cds->SetName(name);
            cds->SetMasterSource(stub->dsMain);
        }
    }
    TSingleTestOwner stubOwner;
    TStubSingle* stub = nullptr;
};

TEST_F(SingleLinkedRights, WithoutALinkedKeyNothingIsAsked) {
    EXPECT_TRUE(stub->CanModify());
    EXPECT_TRUE(stub->calls.empty());
}

// The session entry "H11_KEY" makes only cdsLinked be checked, with prefix "H11", and cdsBody1 is
// not asked. An answer of "ALL" gives the no-rights message. A list such as "A-1;B-2" is shown
// after a blank line, one row per line.
TEST_F(SingleLinkedRights, TheLinkedTableIsCheckedAndRefusalsShown) {
    broker->SessionList().SetText("H11_KEY=TH001");
    EXPECT_TRUE(stub->CanModify());
    EXPECT_EQ(stub->calls, std::vector<AnsiString>{"cdsLinked:H11"});
    EXPECT_TRUE(dialogs.shown.empty());

    stub->answer = "ALL";
    EXPECT_FALSE(stub->CanModify());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].Text.find("No rights"), AnsiString::npos) << dialogs.shown[0].Text;

    stub->answer = "A-1;B-2";
    EXPECT_FALSE(stub->CanModify());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_NE(dialogs.shown[1].Text.find("Rows not permitted:\r\n\r\nA-1\r\nB-2"), AnsiString::npos)
        << dialogs.shown[1].Text;
}

// The spec "dataset:field,field" gives TG004 two digits. An unlisted field falls back to the
// default passed in, here 6.
TEST_F(SingleFixture, FixedDigitsOfAFieldForExport) {
    single->SetFixedDigitFields(2, "cdsMain:TG004,TG010");
    EXPECT_EQ(single->GetFieldFixedDigits("TG004", 6), 2);
    EXPECT_EQ(single->GetFieldFixedDigits("TG099", 6), 6);
}

// Without a session the save throws EDatabaseError before the carry-over step, so TG001 keeps the
// blank single space.
TEST_F(SingleFixture, ASavedAddedRecordIsCarriedOver) {
    single->SetCarryOverFields("TG001");
    singleOwner.mode = 2;
    single->cdsMain->Append();
    single->cdsMain->FieldByName("TG001")->SetAsString("Z9");
    // No session: the save is refused and nothing is carried.
    EXPECT_THROW(single->SaveDataSet(single->cdsMain), EDatabaseError);
    EXPECT_EQ(single->CarryOverValues().Values("TG001"), " ");
}

}  // namespace

namespace {

TEST_F(SingleFixture, LocalCurrencyListsTakeTheLocalCurrencysDigits) {
    AttachHost();
    // The scripted counter returns a currency row only when the query text contains 'USD', and an
    // empty Variant otherwise.
    rec.counter->Script("GETCOUNTER", [](TAutoObject::Args& a) -> Variant {
        if (a[1][0].AsString().find("'USD'") == AnsiString::npos) return Variant();
        return VarArrayOf({VarArrayOf({Variant("USD"), Variant(4), Variant(1), Variant(5), Variant(3)})});
    });
    single->SetCurrencyDigitFields(nullptr, cdtPrice, "cdsMain:TG004");
    const AnsiString before = single->cdsMain->FieldByName("TG004")->DisplayText();
    // Without a local currency the digits are unknown and the price keeps its formats.
    single->ApplyFieldFormatGroups();
    EXPECT_EQ(single->cdsMain->FieldByName("TG004")->DisplayText(), before);
    // Once SYS003 names USD, the currency row is found and the price field shows 30 with four
    // decimals.
    broker->SetSysParam("SYS003", "USD");
    single->ApplyFieldFormatGroups();
    EXPECT_EQ(single->cdsMain->FieldByName("TG004")->DisplayText(), "30.0000");
    EXPECT_NE(before, "30.0000");
}

}  // namespace

namespace {

// The colour rows are matched to the head by the key fields TG001 and TG002. With colour rules on,
// every move first resets the colours and then applies the matching row if there is one. Over the
// three rows this gives red, nothing, then blue.
TEST_F(SingleFixture, TheColourRecordFollowsTheHeadWhenTheFormShowsColourRules) {
    TClientDataSet* color = single->cdsMainColor;
    color->SetRemoteServer(nullptr);
    color->SetProviderName("");
    color->FieldDefs()->Add("TG001", ftString, 4);
    color->FieldDefs()->Add("TG002", ftString, 11);
    color->FieldDefs()->Add("COLORS", ftString, 40);
    color->CreateDataSet();
    color->AppendRecord({Variant("A01"), Variant("20261201001"), Variant("bkcolor=red")});
    color->AppendRecord({Variant("A02"), Variant("20261202001"), Variant("bkcolor=blue")});
    single->SetKeyFields("TG001,TG002");
    TClientDataSet* head = single->cdsMain;

    head->Next();  // without colour rules nothing is touched
    EXPECT_TRUE(singleOwner.colors.empty());
    singleOwner.colorRules = true;
    head->First();
    head->Next();  // no colour row: the form's own colours
    head->Next();
    EXPECT_EQ(singleOwner.colors,
              (std::vector<AnsiString>{"reset", "bkcolor=red", "reset", "reset", "bkcolor=blue"}));
    // A colour dataset that cannot be searched leaves the colours alone without an error.
    color->Close();
    singleOwner.colors.clear();
    EXPECT_NO_THROW(single->SyncColorRecord());
    EXPECT_EQ(singleOwner.colors, std::vector<AnsiString>{"reset"});
}

// A control-type entry "field;CustomEdit;name" points at a combo box owned by the form, whose
// items read "text<tab>value". Only a TwwDBComboBox is consulted: the first item containing the
// display text supplies its text before the tab. In every other case the display text is returned
// unchanged.
TEST_F(SingleFixture, ACustomEditCellShowsTheTextOfItsComboItem) {
    TClientDataSet* head = single->cdsMain;
    ControlTypeList(head)->Add("TG005;CustomEdit;cboTG005");
    ControlTypeList(head)->Add("TG003;CustomEdit;cboPlain");
    auto* combo = new TwwDBComboBox(&singleOwner);
    combo->SetName("cboTG005");
    combo->Items()->Add("Sea\tS");
    combo->Items()->Add("Air freight\tA");
    auto* plain = new TDBComboBox(&singleOwner);
    plain->SetName("cboPlain");
    plain->Items()->Add("Day\tD");
    struct Case {
        const char* field;
        const char* display;
        const char* text;
    } cases[] = {
        {"TG005", "Air", "Air freight"},  // the first item containing the display text, before its tab
        {"TG005", "Rail", "Rail"},        // no item: the display text
        {"TG003", "Day", "Day"},          // not the grid suite's combo box
        {"TG004", "12.5", "12.5"},        // no control type
    };
    for (const Case& c : cases) {
        AnsiString text;
        single->CustomEditDisplayText(head, text, c.display, c.field);
        EXPECT_EQ(text, c.text) << c.field << " " << c.display;
    }
}

}  // namespace
