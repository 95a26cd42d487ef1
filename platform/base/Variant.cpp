// Variant: construction, queries and conversions. Arrays are in VariantArray.cpp, comparison in
// VariantCompare.cpp, the text forms in VariantText.cpp.
#include "platform/base/Variant.h"

#include <cmath>
#include <limits>
#include <optional>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/OleAuto.h"
#include "platform/base/SysUtils.h"
#include "platform/base/VariantArrayData.h"
#include "platform/base/VariantText.h"

namespace variant_detail {

ArrayBox::ArrayBox(std::unique_ptr<ArrayData> data) : data_(std::move(data)) {}
// A copy makes a deep copy of the array data, so two variants never share one array; a moved-from
// box holds no data.
ArrayBox::ArrayBox(const ArrayBox& other)
    : data_(other.data_ ? std::make_unique<ArrayData>(*other.data_) : nullptr) {}
ArrayBox::ArrayBox(ArrayBox&& other) noexcept = default;
ArrayBox& ArrayBox::operator=(const ArrayBox& other) {
    if (this != &other) data_ = other.data_ ? std::make_unique<ArrayData>(*other.data_) : nullptr;
    return *this;
}
ArrayBox& ArrayBox::operator=(ArrayBox&& other) noexcept = default;
ArrayBox::~ArrayBox() = default;

// Holds one reference on the object, taken here and given back in the destructor; a null object
// takes none.
DispatchRef::DispatchRef(TAutoObject* object) noexcept : object_(object) {
    if (object_) object_->AddRef();
}
DispatchRef::DispatchRef(const DispatchRef& other) noexcept : DispatchRef(other.object_) {}
DispatchRef::DispatchRef(DispatchRef&& other) noexcept : object_(other.object_) {
    other.object_ = nullptr;
}
DispatchRef& DispatchRef::operator=(const DispatchRef& other) noexcept {
    // Copy and swap: the copy takes the new reference first, and the old reference is released
    // when the copy goes out of scope, which also makes self-assignment harmless.
    DispatchRef copy(other);
    std::swap(object_, copy.object_);
    return *this;
}
DispatchRef& DispatchRef::operator=(DispatchRef&& other) noexcept {
    // Swapping hands the old object to other, which releases it when destroyed.
    std::swap(object_, other.object_);
    return *this;
}
DispatchRef::~DispatchRef() {
    if (object_) object_->Release();
}

}  // namespace variant_detail

