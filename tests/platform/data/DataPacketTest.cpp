/*
 * Tests that TDataPacket values survive SavePacket and LoadPacket, and that saving refuses
 * inconsistent packets with a message naming the fault. Sample packets come from the packet_test
 * helpers: SampleData(n) builds a data packet with n head rows and their nested row sets, and
 * SampleDelta builds a delta whose rows carry update statuses. Most tests save, load and save
 * again, then compare the two byte strings, so anything the loader drops or alters shows up as a
 * difference. Failure tests spoil one part of a fresh sample and expect EDataPacketError, matched
 * by a substring of its message.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/base/OleAuto.h"
#include "platform/data/DataPacket.h"
#include "platform/data/PacketStream.h"
#include "tests/platform/data/PacketTestSupport.h"

namespace {

using namespace packet_test;

// A nested field gets a precision and scale before saving, so the test can check that attributes
// two levels down survive the round trip.
TEST(DataPacketTest, NestedDataPacketRoundTrips) {
    TDataPacket packet = SampleData(3);
    packet.fields[3].fields[3].precision = 18;
    packet.fields[3].fields[3].scale = 4;
    // A parameter holding a variant array of mixed types, with another array inside it, must also
    // pass through the stream; the final byte comparison checks it.
    packet.params.Set("BLOB", VarArrayOf({1, "two", VarArrayOf({3.5})}));
    const std::string bytes = SavePacket(packet);
    const TDataPacket back = LoadPacket(bytes);

    EXPECT_EQ(back.kind, pkData);
    // Fields 3 and 4 are dataset fields, as their nested field lists show; the others are plain
    // fields.
    ASSERT_EQ(back.fields.size(), 5u);
    EXPECT_EQ(back.fields[1].name, "TG002");
    EXPECT_EQ(back.fields[1].size, 11);
    EXPECT_TRUE(back.fields[0].required);
    EXPECT_TRUE(back.fields[2].readOnly);
    // Provider flags are compared as a whole set, so a missing flag or an extra one fails the
    // check.
    EXPECT_TRUE(back.fields[0].providerFlags == (TProviderFlags{pfInUpdate, pfInWhere, pfInKey}));
    EXPECT_EQ(back.fields[3].tableName, "IPSTI");
    EXPECT_EQ(back.fields[3].fields[3].precision, 18);
    EXPECT_EQ(back.fields[3].fields[3].scale, 4);
    EXPECT_EQ(back.fields[4].fields[3].dataType, ftBCD);
    EXPECT_EQ(VarToStr(back.params.Get("table_name")), "IPSTG");
    EXPECT_EQ(back.params.Get(kPacketLcid).AsInteger(), 2052);
    // A loaded packet that holds all of its rows reports EndOfData; a default packet does not (see
    // EmptyPacketsRoundTrip).
    EXPECT_TRUE(back.EndOfData());
    ASSERT_EQ(back.rows.size(), 3u);
    const TPacketRow& row = back.rows[2];
    EXPECT_EQ(row.values[1].AsString(), "D2");
    EXPECT_EQ(VarType(row.values[2]), varDate);
    // details[0] is this row's nested row set for the first dataset field, and details[1] is the
    // set for the second.
    ASSERT_EQ(row.details[0].size(), 2u);
    EXPECT_EQ(row.details[0][1].values[3].AsFloat(), 2.5);
    EXPECT_EQ(row.details[1][0].values[3].AsCurrencyScaled(), 200000);
    // Everything else survives too: the bytes of the copy are the same.
    EXPECT_EQ(SavePacket(back), bytes);
}

// In a delta, a modified record is a pair of rows: an usUnmodified row with the original values
// and nested changes, then an usModified row that holds only the changed fields.
TEST(DataPacketTest, DeltaRoundTripsWithStatusesAndOldValues) {
    const TDataPacket delta = SampleDelta();
    const TDataPacket back = LoadPacket(SavePacket(delta));
    EXPECT_EQ(back.kind, pkDelta);
    ASSERT_EQ(back.rows.size(), 5u);
    EXPECT_EQ(back.rows[0].status, usInserted);
    EXPECT_EQ(back.rows[0].details[1][0].status, usInserted);
    // The modified pair: the original with the old values and the nested changes, then the changes.
    EXPECT_EQ(back.rows[1].status, usUnmodified);
    EXPECT_EQ(back.rows[1].values[1].AsString(), "M1");
    EXPECT_EQ(back.rows[1].details[0][1].status, usModified);
    // An Empty value in a modified row means the field did not change. This is different from
    // Null, which would mean the field was cleared.
    EXPECT_TRUE(back.rows[1].details[0][1].values[0].IsEmpty());
    EXPECT_EQ(back.rows[1].details[0][1].values[3].AsFloat(), 2.0);
    EXPECT_EQ(back.rows[2].status, usModified);
    EXPECT_TRUE(back.rows[2].values[1].IsEmpty());
    EXPECT_EQ(back.rows[2].values[2].AsDateTime(), 46001);
    // The carrier of nested changes under an unchanged head.
    EXPECT_EQ(back.rows[3].status, usUnmodified);
    EXPECT_EQ(back.rows[3].details[0][0].status, usDeleted);
    // Under a deleted head, the nested rows are deleted as well.
    EXPECT_EQ(back.rows[4].details[0][0].status, usDeleted);
    // Comparing the bytes of both saves checks every status and old value at once.
    EXPECT_EQ(SavePacket(back), SavePacket(delta));
}

// SampleData(0) keeps the full structure with no rows, and a default TDataPacket has no fields at
// all; both must save and load.
TEST(DataPacketTest, EmptyPacketsRoundTrip) {
    TDataPacket structureOnly = SampleData(0);
    const TDataPacket back = LoadPacket(SavePacket(structureOnly));
    EXPECT_TRUE(back.rows.empty());
    EXPECT_EQ(back.fields.size(), 5u);
    const TDataPacket nothing = LoadPacket(SavePacket(TDataPacket{}));
    EXPECT_TRUE(nothing.fields.empty());
    // EndOfData is not set on a default packet, and loading that packet does not set it.
    EXPECT_FALSE(nothing.EndOfData());
}

// MakeModifiedRow compares the before and after values field by field and keeps only the
// differences; any unchanged field becomes Empty.
TEST(DataPacketTest, ModifiedRowHoldsOnlyTheChangesAndFitsThePacketRules) {
    const TPacketFieldDefs fields{Field("A", ftString, 4),
                                  Field("B", ftInteger),
                                  Field("C", ftString, 8),
                                  Field("D", ftFloat),
                                  DataSetField("Body", "IPSTI", BodyFields()),
                                  Field("E", ftString, 4)};
    // The before values line up with the six fields: C starts as Null, and the dataset field Body
    // has the Empty value.
    const std::vector<Variant> before{"a", 1, Variant::Null(), 2, Variant(), "x"};
    // Traced through: A "a"→"a" is unchanged, so Empty; B 1→1.0 changes type from integer to
    // double, so it is kept; C Null→"now set" is a set; D 2→Null is a clear; Body stays Empty; E
    // "x"→"y" is kept.
    const TPacketRow row = MakeModifiedRow(fields, before, {"a", 1.0, "now set", Variant::Null(), 5, "y"});
    EXPECT_EQ(row.status, usModified);
    EXPECT_TRUE(row.values[0].IsEmpty());
    // Another type is a change, as is clearing a field (Null) or setting one; a dataset field has no value.
    EXPECT_EQ(VarType(row.values[1]), varDouble);
    EXPECT_EQ(row.values[2].AsString(), "now set");
    EXPECT_TRUE(row.values[3].IsNull());
    EXPECT_TRUE(row.values[4].IsEmpty());
    EXPECT_EQ(row.values[5].AsString(), "y");
    // One (empty) nested row set per dataset field, as CheckPacket requires of every row.
    EXPECT_EQ(row.details.size(), 1u);
    TDataPacket delta;
    delta.kind = pkDelta;
    delta.fields = fields;
    // CheckPacket needs each modified row to follow its original, so the usUnmodified row built
    // from the before values comes first.
    delta.rows = {Row(before, usUnmodified, 1), row};
    EXPECT_NO_THROW(CheckPacket(delta));
    // Value lists whose length differs from the field count are refused: first a short before
    // list, then a short after list.
    EXPECT_THROW(MakeModifiedRow(fields, {1}, {1, 2}), EDataPacketError);
    EXPECT_THROW(MakeModifiedRow(fields, before, {1, 2}), EDataPacketError);
}

// One spoiling case: a name for the trace, a change made to a fresh delta, and a substring that
// the error message must contain.
struct InvalidCase {
    const char* name;
    std::function<void(TDataPacket&)> spoil;
    const char* message;
};

TEST(DataPacketTest, InconsistentPacketsAreRefusedNamingTheFault) {
    // Together the expected messages cover these checks: value and nested row set counts per row,
    // non-empty and unique field names within a level, valid type codes, nested fields only on
    // dataset fields, the pairing of modified rows, statuses nested under a head, and no statuses
    // in a data packet.
    const InvalidCase cases[] = {
        {"value count", [](TDataPacket& p) { p.rows[0].details[0][0].values.pop_back(); },
         "row 0 of Body in row 0: the row has 3 values, the structure 4 fields"},
        {"detail count", [](TDataPacket& p) { p.rows[3].details.pop_back(); },
         "row 3: the row has 1 nested row sets"},
        {"duplicate field", [](TDataPacket& p) { p.fields[4].fields[1].name = "th001"; },
         "duplicate field name th001 in dataset field Fee"},
        {"no name", [](TDataPacket& p) { p.fields[0].name.clear(); }, "field 0 has no name"},
        {"bad type", [](TDataPacket& p) { p.fields[2].dataType = static_cast<TFieldType>(77); },
         "invalid type code 77"},
        {"nested fields on a plain field", [](TDataPacket& p) { p.fields[0].fields = BodyFields(); },
         "TG001 is not a dataset field"},
        {"modified row without original", [](TDataPacket& p) { p.rows[0].status = usModified; },
         "row 0: a modified row does not follow its original row"},
        {"modified row with nested rows",
         [](TDataPacket& p) { p.rows[2].details[0].push_back(BodyRow("M1", "9", 1)); },
         "a modified row carries nested rows"},
        {"empty carrier",
         [](TDataPacket& p) {
             // Two empty nested row sets keep the detail count equal to the number of dataset
             // fields, so only the carrier rule can fail.
             p.rows[3].details = {{}, {}};
         },
         "row 3: an unchanged row has neither a modified row nor nested changes"},
        {"deleted body under an inserted head",
         [](TDataPacket& p) { p.rows[0].details[0][0].status = usDeleted; },
         "row 0 of Body in row 0: a row nested in a row with the status usInserted has the status usDeleted"},
        {"inserted body under a deleted head",
         [](TDataPacket& p) { p.rows[4].details[0][0].status = usInserted; }, "row 0 of Body in row 4"},
        {"status of a data row", [](TDataPacket& p) { p.kind = pkData; },
         "a data packet row has the update status"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh SampleDelta, so one spoil never leaks into the next case.
        TDataPacket packet = SampleDelta();
        c.spoil(packet);
        try {
            // SavePacket runs the checks before it writes; reaching the next line means the
            // spoiled packet was accepted.
            SavePacket(packet);
            ADD_FAILURE() << "saved";
        } catch (const EDataPacketError& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
        }
    }
}

TEST(DataPacketTest, AChangeLogKeepsEveryRowWithItsStateAndPairsItsModifiedRows) {
    // A delta's statuses and pairs are a valid change log; a change log also holds plain unchanged rows
    // and nested rows whose state differs from their head's.
    TDataPacket log = SampleDelta();
    // Changing only the kind turns the delta into a change log, because its pairs and statuses
    // also satisfy the change log rules.
    log.kind = pkChangeLog;
    // A plain unchanged row with no nested changes is allowed here, although a delta refuses it as
    // an empty carrier.
    log.rows.push_back(HeadRow("H9"));
    log.rows[4].details[0][0].status = usUnmodified;  // a line left as it was under a deleted head
    const TDataPacket back = LoadPacket(SavePacket(log));
    EXPECT_EQ(back.kind, pkChangeLog);
    EXPECT_EQ(SavePacket(back), SavePacket(log));
    // The first usModified copy follows the plain H9 row, which serves as its original. The second
    // usModified row then has no original before it, so the save fails.
    log.rows.push_back(Row(log.rows.back().values, usModified, 2));
    log.rows.push_back(Row(log.rows.back().values, usModified, 2));  // a second current row
    try {
        SavePacket(log);
        FAIL();
    } catch (const EDataPacketError& e) {
        EXPECT_NE(e.Message().find("a modified row does not follow its original row"), std::string::npos)
            << e.Message();
    }
    // A kind code out of range is refused whichever way it comes.
    log.kind = static_cast<TPacketKind>(7);
    EXPECT_THROW(CheckPacket(log), EDataPacketError);
    std::string bytes = SavePacket(SampleData(1));
    // The test relies on byte 5 of the saved stream being the kind code; an unknown kind must be
    // refused when loading as well as when checking.
    bytes[5] = 7;
    EXPECT_THROW(LoadPacket(bytes), EDataPacketError);
}

// The loop wraps the field list kMaxPacketNesting - 1 times around the innermost ID field. With a
// limit of 3, for example, it runs twice and gives ID, Inner(ID, Inner(ID)), which is exactly
// three levels.
TEST(DataPacketTest, NestingHasALimit) {
    TPacketFieldDefs fields{Field("ID", ftInteger)};
    for (int level = 1; level < kMaxPacketNesting; ++level)
        fields = {Field("ID", ftInteger), DataSetField("Inner", "T", fields)};
    TDataPacket packet;
    packet.fields = fields;
    EXPECT_NO_THROW(LoadPacket(SavePacket(packet)));
    // One more wrapping level goes past the limit, so SavePacket refuses the packet.
    packet.fields = {DataSetField("Deeper", "T", fields)};
    EXPECT_THROW(SavePacket(packet), EDataPacketError);
}

// An object reference cannot go into a packet. The error names where it sits: here the third
// field, TI003, of the first Body row under head row 1.
TEST(DataPacketTest, ObjectsInValuesAreRefusedWithTheRow) {
    TDataPacket packet = SampleData(2);
    packet.rows[1].details[0][0].values[2] = Variant(new TAutoObject);
    try {
        SavePacket(packet);
        FAIL();
    } catch (const EDataPacketError& e) {
        EXPECT_NE(e.Message().find("(row 0 of Body in row 1, field TI003)"), std::string::npos)
            << e.Message();
    }
}

// Names match without regard to case. Setting a name that already exists keeps its first spelling
// and position and replaces only the value, so "B" then "b" leaves one entry, B, holding 3. Get
// with a default returns that default when the name is missing.
TEST(DataPacketTest, ParamsAreCaseInsensitiveAndOrdered) {
    TPacketParams params;
    params.Set("B", 1);
    params.Set("a", 2);
    params.Set("b", 3);
    ASSERT_EQ(params.Count(), 2);
    EXPECT_EQ(params.Name(0), "B");
    EXPECT_EQ(params.Value(0).AsInteger(), 3);
    EXPECT_TRUE(params.Remove("A"));
    EXPECT_FALSE(params.Has("a"));
    EXPECT_EQ(params.Get("missing", "def").AsString(), "def");
}

}  // namespace
