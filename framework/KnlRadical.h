// Field display and validation rules shared by every data module, and the small helpers around them.
//
// Stored forms: dates "YYYYMMDD", year-months "YYYYMM", years "YYYY", month-days "MMDD", times "HHMM",
// hour-minute-second spans as seconds (integer fields), percentages as fractions (100% = 1). Display
// forms follow the data module's date kind (1 YYYY/MM/DD, 2 MM/DD/YYYY, 3 DD/MM/YYYY, 4 and 5 the
// Republic-of-China year, Gregorian year - 1911, in two and three digits) and date separator.
//
// The handlers are methods of TFieldRuleHandlers<Base>, a mixin that the root data module derives from
// and publishes with PublishFieldRuleHandlers, so that data-module resources bind them by name
// (OnGetText = DateFieldGetText). The published handlers, by group:
//   Time      TimeFieldGetText      TimeFieldSetText      TimeFieldValidate     mask TimeEditMask
//   Day       DayFieldGetText       DayFieldSetText       DayFieldValidate      mask DayEditMask
//   Month     MonthFieldGetText     MonthFieldSetText     MonthFieldValidate    mask MonthEditMask
//   Date      DateFieldGetText      DateFieldSetText      DateFieldValidate     mask DateEditMask
//   MD        MDFieldGetText        MDFieldSetText        MDFieldValidate       mask MDEditMask
//   YM        YMFieldGetText        YMFieldSetText        YMFieldValidate       mask YMEditMask
//   Year      YearFieldGetText      YearFieldSetText                            mask YearEditMask
//   Percent   PercentFieldGetText   PercentFieldSetText                         mask PercentEditMask
//   Second    SecondFieldGetText    SecondFieldSetText                          mask SecondEditMask
//   DateTime  DateTimeFieldGetText
//   Number    formats through SetNumberFieldFormats
//   Codes     BarCodeFieldSetText   CostFieldSetText      CustomerFieldSetText  ProviderFieldSetText
//   Texts     DOGetText             DOSetText             (bound by BindTextConversion)
//
// Refusals show a message reference through the host (E 100187 bad time or span, E 000005 bad date or
// day, E 100002 bad month or year-month, E 200820 year outside 1753-9999) and then abort silently, so
// the field keeps its old value. Validations act only in edit or insert state and only on a non-empty
// text. A text that was typed but cannot be read is refused the same way rather than stored as nothing:
// a date with E 000005, a year-month with E 100002, a year (or one outside 1753-9999) with E 200820, a
// percentage with the not-a-number message (RuleShowNotNumber), a span with E 100187. An emptied mask
// clears the field (a percentage becomes 0).
#pragma once

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/data/Fields.h"

class TComponent;
class TDataSet;

// What the rules need of the data module that runs them.
class IFieldRuleHost {
  public:
    virtual ~IFieldRuleHost() = default;
    // The date kind (1 to 5) and the date separator (its first character is used).
    virtual int RuleDateKind() const = 0;
    virtual AnsiString RuleDateSeparator() const = 0;
    // Shows the message reference (kind letter, six-digit code); the rule aborts after it.
    virtual void RuleShowMessage(const AnsiString& kind, const AnsiString& code) = 0;
    // A system parameter (SYS053 ...).
    virtual AnsiString RuleSysParam(const AnsiString& code) const = 0;
    // Asks the host's pick window for a code of the table with the lookup kind, the typed text as the
    // key: the rows it returns (an array of rows, each an array of columns), Unassigned for none.
    virtual Variant RulePickLookup(const AnsiString& table, const AnsiString& kind,
                                   const AnsiString& text) = 0;
    // The item code of a bar code (the bar-code table INVMH, kind "01"); false when there is none.
    virtual bool RuleFindBarCode(const AnsiString& barCode, AnsiString& itemCode) = 0;
    // "2" when bar codes are looked up in the bar-code table first.
    virtual AnsiString RuleBarCodeMode() const { return AnsiString(); }
    // The lookup kind of the Provider handler ("62" unless the module says otherwise).
    virtual AnsiString RuleProviderKind() const { return "62"; }
    // Typed text to the stored code page, and stored text to the user interface's.
    virtual AnsiString RuleRevertUIText(const AnsiString& text) const { return text; }
    virtual AnsiString RuleConvertUIText(const AnsiString& text) const { return text; }
    // Tells the user that the text typed into the numeric field is no number (the rule aborts after it).
    virtual void RuleShowNotNumber(TField* field);
    // Gives the focus to the field's control.
    virtual void RuleFocusField(TField* field);
};

