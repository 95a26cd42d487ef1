/*
 * Tests field classes alone and in datasets: registration by class name, persistent fields against
 * automatic ones, text and display formats, conversions and range checks, cutting of strings, the
 * order of field events, required fields and focus, read-only refusal, list order, old values and
 * calculated fields. FieldTest reuses GoodsFixture, whose tests start on record A (Apple, 1, 1.5).
 * TFieldRules, FocusProbe and TCalc supply handlers or a bound data link and record the calls the
 * tests check. A write needs an Edit or Append first, since a browsing dataset refuses it.
 */
#include "platform/base/DateUtils.h"
#include "platform/classes/ClassInfo.h"
#include "tests/platform/data/DataSetTestSupport.h"

namespace {

using FieldTest = GoodsFixture;

TEST(FieldClasses, TheStandardClassesAreRegisteredByName) {
    for (const char* name :
         {"TADTField",       "TAggregateField", "TArrayField",    "TAutoIncField", "TBCDField",
          "TBinaryField",    "TBlobField",      "TBooleanField",  "TBytesField",   "TCurrencyField",
          "TDateField",      "TDataSetField",   "TDateTimeField", "TFloatField",   "TGraphicField",
          "TIntegerField",   "TLargeintField",  "TMemoField",     "TNumericField", "TObjectField",
          "TReferenceField", "TSmallintField",  "TStringField",   "TTimeField",    "TVarBytesField",
          "TWordField",      "TWideStringField"}) {
        // Looks the class up by its registered name; an unregistered name gives null and fails the
        // assertion named after it.
        TClass cls = GetClass(name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_TRUE(cls->InheritsFrom(TField::StaticClass())) << name;
    }
    // Made with no owner, so the unique_ptr frees it; it reports its data type with no dataset
    // attached.
    std::unique_ptr<TComponent> f(GetClass("TSmallintField")->CreateComponent(nullptr));
    EXPECT_EQ(static_cast<TField*>(f.get())->DataType(), ftSmallint);
}

TEST(FieldClasses, PersistentFieldsMakeTheDataSet) {
    TComponent owner(nullptr);
    TDataSet ds(&owner);
    auto* code = new TStringField(&owner);
    code->SetFieldName("CODE");
    code->SetSize(4);
    code->SetDataSet(&ds);
    auto* qty = new TIntegerField(&owner);
    qty->SetFieldName("QTY");
    qty->SetDataSet(&ds);
    auto* total = new TFloatField(&owner);
    total->SetFieldName("TOTAL");
    total->SetFieldKind(fkCalculated);
    total->SetDataSet(&ds);
    ds.CreateDataSet();
    // Only the two data fields become definitions; the calculated TOTAL adds none.
    EXPECT_EQ(ds.FieldDefs()->Count(), 2);
    EXPECT_EQ(ds.FieldDefs()->Find("CODE")->Size(), 4);
    EXPECT_FALSE(ds.DefaultFields());
    // Data fields are numbered from 1 in definition order, while a calculated field has number 0.
    EXPECT_EQ(code->FieldNo(), 1);
    EXPECT_EQ(total->FieldNo(), 0);
    EXPECT_EQ(ds.GetChildren(&owner).size(), 3u);
    auto* dup = new TStringField(&owner);
    // The name differs from CODE only in case, and attaching the field to the dataset is refused.
    dup->SetFieldName("code");
    ds.Close();
    EXPECT_THROW(dup->SetDataSet(&ds), EDatabaseError);
}

// A persistent internal calculated column alone does not stop the dataset making its data fields; the
// automatic fields follow it, go at closing and come back at the next opening, while it stays.
TEST(FieldClasses, AnInternalCalculatedFieldAloneKeepsTheAutomaticDataFields) {
    TComponent owner(nullptr);
    TDataSet ds(&owner);
    ds.FieldDefs()->Add("CODE", ftString, 4);
    ds.FieldDefs()->Add("QTY", ftInteger);
    auto* mark = new TStringField(&owner);
    mark->SetFieldName("MARK");
    mark->SetSize(1);
    mark->SetFieldKind(fkInternalCalc);
    mark->SetDataSet(&ds);
    // Two rounds show that the automatic fields made at opening come back after Close.
    for (int round = 0; round < 2; ++round) {
        ds.CreateDataSet();
        ASSERT_EQ(ds.FieldCount(), 3);
        EXPECT_TRUE(ds.DefaultFields());
        // The persistent MARK stays first in the list, yet QTY keeps data position 2.
        EXPECT_EQ(ds.Fields()->Fields(0), mark);
        EXPECT_EQ(ds.FieldByName("QTY")->FieldNo(), 2);
        // Values follow the field list, so the first one, a null, goes to MARK.
        ds.AppendRecord({Variant::Null(), Variant("A1"), Variant(5)});
        EXPECT_EQ(ds.FieldByName("CODE")->AsString(), "A1");
        EXPECT_EQ(ds.FieldByName("QTY")->AsInteger(), 5);
        ds.Edit();
        mark->SetAsString("Y");
        ds.Post();
        EXPECT_EQ(mark->AsString(), "Y");
        ds.Close();
        // Closing removes the automatic fields but leaves MARK attached to the dataset.
        EXPECT_EQ(ds.FieldCount(), 1);
        EXPECT_EQ(mark->DataSet(), &ds);
    }

    // A column of the data named as the persistent field is refused, not shown twice.
    ds.FieldDefs()->Add("MARK", ftString, 1);
    // The refusal leaves the dataset closed with only MARK.
    EXPECT_THROW(ds.CreateDataSet(), EDatabaseError);
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.FieldCount(), 1);
}

TEST_F(FieldTest, TextAndDisplayTextFollowTheFormats) {
    auto* price = static_cast<TFloatField*>(F("PRICE"));
    auto* qty = static_cast<TIntegerField*>(F("QTY"));
    ds->Edit();
    price->SetAsFloat(1234.5);
    qty->SetAsInteger(1200);
    // With no format the number is shown plainly.
    EXPECT_EQ(price->DisplayText(), "1234.5");
    price->SetDisplayFormat("#,##0.00");
    EXPECT_EQ(price->DisplayText(), "1,234.50");
    EXPECT_EQ(price->Text(), "1,234.50");  // no edit format: the display format edits too
    price->SetEditFormat("0.000");
    // The edit format governs Text only; DisplayText keeps "1,234.50".
    EXPECT_EQ(price->Text(), "1234.500");
    qty->SetDisplayFormat("#,##0");
    EXPECT_EQ(qty->DisplayText(), "1,200");
    // AsString ignores the display format.
    EXPECT_EQ(qty->AsString(), "1200");
    price->SetCurrency(true);
    price->SetDisplayFormat("");
    price->SetEditFormat("");
    // A currency field with no formats shows two decimals with separators and edits two decimals
    // without them.
    EXPECT_EQ(price->DisplayText(), "1,234.50");
    EXPECT_EQ(price->Text(), "1234.50");
    price->Clear();
    // A null field shows empty text.
    EXPECT_EQ(price->DisplayText(), "");
    EXPECT_TRUE(price->IsNull());
}

TEST(FieldClasses, DatesBooleansAndMasksHaveTheirTexts) {
    TDataSet ds(nullptr);
    ds.FieldDefs()->Add("D", ftDate);
    ds.FieldDefs()->Add("OK", ftBoolean);
    ds.FieldDefs()->Add("T", ftString, 4);
    ds.CreateDataSet();
    ds.Append();
    auto* d = static_cast<TDateTimeField*>(ds.FieldByName("D"));
    d->SetAsDateTime(EncodeDate(2024, 3, 5) + 0.5);
    // The added half day is dropped.
    EXPECT_DOUBLE_EQ(d->AsDateTime(), EncodeDate(2024, 3, 5));  // a date field keeps the day
    EXPECT_EQ(d->Text(), "2024/03/05");
    d->SetDisplayFormat("yyyymmdd");
    EXPECT_EQ(d->DisplayText(), "20240305");
    d->SetText("2023/12/31");
    EXPECT_EQ(d->AsString(), "2023/12/31");
    // Month 13 is refused as text that is not a date.
    EXPECT_THROW(d->SetText("2023/13/31"), EConvertError);

    auto* ok = static_cast<TBooleanField*>(ds.FieldByName("OK"));
    // The first value is the text of true and the second of false; "y" is accepted in lower case.
    ok->SetDisplayValues("Y;N");
    ok->SetText("y");
    EXPECT_TRUE(ok->AsBoolean());
    EXPECT_EQ(ok->DisplayText(), "Y");
    ok->SetText("N");
    EXPECT_EQ(ok->AsString(), "N");
    // Text that matches neither value is refused.
    EXPECT_THROW(ok->SetText("maybe"), EConvertError);

    auto* t = ds.FieldByName("T");
    t->SetEditMask("99:99;1; ");
    EXPECT_EQ(t->EditMask(), "99:99;1; ");
    t->SetAsString("0930");
    // The stored text has no colon, and the display puts the mask's literal in.
    EXPECT_EQ(t->DisplayText(), "09:30");
    t->SetAsString("09:3");
    EXPECT_EQ(t->DisplayText(), "09:3 ");  // saved literals: the text already holds them
    t->SetAsString("0930");
    t->SetEditMask("99:99;0; ");
    // With 0 in the mask's second part, the display adds the colon while Text keeps the stored
    // "0930".
    EXPECT_EQ(t->DisplayText(), "09:30");
    EXPECT_EQ(t->Text(), "0930");
}

TEST_F(FieldTest, ConversionsRefuseBadTextAndOutOfRangeValues) {
    ds->Edit();
    try {
        F("QTY")->SetText("12x");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'12x' is not a valid integer value for field 'QTY'");
    }
    // The failed conversion leaves the fixture's 1 in place.
    EXPECT_EQ(F("QTY")->AsInteger(), 1);
    // A comma is not taken as a decimal point.
    EXPECT_THROW(F("PRICE")->SetText("1,5"), EConvertError);
    // Blank text clears the field to null.
    F("QTY")->SetText(" ");
    EXPECT_TRUE(F("QTY")->IsNull());
    F("QTY")->SetAsFloat(2.5);
    EXPECT_EQ(F("QTY")->AsInteger(), 2);  // rounded half to even
    auto* qty = static_cast<TIntegerField*>(F("QTY"));
    qty->SetMinValue(1);
    qty->SetMaxValue(99);
    // The range 1 to 99 set above refuses 100.
    EXPECT_THROW(qty->SetAsInteger(100), EDatabaseError);
    // "Apple" cannot be read as an integer.
    EXPECT_THROW(F("NAME")->AsInteger(), EConvertError);
}

// A value already of the field's kind is stored as given, but its range is still checked; one of
// another kind is converted to the field's own.
TEST(FieldClasses, ValuesOfTheFieldsOwnKindKeepTheirRangeChecks) {
    TDataSet ds(nullptr);
    ds.FieldDefs()->Add("I", ftInteger);
    ds.FieldDefs()->Add("S", ftSmallint);
    ds.FieldDefs()->Add("L", ftLargeint);
    ds.FieldDefs()->Add("F", ftFloat);
    ds.CreateDataSet();
    static_cast<TIntegerField*>(ds.FieldByName("I"))->SetMaxValue(99);
    static_cast<TFloatField*>(ds.FieldByName("F"))->SetMinValue(-1);
    static_cast<TFloatField*>(ds.FieldByName("F"))->SetMaxValue(10);
    struct Case {
        const char* field;
        Variant value;
        int storedType;  // varEmpty: refused
    };
    const Case cases[] = {
        {"I", Variant(99), varInteger},       {"I", Variant(100), varEmpty},
        {"I", Variant(Int64{7}), varInteger}, {"S", Variant(std::int16_t{-32768}), varSmallint},
        {"S", Variant(40000), varEmpty},      {"L", Variant(Int64{1} << 40), varInt64},
        {"F", Variant(10.0), varDouble},      {"F", Variant(10.5), varEmpty},
        {"F", Variant(-2), varEmpty},         {"F", Variant(3), varDouble},
    };
    ds.Append();
    for (const Case& c : cases) {
        TField* f = ds.FieldByName(c.field);
        // Clearing first makes a refused case's null check see only that case.
        f->Clear();
        if (c.storedType == varEmpty) {
            EXPECT_THROW(f->SetValue(c.value), EDatabaseError) << c.field << " " << VarToStr(c.value);
            EXPECT_TRUE(f->IsNull());
            continue;
        }
        f->SetValue(c.value);
        EXPECT_EQ(f->Value().VType(), c.storedType) << c.field << " " << VarToStr(c.value);
        // The stored value compares equal to the one given, whatever kind it is kept as.
        EXPECT_EQ(VarCompareValue(f->Value(), c.value), vrEqual) << c.field;
    }
}

// Texts are taken over from a value given to keep, copied from one that stays with the caller; the
// next new record starts with every field null again.
TEST(FieldClasses, TextsGivenOrLentReachTheRecordAndTheNextRecordStartsNull) {
    TDataSet ds(nullptr);
    ds.FieldDefs()->Add("CODE", ftString, 20);
    ds.FieldDefs()->Add("QTY", ftInteger);
    ds.CreateDataSet();
    // Nineteen characters fit the size of 20, so nothing is cut.
    const Variant lent("a text of twenty ch");
    ds.Append();
    ds.FieldByName("CODE")->SetValue(lent);
    ds.FieldByName("QTY")->SetAsInteger(1);
    ds.Post();
    // The caller's variant still holds its text after the field has taken its value.
    EXPECT_EQ(lent.AsString(), "a text of twenty ch");
    ds.Append();
    // Nothing of the posted record carries over into the new one.
    EXPECT_TRUE(ds.FieldByName("CODE")->IsNull());
    EXPECT_TRUE(ds.FieldByName("QTY")->IsNull());
    ds.FieldByName("CODE")->SetAsString("G2");
    ds.Post();
    ds.First();
    EXPECT_EQ(ds.FieldByName("CODE")->AsString(), "a text of twenty ch");
    ds.Next();
    EXPECT_EQ(ds.FieldByName("CODE")->AsString(), "G2");
    // QTY was never set on the second record, so it stays null.
    EXPECT_TRUE(ds.FieldByName("QTY")->IsNull());
}

TEST(FieldClasses, StringsAreCutToSizeWithoutSplittingADoubleByteCharacter) {
    TDataSet ds(nullptr);
    ds.FieldDefs()->Add("S", ftString, 3);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("S")->SetAsString("a\xD6\xD0\xCE\xC4");  // "a" and two GBK characters
    // With size 3 and two bytes per character, "a" and one character fit exactly.
    EXPECT_EQ(ds.FieldByName("S")->AsString(), "a\xD6\xD0");
    ds.FieldByName("S")->SetAsString("\xD6\xD0\xCE\xC4");
    // Three bytes would split the second character, so it is dropped and two bytes remain.
    EXPECT_EQ(ds.FieldByName("S")->AsString(), "\xD6\xD0");
}

// Field event handlers that record their order and can refuse.
class TFieldRules : public TObject {
  public:
    AnsiString log;
    AnsiString seen;
    bool refuseText = false;
    bool refuseValue = false;

