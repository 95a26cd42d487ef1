// Variant: the automation value type.
//
// A Variant holds one value of the automation type model: empty, null, the integer kinds (8 to 64 bits,
// signed and unsigned), single, double, currency (a 64-bit integer scaled by 10,000), date (days since
// 1899-12-30), boolean (stored as -1/0), ANSI string (varString), wide string (varOleStr), a dispatch
// object, an error code, arrays of any dimension count with any bounds (an element of a varVariant array
// may itself be an array) and a by-reference variant that refers to another Variant.
//
// Copying a Variant copies its value: arrays are copied element by element, dispatch objects are shared
// (reference counted), and a by-reference variant copies the reference (so a copy still writes back to
// the same target).
//
// Every query and conversion looks through a reference: IsNull(), AsString(), operator[] and the rest
// act on the referenced Variant. Only VType() shows the reference itself (varByRef | varVariant).
//
// Conversions follow the rules of the module's original language:
// - Empty converts to 0, "" and false; Null raises EVariantError on every conversion except VarToStr
//   and VarToStrDef (which give "" and the default).
// - Text converts to a number when it is a whole number (decimal, or hexadecimal with '$' or "0x", as
//   StrToInt64 reads it), a real as StrToFloat reads it ('.' decimal point, optional exponent, blanks
//   around), or "True"/"False" in any case (-1 and 0). Anything else raises EVariantError "Could not
//   convert variant of type (String) into type (Double)" (naming the actual types). Empty text is not
//   a number.
// - A real number converts to an integer by rounding half to even; a value out of the target's range
//   raises EVariantError "Overflow while converting variant of type (Double) into type (Integer)".
// - A number converts to text as FloatToStr writes it (15 significant digits, the shortest form, "1E20"
//   for large and "1E-5" for very small magnitudes; 7 digits for a single); currency converts exactly
//   with at most four decimals.
// - A boolean converts to "True"/"False"; a number to a boolean as non-zero; text "True"/"False" in any
//   case, or a number text, to a boolean.
// - A date converts to text as "YYYY-MM-DD hh:nn:ss" (one fixed form for now, not the short date format
//   of DateUtils.h). Text converts to a date as StrToDateTime reads it, and also with '-' between the
//   parts of the date, so that the text a date variant writes reads back.
// - A wide string converts to ANSI through the process's ANSI code page (CodePage.h), and back.
// - Dispatch and array variants do not convert to text or numbers, an error variant only to an integer
//   (its code); the rest raises EVariantError.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/base/SysTypes.h"

#include "platform/base/VarTypes.h"

class TAutoObject;
class Variant;

namespace variant_detail {

struct ArrayData;

// Owns an array; copying copies the elements.
class ArrayBox {
  public:
    explicit ArrayBox(std::unique_ptr<ArrayData> data);
    ArrayBox(const ArrayBox& other);
    ArrayBox(ArrayBox&& other) noexcept;
    ArrayBox& operator=(const ArrayBox& other);
    ArrayBox& operator=(ArrayBox&& other) noexcept;
    ~ArrayBox();
    ArrayData& operator*() const { return *data_; }
    ArrayData* operator->() const { return data_.get(); }

  private:
    std::unique_ptr<ArrayData> data_;
};

// Holds one reference to a dispatch object.
class DispatchRef {
  public:
    explicit DispatchRef(TAutoObject* object) noexcept;
    DispatchRef(const DispatchRef& other) noexcept;
    DispatchRef(DispatchRef&& other) noexcept;
    DispatchRef& operator=(const DispatchRef& other) noexcept;
    DispatchRef& operator=(DispatchRef&& other) noexcept;
    ~DispatchRef();
    TAutoObject* Get() const noexcept { return object_; }

  private:
    TAutoObject* object_;
};

template <class T>
concept PlainInteger =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
    !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;

}  // namespace variant_detail

// How two variants relate (VarCompareValue).
enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

