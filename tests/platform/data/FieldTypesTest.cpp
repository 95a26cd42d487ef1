/*
 * Checks the field type table: codes that must keep their numbers, display names and ft-prefixed
 * identifiers, lookup from either form back to the code, the variant type each field type maps to,
 * blob classification, update status names and the default provider flags.
 */
#include <gtest/gtest.h>

#include "platform/base/Variant.h"
#include "platform/data/FieldTypes.h"

namespace {

TEST(FieldTypesTest, ClassicOrderAndNames) {
    // The codes are stored in packets: they must never move.
    EXPECT_EQ(ftString, 1);
    EXPECT_EQ(ftAutoInc, 14);
    EXPECT_EQ(ftFixedChar, 23);
    EXPECT_EQ(ftWideString, 24);
    EXPECT_EQ(ftDataSet, 29);
    EXPECT_STREQ(FieldTypeName(ftSmallint), "SmallInt");
    EXPECT_STREQ(FieldTypeIdent(ftLargeint), "ftLargeint");
    // A code outside the table gives "Unknown" rather than failing.
    EXPECT_STREQ(FieldTypeName(static_cast<TFieldType>(999)), "Unknown");
    // A lower-case name still resolves, and an unknown name gives ftUnknown instead of throwing.
    EXPECT_EQ(FieldTypeFromName("dataset"), ftDataSet);
    EXPECT_EQ(FieldTypeFromName("ftBCD"), ftBCD);
    EXPECT_EQ(FieldTypeFromName("NoSuchType"), ftUnknown);
    // Every code from 0 up to and including ftLastFieldType must survive a round trip through both
    // its name and its identifier; the code is streamed so a failure names it.
    for (int i = 0; i <= ftLastFieldType; ++i) {
        const auto type = static_cast<TFieldType>(i);
        EXPECT_EQ(FieldTypeFromName(FieldTypeName(type)), type) << i;
        EXPECT_EQ(FieldTypeFromName(FieldTypeIdent(type)), type) << i;
    }
}

TEST(FieldTypesTest, VariantTypesAndKinds) {
    EXPECT_EQ(FieldTypeVarType(ftString), varString);
    EXPECT_EQ(FieldTypeVarType(ftWideString), varOleStr);
    EXPECT_EQ(FieldTypeVarType(ftLargeint), varInt64);
    EXPECT_EQ(FieldTypeVarType(ftBCD), varCurrency);
    EXPECT_EQ(FieldTypeVarType(ftDateTime), varDate);
    // Byte arrays combine the varArray flag with the element type.
    EXPECT_EQ(FieldTypeVarType(ftVarBytes), varArray | varByte);
    // A dataset column holds no scalar value, so it maps to varEmpty.
    EXPECT_EQ(FieldTypeVarType(ftDataSet), varEmpty);
    EXPECT_TRUE(IsBlobFieldType(ftMemo));
    EXPECT_FALSE(IsBlobFieldType(ftString));
    EXPECT_STREQ(UpdateStatusName(usDeleted), "usDeleted");
    EXPECT_TRUE(kDefaultProviderFlags.Contains(pfInWhere));
    EXPECT_FALSE(kDefaultProviderFlags.Contains(pfInKey));
}

}  // namespace
