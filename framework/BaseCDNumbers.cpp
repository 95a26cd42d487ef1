// TdmBase: how numbers are shown and typed (precision, digit groups, currency digits, user settings).
#include <pugixml.hpp>

#include <algorithm>

#include "framework/BaseCD.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"
#include "runtime/Brokers.h"
#include "runtime/LibRTTI.h"
#include "runtime/LibStrs.h"
#include "runtime/LibSys.h"
#include "runtime/LibXml.h"

// Publishes the code and the four digit counts of a currency setting as named properties of
// TCurrencySetting.
ZTRQ_PUBLISHED(TCurrencySetting) {
    c.Property("CurrencyCode", &TCurrencySetting::CurrencyCode);
    c.Property("PriceDigits", &TCurrencySetting::PriceDigits);
    c.Property("MoneyDigits", &TCurrencySetting::MoneyDigits);
    c.Property("UnitCostDigits", &TCurrencySetting::UnitCostDigits);
    c.Property("CostAmountDigits", &TCurrencySetting::CostAmountDigits);
}

namespace {

// Serves two purposes: it is the owner name in the currency list keys when no currency field is
// given, and it is the system parameter read for the local currency's code.
constexpr const char* kLocalCurrency = "SYS003";
// Used when SYS068 is empty or not an integer.
constexpr int kDefaultQuantityDigits = 3;
// The order in which the currency lists of one field are walked and their formats applied.
constexpr TCurrencyDigitType kDigitTypes[] = {cdtPrice, cdtMoney, cdtUnitCost, cdtCostsAmount};

// The separators of field lists, plus blank and line breaks; a tab is not a delimiter.
bool IsWordDelimiter(char c) {
    return c == '\n' || c == '\r' || c == ' ' || c == ',' || c == ':' || c == ';';
}

// The entries of a field list: dataset name and its field names.
struct TListEntry {
    AnsiString dataSetName;
    std::vector<AnsiString> fieldNames;
};

// Trims the dataset names and field names. An entry without ":" is skipped, blank field names are
// dropped, and an entry with ":" but no fields is kept with an empty name list. For example,
// "cdsMain:TG019, TG021;bad;cdsBody1:" gives cdsMain with TG019 and TG021, then cdsBody1 with no
// fields.
std::vector<TListEntry> ParseFieldList(const AnsiString& list) {
    std::vector<TListEntry> entries;
    const int count = CountTokens(list, ";");
    for (int i = 1; i <= count; ++i) {
        const AnsiString entry = GetTokenN(list, ";", i);
        const std::size_t colon = entry.find(':');
        if (colon == AnsiString::npos) continue;
        TListEntry e{Trim(entry.substr(0, colon)), {}};
        const AnsiString fields = entry.substr(colon + 1);
        const int n = CountTokens(fields, ",");
        for (int k = 1; k <= n; ++k)
            if (const AnsiString name = Trim(GetTokenN(fields, ",", k)); !name.empty())
                e.fieldNames.push_back(name);
        entries.push_back(std::move(e));
    }
    return entries;
}

// "##0" for 0 digits, "##0.##" for 2: the integer part of the number edit format and the digits.
AnsiString EditFormatFor(int digits) {
    // Unknown digits (negative) keep the whole edit format. Otherwise only the part before its
    // first "." is kept, or all of it when there is no ".". For example, with base "##0.##", 3
    // digits gives "##0.###".
    const AnsiString base = fieldrules::NumberEditFormat();
    if (digits < 0) return base;
    const AnsiString integerPart = base.substr(0, base.find('.'));
    return digits == 0 ? integerPart : integerPart + "." + AnsiString(static_cast<std::size_t>(digits), '#');
}

// The display mask: "#,##0.00" with thousands and auto-zero, "###0.##" without either.
AnsiString DisplayFormatFor(int digits, bool thousands, bool autoZero) {
    // With 0 digits no decimal part is added, whatever autoZero says: "#,##0" or "###0".
    AnsiString mask = AnsiString("#") + (thousands ? "," : "") + "##0";
    if (digits > 0) mask += "." + AnsiString(static_cast<std::size_t>(digits), autoZero ? '0' : '#');
    return mask;
}

// The edit text of a numeric field by its edit format (its plain text without one).
AnsiString EditText(TField* field) {
    // Fields that are not numeric, and numeric fields without an edit format, give their plain
    // text.
    auto* numeric = dynamic_cast<TNumericField*>(field);
    if (!numeric || numeric->EditFormat().empty()) return field->AsString();
    return FormatFloat(numeric->EditFormat(), field->AsFloat());
}

// The largest value P.S allows with the digits: P - S nines, then min(digits, S) decimal nines.
AnsiString LargestValueText(int precision, int scale, int digits) {
    // The caller makes sure that P - S is positive. For example, 18.6 with 2 digits gives twelve
    // nines and ".99"; with unknown digits (-1) it gives twelve nines and no decimals.
    AnsiString text(static_cast<std::size_t>(precision - scale), '9');
    const int decimals = digits < 0 ? 0 : std::min(digits, scale);
    if (decimals > 0) text += "." + AnsiString(static_cast<std::size_t>(decimals), '9');
    return text;
}

}  // namespace