    // Stores the text with "!" added, so the tests can tell the handler's value from the one
    // given; it is the nested SetAsString that runs OnValidate and OnChange.
    void SetText(TField* f, const AnsiString& text) {
        log += "OnSetText;";
        if (refuseText) Abort();
        f->SetAsString(text + "!");
    }
    void Validate(TField* f) {
        log += "OnValidate;";
        seen = f->AsString();  // the new value is visible while validating
        if (refuseValue) Abort();
    }
    void Change(TField*) { log += "OnChange;"; }
    void GetText(TField* f, AnsiString& text, bool display) {
        // Display text is shown in angle brackets and edit text in square brackets.
        text = (display ? "<" : "[") + f->AsString() + (display ? ">" : "]");
    }
};

TEST_F(FieldTest, SetTextRunsOnSetTextOnValidateOnChangeInOrder) {
    TFieldRules rules;
    TField* name = F("NAME");
    name->OnSetText = TFieldSetTextEvent(&rules, &TFieldRules::SetText);
    name->OnValidate = TFieldNotifyEvent(&rules, &TFieldRules::Validate);
    name->OnChange = TFieldNotifyEvent(&rules, &TFieldRules::Change);
    name->OnGetText = TFieldGetTextEvent(&rules, &TFieldRules::GetText);
    ds->Edit();
    name->SetText("Pear");
    // OnSetText runs first, and OnValidate and OnChange come from the value it stores.
    EXPECT_EQ(rules.log, "OnSetText;OnValidate;OnChange;");
    EXPECT_EQ(rules.seen, "Pear!");
    EXPECT_EQ(name->AsString(), "Pear!");
    EXPECT_EQ(name->Text(), "[Pear!]");
    EXPECT_EQ(name->DisplayText(), "<Pear!>");
}

TEST_F(FieldTest, ASilentAbortInOnSetTextOrOnValidateKeepsTheOldValue) {
    TFieldRules rules;
    TField* name = F("NAME");
    name->OnSetText = TFieldSetTextEvent(&rules, &TFieldRules::SetText);
    name->OnValidate = TFieldNotifyEvent(&rules, &TFieldRules::Validate);
    name->OnChange = TFieldNotifyEvent(&rules, &TFieldRules::Change);
    ds->Edit();
    rules.refuseText = true;
    // Refused in OnSetText, nothing is validated or changed.
    EXPECT_THROW(name->SetText("Pear"), EAbort);
    EXPECT_EQ(rules.log, "OnSetText;");
    rules.refuseText = false;
    rules.refuseValue = true;
    rules.log.clear();
    EXPECT_THROW(name->SetText("Plum"), EAbort);
    EXPECT_EQ(rules.log, "OnSetText;OnValidate;");
    // After both refusals the record keeps "Apple", stays in edit and is not marked modified.
    EXPECT_EQ(name->AsString(), "Apple");
    EXPECT_EQ(ds->State(), dsEdit);
    EXPECT_FALSE(ds->Modified());
}

// A control stand-in that takes the focus for its field.
struct FocusProbe {
    TDataSource source{nullptr};
    TFieldDataLink link;
    int focused = 0;
    FocusProbe(TDataSet* ds, const char* field) {
        source.SetDataSet(ds);
        link.SetDataSource(&source);
        link.SetFieldName(field);
        // Counts each request to focus the control bound to the field.
        link.OnFocusControl = [this] {
            ++focused;
            return true;
        };
    }
};

TEST_F(FieldTest, RequiredFieldsAreCheckedAtPostAndFocused) {
    F("NAME")->SetRequired(true);
    // The label, not the field name, appears in the message below.
    F("NAME")->SetDisplayLabel("Goods name");
    FocusProbe probe(ds.get(), "NAME");
    ds->Append();
    F("CODE")->SetAsString("D");
    try {
        // NAME is still null, so the post fails, focuses the control bound to NAME once and keeps
        // the record in insert for correcting.
        ds->Post();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Field 'Goods name' must have a value");
    }
    EXPECT_EQ(probe.focused, 1);
    EXPECT_EQ(ds->State(), dsInsert);
    F("NAME")->SetAsString("Date");
    ds->Post();
    // The fixture's three records and this one.
    EXPECT_EQ(ds->RecordCount(), 4);
}

TEST_F(FieldTest, FocusControlReachesTheBoundControlOnly) {
    FocusProbe probe(ds.get(), "NAME");
    // The link is bound to NAME, so a focus request from CODE does not reach it.
    F("CODE")->FocusControl();
    EXPECT_EQ(probe.focused, 0);
    F("NAME")->FocusControl();
    EXPECT_EQ(probe.focused, 1);
}

TEST_F(FieldTest, ReadOnlyFieldsAndBrowseStateRefuseWrites) {
    // The dataset is still browsing, so even a writable field is refused.
    EXPECT_THROW(F("NAME")->SetAsString("x"), EDatabaseError);  // browsing
    ds->Edit();
    F("CODE")->SetReadOnly(true);
    EXPECT_FALSE(F("CODE")->CanModify());
    try {
        F("CODE")->SetAsString("x");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Field 'CODE' cannot be modified");
    }
}

TEST_F(FieldTest, IndexMovesTheFieldInTheList) {
    F("PRICE")->SetIndex(0);
    EXPECT_EQ(ds->Fields()->Fields(0)->FieldName(), "PRICE");
    // Moving PRICE to the front shifts the others down by one.
    EXPECT_EQ(F("CODE")->Index(), 1);
    EXPECT_EQ(F("PRICE")->FieldNo(), 4);  // the record layout does not change
    EXPECT_EQ(F("CODE")->AsString(), "A");
}

TEST_F(FieldTest, OldValueOfANewRecordIsNull) {
    ds->Edit();
    F("QTY")->SetAsInteger(7);
    ds->Post();
    ds->Edit();
    F("QTY")->SetAsInteger(8);
    ds->Post();
    // Record A was appended in the fixture and has no original values, so OldValue is null even
    // after two posted edits.
    EXPECT_TRUE(F("QTY")->OldValue().IsNull());
    EXPECT_EQ(F("QTY")->AsInteger(), 8);
}

// Calculated fields: TOTAL = QTY * PRICE (calculated), SEEN (internal calculated) = CODE + "*".
class TCalc : public TObject {
  public:
    AnsiString log;
    void Calc(TDataSet* ds) {
        // The calculated pass runs in dsCalcFields; any other state is logged as the internal
        // pass.
        log += ds->State() == dsCalcFields ? "calc;" : "internal;";
        ds->FieldByName("TOTAL")->SetAsFloat(ds->FieldByName("QTY")->AsFloat() *
                                             ds->FieldByName("PRICE")->AsFloat());
        ds->FieldByName("TAG")->SetAsString(ds->FieldByName("CODE")->AsString() + "*");
    }
};

TEST(FieldClasses, CalculatedFieldsFollowTheRecordAndItsEdits) {
    TComponent owner(nullptr);
    TDataSet ds(&owner);
    DefineGoods(ds);
    for (const char* name : {"CODE", "NAME", "QTY", "PRICE"}) {
        // Persistent data fields of each definition's default class, so the dataset uses these
        // along with the two calculated ones.
        TField* f = static_cast<TField*>(
            DefaultFieldClass(ds.FieldDefs()->Find(name)->DataType())->CreateComponent(&owner));
        f->SetFieldName(name);
        f->SetDataSet(&ds);
    }
    auto* total = new TFloatField(&owner);
    total->SetFieldName("TOTAL");
    total->SetFieldKind(fkCalculated);
    total->SetDataSet(&ds);
    auto* tag = new TStringField(&owner);
    tag->SetFieldName("TAG");
    tag->SetFieldKind(fkInternalCalc);
    tag->SetDataSet(&ds);
    TCalc calc;
    ds.OnCalcFields = TDataSetNotifyEvent(&calc, &TCalc::Calc);
    ds.Open();
    AddGoods(ds, "A", "Apple", 2, 1.5);
    AddGoods(ds, "B", "Bean", 3, 2);
    ds.First();
    // 2 × 1.5 for A; 3 × 2 gives 6 for B below.
    EXPECT_DOUBLE_EQ(total->AsFloat(), 3);
    EXPECT_EQ(tag->AsString(), "A*");
    ds.Next();
    EXPECT_DOUBLE_EQ(total->AsFloat(), 6);
    ds.Edit();
    calc.log.clear();
    // Changing QTY while editing reruns only the calculated pass, giving 4 × 2 = 8.
    ds.FieldByName("QTY")->SetAsInteger(4);
    EXPECT_EQ(calc.log, "calc;");
    EXPECT_DOUBLE_EQ(total->AsFloat(), 8);
    EXPECT_FALSE(total->CanModify());
    // A calculated field cannot be written outside its calculation.
    EXPECT_THROW(total->SetAsFloat(1), EDatabaseError);
    ds.FieldByName("CODE")->SetAsString("Q");
    calc.log.clear();
    ds.Post();
    // Posting runs the internal pass, which stores TAG as "Q*".
    EXPECT_NE(calc.log.find("internal;"), AnsiString::npos);
    EXPECT_EQ(tag->AsString(), "Q*");
    EXPECT_TRUE(ds.Locate("TAG", Variant("Q*")));
    // Locate also searches calculated values; TOTAL 3.0 is record A's, so the cursor moves there.
    EXPECT_TRUE(ds.Locate("TOTAL", Variant(3.0)));
    EXPECT_EQ(ds.FieldByName("CODE")->AsString(), "A");
}

}  // namespace
