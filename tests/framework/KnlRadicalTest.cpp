// Field display and validation rules: every handler group by date kind, the code completion through the
// pick window, the text conversion handlers and the dataset helpers.
#include "framework/KnlRadical.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/base/DateUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Forms.h"

// A data module with the rule handlers, as the root data module has them; its host answers come from the
// test.
class TRulesTestModule : public TFieldRuleHandlers<TDataModule> {
    ZTRQ_CLASS(TRulesTestModule, TDataModule)
  public:
    explicit TRulesTestModule(TComponent* owner) : TFieldRuleHandlers<TDataModule>(owner) {}

    // Starts at kind 1; tests switch it with Use, and the edit masks, typed layouts and shown
    // layouts all follow it.
    int dateKind = 1;
    // Used as the separator in the date and year-month masks; one test changes it to "-".
    AnsiString separator = "/";
    AnsiString messages;  // "E100187;" for each message shown
    // Codes that are missing give an empty text, as RuleSysParam shows.
    std::map<AnsiString, AnsiString> sysParams;
    AnsiString barCodeMode;
    // Maps a bar code to its item code; RuleFindBarCode leaves itemCode untouched when the code is
    // not found.
    std::map<AnsiString, AnsiString> barCodes;
    AnsiString picks;  // "table:kind:text;" for each pick-window question
    // Returned unchanged for each question; an empty Variant stands for nothing picked, and a row
    // array's first row and column give the picked code.
    Variant pickAnswer;
    // Counts RuleFocusField calls, so a test can see that an unpicked code sent focus back to the
    // field.
    int focused = 0;

    int RuleDateKind() const override { return dateKind; }
    AnsiString RuleDateSeparator() const override { return separator; }
    void RuleShowMessage(const AnsiString& kind, const AnsiString& code) override {
        // Kind and code are joined with no separator, e.g. "E" and "000005" give "E000005;".
        messages += kind + code + ";";
    }
    AnsiString RuleSysParam(const AnsiString& code) const override {
        auto it = sysParams.find(code);
        return it == sysParams.end() ? AnsiString() : it->second;
    }
    Variant RulePickLookup(const AnsiString& table, const AnsiString& kind, const AnsiString& text) override {
        // The question is logged before the answer is returned, so a test sees it even when
        // nothing is picked.
        picks += table + ":" + kind + ":" + text + ";";
        return pickAnswer;
    }
    bool RuleFindBarCode(const AnsiString& barCode, AnsiString& itemCode) override {
        auto it = barCodes.find(barCode);
        if (it == barCodes.end()) return false;
        itemCode = it->second;
        return true;
    }
    AnsiString RuleBarCodeMode() const override { return barCodeMode; }
    // The user interface's texts are marked with brackets, so the tests see which way a text went.
    AnsiString RuleConvertUIText(const AnsiString& text) const override { return "<" + text + ">"; }
    AnsiString RuleRevertUIText(const AnsiString& text) const override {
        // Every bracket is removed, so reverting a converted text gives back the original whenever
        // that text held no brackets.
        return StringReplace(StringReplace(text, "<", "", {rfReplaceAll}), ">", "", {rfReplaceAll});
    }
    void RuleFocusField(TField*) override { ++focused; }
};
ZTRQ_PUBLISHED(TRulesTestModule) {
    // The handlers are published so that MethodAddress and MethodByName can find them by name.
    PublishFieldRuleHandlers(c);
}

namespace {

class FieldRules : public ::testing::Test {
  protected:
    void SetUp() override {
        module_ = std::make_unique<TRulesTestModule>(nullptr);
        // The dataset is owned by the module, so freeing the module frees it.
        data_ = new TClientDataSet(module_.get());
        data_->SetName("cdsMain");
        data_->FieldDefs()->Add("TXT", ftString, 20);
        data_->FieldDefs()->Add("DT", ftDate);
        data_->FieldDefs()->Add("DTT", ftDateTime);
        data_->FieldDefs()->Add("SEC", ftInteger);
        data_->FieldDefs()->Add("PCT", ftFloat);
        data_->CreateDataSet();
        // The record stays in insert state because validation runs only while a record is being
        // edited; one test posts it to show that.
        data_->Append();
    }
    // Undoes any SetClock call so that a fixed date does not leak into later tests.
    void TearDown() override { ResetClock(); }