// Gets the name from the enum's type info, so the list keys hold the names as declared
// ("cdtPrice", "cdtMoney", ...).
AnsiString CurrencyDigitTypeName(TCurrencyDigitType type) {
    return GetEnumName(ZtrqTypeInfo(static_cast<TCurrencyDigitType*>(nullptr)), type);
}

// Each occurrence is tried, stepping one character past the last one. For example, in
// "TG0191,TG019" the match at 0 fails because it is followed by "1", and the match at 7 succeeds.
// An empty name never matches.
bool ContainsWholeWord(const AnsiString& text, const AnsiString& name) {
    if (name.empty()) return false;
    for (std::size_t at = text.find(name); at != AnsiString::npos; at = text.find(name, at + 1)) {
        const bool startOk = at == 0 || IsWordDelimiter(text[at - 1]);
        const std::size_t end = at + name.size();
        const bool endOk = end == text.size() || IsWordDelimiter(text[end]);
        if (startOk && endOk) return true;
    }
    return false;
}

// Returns -1 only for a value outside the four enum members.
int TCurrencySetting::Digits(TCurrencyDigitType type) const {
    switch (type) {
        case cdtPrice:
            return PriceDigits;
        case cdtMoney:
            return MoneyDigits;
        case cdtUnitCost:
            return UnitCostDigits;
        case cdtCostsAmount:
            return CostAmountDigits;
    }
    return -1;
}

// --- Precision
// -----------------------------------------------------------------------------------------------

void TdmBase::LoadNumberPrecision(const AnsiString& table) {
    // Without a broker, a failed query or an answer that is not an array, the list stays as it is.
    // A row needs at least three columns: field, precision, scale. For example, ("TG013","18","6")
    // adds "TG013=18.6". Entries are keyed by field name alone, so the first table loaded for a
    // name wins and later rows for it are ignored.
    if (!Broker()) return;
    Variant rows;
    if (!Broker()->QueryData("NUMFD", "01", rows, VarArrayOf({Variant(table)})) || !VarIsArray(rows)) return;
    for (int i = VarArrayLowBound(rows, 1); i <= VarArrayHighBound(rows, 1); ++i) {
        const Variant& row = rows[i];
        if (!VarIsArray(row) || VarArrayHighBound(row, 1) - VarArrayLowBound(row, 1) < 2) continue;
        const int low = VarArrayLowBound(row, 1);
        const AnsiString field = Trim(VarToStr(row[low]));
        if (field.empty() || precisionList_.IndexOfName(field) >= 0) continue;
        precisionList_.Add(field + "=" + Trim(VarToStr(row[low + 1])) + "." + Trim(VarToStr(row[low + 2])));
    }
}

// Skips the check when the field has no entry, no "." or no integer digits (P - S not positive).
// Parts that are not integers read as 0.
void TdmBase::CheckPrecision(TField* field, double& value, int digits) {
    const AnsiString entry = precisionList_.Values(field->FieldName());
    const std::size_t dot = entry.find('.');
    if (entry.empty() || dot == AnsiString::npos) return;
    const int precision = StrToIntDef(entry.substr(0, dot), 0);
    const int scale = StrToIntDef(entry.substr(dot + 1), 0);
    if (precision - scale <= 0) return;
    const AnsiString largestText = LargestValueText(precision, scale, digits);
    const double largest = StrToFloat(largestText);
    // A value the column cannot hold is refused: the field keeps its value and the clerk stays in it.
    if (CompareFloat(value, largest) > 0) {
        // The field's display label and the limit text fill the message.
        if (Broker()) Broker()->ShowMessageByCode("E", "100280", {field->DisplayLabel(), largestText}, 936);
        Abort();
    } else if (CompareFloat(value, -largest) < 0) {
        if (Broker())
            Broker()->ShowMessageByCode("E", "100288", {field->DisplayLabel(), "-" + largestText}, 936);
        Abort();
    }
}

