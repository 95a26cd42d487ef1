// Argument reading for the host members.
#include "host/core/HostArgs.h"

#include "platform/base/Exceptions.h"

namespace {

// Arrays and dispatch or unknown interfaces are rejected, while Empty and Null count as scalars,
// so Integer, Boolean and Handle must also test for Null themselves.
bool IsScalar(const Variant& v) {
    const int vt = VarType(v);
    return !(vt & varArray) && vt != varDispatch && vt != varUnknown;
}

// Bounds are inclusive, so low bound 0 and high bound 2 give 3 elements; an empty array with high
// bound -1 gives 0.
int ElementCountOf(const Variant& v) {
    return VarArrayHighBound(v, 1) - VarArrayLowBound(v, 1) + 1;
}

}  // namespace

// The argument number is 1-based: index 0 of "ExecWork" with what "caller" reads "ExecWork":
// argument 1 (caller) followed by the problem, raised as EOleError for the late-bound caller.
void THostArgs::Fail(int index, const char* what, const AnsiString& problem) const {
    throw EOleError(AnsiString("\"") + member_ + "\": argument " + std::to_string(index + 1) + " (" + what +
                    ") " + problem);
}

AnsiString THostArgs::Text(int index, const char* what) const {
    const Variant& v = Value(index);
    if (!IsScalar(v)) Fail(index, what, "must be a text, not " + VarTypeAsText(VarType(v)));
    return VarToStr(v);
}

int THostArgs::Integer(int index, const char* what) const {
    const Variant& v = Value(index);
    if (!IsScalar(v) || VarIsNull(v))
        Fail(index, what, "must be an integer, not " + VarTypeAsText(VarType(v)));
    // A text that holds no number fails inside the conversion and is rethrown with its message;
    // Fail never returns, so no value follows the catch.
    try {
        return v.AsInteger();
    } catch (const Exception& e) {
        Fail(index, what, "must be an integer: " + e.Message());
    }
}

bool THostArgs::Boolean(int index, const char* what) const {
    const Variant& v = Value(index);
    if (!IsScalar(v) || VarIsNull(v))
        Fail(index, what, "must be a boolean, not " + VarTypeAsText(VarType(v)));
    try {
        return v.AsBoolean();
    } catch (const Exception& e) {
        Fail(index, what, "must be a boolean: " + e.Message());
    }
}

HWND THostArgs::Handle(int index, const char* what) const {
    const Variant& v = Value(index);
    if (!IsScalar(v) || VarIsNull(v)) {
        Fail(index, what, "must be a window handle, not " + VarTypeAsText(VarType(v)));
    }
    // The handle is read as a 64-bit integer, the width SessionParams also uses to send a window
    // handle.
    try {
        return static_cast<HWND>(v.AsInt64());
    } catch (const Exception& e) {
        Fail(index, what, "must be a window handle: " + e.Message());
    }
}

// The shape checks run in ArrayAtLeast with minimum 0; a negative count then accepts any length.
const Variant& THostArgs::Array(int index, const char* what, int count) const {
    const Variant& v = ArrayAtLeast(index, what, 0);
    if (count >= 0 && ElementCountOf(v) != count) {
        Fail(index, what,
             "must be an array of " + std::to_string(count) + " elements, not " +
                 std::to_string(ElementCountOf(v)));
    }
    return v;
}

const Variant& THostArgs::ArrayAtLeast(int index, const char* what, int minCount) const {
    // Unlike the scalar readers, arrays are read through Deref(), and the reference returned
    // points into that value.
    const Variant& v = Value(index).Deref();
    if (!VarIsArray(v)) Fail(index, what, "must be an array, not " + VarTypeAsText(VarType(v)));
    // Only dimension 1 is counted and indexed by ElementCountOf and ElementText, so any other
    // dimension count is refused.
    if (VarArrayDimCount(v) != 1) {
        Fail(index, what, "must be a one-dimensional array, not " + std::to_string(VarArrayDimCount(v)));
    }
    if (ElementCountOf(v) < minCount) {
        Fail(index, what,
             "must be an array of at least " + std::to_string(minCount) + " elements, not " +
                 std::to_string(ElementCountOf(v)));
    }
    return v;
}

// i counts from the array's low bound, so with low bound 1, i = 0 reads element 1; there is no
// range check, the length must come from Array or ArrayAtLeast.
AnsiString THostArgs::ElementText(const Variant& array, int i) {
    return VarToStr(array[VarArrayLowBound(array, 1) + i]);
}