namespace {

// Round half to even, as real-to-integer conversions of variants do.
double RoundHalfEven(double value) {
    // std::nearbyint rounds to the nearest integer in the current rounding mode, which by default
    // sends halves to even: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

std::optional<Int64> TextToInt64(const AnsiString& text) {
    Int64 value = 0;
    if (TryStrToInt64(text, value)) return value;
    return std::nullopt;
}

std::optional<double> TextToFloat(const AnsiString& text) {
    double value = 0;
    if (TryStrToFloat(text, value)) return value;
    return std::nullopt;
}

}  // namespace

// ---- construction

Variant::Storage Variant::CopyOther(const Storage& s) {
    return s;
}

Variant::Storage Variant::TakeOther(Storage& s) noexcept {
    Storage taken(std::move(s));
    // Resets the source to monostate, so it owns nothing after the move.
    s = std::monostate{};
    return taken;
}
namespace {

// Storage alternatives that hold no other variant: a variant holding one of them cannot contain the
// source of an assignment, so it may be assigned in place.
constexpr std::size_t kLastScalarStorage = 4;  // monostate, Int64, double, AnsiString, WideString

}  // namespace

Variant& Variant::operator=(const Variant& other) {
    // When both sides hold alternatives 0 to 4, nothing in this variant can own the source, so
    // plain assignment is enough. Otherwise a copy is made before the old contents are released,
    // because the source may live inside this variant's array.
    if (data_.index() <= kLastScalarStorage && other.data_.index() <= kLastScalarStorage) {
        data_ = other.data_;
        vt_ = other.vt_;
    } else if (this != &other) {
        Variant copy(other);
        std::swap(vt_, copy.vt_);
        data_.swap(copy.data_);
    }
    return *this;
}

Variant& Variant::MoveAssign(Variant& other) noexcept {
    if (data_.index() <= kLastScalarStorage && other.data_.index() <= kLastScalarStorage) {
        // A self-move leaves the variant unchanged; otherwise, in the scalar case, the source is
        // then reset to empty.
        if (this == &other) return *this;
        data_ = std::move(other.data_);
        vt_ = other.vt_;
        other.vt_ = varEmpty;
        other.data_ = std::monostate{};
    } else if (this != &other) {
        // Take the source first: it may live inside this variant's array.
        Variant taken(std::move(other));
        std::swap(vt_, taken.vt_);
        data_.swap(taken.data_);
    }
    return *this;
}

// A null pointer gives an empty string rather than failing; the same holds for the wide
// constructor below.
Variant::Variant(const char* value) : vt_(varString), data_(AnsiString(value ? value : "")) {}
Variant::Variant(const char16_t* value) : vt_(varOleStr), data_(WideString(value ? value : u"")) {}
Variant::Variant(const WideString& value) : vt_(varOleStr), data_(value) {}
Variant::Variant(WideString&& value) noexcept : vt_(varOleStr), data_(std::move(value)) {}
// A null object leaves the variant as default-constructed instead of making a dispatch that holds
// no object.
Variant::Variant(TAutoObject* object) noexcept {
    if (object) {
        vt_ = varDispatch;
        data_ = variant_detail::DispatchRef(object);
    }
}

void Variant::CheckUnsigned64(std::uint64_t value) {
    // Values above the largest Int64 cannot be stored and throw; every other unsigned value fits.
    if (value > static_cast<std::uint64_t>(std::numeric_limits<Int64>::max())) {
        throw EVariantError("Overflow while converting an unsigned 64-bit integer into type (Int64)");
    }
}

Variant Variant::FromDate(TDateTime value) {
    // Built as a double and then retagged, so the storage stays the double alternative.
    Variant v(value);
    v.vt_ = varDate;
    return v;
}

Variant Variant::FromCurrency(double value) {
    // Goes through FromType, so the amount is rounded half to even to four decimals and stored
    // scaled: 1.5 is stored as 15000.
    return FromType(Variant(value), varCurrency);
}

Variant Variant::FromCurrencyScaled(Int64 scaled) {
    // scaled is the amount times 10000, stored as given.
    Variant v;
    v.SetInteger(scaled, varCurrency);
    return v;
}

Variant Variant::FromError(Integer code) {
    Variant v;
    v.SetInteger(code, varError);
    return v;
}

Variant Variant::ByRef(Variant& target) noexcept {
    Variant v;
    // The result stores a pointer, not a copy, so it must not outlive target.
    v.vt_ = varByRef | varVariant;
    // A reference to a reference refers to the final target.
    v.data_ = &target.Deref();
    return v;
}

Variant Variant::FromType(const Variant& value, int varType) {
    // Converts the final target of any reference chain, so a by-reference source converts like its
    // target.
    const Variant& src = value.Deref();
    Variant v;
    switch (varType) {
        case varEmpty:
            return v;
        case varNull:
            return Null();
        case varVariant:
            return src;
        case varShortInt:
            // Small integer types are range-checked through IntegerIn and tagged with the
            // requested type; a value out of range raises the overflow error, as 200 does for
            // varShortInt.
            v.SetInteger(src.IntegerIn(varType, -128, 127), varType);
            return v;
        case varByte:
            v.SetInteger(src.IntegerIn(varType, 0, 255), varType);
            return v;
        case varSmallint:
            v.SetInteger(src.IntegerIn(varType, -32768, 32767), varType);
            return v;
        case varWord:
            v.SetInteger(src.IntegerIn(varType, 0, 65535), varType);
            return v;
        case varInteger:
            return Variant(src.AsInteger());
        case varLongWord:
            v.SetInteger(src.IntegerIn(varType, 0, 4294967295LL), varType);
            return v;
        case varInt64:
            return Variant(src.AsInt64());
        case varError:
            // An error code converts as itself; any other value must fit an Integer.
            if (src.vt_ == varError) return src;
            v.SetInteger(src.IntegerIn(varType, std::numeric_limits<Integer>::min(),
                                       std::numeric_limits<Integer>::max()),
                         varType);
            return v;
        case varSingle: {
            const double d = src.AsFloat();
            // Only finite values beyond float's range are refused; infinities and NaN carry over.
            if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
                src.CannotConvert(varSingle);
            return Variant(static_cast<float>(d));
        }
        case varDouble:
            return Variant(src.AsFloat());
        case varCurrency:
            return FromCurrencyScaled(src.AsCurrencyScaled());
        case varDate:
            return FromDate(src.AsDateTime());
        case varBoolean:
            return Variant(src.AsBoolean());
        case varString:
            return Variant(src.AsString());
        case varOleStr:
            return Variant(src.AsWideString());
        case varDispatch:
            return Variant(src.AsDispatch());
        default:
            throw EVariantError("Invalid variant type " + std::to_string(varType));
    }
}

// ---- conversions

void Variant::CannotConvert(int toType) const {
    // Always throws, naming the dereferenced type rather than the reference.
    throw EVariantError("Could not convert variant of type (" + VarTypeAsText(Deref().vt_) + ") into type (" +
                        VarTypeAsText(toType) + ")");
}

Int64 Variant::IntegerIn(int toType, Int64 lo, Int64 hi) const {
    const Variant& v = Deref();
    const auto overflow = [&] {
        throw EVariantError("Overflow while converting variant of type (" + VarTypeAsText(v.vt_) +
                            ") into type (" + VarTypeAsText(toType) + ")");
    };
    const auto fromReal = [&](double d) -> Int64 {
        // Rounding comes before the range test, so 2.5 gives 2, 3.5 gives 4, and NaN fails the
        // test.
        const double r = RoundHalfEven(d);
        // 2^63 is exactly representable; anything at or beyond it (or NaN) does not fit.
        if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) overflow();
        return static_cast<Int64>(r);
    };
    Int64 result = 0;
    switch (v.vt_) {
        case varEmpty:
            return 0;
        case varSingle:
        case varDouble:
        case varDate:
            result = fromReal(std::get<double>(v.data_));
            break;
        case varCurrency: {
            const Int64 scaled = std::get<Int64>(v.data_);
            // C++ division truncates toward zero, so rest has the sign of scaled. The two tests
            // then round away from zero past a half, and at exactly a half to the even neighbour:
            // 25000 gives 2, 35000 gives 4, -35000 gives -4 and 12345 gives 1.
            Int64 whole = scaled / 10000;
            const Int64 rest = scaled % 10000;
            // Half to even on the four decimals.
            if (rest > 5000 || (rest == 5000 && whole % 2 != 0)) ++whole;
            if (rest < -5000 || (rest == -5000 && whole % 2 != 0)) --whole;
            result = whole;
            break;
        }
        case varString:
        case varOleStr: {
            // Integer text is tried before real text, so a large integer is not rounded through a
            // double; a boolean word gives -1 for true and 0 for false.
            const AnsiString text = v.AsString();
            if (const auto i = TextToInt64(text)) {
                result = *i;
            } else if (const auto d = TextToFloat(text)) {
                result = fromReal(*d);
            } else if (const auto b = variant_text::ParseBooleanWord(text)) {
                result = *b ? -1 : 0;
            } else {
                CannotConvert(toType);
            }
            break;
        }
        default:
            // Integer types, Boolean and Error keep their value in the Int64 alternative; any
            // other type left over cannot convert.
            if (!VarTypeIsInteger(v.vt_) && v.vt_ != varBoolean && v.vt_ != varError) CannotConvert(toType);
            result = std::get<Int64>(v.data_);
    }
    // The range check applies to every source, so lo and hi alone set the target's limits.
    if (result < lo || result > hi) overflow();
    return result;
}

