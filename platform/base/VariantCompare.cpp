// Comparison of variants by value.
#include <functional>
#include <optional>

#include "platform/base/SysUtils.h"
#include "platform/base/Variant.h"

namespace {

enum class Kind { Empty, Null, Number, Text, Array, Dispatch, Error, Other };

Kind KindOf(int vt) {
    // The array flag is tested before the switch because it is combined with an element type code,
    // so every array counts as Kind::Array whatever its element type.
    if (vt & varArray) return Kind::Array;
    switch (vt) {
        case varEmpty:
            return Kind::Empty;
        case varNull:
            return Kind::Null;
        case varString:
        case varOleStr:
            return Kind::Text;
        case varDispatch:
            return Kind::Dispatch;
        case varError:
            return Kind::Error;
        case varSmallint:
        case varInteger:
        case varSingle:
        case varDouble:
        case varCurrency:
        case varDate:
        case varBoolean:
        case varShortInt:
        case varByte:
        case varWord:
        case varLongWord:
        case varInt64:
            return Kind::Number;
        default:
            return Kind::Other;
    }
}

// Orders two values with operator< alone, and a pair where neither is less counts as equal. For
// doubles a NaN would fall through to vrEqual, so CompareNumbers screens NaN out before calling
// this.
template <class T>
TVariantRelationship Relate(const T& a, const T& b) {
    if (a < b) return vrLessThan;
    if (b < a) return vrGreaterThan;
    return vrEqual;
}

// Called only for Number types. It is true for booleans and every integer type, and false for the
// four types whose values are fractional or scaled.
bool IsExactInteger(int vt) {
    return vt != varSingle && vt != varDouble && vt != varDate && vt != varCurrency;
}

// A number variant as an exact integer for ordering (booleans as 0/1 so that False sorts first).
Int64 OrderInteger(const Variant& v) {
    if (v.VType() == varBoolean) return v.AsBoolean() ? 1 : 0;
    return v.AsInt64();
}

// Booleans map to 0.0 and 1.0, as in OrderInteger, so True compared with 1.5 reads as 1.0 < 1.5.
double OrderReal(const Variant& v) {
    if (v.VType() == varBoolean) return v.AsBoolean() ? 1.0 : 0.0;
    return v.AsFloat();
}

TVariantRelationship CompareNumbers(const Variant& a, const Variant& b) {
    const int ta = a.VType();
    const int tb = b.VType();
    // When both sides are integers they are compared as Int64, which stays exact beyond a double's
    // precision (2^53 + 1 against 2^53 is greater, not equal).
    if (IsExactInteger(ta) && IsExactInteger(tb)) return Relate(OrderInteger(a), OrderInteger(b));
    // Two currencies compare by their scaled integers. A currency beside any other type falls
    // through to the double comparison.
    if (ta == varCurrency && tb == varCurrency) return Relate(a.AsCurrencyScaled(), b.AsCurrencyScaled());
    const double x = OrderReal(a);
    const double y = OrderReal(b);
    // x != x holds only for NaN.
    if (x != x || y != y) return vrNotEqual;  // NaN orders with nothing
    return Relate(x, y);
}

TVariantRelationship CompareTexts(const Variant& a, const Variant& b) {
    // If either side is wide text, both are converted to wide strings and compared by UTF-16 code
    // units.
    if (a.VType() == varOleStr || b.VType() == varOleStr) return Relate(a.AsWideString(), b.AsWideString());
    // std::string compares bytes as unsigned, which keeps double-byte text in code order.
    return Relate(a.AsString(), b.AsString());
}

// A text that reads as a number, for comparing it with one.
std::optional<Variant> TextAsNumber(const Variant& text) {
    // The integer parse is tried first so that "12" stays an exact Int64. "1.5" falls through to a
    // double. Text that parses as neither gives nullopt, and the caller then compares as text.
    const AnsiString s = text.AsString();
    Int64 i = 0;
    if (TryStrToInt64(s, i)) return Variant(i);
    double d = 0;
    if (TryStrToFloat(s, d)) return Variant(d);
    return std::nullopt;
}

// Arrays are only ever equal or not equal, never ordered. The dimension count and every low and
// high bound must match. The elements are then compared recursively in storage order, and the
// first element that is not vrEqual ends the comparison.
TVariantRelationship CompareArrays(const Variant& a, const Variant& b) {
    const int dims = VarArrayDimCount(a);
    if (dims != VarArrayDimCount(b)) return vrNotEqual;
    for (int d = 1; d <= dims; ++d) {
        if (VarArrayLowBound(a, d) != VarArrayLowBound(b, d) ||
            VarArrayHighBound(a, d) != VarArrayHighBound(b, d)) {
            return vrNotEqual;
        }
    }
    // The bounds were just found identical, so a's element count also applies to b.
    const int count = VarArrayElementCount(a);
    for (int i = 0; i < count; ++i) {
        if (VarCompareValue(VarArrayElementAt(a, i), VarArrayElementAt(b, i)) != vrEqual) return vrNotEqual;
    }
    return vrEqual;
}

}  // namespace

