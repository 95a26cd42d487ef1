#include "platform/data/RecordCell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Every kind of value a record may hold, at the edges of what the cell keeps in itself.
std::vector<Variant> Values() {
    static Variant target(42);
    return {Variant(),
            Variant::Null(),
            Variant(std::numeric_limits<std::int16_t>::min()),
            Variant(std::numeric_limits<std::int32_t>::max()),
            Variant(std::int8_t{-7}),
            Variant(std::uint8_t{255}),
            Variant(std::uint16_t{65535}),
            Variant(std::numeric_limits<std::uint32_t>::max()),
            Variant(std::numeric_limits<std::int64_t>::min()),
            Variant(true),
            Variant(false),
            Variant(1.5f),
            Variant(-0.0),
            Variant(std::numeric_limits<double>::quiet_NaN()),
            Variant::FromCurrencyScaled(-123456789012345),
            Variant::FromDate(46000.75),
            Variant(""),
            Variant(std::string(13, 'x')),        // the longest text kept in the cell
            Variant(std::string(14, 'y')),        // the shortest kept in a block
            Variant(std::string("a\0b", 3)),      // bytes, not C strings
            Variant(std::string(70000, '\xB5')),  // a long double-byte text
            Variant(u"\u9032\u53e3"),             // wide text
            VarArrayOf({1, "two", VarArrayOf({3.5})}),
            Variant::FromError(5),
            Variant::ByRef(target)};  // kept as the reference
}

// Same type code and the same value, NaN and the sign of zero included.
void ExpectSame(const Variant& got, const Variant& want, std::size_t at) {
    ASSERT_EQ(got.VType(), want.VType()) << "value " << at;
    if (want.VType() == varDouble && std::isnan(want.AsFloat())) {
        EXPECT_TRUE(std::isnan(got.AsFloat())) << "value " << at;
    } else if (want.VType() == varDouble) {
        EXPECT_EQ(std::signbit(got.AsFloat()), std::signbit(want.AsFloat())) << "value " << at;
        EXPECT_EQ(got.AsFloat(), want.AsFloat()) << "value " << at;
    } else {
        EXPECT_TRUE(got == want || (got.IsEmpty() && want.IsEmpty())) << "value " << at;
    }
}

TEST(RecordCellTest, GivesBackEveryValueAsItWasSetThroughCopiesAndMoves) {
    const std::vector<Variant> values = Values();
    for (std::size_t i = 0; i < values.size(); ++i) {
        TRecordCell cell;
        cell.Set(values[i]);
        EXPECT_EQ(cell.VType(), values[i].VType()) << "value " << i;
        ExpectSame(cell.Get(), values[i], i);

        TRecordCell copy(cell);
        ExpectSame(copy.Get(), values[i], i);
        TRecordCell assigned;
        assigned.Set(Variant(std::string(40, 'z')));
        assigned = copy;
        ExpectSame(assigned.Get(), values[i], i);
        TRecordCell moved(std::move(copy));
        ExpectSame(moved.Get(), values[i], i);
        EXPECT_TRUE(copy.IsEmpty());  // a moved-from cell is Empty

        // Setting again replaces whatever kind of value the cell held.
        for (std::size_t k = 0; k < values.size(); k += 5) {
            cell.Set(values[k]);
            ExpectSame(cell.Get(), values[k], k);
        }
        Variant taken = values[i];
        cell.Set(std::move(taken));
        ExpectSame(cell.Get(), values[i], i);
    }
}

TEST(RecordCellTest, HoldsOnlyTheSameValueOfTheSameType) {
    TRecordCell text;
    text.Set(Variant(std::string(20, 'q')));
    EXPECT_TRUE(text.Holds(Variant(std::string(20, 'q'))));
    EXPECT_FALSE(text.Holds(Variant(std::string(21, 'q'))));
    EXPECT_FALSE(text.Holds(Variant(WideString(20, u'q'))));

    TRecordCell number;
    number.Set(Variant(7));
    EXPECT_TRUE(number.Holds(Variant(7)));
    EXPECT_FALSE(number.Holds(Variant(std::int64_t{7})));  // another integer type
    EXPECT_FALSE(number.Holds(Variant(8)));

    TRecordCell null;
    null.Set(Variant::Null());
    EXPECT_TRUE(null.Holds(Variant::Null()));
    EXPECT_FALSE(null.Holds(Variant()));
}

}  // namespace