    TField* Field(const char* name) const { return data_->FieldByName(name); }
    // Binds the module's published handlers of a group to a field by name, as a resource does.
    void Bind(TField* field, const AnsiString& group, bool validate = true) {
        // Handler names are the group plus a fixed suffix, e.g. "Date" gives "DateFieldGetText".
        field->OnGetText = MethodByName<TFieldGetTextEvent>(module_.get(), group + "FieldGetText");
        field->OnSetText = MethodByName<TFieldSetTextEvent>(module_.get(), group + "FieldSetText");
        // Year, Percent and Second publish no Validate handler, so their callers pass false.
        if (validate)
            field->OnValidate = MethodByName<TFieldNotifyEvent>(module_.get(), group + "FieldValidate");
    }
    // Types the text; "abort" when a rule refused it (silently), else the stored value as text.
    AnsiString Type(TField* field, const AnsiString& text) {
        try {
            field->SetText(text);
        } catch (const std::exception& e) {
            // Exceptions other than a silent abort are rethrown, so a real error fails the test
            // instead of reading as "abort".
            if (!IsSilentAbort(e)) throw;
            return "abort";
        }
        return field->IsNull() ? AnsiString("null") : field->AsString();
    }
    void Use(int kind) { module_->dateKind = kind; }

    std::unique_ptr<TRulesTestModule> module_;
    TClientDataSet* data_ = nullptr;
};

}  // namespace

TEST_F(FieldRules, EveryPublishedHandlerIsBoundByName) {
    for (const char* name :
         {"TimeFieldGetText",     "TimeFieldSetText",    "TimeFieldValidate",  "DayFieldGetText",
          "DayFieldSetText",      "DayFieldValidate",    "MonthFieldGetText",  "MonthFieldSetText",
          "MonthFieldValidate",   "DateFieldGetText",    "DateFieldSetText",   "DateFieldValidate",
          "MDFieldGetText",       "MDFieldSetText",      "MDFieldValidate",    "YMFieldGetText",
          "YMFieldSetText",       "YMFieldValidate",     "YearFieldGetText",   "YearFieldSetText",
          "PercentFieldGetText",  "PercentFieldSetText", "SecondFieldGetText", "SecondFieldSetText",
          "DateTimeFieldGetText", "BarCodeFieldSetText", "CostFieldSetText",   "CustomerFieldSetText",
          "ProviderFieldSetText", "DOGetText",           "DOSetText"}) {
        // Each name has to be published; an unpublished handler would leave MethodAddress
        // unassigned.
        EXPECT_TRUE(MethodAddress(module_.get(), name).Assigned()) << name;
    }
}

