// The standard field classes: conversions, texts and their published properties.
#include <cmath>

#include "platform/base/CodePage.h"
#include "platform/base/DateUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/data/EditMask.h"
#include "platform/data/Fields.h"

namespace {

// A null and an empty variant both count as no value: the Coerce methods below leave such a value
// as it is, and most GetText methods give empty text for it.
bool IsClear(const Variant& v) {
    return v.IsNull() || v.IsEmpty();
}

// "(Memo)" for a null value, "(MEMO)" otherwise: the text of the kinds that have no text of their own.
AnsiString ClassDescription(const TField& field, bool isNull) {
    // Drops the first character of the class name and everything from its last "Field" on, so
    // "TMemoField" gives "Memo". A name without "Field" keeps all but its first character.
    AnsiString name = field.ClassName();
    std::size_t end = name.rfind("Field");
    AnsiString desc = name.substr(1, (end == AnsiString::npos ? name.size() : end) - 1);
    return "(" + (isNull ? desc : UpperCase(desc)) + ")";
}

}  // namespace

// --- Strings ------------------------------------------------------------------------------------------

ZTRQ_PUBLISHED(TStringField) {
    c.Property("FixedChar", &TStringField::FixedChar, &TStringField::SetFixedChar).Default(false);
}

TStringField::TStringField(TComponent* owner) : TField(owner) {
    SetDataType(ftString);
    SetSize(20);
}

void TStringField::Coerce(Variant& value) const {
    if (IsClear(value)) return;
    // A text that fits is taken as it is.
    if (const AnsiString* text = value.StoredString();
        value.VType() == varString && text &&
        (Size() <= 0 || text->size() <= static_cast<std::size_t>(Size())))
        return;
    // Any other value is converted to text and cut to Size by TruncateAnsi. With Size 5, the
    // integer 123456 gives "123456", which is then cut. Size 0 or less means no limit.
    AnsiString s = value.AsString();
    if (Size() > 0 && s.size() > static_cast<std::size_t>(Size()))
        s = TruncateAnsi(s, static_cast<std::size_t>(Size()));
    value = Variant(std::move(s));
}

AnsiString TStringField::GetText(bool displayText) const {
    AnsiString s = AsString();
    // Only the display text is shaped by the edit mask; the edit text is the stored text.
    if (displayText && !EditMask().empty()) return FormatMaskText(EditMask(), s);
    return s;
}

ZTRQ_PUBLISHED(TWideStringField) {}

TWideStringField::TWideStringField(TComponent* owner) : TStringField(owner) {
    SetDataType(ftWideString);
}

void TWideStringField::Coerce(Variant& value) const {
    if (IsClear(value)) return;
    WideString w = value.AsWideString();
    // Unlike TStringField, there is no fast path: the value is always rebuilt as a WideString, and
    // a long one is cut to Size wide characters.
    if (Size() > 0 && w.size() > static_cast<std::size_t>(Size())) w.resize(static_cast<std::size_t>(Size()));
    value = Variant(std::move(w));
}

// --- Numbers ------------------------------------------------------------------------------------------

ZTRQ_PUBLISHED(TNumericField) {
    c.Property("DisplayFormat", &TNumericField::DisplayFormat, &TNumericField::SetDisplayFormat);
    c.Property("EditFormat", &TNumericField::EditFormat, &TNumericField::SetEditFormat);
}

TNumericField::TNumericField(TComponent* owner) : TField(owner) {}

void TNumericField::SetDisplayFormat(const AnsiString& format) {
    displayFormat_ = format;
}

const AnsiString& TNumericField::FormatFor(bool displayText) const {
    // Display text always uses DisplayFormat. Edit text uses EditFormat and falls back to
    // DisplayFormat when that is empty, so with DisplayFormat "0.00" and no EditFormat both texts
    // show two decimals.
    return displayText || editFormat_.empty() ? displayFormat_ : editFormat_;
}

ZTRQ_PUBLISHED(TIntegerField) {
    c.Property("MinValue", &TIntegerField::MinValue, &TIntegerField::SetMinValue).Default(0);
    c.Property("MaxValue", &TIntegerField::MaxValue, &TIntegerField::SetMaxValue).Default(0);
}