// Rounding comes before the range check, so a value that rounds into range passes. For example,
// with 5.2 and 2 digits the limit is 999.99; "999,994" hmm, "999.994" becomes 999.99 and is
// accepted, while "1,000" becomes 1000 and is refused.
void TdmBase::NumberFieldSetText(TField* Sender, const AnsiString& Text) {
    const AnsiString text = StringReplace(Trim(Text), ",", "", {rfReplaceAll});
    double value = 0;
    // A typed text that is no number is refused, never taken as 0; an empty one is 0.
    if (!text.empty() && !TryStrToFloat(text, value)) {
        RuleShowNotNumber(Sender);
        Abort();
    }
    // Digits are looked up by field name alone, whatever dataset the field belongs to.
    const int digits = GetFieldDigits(Sender->FieldName());
    // Unknown digits keep the value as typed.
    if (digits >= 0) value = RoundTo(digits, value);
    CheckPrecision(Sender, value, digits);
    Sender->SetAsFloat(value);
}

// --- Digits
// --------------------------------------------------------------------------------------------------

int TdmBase::QuantityDigits() {
    // SYS068 is read once per module and then cached, so a later change of the parameter is not
    // seen here.
    if (!quantityDigitsRead_) {
        quantityDigitsText_ = SysParamText("SYS068");
        quantityDigitsRead_ = true;
    }
    return StrToIntDef(Trim(quantityDigitsText_), kDefaultQuantityDigits);
}

// Groups are tried in ascending number order, and the first group whose list names the field wins.
int TdmBase::FixedGroupDigits(const AnsiString& fieldName) const {
    for (const auto& [n, list] : fixedDigitGroups_)
        if (ContainsWholeWord(list, fieldName)) return GetFixedDigits(n);
    return -1;
}

// Keys have the form "owner||typeName", for example "cdsMainTG010||cdtMoney". Lists are tried in
// order, and the first well-formed one naming the field decides. When the owner's dataset is not
// active the code stays empty, so GetCurrencyDigits gives -1.
int TdmBase::CurrencyListDigits(const AnsiString& fieldName) {
    for (int i = 0; i < currencyDigitLists_.Count(); ++i) {
        const AnsiString key = currencyDigitLists_.Names(i);
        if (!ContainsWholeWord(currencyDigitLists_.ValueFromIndex(i), fieldName)) continue;
        const std::size_t bar = key.find("||");
        if (bar == AnsiString::npos) continue;
        const AnsiString owner = key.substr(0, bar);
        const AnsiString typeName = key.substr(bar + 2);
        AnsiString code;
        if (owner == kLocalCurrency) {
            code = SysParamText(kLocalCurrency);
        } else {
            for (const TCurrencyFieldRef& ref : currencyFields_)
                if (ref.name == owner)
                    if (TField* field = ResolveCurrencyField(ref)) code = field->AsString();
        }
        // A key whose type name matches none of the four moves on to the next list.
        for (TCurrencyDigitType type : kDigitTypes)
            if (CurrencyDigitTypeName(type) == typeName) return GetCurrencyDigits(code, type);
    }
    return -1;
}

// The first source that knows the field decides. A field in both the quantity list and a currency
// list gets the quantity digits.
int TdmBase::GetFieldDigits(const AnsiString& fieldName) {
    if (Trim(fieldName).empty()) return -1;
    if (ContainsWholeWord(quantityFields_, fieldName)) return QuantityDigits();
    if (const int fixed = FixedGroupDigits(fieldName); fixed >= 0) return fixed;
    return CurrencyListDigits(fieldName);
}

// --- Formats
// -------------------------------------------------------------------------------------------------

