// The elements of the variant arrays the server and the dialogs answer with: rows of "SimpleSql", the
// columns of a row, copy results.
#pragma once

#include <vector>

#include "platform/base/Variant.h"

// The elements of a one-dimensional array in index order; none for anything that is not an array.
inline std::vector<Variant> VarElements(const Variant& array) {
    std::vector<Variant> out;
    if (!VarIsArray(array)) return out;
    for (int i = VarArrayLowBound(array, 1); i <= VarArrayHighBound(array, 1); ++i)
        out.push_back(array[i]);
    return out;
}

// The element index places after the low bound; Unassigned past the end and for a non-array.
inline Variant VarElement(const Variant& array, int index) {
    if (!VarIsArray(array)) return Variant();
    const int at = VarArrayLowBound(array, 1) + index;
    return at <= VarArrayHighBound(array, 1) ? array[at] : Variant();
}