TIntegerField::TIntegerField(TComponent* owner) : TNumericField(owner) {
    SetDataType(ftInteger);
}

// Shared first step of the numeric Coerce methods. A number the caller already found in the
// field's own kind is returned at once. A clear value or a text gives nothing, so the caller
// stops. A text is first parsed by StringToValue, and the result is coerced again by this same
// field, which range-checks it and stores it in place. Other values are converted with the member
// function given, and a conversion error goes to ConvertError with what naming the kind.
template <class T>
std::optional<T> TNumericField::NumberOf(Variant& value, const T* stored, T (Variant::*as)() const,
                                         const char* what) const {
    if (stored) return *stored;
    if (IsClear(value)) return std::nullopt;
    if (VarIsStr(value)) {
        value = StringToValue(value.AsString());
        Coerce(value);
        return std::nullopt;
    }
    try {
        return (value.*as)();
    } catch (const EVariantError&) {
        ConvertError(VarToStr(value), what);
    }
}

Variant TIntegerField::StringToValue(const AnsiString& text) const {
    AnsiString t = Trim(text);
    // Blank or all-space text becomes Null, so entering nothing clears the field. A parse failure
    // reports the text as given, before trimming.
    if (t.empty()) return Variant::Null();
    Int64 n = 0;
    if (!TryStrToInt64(t, n)) ConvertError(text, "integer");
    return Variant(n);
}

void TIntegerField::Coerce(Variant& value) const {
    const int kind = VarKind();
    // An integer of the field's own kind is kept as it is once it is in range.
    const Int64* stored = value.VType() == kind ? value.StoredInteger() : nullptr;
    const std::optional<Int64> number = NumberOf(value, stored, &Variant::AsInt64, "integer");
    if (!number) return;
    const Int64 n = *number;
    // When both limits are 0, the field has no range of its own and the bounds from TypeMin and
    // TypeMax apply. Once either limit is set, both are used, so MinValue 0 with MaxValue 100
    // rejects 150 and also -1.
    bool own = minValue_ != 0 || maxValue_ != 0;
    Int64 lo = own ? minValue_ : TypeMin();
    Int64 hi = own ? maxValue_ : TypeMax();
    if (n < lo || n > hi)
        DatabaseError(IntToStr(n) + " is not a valid value for field '" + DisplayName() +
                      "'. The allowed range is " + IntToStr(lo) + " to " + IntToStr(hi));
    // A value already of the field's kind is left untouched. Any other value is rebuilt in that
    // kind, and kinds other than Smallint and Int64 become Integer.
    if (stored) return;
    switch (kind) {
        case varSmallint:
            value = Variant(static_cast<std::int16_t>(n));
            return;
        case varInt64:
            value = Variant(n);
            return;
        default:
            value = Variant(static_cast<Integer>(n));
            return;
    }
}

AnsiString TIntegerField::GetText(bool displayText) const {
    Variant v = Value();
    if (IsClear(v)) return AnsiString();
    const AnsiString& fmt = FormatFor(displayText);
    // With no format, the text is the plain integer; a format goes through FormatFloat on the
    // value as a double.
    if (fmt.empty()) return IntToStr(v.AsInt64());
    return FormatFloat(fmt, static_cast<double>(v.AsInt64()));
}

ZTRQ_PUBLISHED(TSmallintField) {}
// These integer subclasses only set their DataType in the constructor.
TSmallintField::TSmallintField(TComponent* owner) : TIntegerField(owner) {
    SetDataType(ftSmallint);
}

ZTRQ_PUBLISHED(TWordField) {}
TWordField::TWordField(TComponent* owner) : TIntegerField(owner) {
    SetDataType(ftWord);
}

ZTRQ_PUBLISHED(TAutoIncField) {}
TAutoIncField::TAutoIncField(TComponent* owner) : TIntegerField(owner) {
    SetDataType(ftAutoInc);
}