void TdmBase::SetFieldFormats(const AnsiString& list, int digits, bool money) {
    // Datasets are looked up among this module's components by name, and unknown ones are skipped,
    // as are fields that are missing or not numeric. The edit format is always replaced, but
    // existing text handlers are kept. The dataset's events are saved before the changes and
    // restored after them, also when a change throws.
    const AnsiString editFormat = EditFormatFor(digits);
    for (const TListEntry& entry : ParseFieldList(list)) {
        auto* dataSet = dynamic_cast<TDataSet*>(FindComponent(entry.dataSetName));
        if (!dataSet) continue;
        TDataSetEvents events;
        SaveDataSetEvents(dataSet, events);
        try {
            for (const AnsiString& name : entry.fieldNames) {
                auto* field = dynamic_cast<TNumericField*>(dataSet->FindField(name));
                if (!field) continue;
                if (!field->OnGetText)
                    field->OnGetText = money ? TFieldGetTextEvent(this, &TdmBase::MoneyFieldGetText)
                                             : TFieldGetTextEvent(this, &TdmBase::QuantityFieldGetText);
                field->SetEditFormat(editFormat);
                if (!field->OnSetText)
                    field->OnSetText = TFieldSetTextEvent(this, &TdmBase::NumberFieldSetText);
            }
        } catch (...) {
            RestoreDataSetEvents(dataSet, events);
            throw;
        }
        RestoreDataSetEvents(dataSet, events);
    }
}

// Display digits come from the currency lists only, so a field known only to a fixed group shows
// its plain text here. For example, 1234.5 with 2 digits, thousands and auto-zero gives
// "1,234.50".
void TdmBase::MoneyFieldGetText(TField* Sender, AnsiString& Text, bool DisplayText) {
    if (Sender->IsNull()) {
        Text.clear();
        return;
    }
    if (!DisplayText) {
        Text = EditText(Sender);
        return;
    }
    const int digits = CurrencyListDigits(Sender->FieldName());
    if (digits < 0) {
        Text = Sender->AsString();
        return;
    }
    Text = FormatFloat(DisplayFormatFor(digits, MoneyThousand, MoneyAutoZero),
                       RoundTo(digits, Sender->AsFloat()));
}

// Uses the quantity list first, then the fixed groups; currency lists are not asked.
void TdmBase::QuantityFieldGetText(TField* Sender, AnsiString& Text, bool DisplayText) {
    if (Sender->IsNull()) {
        Text.clear();
        return;
    }
    if (!DisplayText) {
        Text = EditText(Sender);
        return;
    }
    const AnsiString name = Sender->FieldName();
    const int digits = ContainsWholeWord(quantityFields_, name) ? QuantityDigits() : FixedGroupDigits(name);
    if (digits < 0) {
        Text = Sender->AsString();
        return;
    }
    Text = FormatFloat(DisplayFormatFor(digits, QuantityThousand, QuantityAutoZero), Sender->AsFloat());
}

// An empty list is stored only when it replaces an existing group; on a new number nothing is
// stored. Formats are applied each time the list is not empty, even when it is unchanged.
void TdmBase::SetFixedDigitFields(int n, const AnsiString& list) {
    if (GetFixedDigitFields(n) != list) fixedDigitGroups_[n] = list;
    if (!list.empty() && fixedDigitGroups_.count(n)) SetFieldFormats(list, GetFixedDigits(n), false);
}

AnsiString TdmBase::GetFixedDigitFields(int n) const {
    const auto it = fixedDigitGroups_.find(n);
    return it == fixedDigitGroups_.end() ? AnsiString() : it->second;
}

// A group shows as many digits as its number unless it has an override. For example, group 2 shows
// 2 digits, and 4 with an override of 4.
int TdmBase::GetFixedDigits(int n) const {
    if (!fixedDigitGroups_.count(n)) return -1;
    const auto it = fixedDigitOverrides_.find(n);
    return it == fixedDigitOverrides_.end() ? n : it->second;
}

// Formats already applied are not redone here; the new digits reach the fields at the next
// SetFixedDigitFields or ReapplyFormats.
void TdmBase::SetFixedDigitsOverride(int n, int digits) {
    if (digits < 0) {
        fixedDigitOverrides_.erase(n);
    } else {
        fixedDigitOverrides_[n] = digits;
    }
}

void TdmBase::SetQuantityFields(const AnsiString& list) {
    // An unchanged list returns before any format is applied.
    if (list == quantityFields_) return;
    quantityFields_ = list;
    // Quantities are typed with their own digits (SYS068): an edit text rounded to whole numbers would
    // show the user another value than the one stored.
    SetFieldFormats(list, QuantityDigits(), false);
}