TEST_F(FieldRules, EditMasksAndNumberFormatsByDateKind) {
    struct Case {
        int kind;
        const char* date;
        const char* ym;
        const char* year;
    };
    const Case cases[] = {
        {1, "9999/99/99;1; ", "9999/99;1; ", "9999;1; "}, {2, "99/99/9999;1; ", "99/9999;1; ", "9999;1; "},
        {3, "99/99/9999;1; ", "99/9999;1; ", "9999;1; "}, {4, "99/99/99;1; ", "99/99;1; ", "99;1; "},
        {5, "999/99/99;1; ", "999/99;1; ", "999;1; "},
    };
    for (const Case& c : cases) {
        Use(c.kind);
        // Masks use the edit-mask form "mask;1; ": literals are saved with the text and blanks
        // show as spaces. Kinds 4 and 5 use two- and three-digit years.
        EXPECT_EQ(module_->DateEditMask(), c.date) << c.kind;
        EXPECT_EQ(module_->YMEditMask(), c.ym) << c.kind;
        EXPECT_EQ(module_->YearEditMask(), c.year) << c.kind;
        // The month-day mask is the same in every kind.
        EXPECT_EQ(module_->MDEditMask(), "99/99;1; ");
    }
    EXPECT_EQ(module_->TimeEditMask(), "99:99;1; ");
    EXPECT_EQ(module_->DayEditMask(), "99;1; ");
    EXPECT_EQ(module_->MonthEditMask(), "99;1; ");
    EXPECT_EQ(module_->PercentEditMask(), "###.##%;1; ");
    EXPECT_EQ(module_->SecondEditMask(), "9999:99:99;1; ");
    module_->separator = "-";
    Use(2);
    EXPECT_EQ(module_->DateEditMask(), "99-99-9999;1; ");

    EXPECT_EQ(fieldrules::NumberDisplayFormat(0), "#,##0.#######");
    EXPECT_EQ(fieldrules::NumberDisplayFormat(2), "#,##0.00");
    // The number of decimals is capped: 15 requested digits give 11 zeros.
    EXPECT_EQ(fieldrules::NumberDisplayFormat(15), "#,##0.00000000000");
    fieldrules::SetNumberFieldFormats(Field("PCT"), 3);
    auto* number = static_cast<TNumericField*>(Field("PCT"));
    EXPECT_EQ(number->DisplayFormat(), "#,##0.000");
    // The edit format drops grouping and keeps up to seven optional decimals, whatever the digits.
    EXPECT_EQ(number->EditFormat(), "##0.#######");
}

TEST_F(FieldRules, DatesOnTextAndDateFieldsInEveryKind) {
    struct Case {
        int kind;
        const char* shown2024;  // 2024-03-05
        const char* shown1950;  // 1950-07-08
    };
    // Kinds 4 and 5 show the year minus 1911: 2024 becomes 113 and 1950 becomes 39, which kind 5
    // pads to "039".
    const Case cases[] = {{1, "2024/03/05", "1950/07/08"},
                          {2, "03/05/2024", "07/08/1950"},
                          {3, "05/03/2024", "08/07/1950"},
                          {4, "113/03/05", "39/07/08"},
                          {5, "113/03/05", "039/07/08"}};
    TField* text = Field("TXT");
    TField* date = Field("DT");
    Bind(text, "Date");
    Bind(date, "Date");
    for (const Case& c : cases) {
        Use(c.kind);
        EXPECT_EQ(Type(text, c.shown2024), "20240305") << c.kind;
        EXPECT_EQ(text->DisplayText(), c.shown2024) << c.kind;
        EXPECT_EQ(Type(text, c.shown1950), "19500708") << c.kind;
        EXPECT_EQ(text->Text(), c.shown1950) << c.kind;
        // Typing the stored layout itself is accepted in every kind.
        EXPECT_EQ(Type(text, "20240305"), "20240305") << "stored layout typed, kind " << c.kind;

        Type(date, c.shown2024);
        EXPECT_EQ(date->AsDateTime(), EncodeDate(2024, 3, 5)) << c.kind;
        EXPECT_EQ(date->DisplayText(), c.shown2024) << c.kind;
    }
    Use(1);
    // Emptied masks and "0" store nothing.
    for (const char* empty : {"    /  /  ", "", "0"}) {
        // A mask left blank, an empty text and "0" all clear the field instead of being refused.
        EXPECT_EQ(Type(text, empty), "null") << empty;
        EXPECT_EQ(Type(date, empty), "null") << empty;
    }
    // A mistyped date is refused with E 000005 and the field keeps the date it had.
    module_->messages.clear();
    text->SetAsString("20240305");
    date->SetAsDateTime(EncodeDate(2024, 3, 5));
    // These fail in turn for no 30 February, a non-date, month 13, a year before 1753 and a
    // missing day; each is refused on both fields, so ten messages follow.
    for (const char* bad : {"2005/02/30", "abc", "2024/13/01", "1752/12/31", "2024/3"}) {
        EXPECT_EQ(Type(text, bad), "abort") << bad;
        EXPECT_EQ(Type(date, bad), "abort") << bad;
    }
    EXPECT_EQ(text->AsString(), "20240305");
    EXPECT_EQ(date->AsDateTime(), EncodeDate(2024, 3, 5));
    EXPECT_EQ(module_->messages,
              "E000005;E000005;E000005;E000005;E000005;E000005;E000005;E000005;E000005;"
              "E000005;");
    text->OnSetText = nullptr;
    text->OnValidate = nullptr;
    // With only the get-text handler left, a stored text that is not a date is shown unchanged.
    text->SetAsString("2024XX01");
    EXPECT_EQ(text->DisplayText(), "2024XX01");
}