ZTRQ_PUBLISHED(TLargeintField) {}
TLargeintField::TLargeintField(TComponent* owner) : TIntegerField(owner) {
    SetDataType(ftLargeint);
}

ZTRQ_PUBLISHED(TFloatField) {
    c.Property("Currency", &TFloatField::Currency, &TFloatField::SetCurrency).Default(false);
    c.Property("Precision", &TFloatField::Precision, &TFloatField::SetPrecision).Default(15);
    c.Property("MinValue", &TFloatField::MinValue, &TFloatField::SetMinValue);
    c.Property("MaxValue", &TFloatField::MaxValue, &TFloatField::SetMaxValue);
}

TFloatField::TFloatField(TComponent* owner) : TNumericField(owner) {
    SetDataType(ftFloat);
}

Variant TFloatField::StringToValue(const AnsiString& text) const {
    AnsiString t = Trim(text);
    if (t.empty()) return Variant::Null();
    double d = 0;
    if (!TryStrToFloat(t, d)) ConvertError(text, "floating point");
    return Variant(d);
}

void TFloatField::Coerce(Variant& value) const {
    // A double is kept as it is once it is in range.
    const double* stored = value.VType() == varDouble ? value.StoredReal() : nullptr;
    const std::optional<double> number = NumberOf(value, stored, &Variant::AsFloat, "floating point");
    if (!number) return;
    const double d = *number;
    // There is no fallback to bounds of a type: when both limits are 0, any double is accepted. A
    // single nonzero limit makes both apply, so MinValue 0 with MaxValue 5 rejects -1.
    if ((minValue_ != 0 || maxValue_ != 0) && (d < minValue_ || d > maxValue_))
        DatabaseError(FloatToStr(d) + " is not a valid value for field '" + DisplayName() +
                      "'. The allowed range is " + FloatToStr(minValue_) + " to " + FloatToStr(maxValue_));
    if (stored) return;
    value = Variant(d);
}

AnsiString TFloatField::GetText(bool displayText) const {
    Variant v = Value();
    if (IsClear(v)) return AnsiString();
    double d = v.AsFloat();
    const AnsiString& fmt = FormatFor(displayText);
    // An explicit format comes first. After that, a currency field uses ffCurrency for the display
    // text and ffFixed for the edit text, passing Precision and CurrencyDecimals. Any other field
    // uses ffGeneral with Precision.
    if (!fmt.empty()) return FormatFloat(fmt, d);
    if (currency_) return FloatToStrF(d, displayText ? ffCurrency : ffFixed, precision_, CurrencyDecimals);
    return FloatToStrF(d, ffGeneral, precision_, 0);
}

ZTRQ_PUBLISHED(TCurrencyField) {}
TCurrencyField::TCurrencyField(TComponent* owner) : TFloatField(owner) {
    SetDataType(ftCurrency);
    // Currency is switched on, so GetText uses the currency form unless a format is set.
    SetCurrency(true);
}

ZTRQ_PUBLISHED(TBCDField) {
    c.Property("Precision", &TBCDField::Precision, &TBCDField::SetPrecision).Default(18);
    c.Property("Currency", &TBCDField::Currency, &TBCDField::SetCurrency).Default(false);
}

TBCDField::TBCDField(TComponent* owner) : TNumericField(owner) {
    SetDataType(ftBCD);
    SetSize(4);
}

Variant TBCDField::StringToValue(const AnsiString& text) const {
    AnsiString t = Trim(text);
    if (t.empty()) return Variant::Null();
    double d = 0;
    if (!TryStrToFloat(t, d)) ConvertError(text, "BCD");
    return Variant(d);
}

void TBCDField::Coerce(Variant& value) const {
    if (IsClear(value)) return;
    if (VarIsStr(value)) {
        value = StringToValue(value.AsString());
        Coerce(value);
        return;
    }
    // Every non-text value is routed through AsCurrencyScaled and back, so it is stored in the
    // variant's scaled currency form, with no range check. A text is parsed and coerced again, so
    // it ends in the same form; blank text stops at Null.
    try {
        value = Variant::FromCurrencyScaled(value.AsCurrencyScaled());
        return;
    } catch (const EVariantError&) {
        ConvertError(VarToStr(value), "BCD");
    }
}