namespace fieldrules {

// --- Edit masks and formats ------------------------------------------------------------------------------
AnsiString TimeEditMask();
AnsiString DayEditMask();
AnsiString MonthEditMask();
AnsiString DateEditMask(int dateKind, const AnsiString& separator);
AnsiString MDEditMask(const AnsiString& separator);
AnsiString YMEditMask(int dateKind, const AnsiString& separator);
AnsiString YearEditMask(int dateKind);
AnsiString PercentEditMask();
AnsiString SecondEditMask();
// "#,##0.#######" for 0 decimals; "#,##0." followed by n zeros (at most 11) for n > 0.
AnsiString NumberDisplayFormat(int decimals);
AnsiString NumberEditFormat();
// Sets both formats on a numeric field (nothing for another field).
void SetNumberFieldFormats(TField* field, int decimals);

// --- Conversions
// --------------------------------------------------------------------------------------------- "YYYYMM" from
// a year-month typed in the date kind's order; "" for a part that is 0, negative or not a number. Kinds 4 and
// 5 add 1911 to the year.
AnsiString YearMonthTextToYYYYMM(const AnsiString& text, int dateKind, const AnsiString& separator);
// "YYYYMM" shown in the date kind's order ("" stays ""; a text that is not six digits is shown as it is).
AnsiString YYYYMMToDisplay(const AnsiString& stored, int dateKind, const AnsiString& separator);
// A fraction shown as a percentage ("%3.2f%%" of value x 100) and a typed percentage as a fraction (0
// when it cannot be read).
AnsiString PercentToText(double fraction);
double PercentTextToFraction(const AnsiString& text);
// The same, false when the text holds something other than a number (an empty number is 0).
bool TryPercentTextToFraction(const AnsiString& text, double& fraction);

// --- The rules (Sender is the field)
// ----------------------------------------------------------------------------
void TimeGetText(IFieldRuleHost& host, TField* field, AnsiString& text, bool displayText);
void TimeSetText(IFieldRuleHost& host, TField* field, const AnsiString& text);
void TimeValidate(IFieldRuleHost& host, TField* field);
void DayGetText(IFieldRuleHost& host, TField* field, AnsiString& text, bool displayText);
void DaySetText(IFieldRuleHost& host, TField* field, const AnsiString& text);
void DayValidate(IFieldRuleHost& host, TField* field);
void MonthSetText(IFieldRuleHost& host, TField* field, const AnsiString& text);
void MonthValidate(IFieldRuleHost& host, TField* field);
void DateGetText(IFieldRuleHost& host, TField* field, AnsiString& text, bool displayText);
void DateSetText(IFieldRuleHost& host, TField* field, const AnsiString& text);
void DateValidate(IFieldRuleHost& host, TField* field);
void MDGetText(IFieldRuleHost& host, TField* field, AnsiString& text, bool displayText);
void MDSetText(IFieldRuleHost& host, TField* field, const AnsiString& text);
void MDValidate(IFieldRuleHost& host, TField* field);
void YMGetText(IFieldRuleHost& host, TField* field, AnsiString& text, bool displayText);
void YMSetText(IFieldRuleHost& host, TField* field, const AnsiString& text);
void YMValidate(IFieldRuleHost& host, TField* field);
void YearGetText(IFieldRuleHost& host, TField* field, AnsiString& text, bool displayText);
void YearSetText(IFieldRuleHost& host, TField* field, const AnsiString& text);
void PercentGetText(IFieldRuleHost& host, TField* field, AnsiString& text, bool displayText);
void PercentSetText(IFieldRuleHost& host, TField* field, const AnsiString& text);
void SecondGetText(IFieldRuleHost& host, TField* field, AnsiString& text, bool displayText);
void SecondSetText(IFieldRuleHost& host, TField* field, const AnsiString& text);
void DateTimeGetText(IFieldRuleHost& host, TField* field, AnsiString& text, bool displayText);
// Codes completed through the pick window: the system parameter, the table and the lookup kind.
void CodeSetText(IFieldRuleHost& host, TField* field, const AnsiString& text, const AnsiString& sysParam,
                 const AnsiString& table, const AnsiString& kind);
void BarCodeSetText(IFieldRuleHost& host, TField* field, const AnsiString& text);
void DOGetText(IFieldRuleHost& host, TField* field, AnsiString& text, bool displayText);
void DOSetText(IFieldRuleHost& host, TField* field, const AnsiString& text);

}  // namespace fieldrules

// --- Dataset helpers
// --------------------------------------------------------------------------------------------

// With OnValidate and OnChange suppressed: null string fields become "", null small-integer, integer and
// float fields 0. The dataset must be in edit or insert state.
void FillNullFields(TDataSet* dataSet);