// The groups again after the head opened: fields made anew by the open have lost their handlers.
void TdmBase::ReapplyFormats() {
    // Redoes only the quantity list and the fixed groups; currency lists are formatted through
    // ApplyCurrencyFormats.
    if (!quantityFields_.empty()) SetFieldFormats(quantityFields_, QuantityDigits(), false);
    for (const auto& [n, list] : fixedDigitGroups_)
        if (!list.empty()) SetFieldFormats(list, GetFixedDigits(n), false);
}

// --- Currency lists
// ------------------------------------------------------------------------------------------

AnsiString TdmBase::CurrencyFieldName(TField* field) {
    // The component name is used when the field has one. Otherwise the dataset's name is joined to
    // the field name ("cdsMain" and "TG010" give "cdsMainTG010"), or the field name alone when the
    // field has no dataset.
    if (!field) return kLocalCurrency;
    if (!field->Name().empty()) return field->Name();
    const AnsiString dataSetName = field->DataSet() ? field->DataSet()->Name() : AnsiString();
    return dataSetName + field->FieldName();
}

AnsiString TdmBase::CurrencyKey(const AnsiString& fieldName, TCurrencyDigitType type) {
    return fieldName + "||" + CurrencyDigitTypeName(type);
}

TField* TdmBase::ResolveCurrencyField(const TCurrencyFieldRef& ref) const {
    // The stored dataset pointer is only followed while the dataset is active; otherwise no field
    // is found.
    return ref.dataSet && ref.dataSet->Active() ? ref.dataSet->FindField(ref.fieldName) : nullptr;
}

// Only the first registration of a name is stored, so its dataset and field name stay even if the
// same name is later given for another field. A null field only stores the list.
void TdmBase::SetCurrencyDigitFields(TField* currencyField, TCurrencyDigitType type, const AnsiString& list) {
    const AnsiString name = CurrencyFieldName(currencyField);
    currencyDigitLists_.SetValue(CurrencyKey(name, type), list);
    if (currencyField) {
        bool known = false;
        for (const TCurrencyFieldRef& ref : currencyFields_)
            known = known || ref.name == name;
        if (!known) currencyFields_.push_back({name, currencyField->DataSet(), currencyField->FieldName()});
    }
    AttachFieldHandler(currencyField);
}

AnsiString TdmBase::GetCurrencyDigitFields(TField* currencyField, TCurrencyDigitType type) const {
    return currencyDigitLists_.Values(CurrencyKey(CurrencyFieldName(currencyField), type));
}

void TdmBase::AttachFieldHandler(TField* currencyField) {
    // A field that already has OnChange keeps it, so its changes do not reformat the lists by
    // themselves.
    if (currencyField && !currencyField->OnChange)
        currencyField->OnChange = TFieldNotifyEvent(this, &TdmBase::OnCurrencyChange);
}

void TdmBase::OnCurrencyChange(TField* Sender) {
    // The field's new text is the currency code.
    if (Sender) ApplyCurrencyFormats(Sender->DataSet(), Sender, Sender->AsString());
}

// Types without a list are skipped. Unknown digits (-1) give the whole base edit format.
void TdmBase::ApplyFieldCurrencyFormats(TField* field, const AnsiString& code) {
    const AnsiString name = CurrencyFieldName(field);
    for (TCurrencyDigitType type : kDigitTypes) {
        const AnsiString list = currencyDigitLists_.Values(CurrencyKey(name, type));
        if (list.empty()) continue;
        SetFieldFormats(list, GetCurrencyDigits(code.empty() ? field->AsString() : code, type), true);
    }
}

// With a field, it applies only when no dataset is given or the field belongs to it. Without one,
// it applies every registered field on that dataset whose dataset is active.
void TdmBase::ApplyCurrencyFormats(TDataSet* dataSet, TField* currencyField, const AnsiString& code) {
    if (currencyField) {
        if (!dataSet || currencyField->DataSet() == dataSet) ApplyFieldCurrencyFormats(currencyField, code);
        return;
    }
    for (const TCurrencyFieldRef& ref : currencyFields_) {
        if (dataSet && ref.dataSet != dataSet) continue;
        if (TField* field = ResolveCurrencyField(ref)) ApplyFieldCurrencyFormats(field, code);
    }
}

// --- Currency settings
// ---------------------------------------------------------------------------------------

const TCurrencySetting* TdmBase::CachedCurrency(const AnsiString& code) const {
    // Codes are cached trimmed and upper-cased, so lookups ignore case and surrounding blanks.
    const auto it = currencyCache_.find(UpperCase(Trim(code)));
    return it == currencyCache_.end() ? nullptr : it->second.get();
}