AnsiString TBCDField::GetText(bool displayText) const {
    Variant v = Value();
    if (IsClear(v)) return AnsiString();
    double d = v.AsFloat();
    const AnsiString& fmt = FormatFor(displayText);
    // Formats go through FormatCurr here. Without a format and without Currency, CurrToStr gives
    // the text.
    if (!fmt.empty()) return FormatCurr(fmt, d);
    if (currency_) return FloatToStrF(d, displayText ? ffCurrency : ffFixed, precision_, CurrencyDecimals);
    return CurrToStr(d);
}

// --- Booleans -----------------------------------------------------------------------------------------

ZTRQ_PUBLISHED(TBooleanField) {
    c.Property("DisplayValues", &TBooleanField::DisplayValues, &TBooleanField::SetDisplayValues);
}

TBooleanField::TBooleanField(TComponent* owner) : TField(owner) {
    SetDataType(ftBoolean);
}

void TBooleanField::SetDisplayValues(const AnsiString& values) {
    // Empty values restore "True;False". The text is split at the first ';', so "Yes;No" gives
    // "Yes" and "No". "Yes" alone leaves the false text empty, so a false value shows as empty
    // text and no text parses to false.
    displayValues_ = values.empty() ? AnsiString("True;False") : values;
    std::size_t sep = displayValues_.find(';');
    trueText_ = displayValues_.substr(0, sep);
    falseText_ = sep == AnsiString::npos ? AnsiString() : displayValues_.substr(sep + 1);
}

AnsiString TBooleanField::ValueToString(const Variant& value) const {
    return value.AsBoolean() ? trueText_ : falseText_;
}

Variant TBooleanField::StringToValue(const AnsiString& text) const {
    AnsiString t = Trim(text);
    if (t.empty()) return Variant::Null();
    // A text matches a display value when it is that value or its start (any case).
    auto matches = [&t](const AnsiString& shown) {
        return !shown.empty() && t.size() <= shown.size() && SameText(t, shown.substr(0, t.size()));
    };
    // The true text is tried first. With the default values, "t" gives true and "F" gives false.
    // When one text starts the other, as in "No;Not", the text "No" gives true.
    if (matches(trueText_)) return Variant(true);
    if (matches(falseText_)) return Variant(false);
    ConvertError(text, "boolean");
}

void TBooleanField::Coerce(Variant& value) const {
    if (IsClear(value)) return;
    if (VarIsStr(value)) {
        value = StringToValue(value.AsString());
        // No second Coerce is needed, since StringToValue already returns a boolean or Null.
        return;
    }
    try {
        value = Variant(value.AsBoolean());
        return;
    } catch (const EVariantError&) {
        ConvertError(VarToStr(value), "boolean");
    }
}

int TBooleanField::DefaultDisplayWidth() const {
    // The width is that of the longer display text, so "Yes;No" gives 3.
    return static_cast<int>(std::max(trueText_.size(), falseText_.size()));
}

// --- Dates and times ------------------------------------------------------------------------------------

ZTRQ_PUBLISHED(TDateTimeField) {
    c.Property("DisplayFormat", &TDateTimeField::DisplayFormat, &TDateTimeField::SetDisplayFormat);
}

TDateTimeField::TDateTimeField(TComponent* owner) : TField(owner) {
    SetDataType(ftDateTime);
}

Variant TDateTimeField::StringToValue(const AnsiString& text) const {
    AnsiString t = Trim(text);
    if (t.empty()) return Variant::Null();
    TDateTime d = 0;
    // The parser and the kind named in the error follow DataType, so date and time fields share
    // this code. ftTimeStamp and every other type parse as date and time.
    switch (DataType()) {
        case ftDate:
            if (!TryStrToDate(t, d)) ConvertError(text, "date");
            break;
        case ftTime:
            if (!TryStrToTime(t, d)) ConvertError(text, "time");
            break;
        default:
            if (!TryStrToDateTime(t, d)) ConvertError(text, "date and time");
    }
    return Variant::FromDate(d);
}

