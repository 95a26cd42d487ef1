/*
 * Builds nested packets from a head source whose detail sources (Body, with Lots under it, and
 * Fee) are joined to their parent by pairs of key columns. The tests check the field tree the
 * builder derives, how Build slices head rows by first row and size, that each detail row lands
 * under the parent whose keys it matches, end-of-data marking, and that a malformed source is
 * refused at construction with a message naming the fault.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/data/PacketBuilder.h"
#include "platform/data/PacketStream.h"
#include "tests/platform/data/PacketTestSupport.h"

namespace {

using namespace packet_test;

// Doc(3) is "D103", the key shared by head 3 and its detail rows.
std::string Doc(int i) {
    return "D" + std::to_string(100 + i);
}

// 25 heads; two body lines for every head, listed in reverse order of heads, plus lines of heads not in
// the source and a line with a Null key; a fee line for every third head; lots under each body line.
TPacketSource Source() {
    TPacketSource head;
    head.fields = {Field("TG001", ftString, 4), Field("TG002", ftString, 11), Field("TG003", ftDateTime)};
    for (int i = 0; i < 25; ++i)
        head.rows.push_back({"IP01", Doc(i), Variant::FromDate(46000 + i)});

    // Each pair is a parent column and a detail column; a body row belongs to a head when TG001
    // equals TI001 and TG002 equals TI002.
    TDetailSource body{"Body", "IPSTI", {{"TG001", "TI001"}, {"TG002", "TI002"}}, {}};
    body.source.fields = BodyFields();
    for (int i = 24; i >= 0; --i) {
        body.source.rows.push_back({"IP01", Doc(i), "0001", 1.0 * i});
        body.source.rows.push_back({"IP01", Doc(i), "0002", 2.0 * i});
    }
    // "OTHER" and the Null key match no head, so these rows must appear under no row of any
    // packet.
    body.source.rows.push_back({"IP01", "OTHER", "0001", 0.0});
    body.source.rows.push_back({"IP01", Variant::Null(), "0001", 0.0});

    TDetailSource lots{"Lots", "IPSTL", {{"TI001", "TL001"}, {"TI002", "TL002"}, {"TI003", "TL003"}}, {}};
    lots.source.fields = {Field("TL001", ftString), Field("TL002", ftString), Field("TL003", ftString),
                          Field("TL004", ftString)};
    for (int i = 0; i < 25; ++i)
        lots.source.rows.push_back({"IP01", Doc(i), "0002", "LOT" + std::to_string(i)});
    body.source.details.push_back(lots);

    TDetailSource fee{"Fee", "IPSTH", {{"TG001", "TH001"}, {"TG002", "TH002"}}, {}};
    fee.source.fields = FeeFields();
    // Fees exist only for heads 0, 3, 6, … 24.
    for (int i = 0; i < 25; i += 3)
        fee.source.rows.push_back({"IP01", Doc(i), "0001", Variant::FromCurrency(i)});

    head.details.push_back(body);
    head.details.push_back(fee);
    return head;
}

TEST(PacketBuilderTest, NestsDetailsByKeyAPacketAtATime) {
    TPacketBuilder builder(Source());
    builder.Params().Set(kPacketTableName, "IPSTG");
    // Three head columns plus one dataset field per detail, appended in the order the details were
    // added.
    ASSERT_EQ(builder.Fields().size(), 5u);
    EXPECT_EQ(builder.Fields()[3].name, "Body");
    EXPECT_EQ(builder.Fields()[3].tableName, "IPSTI");
    // Within Body, Lots follows the four body columns.
    EXPECT_EQ(builder.Fields()[3].fields[4].name, "Lots");
    EXPECT_EQ(builder.Fields()[4].dataType, ftDataSet);

    const TDataPacket first = builder.Build(0, 20);
    ASSERT_EQ(first.rows.size(), 20u);
    EXPECT_FALSE(first.EndOfData());
    EXPECT_EQ(VarToStr(first.params.Get(kPacketTableName)), "IPSTG");
    // Head 3: its Body column slot holds no value; the lines live in row.details[0] instead.
    const TPacketRow& row = first.rows[3];
    EXPECT_EQ(row.values[1].AsString(), Doc(3));
    EXPECT_TRUE(row.values[3].IsEmpty());
    ASSERT_EQ(row.details[0].size(), 2u);
    EXPECT_EQ(row.details[0][0].values[2].AsString(), "0001");
    EXPECT_EQ(row.details[0][1].values[3].AsFloat(), 6.0);
    EXPECT_TRUE(row.details[0][0].details[0].empty());
    ASSERT_EQ(row.details[0][1].details[0].size(), 1u);
    EXPECT_EQ(row.details[0][1].details[0][0].values[3].AsString(), "LOT3");
    // 3 is a multiple of 3, so head 3 has one fee; head 4 has none.
    ASSERT_EQ(row.details[1].size(), 1u);
    EXPECT_TRUE(first.rows[4].details[1].empty());
    // The packet is valid as it stands.
    EXPECT_EQ(SavePacket(LoadPacket(SavePacket(first))), SavePacket(first));

    // Starting at 20 with room for 20 leaves only heads 20 to 24, which reaches the end of the
    // source.
    const TDataPacket rest = builder.Build(20, 20);
    ASSERT_EQ(rest.rows.size(), 5u);
    EXPECT_EQ(rest.rows[0].values[1].AsString(), Doc(20));
    EXPECT_TRUE(rest.EndOfData());
}

TEST(PacketBuilderTest, PacketSizes) {
    const TPacketBuilder builder(Source());
    struct Case {
        int first, size;
        std::size_t rows;
        bool eof;
    };
    // Size 0 returns no rows and leaves end of data unset; size -1 takes every row from first on;
    // reaching or starting past row 25 sets end of data; the field tree is present in every case.
    const Case cases[] = {{0, 0, 0, false}, {0, -1, 25, true}, {5, -1, 20, true}, {0, 25, 25, true},
                          {24, 1, 1, true}, {25, 20, 0, true}, {30, 5, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "," + std::to_string(c.size));
        const TDataPacket p = builder.Build(c.first, c.size);
        EXPECT_EQ(p.rows.size(), c.rows);
        EXPECT_EQ(p.EndOfData(), c.eof);
        EXPECT_EQ(p.fields.size(), 5u);
    }
    // A negative first row, or a size below -1, is refused.
    EXPECT_THROW(builder.Build(-1, 5), EDataPacketError);
    EXPECT_THROW(builder.Build(0, -2), EDataPacketError);
}

TEST(PacketBuilderTest, InvalidSourcesAreRefused) {
    struct Case {
        const char* name;
        std::function<void(TPacketSource&)> spoil;
        const char* message;
    };
    // Each case spoils one part of a fresh source; the builder must throw with a message
    // containing the given text. The duplicate case shows that field names clash regardless of
    // case (tg001 against TG001).
    const Case cases[] = {
        {"row width", [](TPacketSource& s) { s.details[0].source.rows[3].pop_back(); },
         "Row 3 of dataset Body has 3 values for 4 columns"},
        {"master key", [](TPacketSource& s) { s.details[1].keys[1].first = "TG009"; },
         "Key column TG009 of detail Fee is not a column of the head"},
        {"detail key", [](TPacketSource& s) { s.details[1].keys[1].second = "TH009"; },
         "Key column TH009 is not a column of detail Fee"},
        {"no keys", [](TPacketSource& s) { s.details[1].keys.clear(); },
         "Detail Fee of the head has no key columns"},
        {"dataset column", [](TPacketSource& s) { s.fields[2].dataType = ftDataSet; },
         "TG003 of the head is a dataset"},
        {"duplicate name", [](TPacketSource& s) { s.details[1].fieldName = "tg001"; },
         "duplicate field name tg001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPacketSource source = Source();
        c.spoil(source);
        try {
            // Validation happens in the constructor, so getting past it means the bad source was
            // accepted.
            TPacketBuilder builder(std::move(source));
            ADD_FAILURE() << "accepted";
        } catch (const EDataPacketError& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
        }
    }
}

}  // namespace