class Variant {
  public:
    Variant() noexcept = default;
    Variant(const Variant& other) : vt_(other.vt_), data_(CopyOf(other.data_)) {}
    // A moved-from variant is Empty.
    Variant(Variant&& other) noexcept : vt_(other.vt_), data_(TakeOf(other.data_)) { other.vt_ = varEmpty; }
    // Assignment copies the source before it lets go of the old value, so a variant can be given one of
    // its own elements (v = v[0]).
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept {
        if (data_.index() <= kLastTrivialStorage && this != &other) {
            // Nothing of this one to destroy (nor can the source live inside it): the source's storage
            // is moved into its place.
            std::construct_at(&data_, TakeOf(other.data_));
            vt_ = other.vt_;
            other.vt_ = varEmpty;
            return *this;
        }
        return MoveAssign(other);
    }
    ~Variant() = default;
    Variant(bool value) noexcept : vt_(varBoolean), data_(Int64{value ? -1 : 0}) {}
    // An integer gets the type code of its C++ type: int8 varShortInt, uint8 varByte, int16 varSmallint,
    // uint16 varWord, int32 varInteger, uint32 varLongWord, int64 varInt64 (uint64 too, when it fits).
    template <variant_detail::PlainInteger T>
    Variant(T value) {
        SetInteger(static_cast<Int64>(value), IntegerTypeOf<T>());
        if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8)
            CheckUnsigned64(static_cast<std::uint64_t>(value));
    }
    Variant(float value) noexcept : vt_(varSingle), data_(static_cast<double>(value)) {}
    Variant(double value) noexcept : vt_(varDouble), data_(value) {}
    Variant(const char* value);
    Variant(const AnsiString& value) : vt_(varString), data_(value) {}
    Variant(AnsiString&& value) noexcept : vt_(varString), data_(std::move(value)) {}
    Variant(const char16_t* value);
    Variant(const WideString& value);
    Variant(WideString&& value) noexcept;
    // A dispatch variant holding a reference to the object (a null pointer gives an empty variant).
    Variant(TAutoObject* object) noexcept;

    // A Null made where it is to live: values.emplace_back(Variant::kNull) builds it in its slot, without a
    // temporary to move from (most values of a packet row are Null).
    struct NullTag {};
    static constexpr NullTag kNull{};
    explicit Variant(NullTag) noexcept : vt_(varNull) {}
    static Variant Null() noexcept { return Variant(kNull); }
    static Variant FromDate(TDateTime value);
    static Variant FromCurrency(double value);
    // Currency from its scaled 64-bit form (value * 10,000).
    static Variant FromCurrencyScaled(Int64 scaled);
    static Variant FromError(Integer code);
    // A value of the given type code (a scalar type), converted from value by the rules above.
    static Variant FromType(const Variant& value, int varType);
    // A by-reference variant: reading it reads target, and a called automation method that writes the
    // argument writes target. The target must outlive the reference.
    static Variant ByRef(Variant& target) noexcept;

    // The raw type code (varByRef | varVariant for a reference).
    int VType() const noexcept { return vt_; }
    bool IsEmpty() const noexcept { return Deref().vt_ == varEmpty; }
    bool IsNull() const noexcept { return Deref().vt_ == varNull; }
    bool IsArray() const noexcept { return (Deref().vt_ & varArray) != 0; }
    bool IsByRef() const noexcept { return vt_ == (varByRef | varVariant); }
    // The referenced variant for a reference, else this one.
    const Variant& Deref() const noexcept { return IsByRef() ? **std::get_if<Variant*>(&data_) : *this; }
    Variant& Deref() noexcept { return IsByRef() ? **std::get_if<Variant*>(&data_) : *this; }

    // The value as it is stored, for readers that copy it without conversion; nullptr unless VType()
    // (not looking through a reference) is of the kind. The 64-bit integer of the integer kinds, of
    // currency (scaled by 10,000), of a boolean (-1 or 0) and of an error code:
    const Int64* StoredInteger() const noexcept { return std::get_if<Int64>(&data_); }
    // The real of single, double and date:
    const double* StoredReal() const noexcept { return std::get_if<double>(&data_); }
    // The text of varString:
    const AnsiString* StoredString() const noexcept { return std::get_if<AnsiString>(&data_); }

    AnsiString AsString() const;
    WideString AsWideString() const;
    int AsInteger() const;
    Int64 AsInt64() const;
    double AsFloat() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    // The currency value scaled by 10,000 (rounded half to even from a real).
    Int64 AsCurrencyScaled() const;
    // The dispatch object (nullptr for an empty variant); raises EVariantError for other types.
    TAutoObject* AsDispatch() const;

    // Element access of a one-dimensional array; an index outside the bounds (or an array of another
    // dimension count) raises ERangeError, a variant that is not an array raises EVariantError. Writing
    // through the reference stores the value as it is; PutElement converts it to a typed array's type.
    const Variant& operator[](int index) const;
    Variant& operator[](int index);
    // Element access with one index per dimension.
    Variant GetElement(std::initializer_list<int> indexes) const;
    void PutElement(std::initializer_list<int> indexes, const Variant& value);
    Variant& ElementRef(const std::vector<int>& indexes);
    const Variant& ElementRef(const std::vector<int>& indexes) const;

    // Late-bound calls on a dispatch variant (see OleAuto.h). Arguments are in natural order; an
    // argument made with Variant::ByRef receives what the member writes into it.
    Variant Exec(const AnsiString& name, std::vector<Variant> args = {}) const;
    // The same, with the member's writes to the arguments left in args.
    Variant ExecRef(const AnsiString& name, std::vector<Variant>& args) const;
    Variant Get(const AnsiString& prop, std::vector<Variant> args = {}) const;
    void Set(const AnsiString& prop, Variant value) const;

    friend bool operator==(const Variant& a, const Variant& b);

  private:
    friend struct variant_detail::ArrayData;
    friend Variant VarArrayCreateDims(const std::vector<std::pair<int, int>>& bounds, int elemType);
    friend void VarArrayRedim(Variant& v, int highBound);
    friend int VarArrayElementCount(const Variant& v);
    friend int VarArrayDimCount(const Variant& v) noexcept;
    friend int VarArrayLowBound(const Variant& v, int dim);
    friend int VarArrayHighBound(const Variant& v, int dim);
    friend Variant& VarArrayElementAt(Variant& v, int position);

    using Storage = std::variant<std::monostate, Int64, double, AnsiString, WideString,
                                 variant_detail::ArrayBox, variant_detail::DispatchRef, Variant*>;

    template <class T>
    static constexpr int IntegerTypeOf() {
        if constexpr (sizeof(T) == 1) return std::is_signed_v<T> ? varShortInt : varByte;
        if constexpr (sizeof(T) == 2) return std::is_signed_v<T> ? varSmallint : varWord;
        if constexpr (sizeof(T) == 4) return std::is_signed_v<T> ? varInteger : varLongWord;
        return varInt64;
    }
    void SetInteger(Int64 value, int vt) noexcept {
        vt_ = vt;
        data_ = value;
    }
    // A copy of the storage; the scalar kinds without a visit of every alternative.
    static Storage CopyOf(const Storage& s) {
        switch (s.index()) {
            case 0:
                return Storage();
            case 1:
                return Storage(std::in_place_index<1>, *std::get_if<1>(&s));
            case 2:
                return Storage(std::in_place_index<2>, *std::get_if<2>(&s));
            case 3:
                return Storage(std::in_place_index<3>, *std::get_if<3>(&s));
            default:
                return CopyOther(s);
        }
    }
    // The storage moved out, leaving s empty; the scalar kinds inline.
    static Storage TakeOf(Storage& s) noexcept {
        switch (s.index()) {
            case 0:
                return Storage();
            case 1: {
                const Int64 value = *std::get_if<1>(&s);
                s.emplace<0>();
                return Storage(std::in_place_index<1>, value);
            }
            case 2: {
                const double value = *std::get_if<2>(&s);
                s.emplace<0>();
                return Storage(std::in_place_index<2>, value);
            }
            default:
                return TakeOther(s);
        }
    }
    // The storage alternatives up to this one (monostate, Int64, double) own nothing.
    static constexpr std::size_t kLastTrivialStorage = 2;
    Variant& MoveAssign(Variant& other) noexcept;
    static Storage CopyOther(const Storage& s);
    static Storage TakeOther(Storage& s) noexcept;
    static void CheckUnsigned64(std::uint64_t value);
    [[noreturn]] void CannotConvert(int toType) const;
    Int64 IntegerIn(int toType, Int64 lo, Int64 hi) const;
    variant_detail::ArrayData& Array() const;

    int vt_ = varEmpty;
    Storage data_;
};