int Variant::AsInteger() const {
    return static_cast<int>(
        IntegerIn(varInteger, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
}

Int64 Variant::AsInt64() const {
    return IntegerIn(varInt64, std::numeric_limits<Int64>::min(), std::numeric_limits<Int64>::max());
}

double Variant::AsFloat() const {
    const Variant& v = Deref();
    switch (v.vt_) {
        case varEmpty:
            return 0;
        case varSingle:
        case varDouble:
        case varDate:
            return std::get<double>(v.data_);
        case varCurrency:
            // Currency is stored scaled by 10000: 15000 reads back as 1.5.
            return static_cast<double>(std::get<Int64>(v.data_)) / 10000.0;
        case varString:
        case varOleStr: {
            // Real text is tried first, then integer text, which also takes the '$' and "0x"
            // hexadecimal forms that StrToFloat refuses.
            const AnsiString text = v.AsString();
            if (const auto d = TextToFloat(text)) return *d;
            if (const auto i = TextToInt64(text)) return static_cast<double>(*i);
            if (const auto b = variant_text::ParseBooleanWord(text)) return *b ? -1.0 : 0.0;
            CannotConvert(varDouble);
        }
        default:
            if (!VarTypeIsInteger(v.vt_) && v.vt_ != varBoolean) CannotConvert(varDouble);
            return static_cast<double>(std::get<Int64>(v.data_));
    }
}

Int64 Variant::AsCurrencyScaled() const {
    const Variant& v = Deref();
    if (v.vt_ == varCurrency) return std::get<Int64>(v.data_);
    if (VarTypeIsInteger(v.vt_) || v.vt_ == varBoolean) {
        const Int64 i = std::get<Int64>(v.data_);
        // The bound test comes before the multiplication, which could otherwise overflow Int64.
        if (i > std::numeric_limits<Int64>::max() / 10000 || i < std::numeric_limits<Int64>::min() / 10000) {
            throw EVariantError("Overflow while converting variant of type (" + VarTypeAsText(v.vt_) +
                                ") into type (Currency)");
        }
        return i * 10000;
    }
    // Other types go through AsFloat and are rounded half to even at four decimals; NaN and values
    // beyond the Int64 range fail the test below.
    const double scaled = RoundHalfEven(v.AsFloat() * 10000.0);
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0)) {
        throw EVariantError("Overflow while converting variant of type (" + VarTypeAsText(v.vt_) +
                            ") into type (Currency)");
    }
    return static_cast<Int64>(scaled);
}

