// Variant arrays: creation, bounds and element access.
#include <string>

#include "platform/base/Exceptions.h"
#include "platform/base/Variant.h"
#include "platform/base/VariantArrayData.h"

namespace variant_detail {

// Computes a row-major position. For each dimension, the offset from its low bound is checked
// against that dimension's element count. The running position is then multiplied by the count and
// the offset is added. Example: dims {(1,3),(0,4)} with indexes {2,3} gives offsets 1 and 3, then
// (0*3+1)*4+3 = 7.
std::size_t ArrayData::Position(const int* indexes, std::size_t count) const {
    // The index count must equal the dimension count exactly. Too few and too many both raise
    // ERangeError before any element is read.
    if (count != dims.size()) {
        throw ERangeError("Variant array of " + std::to_string(dims.size()) + " dimension(s) indexed with " +
                          std::to_string(count) + " index(es)");
    }
    std::size_t position = 0;
    for (std::size_t d = 0; d < count; ++d) {
        const auto [low, elementCount] = dims[d];
        // The subtraction is done in long long so that an index minus a negative low bound cannot
        // overflow int (index 2147483647 with low bound -1 gives offset 2147483648).
        const long long offset = static_cast<long long>(indexes[d]) - low;
        // A dimension with zero elements rejects every index, because any offset that is not
        // negative is already at least its count.
        if (offset < 0 || offset >= elementCount) {
            throw ERangeError("Variant or safe array index out of bounds (index " +
                              std::to_string(indexes[d]) + ", bounds " + std::to_string(low) + ".." +
                              std::to_string(low + elementCount - 1) + ")");
        }
        position = position * static_cast<std::size_t>(elementCount) + static_cast<std::size_t>(offset);
    }
    return position;
}

}  // namespace variant_detail

using variant_detail::ArrayBox;
using variant_detail::ArrayData;

namespace {

// The element type an array may be declared with: a scalar type or varVariant.
void CheckElementType(int elemType) {
    // Accepted are the two ranges of scalar codes plus varVariant and varString; everything else
    // is invalid.
    const bool valid = (elemType >= varSmallint && elemType <= varBoolean) || elemType == varVariant ||
                       (elemType >= varShortInt && elemType <= varInt64) || elemType == varString;
    // varError is refused explicitly, whatever the ranges above would let through.
    if (!valid || elemType == varError) {
        throw EVariantError("Invalid variant array element type " + std::to_string(elemType));
    }
}

}  // namespace

// Deref comes first, so a by-reference variant yields the array it refers to. The result points
// into the ArrayBox held by that value.
ArrayData& Variant::Array() const {
    const Variant& v = Deref();
    // Only the varArray flag is tested here; the element-type bits are not looked at.
    if (!(v.vt_ & varArray)) {
        throw EVariantError("Variant of type (" + VarTypeAsText(v.vt_) + ") is not an array");
    }
    return *std::get<ArrayBox>(v.data_);
}

// Each (low, high) pair is stored as (low, high - low + 1), and the element count is the product
// of these. Example: {(0,2),(1,4)} gives counts 3 and 4, so 12 elements. High equal to low - 1
// makes an empty dimension with zero elements; a high bound lower than that is rejected.
Variant VarArrayCreateDims(const std::vector<std::pair<int, int>>& bounds, int elemType) {
    CheckElementType(elemType);
    if (bounds.empty()) throw EVariantError("A variant array needs at least one dimension");
    auto data = std::make_unique<ArrayData>();
    data->elemType = elemType;
    std::size_t total = 1;
    for (const auto& [low, high] : bounds) {
        // Computed in long long so high - low + 1 cannot overflow int even for extreme bounds.
        const long long count = static_cast<long long>(high) - low + 1;
        if (count < 0) {
            throw EVariantError("Invalid variant array bounds " + std::to_string(low) + ".." +
                                std::to_string(high));
        }
        data->dims.emplace_back(low, static_cast<int>(count));
        total *= static_cast<std::size_t>(count);
    }
    // In a typed array, every element starts as Empty converted to elemType through FromType, so
    // it already holds the element type. A varVariant array starts with Empty elements.
    const Variant initial = elemType == varVariant ? Variant() : Variant::FromType(Variant(), elemType);
    data->elements.assign(total, initial);
    Variant v;
    // The vt carries the varArray flag together with the element type. VariantToC copies this vt
    // into the C form, and VariantFromC reads the element type back with varTypeMask.
    v.vt_ = varArray | elemType;
    v.data_ = ArrayBox(std::move(data));
    return v;
}

// The bounds come as a flat list low1, high1, low2, high2, and so on; {0, 9, 1, 3} makes a 10 by 3
// array. An empty or odd list is rejected first, so it[1] below always exists.
Variant VarArrayCreate(std::initializer_list<int> bounds, int elemType) {
    if (bounds.size() == 0 || bounds.size() % 2 != 0) {
        throw EVariantError("VarArrayCreate needs a low and a high bound for each dimension");
    }
    std::vector<std::pair<int, int>> pairs;
    for (auto it = bounds.begin(); it != bounds.end(); it += 2)
        pairs.emplace_back(it[0], it[1]);
    return VarArrayCreateDims(pairs, elemType);
}