// The audit columns COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE and FLAG (any case).
bool IsAuditField(const AnsiString& fieldName);

// The change counter after a change: FLAG counts changes from 1 to 999 and then starts again at 1 (0 can
// carry no "not yet applied" sign, so it is never the counter of a changed record).
int NextFlagValue(int flag);

// Audit stamps for datasets applied at once: insert sets COMPANY, CREATOR, USR_GROUP, CREATE_DATE and
// FLAG "1"; edit sets MODIFIER, MODI_DATE and FLAG NextFlagValue(FLAG). Absent fields are skipped.
void StampAuditFieldsSettled(TDataSet* dataSet, const AnsiString& company, const AnsiString& user,
                             const AnsiString& group, const AnsiString& date);

// The work of BindTextConversion for the module's datasets.
void BindFieldTextConversion(TComponent* module, const IFieldRuleHost* host,
                             const TFieldGetTextEvent& getText, const TFieldSetTextEvent& setText);

// --- The handlers as published methods
// ----------------------------------------------------------------------------

// Base is the data-module class the mixin sits on (TDataModule for the root data module).
template <class Base>
class TFieldRuleHandlers : public Base, public IFieldRuleHost {
  public:
    using Base::Base;

#define ZTRQ_RULE_GETTEXT(Name, Rule)                               \
    void Name(TField* Sender, AnsiString& Text, bool DisplayText) { \
        fieldrules::Rule(*this, Sender, Text, DisplayText);         \
    }
#define ZTRQ_RULE_SETTEXT(Name, Rule)                   \
    void Name(TField* Sender, const AnsiString& Text) { \
        fieldrules::Rule(*this, Sender, Text);          \
    }
#define ZTRQ_RULE_VALIDATE(Name, Rule)   \
    void Name(TField* Sender) {          \
        fieldrules::Rule(*this, Sender); \
    }
    ZTRQ_RULE_GETTEXT(TimeFieldGetText, TimeGetText)
    ZTRQ_RULE_SETTEXT(TimeFieldSetText, TimeSetText)
    ZTRQ_RULE_VALIDATE(TimeFieldValidate, TimeValidate)
    ZTRQ_RULE_GETTEXT(DayFieldGetText, DayGetText)
    ZTRQ_RULE_SETTEXT(DayFieldSetText, DaySetText)
    ZTRQ_RULE_VALIDATE(DayFieldValidate, DayValidate)
    ZTRQ_RULE_GETTEXT(MonthFieldGetText, DayGetText)
    ZTRQ_RULE_SETTEXT(MonthFieldSetText, MonthSetText)
    ZTRQ_RULE_VALIDATE(MonthFieldValidate, MonthValidate)
    ZTRQ_RULE_GETTEXT(DateFieldGetText, DateGetText)
    ZTRQ_RULE_SETTEXT(DateFieldSetText, DateSetText)
    ZTRQ_RULE_VALIDATE(DateFieldValidate, DateValidate)
    ZTRQ_RULE_GETTEXT(MDFieldGetText, MDGetText)
    ZTRQ_RULE_SETTEXT(MDFieldSetText, MDSetText)
    ZTRQ_RULE_VALIDATE(MDFieldValidate, MDValidate)
    ZTRQ_RULE_GETTEXT(YMFieldGetText, YMGetText)
    ZTRQ_RULE_SETTEXT(YMFieldSetText, YMSetText)
    ZTRQ_RULE_VALIDATE(YMFieldValidate, YMValidate)
    ZTRQ_RULE_GETTEXT(YearFieldGetText, YearGetText)
    ZTRQ_RULE_SETTEXT(YearFieldSetText, YearSetText)
    ZTRQ_RULE_GETTEXT(PercentFieldGetText, PercentGetText)
    ZTRQ_RULE_SETTEXT(PercentFieldSetText, PercentSetText)
    ZTRQ_RULE_GETTEXT(SecondFieldGetText, SecondGetText)
    ZTRQ_RULE_SETTEXT(SecondFieldSetText, SecondSetText)
    ZTRQ_RULE_GETTEXT(DateTimeFieldGetText, DateTimeGetText)
    ZTRQ_RULE_SETTEXT(BarCodeFieldSetText, BarCodeSetText)
    ZTRQ_RULE_GETTEXT(DOGetText, DOGetText)
    ZTRQ_RULE_SETTEXT(DOSetText, DOSetText)
#undef ZTRQ_RULE_GETTEXT
#undef ZTRQ_RULE_SETTEXT
#undef ZTRQ_RULE_VALIDATE