void TDateTimeField::Coerce(Variant& value) const {
    if (IsClear(value)) return;
    if (VarIsStr(value)) {
        value = StringToValue(value.AsString());
        // The parsed date is coerced again, so a date field drops the time and a time field drops
        // the day.
        Coerce(value);
        return;
    }
    TDateTime d = 0;
    try {
        d = value.AsDateTime();
    } catch (const EVariantError&) {
        ConvertError(VarToStr(value), "date and time");
    }
    // A date field keeps the day, a time field the time of day.
    if (DataType() == ftDate) d = std::trunc(d);
    // The time of day is the absolute value of the fraction, so 45000.75 gives 0.75 and -2.25
    // gives 0.25.
    if (DataType() == ftTime) d = std::fabs(d - std::trunc(d));
    value = Variant::FromDate(d);
}

AnsiString TDateTimeField::ValueToString(const Variant& value) const {
    TDateTime d = value.AsDateTime();
    switch (DataType()) {
        case ftDate:
            return DateToStr(d);
        case ftTime:
            return TimeToStr(d);
        default:
            return DateTimeToStr(d);
    }
}

AnsiString TDateTimeField::GetText(bool displayText) const {
    Variant v = Value();
    if (IsClear(v)) return AnsiString();
    // DisplayFormat applies only to the display text; the edit text always takes the default form
    // for the DataType.
    if (displayText && !displayFormat_.empty()) return FormatDateTime(displayFormat_, v.AsDateTime());
    return ValueToString(v);
}

ZTRQ_PUBLISHED(TDateField) {}
TDateField::TDateField(TComponent* owner) : TDateTimeField(owner) {
    SetDataType(ftDate);
}

ZTRQ_PUBLISHED(TTimeField) {}
TTimeField::TTimeField(TComponent* owner) : TDateTimeField(owner) {
    SetDataType(ftTime);
}

// --- Binary values and blobs -----------------------------------------------------------------------------

ZTRQ_PUBLISHED(TBinaryField) {}
TBinaryField::TBinaryField(TComponent* owner) : TField(owner) {
    // Size starts at 16, and this class sets no DataType of its own.
    SetSize(16);
}

void TBinaryField::Coerce(Variant& value) const {
    // Arrays are kept as they are; any other value is stored as its string form.
    // TBlobField::Coerce follows the same rule.
    if (IsClear(value) || value.IsArray()) return;
    value = Variant(value.AsString());
}

ZTRQ_PUBLISHED(TBytesField) {}
TBytesField::TBytesField(TComponent* owner) : TBinaryField(owner) {
    SetDataType(ftBytes);
}

ZTRQ_PUBLISHED(TVarBytesField) {}
TVarBytesField::TVarBytesField(TComponent* owner) : TBytesField(owner) {
    SetDataType(ftVarBytes);
}

ZTRQ_PUBLISHED(TBlobField) {}
TBlobField::TBlobField(TComponent* owner) : TField(owner) {
    SetDataType(ftBlob);
}

void TBlobField::Coerce(Variant& value) const {
    if (IsClear(value) || value.IsArray()) return;
    value = Variant(value.AsString());
}

int TBlobField::BlobSize() const {
    Variant v = Value();
    if (IsClear(v)) return 0;
    // An array counts its elements; any other value counts the length of its string form, so a
    // text of 10 bytes gives 10.
    if (v.IsArray()) return VarArrayElementCount(v);
    return static_cast<int>(v.AsString().size());
}

AnsiString TBlobField::GetText(bool /*displayText*/) const {
    // The text never shows the content, only the kind, so a blob shows "(Blob)" when null and
    // "(BLOB)" when it holds a value.
    return ClassDescription(*this, IsNull());
}

ZTRQ_PUBLISHED(TMemoField) {}
TMemoField::TMemoField(TComponent* owner) : TBlobField(owner) {
    SetDataType(ftMemo);
}

AnsiString TMemoField::GetText(bool displayText) const {
    // The edit text of a memo is its text; the display text names the kind, as for other blobs.
    return displayText ? TBlobField::GetText(true) : AsString();
}