// Each row returned is cached under its own upper-cased code. Digits that cannot be read become 0.
// The query sends the trimmed code in its typed case.
int TdmBase::GetCurrencyDigits(const AnsiString& code, TCurrencyDigitType type) {
    const AnsiString key = UpperCase(Trim(code));
    if (key.empty() || !Broker()) return -1;
    if (const TCurrencySetting* cached = CachedCurrency(key)) return cached->Digits(type);
    // Without the counter service there is nobody to ask: no answer is cached, the next call asks again.
    if (!BrokerCall::IsDispatch(Broker()->Counter())) return -1;
    Variant rows;
    try {
        Broker()->SimpleSql("select top 1 MF001,MF003,MF004,MF005,MF006 from $$CMSMF CMSMF where MF001=" +
                                TBrokers::SqlQuote(Trim(code)),
                            "MF001,MF003,MF004,MF005,MF006", rows);
    } catch (const Exception& e) {
        if (IsSilentAbort(e)) throw;
        // Digits are a matter of display: the field shows its plain text until a later call succeeds.
        LogAlert("BaseCD-GetCurrencyDigits:" + e.Message());
        return -1;
    }
    if (VarIsArray(rows)) {
        for (int i = VarArrayLowBound(rows, 1); i <= VarArrayHighBound(rows, 1); ++i) {
            const Variant& row = rows[i];
            if (!VarIsArray(row) || VarArrayHighBound(row, 1) - VarArrayLowBound(row, 1) < 4) continue;
            const int low = VarArrayLowBound(row, 1);
            auto setting = std::make_unique<TCurrencySetting>();
            setting->CurrencyCode = Trim(VarToStr(row[low]));
            setting->PriceDigits = StrToIntDef(VarToStr(row[low + 1]), 0);
            setting->MoneyDigits = StrToIntDef(VarToStr(row[low + 2]), 0);
            setting->UnitCostDigits = StrToIntDef(VarToStr(row[low + 3]), 0);
            setting->CostAmountDigits = StrToIntDef(VarToStr(row[low + 4]), 0);
            // A later row with the same code replaces an earlier one.
            currencyCache_[UpperCase(setting->CurrencyCode)] = std::move(setting);
        }
    }
    // A currency the table does not know shows no decimals.
    if (!CachedCurrency(key)) {
        auto empty = std::make_unique<TCurrencySetting>();
        empty->CurrencyCode = Trim(code);
        currencyCache_[key] = std::move(empty);
    }
    // Never null here: the code was either returned by the query or cached as unknown just above.
    return CachedCurrency(key)->Digits(type);
}

// --- User number settings
// ------------------------------------------------------------------------------------

void TdmBase::LoadNumberSettings() {
    // Starts from the current values. Each of the four elements under the root sets its flag:
    // "True" in any case gives true, and any other text gives false. A missing element keeps the
    // flag. The flags are assigned together only when nothing threw, and silent aborts are passed
    // on.
    if (!Broker()) return;
    bool settings[4] = {QuantityAutoZero, QuantityThousand, MoneyAutoZero, MoneyThousand};
    static constexpr const char* kNames[4] = {"QuantityFieldAutoZero", "QuantityFieldThousand",
                                              "MoneyFieldAutoZero", "MoneyFieldThousand"};
    try {
        Variant answer;
        Broker()->GetCounter("GetUserDefine",
                             VarArrayOf({Variant(Broker()->CompanyCode()), Variant(Broker()->UserCode()),
                                         Variant(Broker()->ProgramCode()), Variant("NumberFieldsSetting")}),
                             answer);
        pugi::xml_document document;
        LoadXmlDocument(VarToStr(answer), document);
        const pugi::xml_node root = document.document_element();
        for (int i = 0; i < 4; ++i) {
            const pugi::xml_node node = root.child(kNames[i]);
            if (node) settings[i] = SameText(Trim(node.text().get()), "True");
        }
    } catch (const std::exception& e) {
        // No stored settings (or unreadable ones) leave the defaults: thousands and zeros shown.
        if (IsSilentAbort(e)) throw;
        return;
    }
    // The order follows kNames: quantity auto-zero, quantity thousands, money auto-zero, money
    // thousands.
    QuantityAutoZero = settings[0];
    QuantityThousand = settings[1];
    MoneyAutoZero = settings[2];
    MoneyThousand = settings[3];
}