using OleVariant = Variant;

// True for the type codes of the integer kinds (8 to 64 bits, signed and unsigned).
constexpr bool VarTypeIsInteger(int vt) noexcept {
    switch (vt) {
        case varSmallint:
        case varInteger:
        case varShortInt:
        case varByte:
        case varWord:
        case varLongWord:
        case varInt64:
            return true;
        default:
            return false;
    }
}

// The type code of the value (looks through a reference).
inline int VarType(const Variant& v) noexcept {
    return v.Deref().VType();
}
inline bool VarIsNull(const Variant& v) noexcept {
    return v.IsNull();
}
inline bool VarIsEmpty(const Variant& v) noexcept {
    return v.IsEmpty();
}
// Empty or Null.
inline bool VarIsClear(const Variant& v) noexcept {
    return v.IsEmpty() || v.IsNull();
}
bool VarIsArray(const Variant& v) noexcept;
bool VarIsStr(const Variant& v) noexcept;
// Integer, real, currency kinds (not dates, not booleans).
bool VarIsNumeric(const Variant& v) noexcept;
// The text name of a type code, as used in conversion messages: "String", "Double", "Null", ...
AnsiString VarTypeAsText(int varType);

// Text of a value; Null and Empty give "".
AnsiString VarToStr(const Variant& v);
// Text of a value; Null gives def.
AnsiString VarToStrDef(const Variant& v, const AnsiString& def);
// The value converted to the given scalar type code.
Variant VarAsType(const Variant& v, int varType);