TEST_F(FieldRules, DateValidationRefusesDatesOutside1753To9999) {
    TField* text = Field("TXT");
    Bind(text, "Date");
    // Without the set-text handler the typed text reaches validation as it is stored.
    text->OnSetText = nullptr;  // typed as it is stored
    // 1 January 1753 is the first date accepted.
    EXPECT_EQ(Type(text, "17530101"), "17530101");
    EXPECT_EQ(Type(text, "17521231"), "abort");
    EXPECT_EQ(Type(text, "20240230"), "abort");
    EXPECT_EQ(module_->messages, "E000005;E000005;");
    EXPECT_EQ(text->AsString(), "17530101");  // the old value stays
    TField* date = Field("DT");
    Bind(date, "Date");
    EXPECT_EQ(Type(date, "1752/12/31"), "abort");
    // Browse state: no validation.
    data_->Post();
    module_->messages.clear();
    // Once posted the record is in browse state, so validation lets even "1" pass with no message.
    EXPECT_NO_THROW(text->Validate(Variant("1")));
    EXPECT_EQ(module_->messages, "");
}

TEST_F(FieldRules, YearMonthsInEveryKind) {
    struct Case {
        int kind;
        const char* march2024;
        const char* typedJan1999;
    };
    // Kind 4 shows 1999 as 88 (1999 - 1911), and single-digit months are accepted when typed.
    const Case cases[] = {{1, "2024/03", "1999/1"},
                          {2, "03/2024", "1/1999"},
                          {3, "03/2024", "01/1999"},
                          {4, "113/03", "88/01"},
                          {5, "113/03", "088/1"}};
    TField* ym = Field("TXT");
    Bind(ym, "YM");
    for (const Case& c : cases) {
        Use(c.kind);
        EXPECT_EQ(Type(ym, c.march2024), "202403") << c.kind;
        EXPECT_EQ(ym->DisplayText(), c.march2024) << c.kind;
        EXPECT_EQ(Type(ym, c.typedJan1999), "199901") << c.kind;
        EXPECT_EQ(fieldrules::YearMonthTextToYYYYMM(c.march2024, c.kind, "/"), "202403");
    }
    Use(1);
    EXPECT_EQ(Type(ym, "    /  "), "null");
    EXPECT_EQ(module_->messages, "");
    // A mistyped year-month is refused with E 100002 and the field keeps its value.
    ym->SetAsString("202403");
    // "202403" has no separator, so the set-text handler refuses it like the other malformed
    // texts.
    for (const char* bad : {"0/03", "2024/0", "-1/03", "x/03", "202403", "abc"}) {
        EXPECT_EQ(Type(ym, bad), "abort") << bad;
    }
    EXPECT_EQ(ym->AsString(), "202403");
    EXPECT_EQ(module_->messages, "E100002;E100002;E100002;E100002;E100002;E100002;");
    module_->messages.clear();
    // A year before 1753 gives E200820, whereas month 13 gives E100002.
    EXPECT_EQ(Type(ym, "1752/12"), "abort");
    EXPECT_EQ(Type(ym, "2024/13"), "abort");
    ym->OnSetText = nullptr;
    // Without the set-text handler, a five-digit stored text fails validation with E100002, while
    // December 1753 passes.
    EXPECT_EQ(Type(ym, "20241"), "abort");
    EXPECT_EQ(Type(ym, "175312"), "175312");
    EXPECT_EQ(module_->messages, "E200820;E100002;E100002;");
}