bool Variant::AsBoolean() const {
    const Variant& v = Deref();
    switch (v.vt_) {
        case varEmpty:
            return false;
        case varSingle:
        case varDouble:
        case varDate:
            return std::get<double>(v.data_) != 0;
        case varString:
        case varOleStr: {
            const AnsiString text = v.AsString();
            // Unlike the numeric conversions, a boolean word is tried first here.
            if (const auto b = variant_text::ParseBooleanWord(text)) return *b;
            if (const auto i = TextToInt64(text)) return *i != 0;
            if (const auto d = TextToFloat(text)) return *d != 0;
            CannotConvert(varBoolean);
        }
        default:
            // Currency counts as true when its scaled value is nonzero.
            if (!VarTypeIsInteger(v.vt_) && v.vt_ != varBoolean && v.vt_ != varCurrency)
                CannotConvert(varBoolean);
            return std::get<Int64>(v.data_) != 0;
    }
}

TDateTime Variant::AsDateTime() const {
    const Variant& v = Deref();
    if (v.vt_ == varString || v.vt_ == varOleStr) {
        // Text goes through date parsing, not numeric parsing.
        if (const auto d = variant_text::ParseDateTime(v.AsString())) return *d;
        CannotConvert(varDate);
    }
    // Everything else is read as a number of days through AsFloat.
    if (v.vt_ == varNull || v.vt_ == varDispatch || v.vt_ == varError || (v.vt_ & varArray)) {
        CannotConvert(varDate);
    }
    return v.AsFloat();
}

AnsiString Variant::AsString() const {
    const Variant& v = Deref();
    switch (v.vt_) {
        case varEmpty:
            return {};
        case varString:
            return std::get<AnsiString>(v.data_);
        case varOleStr:
            // Converted into the process's ANSI code page.
            return WideToMultiByte(CP_ACP, std::get<WideString>(v.data_));
        case varBoolean:
            return std::get<Int64>(v.data_) != 0 ? "True" : "False";
        case varSingle:
            // Single values show 7 significant digits, the precision a float holds, so the float's
            // binary noise does not appear.
            return FloatToStrF(std::get<double>(v.data_), ffGeneral, 7, 0);
        case varDouble:
            return FloatToStr(std::get<double>(v.data_));
        case varDate:
            return variant_text::FormatVariantDate(std::get<double>(v.data_));
        case varCurrency:
            return variant_text::FormatCurrency(std::get<Int64>(v.data_));
        default:
            if (!VarTypeIsInteger(v.vt_)) CannotConvert(varString);
            // The remaining integer types print in decimal; any other type left over cannot
            // convert.
            return std::to_string(std::get<Int64>(v.data_));
    }
}

