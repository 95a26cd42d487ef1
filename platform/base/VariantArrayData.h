// The storage of a variant array (internal to the Variant units).
#pragma once

#include <utility>
#include <vector>

#include "platform/base/Variant.h"

namespace variant_detail {

struct ArrayData {
    int elemType = varVariant;
    // Per dimension, from the first: low bound and element count.
    std::vector<std::pair<int, int>> dims;
    // Every element, the last index varying fastest.
    std::vector<Variant> elements;

    // The storage position of the element at indexes (one per dimension); ERangeError when an index is
    // outside its bounds or the count of indexes does not match.
    std::size_t Position(const int* indexes, std::size_t count) const;
};

}  // namespace variant_detail