TEST_F(FieldRules, YearsInEveryKind) {
    TField* year = Field("TXT");
    Bind(year, "Year", false);
    const struct {
        int kind;
        const char* typed;
        const char* shown;
    } cases[] = {
        {1, "2024", "2024"}, {2, "2024", "2024"}, {3, "2024", "2024"}, {4, "113", "113"}, {5, "13", "013"}};
    for (const auto& c : cases) {
        Use(c.kind);
        const char* stored = c.kind == 5 ? "1924" : "2024";
        EXPECT_EQ(Type(year, c.typed), stored) << c.kind;
        EXPECT_EQ(year->DisplayText(), c.shown) << c.kind;
    }
    Use(4);
    // Kind 4 likewise gives 39 + 1911 = 1950.
    EXPECT_EQ(Type(year, "39"), "1950");
    EXPECT_EQ(year->DisplayText(), "39");
    EXPECT_EQ(Type(year, ""), "null");
    // A mistyped year, or one outside 1753-9999, is refused with E 200820; the year stays.
    Use(1);
    year->SetAsString("2024");
    for (const char* bad : {"xx", "1752", "0", "20245"}) {
        EXPECT_EQ(Type(year, bad), "abort") << bad;
    }
    EXPECT_EQ(year->AsString(), "2024");
    // With no Validate handler bound, each refusal comes from the set-text handler, one E200820
    // apiece.
    EXPECT_EQ(module_->messages, "E200820;E200820;E200820;E200820;");
}

TEST_F(FieldRules, MonthDaysFollowTheKindsOrder) {
    TField* md = Field("TXT");
    Bind(md, "MD");
    // The clock decides whether 29 February is valid: it is refused in 2023 and accepted once the
    // clock moves to 2024.
    SetClock([] { return EncodeDate(2023, 6, 1); });  // not a leap year
    for (int kind = 1; kind <= 5; ++kind) {
        Use(kind);
        // Only kind 3 types and shows the day first.
        const char* typed = kind == 3 ? "5/3" : "3/5";
        EXPECT_EQ(Type(md, typed), "0305") << kind;
        EXPECT_EQ(md->DisplayText(), kind == 3 ? "05/03" : "03/05") << kind;
    }
    Use(1);
    EXPECT_EQ(Type(md, "  /  "), "null");
    EXPECT_EQ(Type(md, "02/29"), "abort");
    EXPECT_EQ(Type(md, "13/01"), "abort");
    EXPECT_EQ(module_->messages, "E000005;E000005;");
    SetClock([] { return EncodeDate(2024, 6, 1); });
    EXPECT_EQ(Type(md, "02/29"), "0229");
}

TEST_F(FieldRules, TimesDaysAndMonths) {
    TField* field = Field("TXT");
    Bind(field, "Time");
    EXPECT_EQ(Type(field, "23:59"), "2359");
    EXPECT_EQ(field->DisplayText(), "23:59");
    // Hours and minutes are padded to two digits each: "9:5" becomes "0905".
    EXPECT_EQ(Type(field, "9:5"), "0905");
    EXPECT_EQ(Type(field, "  :  "), "null");
    // Hour 24, minute 60 and a three-part text each give E100187.
    for (const char* bad : {"24:00", "12:60", "24:60", "1:2:3"})
        EXPECT_EQ(Type(field, bad), "abort") << bad;
    EXPECT_EQ(module_->messages, "E100187;E100187;E100187;E100187;");

    module_->messages.clear();
    Bind(field, "Day");
    // Spaces are trimmed and the day is padded to two digits.
    EXPECT_EQ(Type(field, " 7 "), "07");
    EXPECT_EQ(field->DisplayText(), "07");
    EXPECT_EQ(Type(field, "31"), "31");
    EXPECT_EQ(Type(field, ""), "null");
    EXPECT_EQ(Type(field, "32"), "abort");
    EXPECT_EQ(Type(field, "0"), "abort");
    Bind(field, "Month");
    EXPECT_EQ(Type(field, "12"), "12");
    EXPECT_EQ(Type(field, "3"), "03");
    EXPECT_EQ(Type(field, "13"), "abort");
    // Day 32 and day 0 give E000005 and month 13 gives E100002; the time messages were cleared
    // before.
    EXPECT_EQ(module_->messages, "E000005;E000005;E100002;");
}