WideString Variant::AsWideString() const {
    const Variant& v = Deref();
    // A wide string is returned as stored, avoiding a round trip through the ANSI code page.
    if (v.vt_ == varOleStr) return std::get<WideString>(v.data_);
    return MultiByteToWide(CP_ACP, v.AsString());
}

TAutoObject* Variant::AsDispatch() const {
    const Variant& v = Deref();
    // Empty yields no object rather than an error.
    if (v.vt_ == varEmpty) return nullptr;
    if (v.vt_ != varDispatch) CannotConvert(varDispatch);
    return std::get<variant_detail::DispatchRef>(v.data_).Get();
}

// ---- late-bound calls

namespace {

TAutoObject& DispatchTarget(const Variant& v, const AnsiString& member) {
    const Variant& d = v.Deref();
    // Both a variant that is not a dispatch and a dispatch that holds no object raise EOleError
    // naming the member.
    if (d.VType() != varDispatch || !d.AsDispatch()) {
        throw EOleError("Variant of type (" + VarTypeAsText(d.VType()) +
                        ") does not reference an automation object (member '" + member + "')");
    }
    return *d.AsDispatch();
}

}  // namespace

// Exec works on its own copy of args, so anything DispatchInvoke writes back into them is lost;
// ExecRef passes the caller's vector instead.
Variant Variant::Exec(const AnsiString& name, std::vector<Variant> args) const {
    return DispatchInvoke(DispatchTarget(*this, name), name, InvokeKind::Method, args);
}

Variant Variant::ExecRef(const AnsiString& name, std::vector<Variant>& args) const {
    return DispatchInvoke(DispatchTarget(*this, name), name, InvokeKind::Method, args);
}

Variant Variant::Get(const AnsiString& prop, std::vector<Variant> args) const {
    return DispatchInvoke(DispatchTarget(*this, prop), prop, InvokeKind::PropertyGet, args);
}

void Variant::Set(const AnsiString& prop, Variant value) const {
    // The value becomes the only argument of the property put.
    std::vector<Variant> args{std::move(value)};
    DispatchInvoke(DispatchTarget(*this, prop), prop, InvokeKind::PropertyPut, args);
}

// ---- free queries

bool VarIsArray(const Variant& v) noexcept {
    return v.IsArray();
}
bool VarIsStr(const Variant& v) noexcept {
    const int vt = VarType(v);
    return vt == varString || vt == varOleStr;
}
bool VarIsNumeric(const Variant& v) noexcept {
    const int vt = VarType(v);
    return VarTypeIsInteger(vt) || vt == varSingle || vt == varDouble || vt == varCurrency;
}

AnsiString VarTypeAsText(int varType) {
    // Indexed by type codes 0 to 0x14; varString and other codes outside the table are handled
    // below.
    static const char* const kNames[] = {
        "Empty",   "Null",   "Smallint", "Integer", "Single",  "Double",   "Currency",
        "Date",    "OleStr", "Dispatch", "Error",   "Boolean", "Variant",  "Unknown",
        "Decimal", "0x000F", "ShortInt", "Byte",    "Word",    "LongWord", "Int64"};
    AnsiString text;
    // The flag bits are masked off before the name is looked up and added back as prefixes, ByRef
    // outermost: varByRef | varArray | varInteger gives "ByRef Array Integer".
    const int base = varType & varTypeMask;
    if (base < static_cast<int>(std::size(kNames))) {
        text = kNames[base];
    } else if (base == varString) {
        text = "String";
    } else {
        text = "Unknown type " + std::to_string(base);
    }
    if (varType & varArray) text = "Array " + text;
    if (varType & varByRef) text = "ByRef " + text;
    return text;
}

AnsiString VarToStr(const Variant& v) {
    // Null gives an empty text instead of going through AsString.
    return v.IsNull() ? AnsiString() : v.AsString();
}

AnsiString VarToStrDef(const Variant& v, const AnsiString& def) {
    // Null gives def; any other value converts through AsString.
    return v.IsNull() ? def : v.AsString();
}

Variant VarAsType(const Variant& v, int varType) {
    return Variant::FromType(v, varType);
}
