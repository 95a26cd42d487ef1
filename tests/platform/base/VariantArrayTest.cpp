/*
 * Checks variant arrays: creation from bound pairs or from a value list, and element access by one
 * index or several. It also covers storage order, deep copying, assigning an element to its own
 * array, typed element arrays, resizing, errors and access through a by-reference variant.
 * Out-of-range indexes raise ERangeError. Bad creation requests and indexing a non-array raise
 * EVariantError.
 */
#include <gtest/gtest.h>

#include "platform/base/Exceptions.h"
#include "platform/base/Variant.h"

namespace {

TEST(VariantArrayTest, OneDimensionWithAnyBounds) {
    // The initializer holds one low, high pair per dimension, so {-2, 1} is one dimension of four
    // elements. With no element type given, the elements are variants.
    Variant a = VarArrayCreate({-2, 1});
    EXPECT_EQ(VarType(a), varArray | varVariant);
    EXPECT_TRUE(VarIsArray(a));
    EXPECT_EQ(VarArrayDimCount(a), 1);
    EXPECT_EQ(VarArrayLowBound(a, 1), -2);
    EXPECT_EQ(VarArrayHighBound(a, 1), 1);
    // New variant elements start Empty.
    EXPECT_TRUE(a[-2].IsEmpty());
    a[-2] = "first";
    a[1] = 4;
    EXPECT_EQ(a[-2].AsString(), "first");
    EXPECT_EQ(a.GetElement({1}).AsInteger(), 4);
    EXPECT_THROW(a[2], ERangeError);
    EXPECT_THROW(a[-3], ERangeError);
    // Asking for the bounds of a dimension the array lacks is a range error.
    EXPECT_THROW(VarArrayLowBound(a, 2), ERangeError);
    EXPECT_EQ(VarArrayDimCount(Variant(1)), 0);
}

TEST(VariantArrayTest, VarArrayOfIsZeroBased) {
    const Variant a = VarArrayOf({"user", "company", 3});
    EXPECT_EQ(VarArrayLowBound(a, 1), 0);
    EXPECT_EQ(VarArrayHighBound(a, 1), 2);
    EXPECT_EQ(a[1].AsString(), "company");
    EXPECT_EQ(a[2].VType(), varInteger);
    const Variant empty = VarArrayOf({});
    // An empty list gives low bound 0 and high bound -1.
    EXPECT_EQ(VarArrayHighBound(empty, 1), -1);
    EXPECT_THROW(empty[0], ERangeError);
}

TEST(VariantArrayTest, TwoDimensions) {
    // 2 rows (1..2) by 3 columns (-1..1).
    Variant a = VarArrayCreate({1, 2, -1, 1});
    EXPECT_EQ(VarArrayDimCount(a), 2);
    EXPECT_EQ(VarArrayLowBound(a, 2), -1);
    EXPECT_EQ(VarArrayHighBound(a, 2), 1);
    for (int r = 1; r <= 2; ++r) {
        for (int c = -1; c <= 1; ++c)
            a.PutElement({r, c}, r * 10 + c);
    }
    EXPECT_EQ(a.GetElement({2, -1}).AsInteger(), 19);
    EXPECT_EQ(a.GetElement({1, 1}).AsInteger(), 11);
    // Storage order: the last index varies fastest.
    EXPECT_EQ(VarArrayElementAt(a, 1).AsInteger(), 10);
    EXPECT_EQ(VarArrayElementAt(a, 3).AsInteger(), 19);
    EXPECT_THROW(a.GetElement({3, 0}), ERangeError);
    EXPECT_THROW(a.GetElement({1, 2}), ERangeError);
    // An index list must name every dimension, so a single index on this array is a range error.
    EXPECT_THROW(a.GetElement({1}), ERangeError);
    EXPECT_THROW(a[1], ERangeError);
}

TEST(VariantArrayTest, NestedArraysAndCopies) {
    Variant outer = VarArrayOf({"text", VarArrayOf({"code", 7})});
    EXPECT_TRUE(VarIsArray(outer[1]));
    EXPECT_EQ(outer[1][1].AsInteger(), 7);
    // Copies are deep: changing the copy leaves the original.
    Variant copy = outer;
    copy[1][0] = "changed";
    EXPECT_EQ(outer[1][0].AsString(), "code");
    EXPECT_EQ(copy[1][0].AsString(), "changed");
    EXPECT_FALSE(copy == outer);
    copy[1][0] = "code";
    // == compares arrays element by element, nested ones included.
    EXPECT_TRUE(copy == outer);
}

TEST(VariantArrayTest, AVariantCanTakeOneOfItsOwnElements) {
    Variant a = VarArrayOf({7, "x"});
    // The element must be read out before the array holding it is replaced. The cases for b and c
    // check the same for a nested array and for a move.
    a = a[0];
    EXPECT_EQ(a.AsInteger(), 7);
    Variant b = VarArrayOf({VarArrayOf({"inner", 2}), 1});
    b = b[0];
    EXPECT_EQ(b[0].AsString(), "inner");
    Variant c = VarArrayOf({"text"});
    c = std::move(c[0]);
    EXPECT_EQ(c.AsString(), "text");
    Variant d = VarArrayOf({1});
    Variant moved = std::move(d);
    EXPECT_TRUE(d.IsEmpty());  // NOLINT(bugprone-use-after-move): a moved-from variant is Empty
    EXPECT_EQ(moved[0].AsInteger(), 1);
}

TEST(VariantArrayTest, TypedElementsKeepTheirType) {
    // A typed array holds one element type, and new elements start at that type's zero.
    Variant a = VarArrayCreate({0, 1}, varInteger);
    EXPECT_EQ(VarType(a), varArray | varInteger);
    EXPECT_EQ(a[0].VType(), varInteger);
    EXPECT_EQ(a[0].AsInteger(), 0);
    // Values put into a typed array are converted to the element type. Text that doesn't convert
    // raises EVariantError.
    a.PutElement({1}, "12");
    EXPECT_EQ(a[1].VType(), varInteger);
    EXPECT_EQ(a[1].AsInteger(), 12);
    EXPECT_THROW(a.PutElement({0}, "x"), EVariantError);
    EXPECT_EQ(VarArrayCreate({0, 0}, varString)[0].VType(), varString);
}

TEST(VariantArrayTest, RedimKeepsElements) {
    Variant a = VarArrayOf({1, 2, 3});
    // Redim sets a new high bound and keeps existing elements. Added elements are Empty, and
    // shrinking drops the tail.
    VarArrayRedim(a, 4);
    EXPECT_EQ(VarArrayHighBound(a, 1), 4);
    EXPECT_EQ(a[2].AsInteger(), 3);
    EXPECT_TRUE(a[4].IsEmpty());
    VarArrayRedim(a, 0);
    EXPECT_EQ(VarArrayHighBound(a, 1), 0);
    EXPECT_EQ(a[0].AsInteger(), 1);
    // A high bound of -2 under a low bound of 0 is refused.
    EXPECT_THROW(VarArrayRedim(a, -2), EVariantError);
}

TEST(VariantArrayTest, BadCreationAndAccessRaise) {
    // Creation needs whole pairs of bounds with low not above high, and an element type other than
    // Null or Error.
    EXPECT_THROW(VarArrayCreate({0}), EVariantError);
    EXPECT_THROW(VarArrayCreate({2, 0}), EVariantError);
    EXPECT_THROW(VarArrayCreate({0, 1}, varNull), EVariantError);
    EXPECT_THROW(VarArrayCreate({0, 1}, varError), EVariantError);
    // Indexing a non-array raises EVariantError, not a range error.
    EXPECT_THROW(Variant(1)[0], EVariantError);
    EXPECT_THROW(Variant::Null()[0], EVariantError);
    EXPECT_THROW(VarArrayOf({1}).AsString(), EVariantError);
}

TEST(VariantArrayTest, ByReferenceToAnArray) {
    Variant a = VarArrayOf({1, 2});
    // ByRef keeps pointing at a, so writes through ref change a's elements.
    Variant ref = Variant::ByRef(a);
    EXPECT_TRUE(ref.IsArray());
    ref[0] = 5;
    EXPECT_EQ(a[0].AsInteger(), 5);
    EXPECT_EQ(VarArrayHighBound(ref, 1), 1);
}

}  // namespace