TEST_F(FieldRules, PercentagesSpansAndDateTimes) {
    TField* pct = Field("PCT");
    Bind(pct, "Percent", false);
    // The typed percentage is divided by 100: "12.5%" is stored as 0.125 and shown with two
    // decimals.
    EXPECT_DOUBLE_EQ(StrToFloat(Type(pct, "12.5%")), 0.125);
    EXPECT_EQ(pct->DisplayText(), "12.50%");
    EXPECT_DOUBLE_EQ(StrToFloat(Type(pct, " 12. 5 %")), 0.125);
    // A blank mask stores 0 instead of null.
    EXPECT_EQ(Type(pct, "   .  %"), "0");
    // A mistyped percentage is refused (the not-a-number message) and the value stays.
    pct->SetAsFloat(0.125);
    EXPECT_EQ(Type(pct, "abc%"), "abort");
    EXPECT_EQ(Type(pct, "abc"), "abort");
    EXPECT_DOUBLE_EQ(pct->AsFloat(), 0.125);
    EXPECT_EQ(module_->messages, "E000032;E000032;");
    module_->messages.clear();
    pct->Clear();
    EXPECT_EQ(pct->DisplayText(), "");

    TField* sec = Field("SEC");
    Bind(sec, "Second", false);
    // Hours, minutes and seconds are turned into seconds: 1*3600 + 2*60 + 3 = 3723, shown with the
    // hours padded to four digits.
    EXPECT_EQ(Type(sec, "1:2:3"), "3723");
    EXPECT_EQ(sec->DisplayText(), "0001:02:03");
    EXPECT_EQ(Type(sec, "0"), "0");
    EXPECT_EQ(sec->DisplayText(), "0000:00:00");
    // Minute or second 60, a five-digit hour, a two-part text and a non-number are refused, and
    // the last good value, 0, stays.
    for (const char* bad : {"1:60:00", "1:00:60", "12345:00:00", "1:2", "a:00:00"}) {
        EXPECT_EQ(Type(sec, bad), "abort") << bad;
    }
    EXPECT_EQ(sec->AsInteger(), 0);

    TField* stamp = Field("DTT");
    stamp->OnGetText = MethodByName<TFieldGetTextEvent>(module_.get(), "DateTimeFieldGetText");
    stamp->SetAsDateTime(EncodeDate(2024, 3, 5) + EncodeTime(13, 4, 5, 6));
    TField* text = Field("TXT");
    text->OnSetText = nullptr;
    text->OnValidate = nullptr;
    text->OnGetText = stamp->OnGetText;
    // A text field holding the stored layout, down to milliseconds, is shown the same way as the
    // datetime field, with the year following the date kind.
    text->SetAsString("20240305130405006");
    for (int kind : {1, 4}) {
        Use(kind);
        const AnsiString expected = kind == 1 ? "2024/03/05 13:04:05:006" : "113/03/05 13:04:05:006";
        EXPECT_EQ(stamp->DisplayText(), expected);
        EXPECT_EQ(text->DisplayText(), expected);
    }
}