// The rules apply in this order. Null is checked before Empty, so Null against Empty gives
// vrNotEqual. Only Number, Text and Empty ever reach an ordered result.
TVariantRelationship VarCompareValue(const Variant& left, const Variant& right) {
    const Variant& a = left.Deref();
    const Variant& b = right.Deref();
    const Kind ka = KindOf(a.VType());
    const Kind kb = KindOf(b.VType());
    // Null equals only Null. Beside anything else, Empty included, it is vrNotEqual, never less or
    // greater.
    if (ka == Kind::Null || kb == Kind::Null) return ka == kb ? vrEqual : vrNotEqual;
    if (ka == Kind::Empty && kb == Kind::Empty) return vrEqual;
    if (ka == Kind::Array || kb == Kind::Array) return ka == kb ? CompareArrays(a, b) : vrNotEqual;
    if (ka == Kind::Dispatch || kb == Kind::Dispatch) {
        // Dispatch values are equal only when both are the same interface pointer.
        return ka == kb && a.AsDispatch() == b.AsDispatch() ? vrEqual : vrNotEqual;
    }
    if (ka == Kind::Error || kb == Kind::Error) {
        // Error values are equal when their codes match and are never ordered.
        return ka == kb && a.AsInt64() == b.AsInt64() ? vrEqual : vrNotEqual;
    }
    // A type outside the known kinds equals nothing, not even a value of its own type.
    if (ka == Kind::Other || kb == Kind::Other) return vrNotEqual;
    // Numbers, texts and Empty (0 beside a number, "" beside a text).
    if (ka == Kind::Text && kb == Kind::Text) return CompareTexts(a, b);
    if (ka == Kind::Text || kb == Kind::Text) {
        const Variant& text = ka == Kind::Text ? a : b;
        const Variant& other = ka == Kind::Text ? b : a;
        // This test comes before the numeric parse, so "5" beside Empty compares as texts rather
        // than as 5 against 0.
        if (KindOf(other.VType()) == Kind::Empty) return CompareTexts(a, b);
        if (const auto number = TextAsNumber(text)) {
            // The arguments keep their left and right places, so "10" against 9 becomes 10 against
            // 9 and gives vrGreaterThan.
            return ka == Kind::Text ? CompareNumbers(*number, other) : CompareNumbers(other, *number);
        }
        // Text that is not a number is compared with the other side's string form: "abc" against 5
        // compares "abc" with "5".
        return CompareTexts(a, b);
    }
    // Both sides are Number here, or one is Number and the other Empty.
    return CompareNumbers(a, b);
}

bool operator==(const Variant& a, const Variant& b) {
    // True only for vrEqual, so Null == Null is true while a NaN equals nothing, itself included.
    return VarCompareValue(a, b) == vrEqual;
}

// Returns -1, 0 or 1 for sorting. The result is built on VarCompareValue, with fallbacks for pairs
// it leaves unordered.
int VarCompareForSort(const Variant& left, const Variant& right) {
    const Variant& a = left.Deref();
    const Variant& b = right.Deref();
    const bool blankA = a.IsNull() || a.IsEmpty();
    const bool blankB = b.IsNull() || b.IsEmpty();
    // Null and Empty tie with each other and sort before every other value.
    if (blankA || blankB) return blankA == blankB ? 0 : (blankA ? -1 : 1);
    switch (VarCompareValue(a, b)) {
        case vrLessThan:
            return -1;
        case vrGreaterThan:
            return 1;
        case vrEqual:
            return 0;
        case vrNotEqual:
            break;
    }
    // A pair that VarCompareValue leaves unordered groups by type code, for example an array
    // beside an integer.
    if (a.VType() != b.VType()) return a.VType() < b.VType() ? -1 : 1;
    if (a.VType() == varDispatch) {
        std::less<const void*> less;
        // std::less gives a total order even on unrelated pointers, which the built-in < does not
        // promise.
        return less(a.AsDispatch(), b.AsDispatch()) ? -1 : (less(b.AsDispatch(), a.AsDispatch()) ? 1 : 0);
    }
    // Same-typed values that cannot be ordered tie, for example two arrays with different bounds.
    return 0;
}