ZTRQ_PUBLISHED(TGraphicField) {}
TGraphicField::TGraphicField(TComponent* owner) : TBlobField(owner) {
    SetDataType(ftGraphic);
}

// --- Object fields ---------------------------------------------------------------------------------------

ZTRQ_PUBLISHED(TObjectField) {
    c.Property("ObjectType", &TObjectField::ObjectType, &TObjectField::SetObjectType);
}
TObjectField::TObjectField(TComponent* owner) : TField(owner) {}

ZTRQ_PUBLISHED(TADTField) {}
TADTField::TADTField(TComponent* owner) : TObjectField(owner) {
    SetDataType(ftADT);
}

ZTRQ_PUBLISHED(TArrayField) {}
TArrayField::TArrayField(TComponent* owner) : TObjectField(owner) {
    SetDataType(ftArray);
    SetSize(10);
}

ZTRQ_PUBLISHED(TReferenceField) {}
TReferenceField::TReferenceField(TComponent* owner) : TObjectField(owner) {
    SetDataType(ftReference);
}

ZTRQ_PUBLISHED(TDataSetField) {}
TDataSetField::TDataSetField(TComponent* owner) : TObjectField(owner) {
    SetDataType(ftDataSet);
}

AnsiString TDataSetField::GetText(bool /*displayText*/) const {
    // The text is the same whether the field is null or not, unlike the blob kinds.
    return "(DataSet)";
}

ZTRQ_PUBLISHED(TAggregateField) {
    c.Property("Expression", &TAggregateField::Expression, &TAggregateField::SetExpression);
    c.Property("DisplayFormat", &TAggregateField::DisplayFormat, &TAggregateField::SetDisplayFormat);
}
TAggregateField::TAggregateField(TComponent* owner) : TField(owner) {
    // There is no data type of its own; the field kind marks the field as an aggregate.
    SetDataType(ftUnknown);
    SetFieldKind(fkAggregate);
}

// --- Classes by type ---------------------------------------------------------------------------------------

TClass DefaultFieldClass(TFieldType type) {
    // Several types share a class: ftFixedChar and ftGuid use TStringField, and ftFMTBcd uses
    // TBCDField. Types without a case, such as ftUnknown, ftCursor and ftVariant, give nullptr.
    switch (type) {
        case ftString:
        case ftFixedChar:
        case ftGuid:
            return TStringField::StaticClass();
        case ftWideString:
            return TWideStringField::StaticClass();
        case ftSmallint:
            return TSmallintField::StaticClass();
        case ftInteger:
            return TIntegerField::StaticClass();
        case ftWord:
            return TWordField::StaticClass();
        case ftAutoInc:
            return TAutoIncField::StaticClass();
        case ftLargeint:
            return TLargeintField::StaticClass();
        case ftBoolean:
            return TBooleanField::StaticClass();
        case ftFloat:
            return TFloatField::StaticClass();
        case ftCurrency:
            return TCurrencyField::StaticClass();
        case ftBCD:
        case ftFMTBcd:
            return TBCDField::StaticClass();
        case ftDate:
            return TDateField::StaticClass();
        case ftTime:
            return TTimeField::StaticClass();
        case ftDateTime:
        case ftTimeStamp:
            return TDateTimeField::StaticClass();
        case ftBytes:
            return TBytesField::StaticClass();
        case ftVarBytes:
            return TVarBytesField::StaticClass();
        case ftBlob:
        case ftTypedBinary:
        case ftOraBlob:
        case ftParadoxOle:
        case ftDBaseOle:
            return TBlobField::StaticClass();
        case ftMemo:
        case ftFmtMemo:
        case ftOraClob:
            return TMemoField::StaticClass();
        case ftGraphic:
            return TGraphicField::StaticClass();
        case ftADT:
            return TADTField::StaticClass();
        case ftArray:
            return TArrayField::StaticClass();
        case ftReference:
            return TReferenceField::StaticClass();
        case ftDataSet:
            return TDataSetField::StaticClass();
        default:
            return nullptr;
    }
}