TEST_F(FieldRules, CodesAreCompletedThroughThePickWindow) {
    TField* code = Field("TXT");
    struct Case {
        const char* handler;
        const char* param;
        const char* mode;
        const char* picks;  // the question asked ("" none)
        const char* stored;
    };
    // Each system parameter's mode picks the question: modes "1", and "4" for bar codes, ask
    // nothing; the others ask a table with a kind number, and a parameter left empty still asks
    // (kind 66 for costs).
    const Case cases[] = {
        {"CostFieldSetText", "SYS056", "1", "", "A01"},
        {"CostFieldSetText", "SYS056", "2", "ACTMA:67:A01;", "P1"},
        {"CostFieldSetText", "SYS056", "", "ACTMA:66:A01;", "P1"},
        {"CustomerFieldSetText", "SYS054", "2", "COPMA:62:A01;", "P1"},
        {"CustomerFieldSetText", "SYS054", "3", "COPMA:61:A01;", "P1"},
        {"ProviderFieldSetText", "SYS055", "0", "PURMA:62:A01;", "P1"},
        {"BarCodeFieldSetText", "SYS053", "1", "", "A01"},
        {"BarCodeFieldSetText", "SYS053", "2", "INVMB:64:A01;", "P1"},
        {"BarCodeFieldSetText", "SYS053", "3", "INVMB:63:A01;", "P1"},
        {"BarCodeFieldSetText", "SYS053", "4", "", "OLD"},
    };
    for (const Case& c : cases) {
        code->OnSetText = MethodByName<TFieldSetTextEvent>(module_.get(), c.handler);
        module_->sysParams = {{c.param, c.mode}};
        module_->picks.clear();
        // The first column of the first row, "P1", is the code stored when a question is answered.
        module_->pickAnswer = VarArrayOf({VarArrayOf({"P1", "Name"}), VarArrayOf({"P2", "Other"})});
        code->SetAsString("OLD");
        // The brackets are removed by RuleRevertUIText before any question, so the question
        // carries "A01".
        code->SetText("<A01>");  // typed on the user interface: converted back first
        EXPECT_EQ(module_->picks, c.picks) << c.handler << " " << c.mode;
        EXPECT_EQ(code->AsString(), c.stored) << c.handler << " " << c.mode;
    }
    // Nothing picked: the typed text stays; an empty text clears.
    code->OnSetText = MethodByName<TFieldSetTextEvent>(module_.get(), "CostFieldSetText");
    module_->sysParams = {{"SYS056", "2"}};
    module_->pickAnswer = Variant();
    const int focusedBefore = module_->focused;
    // With nothing picked, the typed text is kept and focus is sent back to the field once.
    code->SetText("B02");
    EXPECT_EQ(code->AsString(), "B02");
    EXPECT_EQ(module_->focused, focusedBefore + 1);
    code->SetText("");
    EXPECT_TRUE(code->IsNull());
}

TEST_F(FieldRules, BarCodeModeTwoAsksTheBarCodeTableFirst) {
    TField* code = Field("TXT");
    code->OnSetText = MethodByName<TFieldSetTextEvent>(module_.get(), "BarCodeFieldSetText");
    module_->barCodeMode = "2";
    module_->barCodes = {{"4711", "ITEM01"}};
    // Mode 3 decides the question only for codes not found in the bar-code table.
    module_->sysParams = {{"SYS053", "3"}};
    module_->pickAnswer = VarArrayOf({VarArrayOf({"P1"})});
    // A known bar code is replaced by its item code without any question.
    code->SetText("4711");
    EXPECT_EQ(code->AsString(), "ITEM01");
    EXPECT_EQ(module_->picks, "");
    code->SetText("9999");
    EXPECT_EQ(code->AsString(), "P1");
    EXPECT_EQ(module_->picks, "INVMB:63:9999;");
}

