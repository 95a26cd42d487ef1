/*
 * Tests ResolveDelta, which walks a delta packet of changed head rows and nested rows and hands
 * each change to an IDeltaResolver. Each test runs twice through the Bool parameter: once on the
 * TDataPacket in memory and once on a TPacketView over its saved bytes. TraceResolver records each
 * insert, update and delete as trace text and keeps copies of the changes; its hook lets a test
 * alter a change or throw from it. The tests check the walk's order of head and body rows, the old
 * and new values of updates, master links, how a failure is reported and the refusal of a packet
 * that is not a consistent delta.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/data/DeltaResolver.h"
#include "platform/data/PacketStream.h"
#include "tests/platform/data/PacketTestSupport.h"

namespace {

using namespace packet_test;

// Records each change as "INS IPSTG N1;" (the head key, or the head key and line of a nested row).
class TraceResolver : public IDeltaResolver {
  public:
    std::string trace;
    // Tests read only kinds, paths and values from these copies.
    std::vector<TDeltaChange> changes;  // copies (their master pointers are not kept valid)
    // Runs after the trace entry is written and before the change is copied, so a value it sets is
    // kept in the copy but not in the trace.
    std::function<void(TDeltaChange&)> hook;

    void InsertRow(TDeltaChange& c) override { Record("INS", c); }
    void UpdateRow(TDeltaChange& c) override { Record("UPD", c); }
    void DeleteRow(TDeltaChange& c) override { Record("DEL", c); }

  private:
    void Record(const char* what, TDeltaChange& c) {
        const std::vector<Variant>& v = c.CurrentValues();
        // Index 1 is taken as the head key and, for a row with a master, index 2 as its line, as
        // in "DEL IPSTI D1/0001;".
        trace += std::string(what) + " " + c.tableName + " " + VarToStr(v[1]);
        if (c.master) trace += "/" + VarToStr(v[2]);
        trace += ";";
        // A hook that throws leaves its row in the trace but not in changes, which is why the
        // failing IPSTH insert still appears in the trace of the error test.
        if (hook) hook(c);
        changes.push_back(c);
        changes.back().master = nullptr;
    }
};

// Each walk runs over the delta as it is in memory and over its bytes (as the server reads it).
class DeltaResolverTest : public ::testing::TestWithParam<bool> {
  protected:
    void ResolveDelta(const TDataPacket& delta, IDeltaResolver& resolver) {
        // With false the packet in memory is walked directly; the :: prefix reaches the free
        // ResolveDelta, which this member's name would otherwise hide.
        if (!GetParam()) return ::ResolveDelta(delta, resolver);
        // The bytes and their view stay for the test: the changes point into the view's structure.
        bytes_ = SavePacket(delta);
        view_ = std::make_unique<TPacketView>(bytes_);
        ::ResolveDelta(*view_, resolver);
    }

  private:
    std::string bytes_;
    std::unique_ptr<TPacketView> view_;
};

// Names each instance by its parameter, giving the suffixes Bytes and Memory.
INSTANTIATE_TEST_SUITE_P(MemoryAndBytes, DeltaResolverTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Bytes" : "Memory"; });

TEST_P(DeltaResolverTest, HeadBeforeBodyOnInsertBodyBeforeHeadOnDelete) {
    TraceResolver resolver;
    ResolveDelta(SampleDelta(), resolver);
    // A deleted head (D1) comes after its line, an inserted head (N1) before its line and fee, a
    // modified head (M1) before its modified line, and the unchanged head C1 yields only the
    // changes of its rows.
    EXPECT_EQ(resolver.trace,
              "DEL IPSTI D1/0001;DEL IPSTG D1;"
              "INS IPSTG N1;INS IPSTI N1/0001;INS IPSTH N1/0001;"
              "UPD IPSTG M1;UPD IPSTI M1/0001;"
              "DEL IPSTI C1/0002;INS IPSTH C1/0003;");
}

TEST_P(DeltaResolverTest, DeletesOfARowSetComeFirst) {
    TDataPacket delta = SampleDelta();
    TPacketRowSet& body = delta.rows[3].details[0];
    // The new line reuses key C1/0002 and stands before the deleted row in its row set, yet the
    // walk still deletes first.
    body.insert(body.begin(), BodyRow("C1", "0002", 4, usInserted));  // takes the key the delete frees
    TraceResolver resolver;
    ResolveDelta(delta, resolver);
    EXPECT_NE(resolver.trace.find("DEL IPSTI C1/0002;INS IPSTI C1/0002;INS IPSTH C1/0003;"),
              std::string::npos)
        << resolver.trace;
}

TEST_P(DeltaResolverTest, UpdatesCarryOldValuesAndTheChanges) {
    TraceResolver resolver;
    const TDataPacket delta = SampleDelta();  // the changes point into its structure
    ResolveDelta(delta, resolver);
    const TDeltaChange* head = nullptr;
    const TDeltaChange* line = nullptr;
    for (const TDeltaChange& c : resolver.changes) {
        // A path of one step is a head row and a longer one a nested line; the sample has one
        // modified row of each.
        if (c.kind == usModified) (c.path.size() == 1 ? head : line) = &c;
    }
    ASSERT_TRUE(head && line);
    EXPECT_EQ(head->oldValues[2].AsDateTime(), 46000);
    EXPECT_EQ(head->newValues[2].AsDateTime(), 46001);
    EXPECT_EQ(head->newValues[1].AsString(), "M1");
    // Only the date at index 2 changed, from 46000 to 46001.
    EXPECT_EQ(head->changed, (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(DescribeRowPath(head->path), "row 1");
    EXPECT_EQ(line->oldValues[3].AsFloat(), 1.0);
    EXPECT_EQ(line->newValues[3].AsFloat(), 2.0);
    EXPECT_EQ(line->changed, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(DescribeRowPath(line->path), "row 0 of Body in row 1");
    EXPECT_EQ(line->DataSetPath(), "Body");
    // The lower-case name finds the line's column 3, while a name from the head's columns is not
    // found among the line's and throws.
    EXPECT_EQ(line->FieldIndex("ti004"), 3);
    EXPECT_THROW(line->FieldIndex("TG001"), EDataPacketError);
}

TEST_P(DeltaResolverTest, NestedChangesSeeTheirMaster) {
    TraceResolver resolver;
    std::string seen;
    resolver.hook = [&](TDeltaChange& c) {
        // The server assigns the final number to a new head; its body lines read it from their master.
        if (c.kind == usInserted && !c.master) c.newValues[1] = "N1-final";
        // Only nested rows have a master; they are D1's line, N1's line and fee, M1's line and
        // C1's two rows.
        if (c.master) {
            seen += std::string(UpdateStatusName(c.master->kind)) + ":" +
                    VarToStr(c.master->CurrentValues()[1]) + ";";
        }
    };
    ResolveDelta(SampleDelta(), resolver);
    EXPECT_EQ(seen,
              "usDeleted:D1;usInserted:N1-final;usInserted:N1-final;usModified:M1;usUnmodified:C1;"
              "usUnmodified:C1;");
}

TEST_P(DeltaResolverTest, AnErrorStopsTheWalkAndNamesTheRow) {
    TraceResolver resolver;
    resolver.hook = [](TDeltaChange& c) {
        // The first IPSTH row is N1's fee, so the walk fails after the changes listed in the trace
        // below.
        if (c.tableName == "IPSTH") throw EDatabaseError("duplicate key in IPSTH");
    };
    try {
        ResolveDelta(SampleDelta(), resolver);
        FAIL();
    } catch (const EDeltaResolveError& e) {
        // The walk wraps the thrown error in EDeltaResolveError, keeping its message and class
        // name and adding the change's kind, table, values and position.
        EXPECT_EQ(e.Message(), "duplicate key in IPSTH");
        EXPECT_EQ(e.ErrorClassName(), "EDatabaseError");
        EXPECT_EQ(e.UpdateKind(), usInserted);
        EXPECT_EQ(e.TableName(), "IPSTH");
        EXPECT_EQ(e.NewValues()[2].AsString(), "0001");
        EXPECT_EQ(e.Where(), "insert of row 0 of Fee in row 0 (table IPSTH)");
    }
    EXPECT_EQ(resolver.trace,
              "DEL IPSTI D1/0001;DEL IPSTG D1;INS IPSTG N1;INS IPSTI N1/0001;INS IPSTH N1/0001;");

    // An abort is not wrapped: it leaves the walk as EAbort.
    resolver.hook = [](TDeltaChange&) { Abort(); };
    EXPECT_THROW(ResolveDelta(SampleDelta(), resolver), EAbort);
}

TEST_P(DeltaResolverTest, OnlyAConsistentDeltaIsWalked) {
    TraceResolver resolver;
    // SampleData(1) is a plain data packet, not a delta, so it is refused.
    EXPECT_THROW(ResolveDelta(SampleData(1), resolver), EDataPacketError);
    TDataPacket delta = SampleDelta();
    // A modified row must be preceded by its original, and the row before this one is an inserted
    // row.
    delta.rows[1].status = usModified;  // after an inserted row: no original
    EXPECT_THROW(ResolveDelta(delta, resolver), EDataPacketError);
    // Both packets are refused before any change reaches the resolver.
    EXPECT_EQ(resolver.trace, "");
}

}  // namespace