// Arrays. bounds are low/high pairs, one pair per dimension ({0, 9} or {1, 3, 0, 4}); every element
// starts as the empty value of elemType (varVariant elements start Empty). A high bound one below the
// low bound gives an empty dimension.
Variant VarArrayCreate(std::initializer_list<int> bounds, int elemType = varVariant);
Variant VarArrayCreateDims(const std::vector<std::pair<int, int>>& bounds, int elemType = varVariant);
// A zero-based one-dimensional varVariant array of the values.
Variant VarArrayOf(std::initializer_list<Variant> values);
Variant VarArrayOf(const std::vector<Variant>& values);
int VarArrayDimCount(const Variant& v) noexcept;
// Bounds of dimension dim (1-based); raise ERangeError for a dimension the array lacks.
int VarArrayLowBound(const Variant& v, int dim);
int VarArrayHighBound(const Variant& v, int dim);
// Changes the high bound of a one-dimensional array, keeping the elements that remain.
void VarArrayRedim(Variant& v, int highBound);
// Every element in storage order (the last index varies fastest: element [r][c] of a 2-D array with
// bounds lo1..hi1, lo2..hi2 is at (r - lo1) * (hi2 - lo2 + 1) + (c - lo2)).
int VarArrayElementCount(const Variant& v);
Variant& VarArrayElementAt(Variant& v, int position);
const Variant& VarArrayElementAt(const Variant& v, int position);

// Compares by value. Null equals Null and is not equal to anything else (vrNotEqual, never less or
// greater); Empty compares as 0 with numbers, "" with text and false with booleans. Numbers (dates,
// currency and booleans included) compare numerically, False before True; texts compare by their
// characters (ANSI and wide text as wide text, case-sensitive). Text against a number compares as numbers
// when the text is a number, otherwise as texts. Arrays are equal when their bounds and elements are;
// dispatch variants when they hold the same object; other mixes are vrNotEqual.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);
bool operator==(const Variant& a, const Variant& b);
// A total order for sorting: Null and Empty first, then VarCompareValue; values it cannot order sort by
// type code. Returns <0, 0 or >0.
int VarCompareForSort(const Variant& a, const Variant& b);