TEST_F(FieldRules, TextConversionIsBoundOnceAndKeepsOwnHandlers) {
    TField* text = Field("TXT");
    text->SetDisplayLabel("Name");
    TField* date = Field("DT");
    Bind(date, "Date");
    const TFieldSetTextEvent own = MethodByName<TFieldSetTextEvent>(module_.get(), "CostFieldSetText");
    auto* other = new TClientDataSet(module_.get());
    other->FieldDefs()->Add("MEMO", ftMemo);
    other->FieldDefs()->Add("CODE", ftString, 10);
    other->CreateDataSet();
    other->FieldByName("CODE")->OnSetText = own;

    module_->BindTextConversion();
    // Binding twice leaves "<Name>", not "<<Name>>", so labels are converted only once.
    module_->BindTextConversion();  // labels are converted once
    EXPECT_EQ(text->DisplayLabel(), "<Name>");
    EXPECT_EQ(date->DisplayLabel(), "<DT>");
    EXPECT_EQ(text->OnGetText.Method().MethodName(), "");  // installed from code
    EXPECT_TRUE(text->OnGetText.Assigned());
    // A field that already has a published get-text handler keeps it.
    EXPECT_EQ(date->OnGetText, MethodByName<TFieldGetTextEvent>(module_.get(), "DateFieldGetText"));
    EXPECT_TRUE(other->FieldByName("MEMO")->OnSetText.Assigned());
    // A field's own set-text handler is kept, and a get-text handler is still added to it.
    EXPECT_EQ(other->FieldByName("CODE")->OnSetText, own);
    EXPECT_TRUE(other->FieldByName("CODE")->OnGetText.Assigned());

    text->SetText("<abc>");
    EXPECT_EQ(text->AsString(), "abc");
    // The typed text is stored without brackets and shown with them.
    EXPECT_EQ(text->DisplayText(), "<abc>");
}

TEST_F(FieldRules, FillNullFieldsAuditNamesAndSettledStamps) {
    auto* data = new TClientDataSet(module_.get());
    for (const char* name :
         {"COMPANY", "CREATOR", "USR_GROUP", "CREATE_DATE", "MODIFIER", "MODI_DATE", "FLAG"}) {
        data->FieldDefs()->Add(name, ftString, 10);
    }
    data->FieldDefs()->Add("QTY", ftInteger);
    data->FieldDefs()->Add("AMT", ftFloat);
    data->FieldDefs()->Add("WHEN", ftDate);
    data->CreateDataSet();
    int validations = 0;
    // The closure counts validations so the test can show that filling fired none.
    data->FieldByName("QTY")->OnValidate = TFieldNotifyEvent::Closure([&](TField*) { ++validations; });
    data->Append();
    FillNullFields(data);
    // Filling runs no validation and leaves the field's handler in place afterwards.
    EXPECT_EQ(validations, 0);
    EXPECT_TRUE(data->FieldByName("QTY")->OnValidate.Assigned());
    EXPECT_EQ(data->FieldByName("QTY")->AsInteger(), 0);
    EXPECT_FALSE(data->FieldByName("AMT")->IsNull());
    EXPECT_FALSE(data->FieldByName("MODIFIER")->IsNull());
    // Numbers and the audit text fields get a value, while the date field stays null.
    EXPECT_TRUE(data->FieldByName("WHEN")->IsNull());

    StampAuditFieldsSettled(data, "C1", "U1", "G1", "20240305");
    EXPECT_EQ(data->FieldByName("FLAG")->AsString(), "1");
    EXPECT_EQ(data->FieldByName("CREATOR")->AsString(), "U1");
    data->Post();
    // On an edited record FLAG is counted up, and both 999 and 0 go to 1; the modifier is replaced
    // each time.
    for (const auto& [flag, next] : {std::pair{"5", "6"}, {"999", "1"}, {"0", "1"}}) {
        data->Edit();
        data->FieldByName("FLAG")->SetAsString(flag);
        StampAuditFieldsSettled(data, "C1", "U2", "G1", "20240306");
        EXPECT_EQ(data->FieldByName("FLAG")->AsString(), next);
        EXPECT_EQ(data->FieldByName("MODIFIER")->AsString(), "U2");
        data->Post();
    }
    // Audit field names are matched without regard to case.
    EXPECT_TRUE(IsAuditField("usr_group"));
    EXPECT_TRUE(IsAuditField("Flag"));
    EXPECT_FALSE(IsAuditField("TG001"));
}
