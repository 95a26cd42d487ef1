/*
 * Tests a standalone client dataset and one fed by a fake provider. It covers the change log
 * (counts, record status, merging, cancelling, reverting), new-record defaults, constraints,
 * cloned cursors, indexes and master-field links. It also covers fetching in packets, packets and
 * files. The ClientDataSetLog fixture creates goods records A, B and C, whose appends stay in the
 * log as three inserts until a test merges them.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/data/PacketStream.h"
#include "tests/platform/data/ClientDataSetTestSupport.h"

namespace {

struct ClientDataSetLog : ::testing::Test {
    TClientDataSet cds{nullptr};
    void SetUp() override {
        DefineGoods(cds);
        cds.CreateDataSet();
        AddGoods(cds, "A", "Apple", 1, 1.5);
        AddGoods(cds, "B", "Bean", 2, 2.5);
        AddGoods(cds, "C", "Corn", 3, 3.5);
    }
    // Shorthand for FieldByName on the fixture's dataset.
    TField* F(const char* name) { return cds.FieldByName(name); }
};

TEST_F(ClientDataSetLog, CountsChangesAndTellsEachRecordsState) {
    EXPECT_EQ(cds.ChangeCount(), 3);
    // The cursor is on C, the last appended record, which is still an insert.
    EXPECT_EQ(cds.UpdateStatus(), usInserted);
    cds.MergeChangeLog();
    EXPECT_EQ(cds.ChangeCount(), 0);
    cds.First();
    cds.Edit();
    F("QTY")->SetAsInteger(10);
    cds.Post();
    cds.Edit();
    F("QTY")->SetAsInteger(11);
    // Two posts to A count as one modification, and OldValue gives the merged value 1, not the
    // first edit's 10.
    cds.Post();
    EXPECT_EQ(cds.UpdateStatus(), usModified);
    EXPECT_EQ(F("QTY")->OldValue().AsInteger(), 1);
    cds.Next();
    cds.Delete();  // B
    cds.Append();
    F("CODE")->SetAsString("D");
    EXPECT_EQ(cds.UpdateStatus(), usInserted);
    cds.Post();
    // The three changes are modified A, deleted B and inserted D.
    EXPECT_EQ(cds.ChangeCount(), 3);
    EXPECT_EQ(Codes(cds), "A,C,D");
}

TEST_F(ClientDataSetLog, ANewRecordStartsNullWhateverTheLastPostOrCancelLeft) {
    // After an insert, after an edit, and after a cancelled insert: the next new record has no values.
    auto edit = [&](int step) {
        if (step == 0) {
            AddGoods(cds, "D", "Date", 4, 4.5);
        } else if (step == 1) {
            cds.First();
            cds.Edit();
            F("NAME")->SetAsString("Apricot");
            cds.Post();
        } else {
            cds.Append();
            F("CODE")->SetAsString("E");
            cds.Cancel();
        }
    };
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        edit(step);
        cds.Append();
        for (const char* name : {"CODE", "NAME", "QTY", "PRICE"})
            EXPECT_TRUE(F(name)->IsNull()) << name;
        F("CODE")->SetAsString("N" + std::to_string(step));
        cds.Post();
        // Posting sets no default, so the price stays Null.
        EXPECT_TRUE(F("PRICE")->IsNull());
    }
    EXPECT_EQ(Codes(cds), "A,B,C,D,N0,N1,N2");
    // The new records N0 to N2 never got a name, so they list as empty.
    EXPECT_EQ(Codes(cds, "NAME"), "Apricot,Bean,Corn,Date,,,");
}

TEST_F(ClientDataSetLog, CancelUpdatesRestoresTheRowsAsRead) {
    cds.MergeChangeLog();
    cds.First();
    cds.Edit();
    F("NAME")->SetAsString("Avocado");
    cds.Post();
    cds.Next();
    // Deletes B, the record after A.
    cds.Delete();
    cds.Insert();
    F("CODE")->SetAsString("X");
    cds.Post();
    cds.CancelUpdates();
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_EQ(Codes(cds), "A,B,C");
    EXPECT_EQ(F("NAME")->AsString(), "Apple");
}

TEST_F(ClientDataSetLog, RevertRecordUndoesOneRecord) {
    cds.MergeChangeLog();
    cds.First();
    cds.Edit();
    F("QTY")->SetAsInteger(9);
    cds.Post();
    cds.Last();
    cds.Edit();
    F("QTY")->SetAsInteger(8);
    cds.Post();
    // Reverts only C, the current record. Its quantity returns to 3 from the fixture, and A's edit
    // keeps the count at 1.
    cds.RevertRecord();
    EXPECT_EQ(F("QTY")->AsInteger(), 3);
    EXPECT_EQ(cds.ChangeCount(), 1);
}

TEST_F(ClientDataSetLog, DisabledConstraintsLetARequiredFieldStayEmpty) {
    F("NAME")->SetRequired(true);
    cds.DisableConstraints();
    cds.Append();
    F("CODE")->SetAsString("E");
    cds.Post();
    cds.EnableConstraints();
    cds.Append();
    F("CODE")->SetAsString("F");
    // With constraints back on, posting F without the required NAME throws.
    EXPECT_THROW(cds.Post(), EDatabaseError);
}

TEST_F(ClientDataSetLog, ACloneSharesTheRows) {
    TClientDataSet clone(nullptr);
    // The clone shares the rows and the change log, so changes made on either side show on both.
    clone.CloneCursor(&cds, true);
    EXPECT_EQ(Codes(clone), "A,B,C");
    cds.First();
    cds.Edit();
    F("NAME")->SetAsString("Apricot");
    cds.Post();
    EXPECT_EQ(clone.FieldByName("NAME")->AsString(), "Apricot");
    clone.Last();
    clone.Delete();
    EXPECT_EQ(cds.RecordCount(), 2);
    EXPECT_EQ(cds.ChangeCount(), clone.ChangeCount());
}

TEST_F(ClientDataSetLog, IndexesSortAsAsked) {
    AddGoods(cds, "b", "Barley", 2, 0.5);
    cds.SetIndexFieldNames("QTY;CODE");
    // QTY then CODE: A(1), B(2), b(2), C(3). The expectation puts B before b for equal quantities.
    EXPECT_EQ(Codes(cds), "A,B,b,C");
    cds.IndexDefs()->Add("BYQTYDESC", "QTY;CODE")->SetDescFields("QTY");
    cds.SetIndexName("BYQTYDESC");
    // Only QTY is descending, so within quantity 2 CODE still ascends.
    EXPECT_EQ(Codes(cds), "C,B,b,A");
    cds.IndexDefs()->Add("BYCODE", "CODE", {ixDescending, ixCaseInsensitive});
    cds.SetIndexName("BYCODE");
    // B and b compare equal under ixCaseInsensitive, and the expectation puts Bean before Barley.
    EXPECT_EQ(Codes(cds, "NAME"), "Corn,Bean,Barley,Apple");
    EXPECT_THROW(cds.SetIndexName("NOPE"), EDatabaseError);
    // A posted record takes its place and stays current.
    cds.SetIndexFieldNames("QTY");
    cds.First();
    cds.Edit();
    F("QTY")->SetAsInteger(7);
    cds.Post();
    EXPECT_EQ(F("CODE")->AsString(), "A");
    // With four records ordered by QTY, A moves from quantity 1 to 7, becomes the last record and
    // stays current.
    EXPECT_EQ(cds.RecNo(), 4);
}

TEST_F(ClientDataSetLog, MasterFieldsLimitTheDetailToTheMastersRecord) {
    TClientDataSet lines(nullptr);
    lines.FieldDefs()->Add("CODE", ftString, 10);
    lines.FieldDefs()->Add("LINE", ftInteger);
    lines.CreateDataSet();
    lines.AppendRecord({Variant("A"), Variant(1)});
    lines.AppendRecord({Variant("B"), Variant(1)});
    lines.AppendRecord({Variant("A"), Variant(2)});
    TDataSource source(nullptr);
    source.SetDataSet(&cds);
    lines.SetIndexFieldNames("CODE;LINE");
    lines.SetMasterFields("CODE");
    lines.SetMasterSource(&source);
    cds.First();
    EXPECT_EQ(Codes(lines, "LINE"), "1,2");
    cds.Next();
    EXPECT_EQ(lines.RecordCount(), 1);
    lines.Append();  // takes the master's key
    EXPECT_EQ(lines.FieldByName("CODE")->AsString(), "B");
    lines.FieldByName("LINE")->SetAsInteger(2);
    lines.Post();
    cds.Last();
    EXPECT_TRUE(lines.IsEmpty());
    // source is destroyed before lines, so the link is cleared while source still exists.
    lines.SetMasterSource(nullptr);
}

// --- Provider, packets and files --------------------------------------------------------------------------

TEST(ClientDataSetProvider, FetchesInPacketsOnDemand) {
    // 45 rows fetched 20 at a time: opening takes 20, and Last asks twice more, getting 20 and
    // then the last 5.
    auto provider = std::make_shared<TFakeProvider>(GoodsSource(45));
    TClientDataSet cds(nullptr);
    cds.SetAppServer(provider);
    cds.SetProviderName("pvdGoods");
    cds.SetPacketRecords(20);
    // The request becomes the owner data the provider receives.
    cds.SetRequest(VarArrayOf({Variant("QTY > 0"), Variant("")}));
    cds.Open();
    EXPECT_EQ(cds.RecordCount(), 20);
    EXPECT_FALSE(cds.EndOfData());
    EXPECT_EQ(provider->lastOwnerData[0].AsString(), "QTY > 0");
    cds.Last();
    EXPECT_EQ(cds.RecordCount(), 45);
    EXPECT_TRUE(cds.EndOfData());
    EXPECT_EQ(cds.FieldByName("CODE")->AsString(), "G45");
    EXPECT_EQ(provider->requests, (std::vector<int>{20, 20, 20}));
    EXPECT_EQ(cds.ChangeCount(), 0);  // fetched rows are not changes
    // Locate fetches what it needs first.
    cds.Close();
    cds.Open();
    // After reopening only 20 rows are local. G44 lies in the third packet, so Locate fetches all
    // 45 rows.
    EXPECT_TRUE(cds.Locate("CODE", Variant("G44")));
    EXPECT_EQ(cds.RecordCount(), 45);
}

// A persistent internal calculated column beside the provider's fields: the automatic data fields come
// from the packet, and rows fetched later get the column too, keeping the values already written.
TEST(ClientDataSetProvider, AnInternalCalculatedColumnSurvivesLaterPackets) {
    auto provider = std::make_shared<TFakeProvider>(GoodsSource(25));
    TComponent owner(nullptr);
    TClientDataSet cds(&owner);
    auto* mark = new TStringField(&owner);
    mark->SetFieldName("MARK");
    mark->SetSize(1);
    // An internal calculated field defined before Open becomes field 0, ahead of CODE and QTY from
    // the packet.
    mark->SetFieldKind(fkInternalCalc);
    mark->SetDataSet(&cds);
    cds.SetAppServer(provider);
    cds.SetProviderName("pvdGoods");
    cds.SetPacketRecords(10);
    cds.Open();
    ASSERT_EQ(cds.FieldCount(), 3);
    EXPECT_EQ(cds.Fields()->Fields(0), mark);
    cds.Edit();
    mark->SetAsString("Y");
    cds.Post();
    cds.Last();
    EXPECT_EQ(cds.RecordCount(), 25);
    EXPECT_EQ(cds.FieldByName("CODE")->AsString(), "G25");
    // G25 arrived in a later packet, so its MARK starts Null, while G01 keeps "Y".
    EXPECT_TRUE(mark->IsNull());
    cds.First();
    EXPECT_EQ(mark->AsString(), "Y");
}

TEST(ClientDataSetProvider, StructureOnlyAndExplicitPackets) {
    auto provider = std::make_shared<TFakeProvider>(GoodsSource(25));
    TClientDataSet cds(nullptr);
    cds.SetAppServer(provider);
    cds.SetProviderName("pvdGoods");
    // A packet size of 0 fetches the structure only: two fields and no rows.
    cds.SetPacketRecords(0);
    cds.Open();
    EXPECT_EQ(cds.RecordCount(), 0);
    EXPECT_EQ(cds.FieldCount(), 2);
    cds.Close();
    cds.SetPacketRecords(10);
    // With fetch on demand off, Last stops at the 10 local rows, and only GetNextPacket brings
    // more.
    cds.SetFetchOnDemand(false);
    cds.Open();
    cds.Last();
    cds.Next();
    EXPECT_TRUE(cds.Eof());
    EXPECT_EQ(cds.RecordCount(), 10);
    EXPECT_EQ(cds.GetNextPacket(), 10);
    // The rows that arrived are reachable from the old last row.
    EXPECT_FALSE(cds.Eof());
    cds.Next();
    EXPECT_EQ(cds.RecNo(), 11);
    // 25 rows: 10, then 10, then the last 5 sets EndOfData, and a further call returns 0.
    EXPECT_EQ(cds.GetNextPacket(), 5);
    EXPECT_TRUE(cds.EndOfData());
    EXPECT_EQ(cds.GetNextPacket(), 0);
    cds.EmptyDataSet();
    // Emptying the dataset clears EndOfData as well as the rows.
    EXPECT_FALSE(cds.EndOfData());
    EXPECT_TRUE(cds.IsEmpty());
}

TEST(ClientDataSetProvider, OpeningWithoutServerOrDataIsRefused) {
    TClientDataSet cds(nullptr);
    EXPECT_THROW(cds.Open(), EDatabaseError);
    cds.SetProviderName("pvd");
    // A provider name without an app server is refused as well.
    EXPECT_THROW(cds.Open(), EDatabaseError);
}

TEST(ClientDataSetPackets, AFileKeepsTheDataAndThePendingChanges) {
    TClientDataSet cds(nullptr);
    DefineGoods(cds);
    cds.CreateDataSet();
    for (int i = 0; i < 20; ++i)
        AddGoods(cds, ("C" + std::to_string(i)).c_str(), "n", i, i * 0.5);
    std::string path = (std::filesystem::temp_directory_path() / "cds_roundtrip.pkt").string();
    // Unsaved new records stay new.
    cds.SaveToFile(path);
    TClientDataSet back(nullptr);
    back.LoadFromFile(path);
    EXPECT_EQ(back.RecordCount(), 20);
    // The file keeps the 20 unmerged appends as inserts.
    EXPECT_EQ(back.ChangeCount(), 20);
    back.Last();
    EXPECT_EQ(back.FieldByName("CODE")->AsString(), "C19");
    // C19's price is 19 * 0.5 = 9.5.
    EXPECT_DOUBLE_EQ(back.FieldByName("PRICE")->AsFloat(), 9.5);

    // An edit, a delete and an insert after a merge: the same log and delta after loading.
    cds.MergeChangeLog();
    cds.First();
    cds.Edit();
    cds.FieldByName("PRICE")->SetAsFloat(99);
    cds.Post();
    cds.Next();
    cds.Delete();
    AddGoods(cds, "NEW", "n", 1, 1);
    cds.SaveToFile(path);
    back.LoadFromFile(path);
    EXPECT_EQ(back.ChangeCount(), 3);
    // C0 is edited, C1 deleted and NEW added, which leaves 20 records and three changes.
    EXPECT_EQ(back.RecordCount(), 20);
    EXPECT_EQ(SavePacket(back.Delta()), SavePacket(cds.Delta()));
    back.CancelUpdates();
    EXPECT_EQ(back.RecordCount(), 20);
    back.First();
    // Cancelling restores C0's price, 0 * 0.5 = 0, and brings C1 back after it.
    EXPECT_DOUBLE_EQ(back.FieldByName("PRICE")->AsFloat(), 0);
    back.Next();
    EXPECT_EQ(back.FieldByName("CODE")->AsString(), "C1");
    // Without changes the file is a plain data packet.
    back.SaveToFile(path);
    EXPECT_EQ(LoadPacketFromFile(path).kind, pkData);

    // A damaged file is refused and the dataset keeps what it had.
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "ZDPK garbage";
    }
    // The file was overwritten with bytes that are not a packet, so loading it throws.
    EXPECT_THROW(back.LoadFromFile(path), EDatabaseError);
    std::filesystem::remove(path);
}

TEST(ClientDataSetPackets, AnEmptyPacketGivesAnEmptyDataSetWithItsFields) {
    TClientDataSet cds(nullptr);
    DefineGoods(cds);
    cds.CreateDataSet();
    TDataPacket empty = cds.Data();
    EXPECT_TRUE(empty.rows.empty());
    TClientDataSet other(nullptr);
    other.SetData(empty);
    EXPECT_TRUE(other.Active());
    EXPECT_TRUE(other.IsEmpty());
    // The empty packet still carries the four goods fields, and the dataset opens on it.
    EXPECT_EQ(other.FieldCount(), 4);
}

}  // namespace

namespace {

TEST_F(ClientDataSetLog, PostingARecordAnotherCursorDeletedIsRefused) {
    TClientDataSet clone(nullptr);
    clone.CloneCursor(&cds, true);
    cds.First();
    cds.Edit();
    F("NAME")->SetAsString("Apricot");
    clone.First();
    clone.Delete();
    // The record being edited was deleted through the clone, so Post throws. After Cancel only B
    // and C remain.
    EXPECT_THROW(cds.Post(), EDatabaseError);
    cds.Cancel();
    EXPECT_EQ(Codes(cds), "B,C");
}

}  // namespace
