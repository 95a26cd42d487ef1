// The base data module without a server: select-text parsing, digits and formats of numbers, typed
// numbers against their precision, currency settings through the counter's "SimpleSql", the user's
// number settings, base-data rights read from the server's answer, sorting, and the head's events.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "framework/BaseCD.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/data/ClientDataSet.h"
#include "runtime/AlertLog.h"
#include "tests/framework/BaseCDTestSupport.h"

using basetest::BaseFixture;

namespace {

AnsiString ReadFile(const AnsiString& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// --- Select texts ------------------------------------------------------------------------------------------

struct MainSelectCase {
    const char* text;
    const char* list;
};

class MainSelect : public BaseFixture, public ::testing::WithParamInterface<MainSelectCase> {};

TEST_P(MainSelect, ExtraColumns) {
    base->ParseMainSelect(GetParam().text);
    EXPECT_EQ(base->MainSelectList(), GetParam().list);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainSelect,
    ::testing::Values(
        MainSelectCase{
            "select IPSTG.*, CMSMQ.MQ002 as TG001C1, S.MA002 AS TG006C1 from IPSTG left join CMSMQ on 1=1",
            "CMSMQ.MQ002 TG001C1, S.MA002 TG006C1"},
        // No extra column: nothing, not the head's own "SELECT" part.
        MainSelectCase{"SELECT IPSTG.* FROM IPSTG", ""}, MainSelectCase{"", ""},
        // A comma after FROM is no column.
        MainSelectCase{"SELECT * FROM A WHERE X IN (1,2)", ""},
        MainSelectCase{"SELECT A.*,B.NAME FROM A", "B.NAME"}));

struct BodySelectCase {
    const char* text;
    const char* list;
    const char* join;
};

class BodySelect : public BaseFixture, public ::testing::WithParamInterface<BodySelectCase> {};

TEST_P(BodySelect, ColumnsAndJoins) {
    base->ParseBodySelect(GetParam().text);
    EXPECT_EQ(base->BodySelectList(), GetParam().list);
    EXPECT_EQ(base->BodyJoinText(), GetParam().join);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BodySelect,
    ::testing::Values(
        // The join keeps its own letter case and ends before WHERE.
        BodySelectCase{"select IPSTI.*, INVMB.MB002 as TI010C1 from IPSTI Left Join INVMB on INVMB.MB001 = "
                       "IPSTI.TI010 where IPSTI.TI001 = 'x'",
                       "INVMB.MB002 TI010C1", " Left Join INVMB on INVMB.MB001 = IPSTI.TI010 "},
        // A FROM inside parentheses belongs to a sub-query column.
        BodySelectCase{"SELECT I.*, (SELECT MAX(X) FROM T) AS M FROM IPSTI I INNER JOIN A ON A.K = I.K",
                       "(SELECT MAX(X) FROM T) M", " INNER JOIN A ON A.K = I.K"},
        // The first of LEFT, RIGHT and INNER starts the joins.
        BodySelectCase{"SELECT I.*, A.N FROM IPSTI I RIGHT JOIN A ON 1=1 LEFT JOIN B ON 2=2", "A.N",
                       " RIGHT JOIN A ON 1=1 LEFT JOIN B ON 2=2"},
        // Without a join the text after FROM, upper-cased.
        BodySelectCase{"select ipsti.*, x.y from ipsti where a=1", "X.Y", "IPSTI WHERE A=1"},
        BodySelectCase{"SELECT IPSTI.* FROM IPSTI", "", "IPSTI"}));

TEST_F(BaseFixture, KeyFieldsAreKeptUnlessTheyDifferBeyondCase) {
    base->SetKeyFields("TG001,TG002");
    base->SetKeyFields("tg001,tg002");
    EXPECT_EQ(base->KeyFields(), "TG001,TG002");
    base->SetKeyFields("TG001");
    EXPECT_EQ(base->KeyFields(), "TG001");
}

// --- Digits and formats --------------------------------------------------------------------------------

TEST(BaseWholeWord, MatchesOnlyWholeNames) {
    EXPECT_TRUE(ContainsWholeWord("cdsMain:TG018,TG025", "TG025"));
    EXPECT_TRUE(ContainsWholeWord("cdsMain:TG018;cdsBody1:TI014", "TG018"));
    EXPECT_FALSE(ContainsWholeWord("cdsMain:TG0181", "TG018"));
    EXPECT_FALSE(ContainsWholeWord("cdsMain:XTG018", "TG018"));
    EXPECT_FALSE(ContainsWholeWord("cdsMain:tg018", "TG018"));
    EXPECT_FALSE(ContainsWholeWord("cdsMain:TG018", ""));
}

class BaseNumbers : public BaseFixture {
  protected:
    void SetUp() override {
        BaseFixture::SetUp();
        AttachHost();
        // The counter answers "SimpleSql" for CMSMF from this table.
        rec.counter->Script("GETCOUNTER", [this](TAutoObject::Args& a) -> Variant {
            ++currencyQueries;
            if (failNext) {
                failNext = false;
                throw EOleError("counter unavailable");
            }
            const AnsiString sql = a[1][0].AsString();
            lastSql = sql;
            if (sql.find("'USD'") != AnsiString::npos)
                return VarArrayOf(
                    {VarArrayOf({Variant("USD"), Variant(4), Variant(2), Variant(5), Variant(3)})});
            if (sql.find("'JPY'") != AnsiString::npos)
                return VarArrayOf(
                    {VarArrayOf({Variant("JPY"), Variant(2), Variant(0), Variant(2), Variant(0)})});
            return Variant();
        });
        cds = LocalDataSet(
            "cdsNum",
            {{"CUR", ftString},
             {"Q1", ftFloat},
             {"M1", ftFloat},
             {"F1", ftFloat},
             {"B1", ftFloat},
             {"P1", ftFloat}},
            {{Variant("USD"), Variant(1234.5), Variant(9876.5432), Variant(1234.5), Variant(2.5),
              Variant(0.0)},
             {Variant("JPY"), Variant(-0.25), Variant(1234567.5), Variant(0.0), Variant(3.0), Variant(0.0)}});
        base->SetQuantityFields("cdsNum:Q1,B1");
        base->SetFixedDigitFields(2, "cdsNum:F1");
        base->SetCurrencyDigitFields(cds->FieldByName("CUR"), cdtMoney, "cdsNum:M1,B1");
        base->ApplyCurrencyFormats(cds, nullptr, "");
    }
    AnsiString Shown(const char* field) { return cds->FieldByName(field)->DisplayText(); }

    TClientDataSet* cds = nullptr;
    int currencyQueries = 0;
    bool failNext = false;
    AnsiString lastSql;
};

TEST_F(BaseNumbers, DigitsOfAField) {
    // SYS068 unset: three quantity digits.
    EXPECT_EQ(base->GetFieldDigits("Q1"), 3);
    EXPECT_EQ(base->GetFieldDigits("F1"), 2);
    EXPECT_EQ(base->GetFieldDigits("M1"), 2);  // USD money digits on the first row
    // A field both in the quantity list and a currency list takes the quantity digits.
    EXPECT_EQ(base->GetFieldDigits("B1"), 3);
    EXPECT_EQ(base->GetFieldDigits("P1"), -1);
    EXPECT_EQ(base->GetFieldDigits(" "), -1);
    broker->SetSysParam("SYS068", "5");
    basetest::TBaseTestOwner otherOwner;
    TdmBase* other = static_cast<TdmBase*>(TdmBase::StaticClass()->CreateComponent(&otherOwner));
    other->SetBroker(broker);
    other->SetQuantityFields("cdsNum:Q1");
    EXPECT_EQ(other->GetFieldDigits("Q1"), 5);
    // The currency follows the row: JPY has no money decimals.
    cds->Next();
    EXPECT_EQ(base->GetFieldDigits("M1"), 0);
}

TEST_F(BaseNumbers, DisplayAndEditFormats) {
    struct Case {
        bool thousands, autoZero;
        const char *q1, *m1, *f1;
    };
    const Case cases[] = {
        {true, true, "1,234.500", "9,876.54", "1,234.50"},
        {false, true, "1234.500", "9876.54", "1234.50"},
        {true, false, "1,234.5", "9,876.54", "1,234.5"},
        {false, false, "1234.5", "9876.54", "1234.5"},
    };
    for (const Case& c : cases) {
        base->QuantityThousand = base->MoneyThousand = c.thousands;
        base->QuantityAutoZero = base->MoneyAutoZero = c.autoZero;
        EXPECT_EQ(Shown("Q1"), c.q1) << c.thousands << c.autoZero;
        EXPECT_EQ(Shown("M1"), c.m1) << c.thousands << c.autoZero;
        EXPECT_EQ(Shown("F1"), c.f1) << c.thousands << c.autoZero;
    }
    base->QuantityThousand = base->MoneyThousand = base->QuantityAutoZero = base->MoneyAutoZero = true;
    // The money value is rounded to the currency's digits; a field without digits shows its plain text.
    EXPECT_EQ(Shown("P1"), "0");
    auto* q1 = static_cast<TNumericField*>(cds->FieldByName("Q1"));
    auto* m1 = static_cast<TNumericField*>(cds->FieldByName("M1"));
    auto* f1 = static_cast<TNumericField*>(cds->FieldByName("F1"));
    EXPECT_EQ(q1->EditFormat(), "##0.###");
    EXPECT_EQ(f1->EditFormat(), "##0.##");
    EXPECT_EQ(m1->EditFormat(), "##0.##");
    EXPECT_EQ(m1->Text(), "9876.54");
    // Another row's currency: JPY, no decimals; a change of the currency field re-formats the lists.
    cds->Next();
    EXPECT_EQ(Shown("M1"), "1,234,568");
    cds->Edit();
    cds->FieldByName("CUR")->SetAsString("USD");
    EXPECT_EQ(m1->EditFormat(), "##0.##");
    EXPECT_EQ(Shown("M1"), "1,234,567.50");
    cds->Cancel();
    EXPECT_EQ(Shown("Q1"), "-0.250");
    // Null values show nothing.
    cds->Edit();
    cds->FieldByName("M1")->Clear();
    EXPECT_EQ(Shown("M1"), "");
    cds->Cancel();
}

TEST_F(BaseNumbers, CurrencySettingsAreCachedAndCodesQuoted) {
    EXPECT_EQ(base->GetCurrencyDigits("USD", cdtPrice), 4);
    EXPECT_EQ(base->GetCurrencyDigits("USD", cdtUnitCost), 5);
    EXPECT_EQ(base->GetCurrencyDigits("USD", cdtCostsAmount), 3);
    const int asked = currencyQueries;
    EXPECT_EQ(base->GetCurrencyDigits("usd", cdtMoney), 2);
    EXPECT_EQ(currencyQueries, asked);
    EXPECT_EQ(base->GetCurrencyDigits("", cdtMoney), -1);
    // A quote in the code is doubled in the SQL text; an unknown currency caches an empty setting.
    EXPECT_EQ(base->GetCurrencyDigits("O'X", cdtMoney), 0);
    EXPECT_NE(lastSql.find("MF001='O''X'"), AnsiString::npos) << lastSql;
    ASSERT_NE(base->CachedCurrency("O'X"), nullptr);
    // A failed query is not cached: the next call asks again.
    failNext = true;
    EXPECT_EQ(base->GetCurrencyDigits("EUR", cdtMoney), -1);
    EXPECT_EQ(base->CachedCurrency("EUR"), nullptr);
    EXPECT_EQ(base->GetCurrencyDigits("EUR", cdtMoney), 0);
    EXPECT_NE(base->CachedCurrency("EUR"), nullptr);
}

TEST_F(BaseFixture, CurrencyDigitsWithoutACounterAreUnknownAndNotCached) {
    EXPECT_EQ(base->GetCurrencyDigits("USD", cdtMoney), -1);
    EXPECT_EQ(base->CachedCurrency("USD"), nullptr);
}

TEST_F(BaseNumbers, TypedNumbersAreRoundedAndRefusedPastTheirPrecisionOrWhenNoNumber) {
    rec.catalogue->emplace("E100280", "%s exceeds %s");
    rec.catalogue->emplace("E100288", "%s is below %s");
    rec.catalogue->emplace("E000032", "%s");
    // 8 digits with 2 decimals, 4 rounding digits: the largest value is 999999.99.
    base->PrecisionList().Add("P1=8.2");
    base->SetFixedDigitFields(4, "cdsNum:P1");
    TField* p1 = cds->FieldByName("P1");
    // A refused text leaves the value typed before it (12.5) and raises the silent abort that keeps
    // the clerk in the field.
    struct Case {
        const char* typed;
        double stored;
        const char* message;
    };
    const Case cases[] = {
        {"999999.99", 999999.99, ""},
        {"-999999.99", -999999.99, ""},
        {"1000000", 12.5, "P1 exceeds 999999.99"},
        {"-1,000,000", 12.5, "P1 is below -999999.99"},
        {"1,234.56789", 1234.5679, ""},
        {"", 0, ""},
        {"abc", 12.5, "P1"},
        {"12abc", 12.5, "P1"},
    };
    cds->Edit();
    for (const Case& c : cases) {
        p1->SetAsFloat(12.5);
        dialogs.shown.clear();
        bool refused = false;
        try {
            p1->SetText(c.typed);
        } catch (const std::exception& e) {
            ASSERT_TRUE(IsSilentAbort(e)) << e.what();
            refused = true;
        }
        EXPECT_EQ(refused, *c.message != '\0') << c.typed;
        EXPECT_DOUBLE_EQ(p1->AsFloat(), c.stored) << c.typed;
        if (*c.message) {
            ASSERT_EQ(dialogs.shown.size(), 1u) << c.typed;
            EXPECT_NE(dialogs.shown[0].Text.find(c.message), std::string::npos) << dialogs.shown[0].Text;
        } else {
            EXPECT_TRUE(dialogs.shown.empty()) << c.typed;
        }
    }
    // The record stays editable after a refusal.
    EXPECT_EQ(cds->State(), dsEdit);
    // Quantity digits round typed values (3 here); a field without digits keeps what was typed.
    cds->FieldByName("Q1")->SetText("1.23456");
    EXPECT_DOUBLE_EQ(cds->FieldByName("Q1")->AsFloat(), 1.235);
    cds->Cancel();
}

TEST_F(BaseNumbers, UserNumberSettings) {
    rec.counter->Script("GETCOUNTER", [](TAutoObject::Args& a) -> Variant {
        EXPECT_EQ(a[0].AsString(), "GetUserDefine");
        EXPECT_EQ(brokertest::Show(a[1]), "[\"DEMO\", \"CHEN\", \"ZTRQ31\", \"NumberFieldsSetting\"]");
        return Variant(
            "<NumberFieldsSetting><QuantityFieldAutoZero>false</QuantityFieldAutoZero>"
            "<MoneyFieldThousand>FALSE</MoneyFieldThousand><MoneyFieldAutoZero>True</MoneyFieldAutoZero>"
            "</NumberFieldsSetting>");
    });
    base->LoadNumberSettings();
    EXPECT_FALSE(base->QuantityAutoZero);
    EXPECT_TRUE(base->QuantityThousand);  // missing: kept
    EXPECT_TRUE(base->MoneyAutoZero);
    EXPECT_FALSE(base->MoneyThousand);
    // Nothing stored, or a text that is no XML: the settings stay.
    rec.counter->Answer("GETCOUNTER", Variant(""));
    base->LoadNumberSettings();
    rec.counter->Answer("GETCOUNTER", Variant("<broken"));
    base->LoadNumberSettings();
    EXPECT_FALSE(base->QuantityAutoZero);
    EXPECT_FALSE(base->MoneyThousand);
}

// --- Base-data rights ----------------------------------------------------------------------------------

// A data module whose server answer is scripted.
class TStubRightsModule : public TdmBase {
  public:
    using TdmBase::TdmBase;
    std::function<Variant()> answer;
    AnsiString prefix, condition;
    int count = -1;

  protected:
    Variant RequestBaseLimitedRecs(const AnsiString& p, const AnsiString& c, int n) override {
        prefix = p;
        condition = c;
        count = n;
        return answer();
    }
};

class BaseRights : public BaseFixture {
  protected:
    void SetUp() override {
        BaseFixture::SetUp();
        stub = new TStubRightsModule(&stubOwner);
        stub->SetBroker(broker);
        broker->SessionList().SetText(
            "M11_TABLE=IPSTG\r\nD11_TABLE=IPSTI\r\nD11_KEY=IPSTI.TI001,TI002,TI003\r\nH11_KEY=TH001");
        auto* body = new TClientDataSet(stub);
        body->SetName("cdsBody1");
        body->FieldDefs()->Add("TI001", ftString, 4);
        body->FieldDefs()->Add("TI002", ftString, 6);
        body->FieldDefs()->Add("TI003", ftString, 4);
        body->CreateDataSet();
        for (int i = 1; i <= 7; ++i)
            body->AppendRecord({Variant("3301"), Variant("A'1"), Variant("000" + std::to_string(i))});
        body->First();
        this->body = body;
        // The head's key values build the condition over the body table.
        stub->SetKeyFields("TG001,TG002");
        stub->cdsMain->FieldDefs()->Add("TG001", ftString, 4);
        stub->cdsMain->FieldDefs()->Add("TG002", ftString, 11);
        stub->cdsMain->SetProviderName("");
        stub->cdsMain->CreateDataSet();
        stub->cdsMain->AppendRecord({Variant("3301"), Variant("O'1")});
    }
    basetest::TBaseTestOwner stubOwner;
    TStubRightsModule* stub = nullptr;
    TClientDataSet* body = nullptr;
};

TEST_F(BaseRights, AnswersOfTheServer) {
    AnsiString list;
    stub->answer = [] { return VarArrayOf({Variant(7), Variant(""), Variant("")}); };
    EXPECT_TRUE(stub->GetBaseLimitedRecs(body, "D11", list));
    EXPECT_EQ(list, "");
    EXPECT_EQ(stub->prefix, "D11_");
    EXPECT_EQ(stub->count, 7);
    EXPECT_EQ(stub->condition, "IPSTI.TI001='3301' and IPSTI.TI002='O''1'");

    stub->answer = [] { return VarArrayOf({Variant(0), Variant(""), Variant("no rights")}); };
    EXPECT_FALSE(stub->GetBaseLimitedRecs(body, "D11_", list));
    EXPECT_EQ(list, "ALL");

    // Two rows permitted: the rows not among them are listed, four at most, and the cursor stops on the
    // first of them.
    stub->answer = [] {
        return VarArrayOf({Variant(2), Variant("3301-A'1   -0002;3301-A'1   -0004"), Variant("")});
    };
    body->Last();
    EXPECT_FALSE(stub->GetBaseLimitedRecs(body, "D11", list));
    EXPECT_EQ(list, "3301-A'1   -0001;3301-A'1   -0003;3301-A'1   -0005;3301-A'1   -0006;...");
    EXPECT_EQ(body->FieldByName("TI003")->AsString(), "0001");
    EXPECT_FALSE(body->ControlsDisabled());

    // An answer that cannot be meant as a permission permits nothing.
    stub->answer = [] { return VarArrayOf({Variant(-1), Variant(""), Variant("")}); };
    EXPECT_FALSE(stub->GetBaseLimitedRecs(body, "D11", list));
    EXPECT_EQ(list, "ALL");
}

TEST_F(BaseRights, AServerFaultGrantsNoAccess) {
    AnsiString list;
    stub->answer = []() -> Variant { throw EOleError("server gone"); };
    EXPECT_FALSE(stub->GetBaseLimitedRecs(body, "D11", list));
    EXPECT_EQ(list, "ALL");
    stub->answer = [] { return Variant("garbage"); };
    EXPECT_FALSE(stub->GetBaseLimitedRecs(body, "D11", list));
    EXPECT_EQ(list, "ALL");
    const AnsiString log = ReadFile(AlertLogFileName("ZTRQ31", "D"));
    EXPECT_NE(log.find(Utf8ToAnsi("BaseCD-876(对单身或子单身加基础数据权限时出错):", 936)), AnsiString::npos)
        << log;
    EXPECT_NE(log.find("server gone"), AnsiString::npos) << log;
    EXPECT_NE(log.find(Utf8ToAnsi("BaseCD-876(解读对单身或子单身加基础数据权限的结果时出错):", 936)),
              AnsiString::npos);
    // An empty dataset has nothing to refuse and asks nobody.
    body->EmptyDataSet();
    stub->answer = []() -> Variant { throw EOleError("not asked"); };
    EXPECT_TRUE(stub->GetBaseLimitedRecs(body, "D11", list));
}

TEST_F(BaseRights, SubBodyConditionComesFromTheBodyRow) {
    broker->SessionList().SetValue("F11_KEY", "TF001,TF002,TF003");
    AnsiString list;
    stub->answer = [] { return VarArrayOf({Variant(7), Variant(""), Variant("")}); };
    EXPECT_TRUE(stub->GetBaseLimitedRecs(body, "F11", list));
    EXPECT_EQ(stub->condition, "IPSTI.TF001='3301' and IPSTI.TF002='A''1' and IPSTI.TF003='0001'");
}

// --- Sorting -----------------------------------------------------------------------------------------------

TEST_F(BaseFixture, SortingTheSameColumnAgainTogglesTheOrder) {
    TClientDataSet* cds =
        LocalDataSet("cdsSort", {{"CODE", ftString}, {"QTY", ftInteger}},
                     {{Variant("B"), Variant(2)}, {Variant("C"), Variant(1)}, {Variant("A"), Variant(3)}});
    auto firstCode = [&] {
        cds->First();
        return cds->FieldByName("CODE")->AsString();
    };
    base->SortDataSetByField(cds, "CODE", nullptr);
    EXPECT_EQ(firstCode(), "A");
    EXPECT_TRUE(TdmBase::IsIndexAscending(cds));
    base->SortDataSetByField(cds, "CODE", nullptr);
    EXPECT_EQ(cds->IndexName(), "IndexCODE");
    EXPECT_EQ(firstCode(), "C");
    EXPECT_FALSE(TdmBase::IsIndexAscending(cds));
    EXPECT_EQ(TdmBase::GetIndexField(cds), "CODE");
    base->SortDataSetByField(cds, "CODE", nullptr);
    EXPECT_EQ(firstCode(), "A");
    base->SortDataSetByField(cds, "CODE", nullptr);
    EXPECT_EQ(firstCode(), "C");
    // Another column sorts ascending by it.
    base->SortDataSetByField(cds, "QTY", nullptr);
    EXPECT_EQ(firstCode(), "C");
    EXPECT_EQ(cds->IndexFieldNames(), "QTY");
    // Unknown fields and closed datasets change nothing.
    base->SortDataSetByField(cds, "NOPE", nullptr);
    EXPECT_EQ(cds->IndexFieldNames(), "QTY");
    cds->Close();
    base->SortDataSetByField(cds, "CODE", nullptr);
    EXPECT_EQ(cds->IndexFieldNames(), "QTY");
}

TEST_F(BaseFixture, SortingADetailResyncsItsMasterQuietly) {
    TClientDataSet* master =
        LocalDataSet("cdsHead", {{"CODE", ftString}}, {{Variant("H1")}, {Variant("H2")}});
    TClientDataSet* detail =
        LocalDataSet("cdsLines", {{"CODE", ftString}}, {{Variant("B")}, {Variant("A")}, {Variant("C")}});
    int scrolls = 0;
    master->AfterScroll = TDataSetNotifyEvent::Closure([&](TDataSet*) { ++scrolls; });
    // The cursor's record moves from place 1 to place 2: the master steps away and back, silently.
    base->SortDataSetByField(detail, "CODE", master);
    EXPECT_EQ(detail->RecNo(), 2);
    EXPECT_EQ(master->FieldByName("CODE")->AsString(), "H1");
    EXPECT_EQ(scrolls, 0);
    EXPECT_TRUE(base->AutoFetch());
    EXPECT_FALSE(master->ControlsDisabled());
    EXPECT_TRUE(static_cast<bool>(master->AfterScroll));
}

// --- Head events ---------------------------------------------------------------------------------------

TEST_F(BaseFixture, HeadEventsReachTheOwnerForm) {
    TClientDataSet* main = base->cdsMain;
    main->SetProviderName("");
    main->FieldDefs()->Add("CODE", ftString, 10);
    main->FieldDefs()->Add("QTY", ftFloat);
    for (const char* f : {"COMPANY", "CREATOR", "USR_GROUP", "CREATE_DATE", "MODIFIER", "MODI_DATE"})
        main->FieldDefs()->Add(f, ftString, 10);
    main->FieldDefs()->Add("FLAG", ftInteger);
    main->CreateDataSet();
    EXPECT_EQ(baseOwner.trace, std::vector<AnsiString>{});

    // A new record is stamped and its empty fields take their defaults.
    main->Append();
    EXPECT_EQ(main->FieldByName("CREATOR")->AsString(), "CHEN");
    EXPECT_EQ(main->FieldByName("FLAG")->AsInteger(), -1);
    EXPECT_FALSE(main->FieldByName("QTY")->IsNull());
    main->FieldByName("CODE")->SetAsString("A1");
    // The form refuses the post when a required field is blank: silently.
    baseOwner.requiredOk = false;
    try {
        main->Post();
        FAIL() << "the post must abort";
    } catch (const EAbort&) {
    }
    EXPECT_EQ(main->State(), dsInsert);
    baseOwner.requiredOk = true;
    main->Post();
    EXPECT_EQ(baseOwner.trace.back(), "required:cdsMain");
    // Every scroll sets the owner rights for the record.
    main->First();
    EXPECT_EQ(baseOwner.trace.back(), "rights:cdsMain");

    // Editing stamps the modifier only while the form is in edit mode.
    baseOwner.mode = 0;
    main->Edit();
    main->FieldByName("FLAG")->SetAsInteger(3);
    main->Post();
    EXPECT_EQ(main->FieldByName("MODIFIER")->AsString(), "");
    baseOwner.mode = 1;
    main->Edit();
    EXPECT_EQ(main->FieldByName("MODIFIER")->AsString(), "CHEN");
    EXPECT_EQ(main->FieldByName("FLAG")->AsInteger(), -4);
    main->Cancel();

    // A failure of the owner rights does not stop the scroll.
    baseOwner.rightsFail = true;
    EXPECT_NO_THROW(main->First());
}

}  // namespace