// The result is one-dimensional with bounds 0..size-1; an empty vector gives 0..-1, that is, zero
// elements. Each value is dereferenced, so a by-reference value is stored as its target's value.
Variant VarArrayOf(const std::vector<Variant>& values) {
    Variant v = VarArrayCreate({0, static_cast<int>(values.size()) - 1});
    for (std::size_t i = 0; i < values.size(); ++i)
        v[static_cast<int>(i)] = values[i].Deref();
    return v;
}

Variant VarArrayOf(std::initializer_list<Variant> values) {
    return VarArrayOf(std::vector<Variant>(values));
}

// A non-array gives 0. IsArray is checked first, so Array() is reached only for arrays.
int VarArrayDimCount(const Variant& v) noexcept {
    return v.IsArray() ? static_cast<int>(v.Array().dims.size()) : 0;
}

namespace {

// Dimensions are numbered from 1, so dimension 1 is dims[0].
const std::pair<int, int>& Dimension(const ArrayData& data, int dim) {
    if (dim < 1 || dim > static_cast<int>(data.dims.size())) {
        throw ERangeError("Variant array has no dimension " + std::to_string(dim));
    }
    return data.dims[static_cast<std::size_t>(dim - 1)];
}

}  // namespace

int VarArrayLowBound(const Variant& v, int dim) {
    return Dimension(v.Array(), dim).first;
}

int VarArrayHighBound(const Variant& v, int dim) {
    const auto& [low, count] = Dimension(v.Array(), dim);
    // For an empty dimension with low bound 0 this gives -1.
    return low + count - 1;
}

// Counts every element of all dimensions, e.g. 12 for a 3 by 4 array.
int VarArrayElementCount(const Variant& v) {
    return static_cast<int>(v.Array().elements.size());
}

// position is the flat storage position (last index varying fastest) and runs from 0 to count-1
// whatever the low bounds are. The C conversions use it to walk the elements in storage order.
Variant& VarArrayElementAt(Variant& v, int position) {
    ArrayData& data = v.Array();
    if (position < 0 || position >= static_cast<int>(data.elements.size())) {
        throw ERangeError("Variant array position " + std::to_string(position) + " out of range");
    }
    return data.elements[static_cast<std::size_t>(position)];
}

const Variant& VarArrayElementAt(const Variant& v, int position) {
    return VarArrayElementAt(const_cast<Variant&>(v), position);
}

// The low bound is kept and only the element count changes. Growing appends elements initialised
// like VarArrayCreateDims does; shrinking drops elements from the end. Example: with low bound 1,
// a high bound of 0 leaves zero elements.
void VarArrayRedim(Variant& v, int highBound) {
    ArrayData& data = v.Array();
    if (data.dims.size() != 1) throw EVariantError("Only a one-dimensional variant array can be resized");
    const long long count = static_cast<long long>(highBound) - data.dims[0].first + 1;
    if (count < 0) throw EVariantError("Invalid variant array high bound " + std::to_string(highBound));
    const Variant initial =
        data.elemType == varVariant ? Variant() : Variant::FromType(Variant(), data.elemType);
    data.elements.resize(static_cast<std::size_t>(count), initial);
    // Updated after the resize so that the stored count matches elements.size().
    data.dims[0].second = static_cast<int>(count);
}

const Variant& Variant::operator[](int index) const {
    const ArrayData& data = Array();
    // A single index goes through Position, so on a multi-dimensional array this raises
    // ERangeError.
    return data.elements[data.Position(&index, 1)];
}

Variant& Variant::operator[](int index) {
    ArrayData& data = Array();
    return data.elements[data.Position(&index, 1)];
}

// indexes holds one entry per dimension, dimension 1 first.
const Variant& Variant::ElementRef(const std::vector<int>& indexes) const {
    const ArrayData& data = Array();
    return data.elements[data.Position(indexes.data(), indexes.size())];
}

Variant& Variant::ElementRef(const std::vector<int>& indexes) {
    ArrayData& data = Array();
    return data.elements[data.Position(indexes.data(), indexes.size())];
}

Variant Variant::GetElement(std::initializer_list<int> indexes) const {
    // Returns a copy of the element, not a reference to it.
    return ElementRef(std::vector<int>(indexes));
}

void Variant::PutElement(std::initializer_list<int> indexes, const Variant& value) {
    // The element type is read from the array before writing. A varVariant array stores the
    // dereferenced value; other arrays store the value converted to elemType.
    const int elemType = Array().elemType;
    // A typed array keeps its element type: the value is converted on the way in.
    ElementRef(std::vector<int>(indexes)) =
        elemType == varVariant ? value.Deref() : Variant::FromType(value, elemType);
}
