/*
 * Turns a request Variant into a list of elements and reads them by position through typed
 * accessors. Every refusal becomes EBadRequest prefixed with the call's name in quotes, so a
 * client learns which call and which value failed. TRequest copies the elements out once in its
 * constructor. Value returns a shared Empty for positions past the end, so missing trailing
 * arguments read as empty text.
 */
#include "server/app/ServerArgs.h"

#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"

namespace {

// A scalar is anything but an array of any element type (hence the test of the varArray bit), an
// IDispatch or an IUnknown; Empty and Null count as scalars.
bool IsScalar(const Variant& v) {
    const int type = VarType(v);
    return (type & varArray) == 0 && type != varDispatch && type != varUnknown;
}

}  // namespace

std::vector<Variant> ArrayElements(const Variant& value, const char* what) {
    std::vector<Variant> items;
    // Empty yields no elements, while any other non-array, Null included, becomes one element.
    if (VarIsEmpty(value)) return items;
    if (!VarIsArray(value)) {
        items.push_back(value);
        return items;
    }
    if (VarArrayDimCount(value) != 1)
        throw EBadRequest(AnsiString(what) + ": a one-dimensional array was expected");
    const int lo = VarArrayLowBound(value, 1);
    const int hi = VarArrayHighBound(value, 1);
    // Walks from the low bound up, so an array bounded 1..3 yields three elements at positions 0,
    // 1 and 2.
    for (int i = lo; i <= hi; ++i)
        items.push_back(value[i]);
    return items;
}

AnsiString ScalarText(const Variant& value, const char* what) {
    if (!IsScalar(value))
        throw EBadRequest(AnsiString(what) + ": a text was expected, not an array or object");
    return VarToStr(value);
}

TRequest::TRequest(const char* what, const Variant& values)
    : what_(what), items_(ArrayElements(values, what)) {}

void TRequest::RequireCount(int count, const char* shape) const {
    if (Count() < count) {
        // Example: RequireCount(6, shape) on a two-element request fails with "expected <shape> (6
        // elements), got 2 elements"; more elements than count are accepted.
        Fail(AnsiString("expected ") + shape + " (" + IntToStr(count) + " elements), got " +
             IntToStr(Count()) + (Count() == 1 ? " element" : " elements"));
    }
}

const Variant& TRequest::Value(int i) const {
    static const Variant kEmpty;
    // A static Empty is returned by reference, so the reference stays valid beyond this request.
    return i >= 0 && i < Count() ? items_[static_cast<std::size_t>(i)] : kEmpty;
}

AnsiString TRequest::Text(int i, const char* name) const {
    const Variant& v = Value(i);
    if (!IsScalar(v)) Fail(AnsiString(name) + " must be a text, not an array or object");
    return VarToStr(v);
}

AnsiString TRequest::RequiredText(int i, const char* name) const {
    // Trimming happens before the emptiness test, so a text of spaces counts as missing; the
    // trimmed text is what is returned.
    AnsiString text = Trim(Text(i, name));
    if (text.empty()) Fail(AnsiString(name) + " is missing");
    return text;
}

int TRequest::Integer(int i, const char* name) const {
    const Variant& v = Value(i);
    // Null is refused outright, whereas Text reads it as ""; any other scalar goes to the
    // conversion, and its Exception becomes a message quoting the value.
    if (!IsScalar(v) || v.IsNull()) Fail(AnsiString(name) + " must be a whole number");
    try {
        return v.AsInteger();
    } catch (const Exception&) {
        Fail(AnsiString(name) + " must be a whole number, not '" + VarToStr(v) + "'");
    }
}

double TRequest::Number(int i, const char* name) const {
    const Variant& v = Value(i);
    if (!IsScalar(v) || v.IsNull()) Fail(AnsiString(name) + " must be a number");
    try {
        return v.AsFloat();
    } catch (const Exception&) {
        Fail(AnsiString(name) + " must be a number, not '" + VarToStr(v) + "'");
    }
}

bool TRequest::Boolean(int i, const char* name) const {
    const Variant& v = Value(i);
    if (!IsScalar(v) || v.IsNull()) Fail(AnsiString(name) + " must be a boolean");
    try {
        return v.AsBoolean();
    } catch (const Exception&) {
        Fail(AnsiString(name) + " must be a boolean, not '" + VarToStr(v) + "'");
    }
}

TRequest TRequest::Nested(int i, const char* name) const {
    const Variant& v = Value(i);
    // A scalar passes too and is read as a one-element request; a multi-dimensional array raises
    // in ArrayElements.
    if (!IsScalar(v) && !VarIsArray(v)) Fail(AnsiString(name) + " must be an array");
    return TRequest(what_, v);
}

void TRequest::Fail(const AnsiString& problem) const {
    throw EBadRequest(AnsiString("\"") + what_ + "\": " + problem);
}