    void CostFieldSetText(TField* Sender, const AnsiString& Text) {
        fieldrules::CodeSetText(*this, Sender, Text, "SYS056", "ACTMA", "66");
    }
    void CustomerFieldSetText(TField* Sender, const AnsiString& Text) {
        fieldrules::CodeSetText(*this, Sender, Text, "SYS054", "COPMA", "61");
    }
    void ProviderFieldSetText(TField* Sender, const AnsiString& Text) {
        fieldrules::CodeSetText(*this, Sender, Text, "SYS055", "PURMA", RuleProviderKind());
    }

    // The edit masks in this module's date kind and separator.
    AnsiString TimeEditMask() const {
        return fieldrules::TimeEditMask();
    }
    AnsiString DayEditMask() const {
        return fieldrules::DayEditMask();
    }
    AnsiString MonthEditMask() const {
        return fieldrules::MonthEditMask();
    }
    AnsiString DateEditMask() const {
        return fieldrules::DateEditMask(RuleDateKind(), RuleDateSeparator());
    }
    AnsiString MDEditMask() const {
        return fieldrules::MDEditMask(RuleDateSeparator());
    }
    AnsiString YMEditMask() const {
        return fieldrules::YMEditMask(RuleDateKind(), RuleDateSeparator());
    }
    AnsiString YearEditMask() const {
        return fieldrules::YearEditMask(RuleDateKind());
    }
    AnsiString PercentEditMask() const {
        return fieldrules::PercentEditMask();
    }
    AnsiString SecondEditMask() const {
        return fieldrules::SecondEditMask();
    }

    // For every client dataset the module owns, with its controls disabled: every field's display label
    // converted to the user interface's code page, and every string and memo field without handlers of
    // its own given DOGetText and DOSetText. A second call does nothing (the labels are converted once).
    void BindTextConversion() {
        if (textConversionBound_) return;
        textConversionBound_ = true;
        BindFieldTextConversion(this, this, TFieldGetTextEvent(this, &TFieldRuleHandlers::DOGetText),
                                TFieldSetTextEvent(this, &TFieldRuleHandlers::DOSetText));
    }
    bool TextConversionBound() const noexcept {
        return textConversionBound_;
    }

  private:
    bool textConversionBound_ = false;
};

// Publishes every handler of the mixin on the class T that derives from it.
template <class T>
void PublishFieldRuleHandlers(TClassBuilder<T>& c) {
    c.Method("TimeFieldGetText", &T::TimeFieldGetText);
    c.Method("TimeFieldSetText", &T::TimeFieldSetText);
    c.Method("TimeFieldValidate", &T::TimeFieldValidate);
    c.Method("DayFieldGetText", &T::DayFieldGetText);
    c.Method("DayFieldSetText", &T::DayFieldSetText);
    c.Method("DayFieldValidate", &T::DayFieldValidate);
    c.Method("MonthFieldGetText", &T::MonthFieldGetText);
    c.Method("MonthFieldSetText", &T::MonthFieldSetText);
    c.Method("MonthFieldValidate", &T::MonthFieldValidate);
    c.Method("DateFieldGetText", &T::DateFieldGetText);
    c.Method("DateFieldSetText", &T::DateFieldSetText);
    c.Method("DateFieldValidate", &T::DateFieldValidate);
    c.Method("MDFieldGetText", &T::MDFieldGetText);
    c.Method("MDFieldSetText", &T::MDFieldSetText);
    c.Method("MDFieldValidate", &T::MDFieldValidate);
    c.Method("YMFieldGetText", &T::YMFieldGetText);
    c.Method("YMFieldSetText", &T::YMFieldSetText);
    c.Method("YMFieldValidate", &T::YMFieldValidate);
    c.Method("YearFieldGetText", &T::YearFieldGetText);
    c.Method("YearFieldSetText", &T::YearFieldSetText);
    c.Method("PercentFieldGetText", &T::PercentFieldGetText);
    c.Method("PercentFieldSetText", &T::PercentFieldSetText);
    c.Method("SecondFieldGetText", &T::SecondFieldGetText);
    c.Method("SecondFieldSetText", &T::SecondFieldSetText);
    c.Method("DateTimeFieldGetText", &T::DateTimeFieldGetText);
    c.Method("BarCodeFieldSetText", &T::BarCodeFieldSetText);
    c.Method("CostFieldSetText", &T::CostFieldSetText);
    c.Method("CustomerFieldSetText", &T::CustomerFieldSetText);
    c.Method("ProviderFieldSetText", &T::ProviderFieldSetText);
    c.Method("DOGetText", &T::DOGetText);
    c.Method("DOSetText", &T::DOSetText);
}
