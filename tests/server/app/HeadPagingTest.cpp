// The declaration list read a packet at a time: whatever the table's size, each packet is read by itself
// (a session whose largest answer is far smaller than the whole list pages through all of it), every
// declaration comes once in the asked order, the end is told with the last packet, and nothing of the
// query is held between packets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/AppServer.h"
#include "server/app/AppServer.h"
#include "tests/server/app/DocumentFixture.h"

namespace {

// Declarations of type 3302 that the tests add, numbered from 1 ("20260000001"), and the condition that
// selects them alone.
constexpr int kAdded = 600;
constexpr const char* kOnlyAdded = "IPSTG.TG001 = '3302' AND IPSTG.TG002 LIKE '20260%'";

std::string NumberOf(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "2026%07d", i);
    return text;
}

class HeadPagingTest : public DocumentTestBase {
  protected:
    void SetUp() override {
        DocumentTestBase::SetUp();
        if (IsSkipped()) return;
        // Every other declaration is of a supplier that WU may not use.
        for (int i = 1; i <= kAdded; ++i)
            AddDeclaration(i, i % 2 ? "S001" : "S002");
    }
    void AddDeclaration(int i, const char* supplier) {
        Db().Execute(
            "INSERT INTO IPSTG (TG001, TG002, TG003, TG006, TG017, COMPANY, FLAG) VALUES ('3302', ?, ?, ?, "
            "'USD', 'DEMO', 1)",
            {Variant(NumberOf(i)), Variant("2026" + std::string(i % 3 ? "0101" : "0201")),
             Variant(supplier)});
    }
    // A server whose clients' answers may be no larger than a few packets of heads.
    Variant SmallAnswers(const char* user = "CHEN") {
        ServerConfig config;
        config.database = Config();
        config.maxAnswerBytes = 1024 * 1024;
        Variant server = CreateAppServer(Open(), config);
        server.Exec("Connect", {ConnectRequest("ZTRQ31", user, "DEMO", "DEMO")});
        return server;
    }
    // Opens the list and reads every packet of count heads: the numbers in the order they came, each
    // packet's size, and whether only the last packet said it was the end.
    struct TRead {
        std::vector<std::string> numbers;
        std::vector<int> packets;
        bool endOnlyAtLast = true;
    };
    static TRead ReadAll(const Variant& server, const char* condition, const char* order, int count) {
        TDispatchAppServer app(server);
        Variant request = VarArrayOf({Variant(Utf8ToWide(condition)), Variant(Utf8ToWide(order))});
        TRead read;
        int recs = 0;
        TDataPacket packet = app.AS_GetRecords("pvdMain", count, recs, grMetaData | grReset, "", {}, request);
        for (int guard = 0; guard < 1000; ++guard) {
            read.packets.push_back(recs);
            for (const TPacketRow& row : packet.rows)
                read.numbers.push_back(VarToStr(Value(packet.fields, row, "TG002")));
            if (packet.EndOfData()) break;
            if (recs == 0) read.endOnlyAtLast = false;
            packet = Next(server, count, recs);
        }
        return read;
    }
    static std::vector<std::string> Numbers(int first, int last, int step = 1) {
        std::vector<std::string> numbers;
        for (int i = first; step > 0 ? i <= last : i >= last; i += step)
            numbers.push_back(NumberOf(i));
        return numbers;
    }
};

TEST_P(HeadPagingTest, AListFarLargerThanAnAnswerIsReadAPacketAtATime) {
    const Variant server = SmallAnswers();
    // The whole list would not fit an answer.
    EXPECT_THROW(Fetch(server, kOnlyAdded, -1), Exception);

    const TRead byKey = ReadAll(server, kOnlyAdded, "", 40);
    EXPECT_EQ(byKey.numbers, Numbers(1, kAdded));
    EXPECT_EQ(byKey.packets.size(), 15u);
    EXPECT_EQ(byKey.packets.front(), 40);
    EXPECT_TRUE(byKey.endOnlyAtLast);
    EXPECT_EQ(server.Exec("GetRecCount").AsInteger(), kAdded);

    // In an order of the client's, ties broken by the key.
    const TRead byDate = ReadAll(server, kOnlyAdded, "IPSTG.TG003 DESC", 40);
    std::vector<std::string> expected;
    for (int i = 3; i <= kAdded; i += 3)
        expected.push_back(NumberOf(i));
    for (int i = 1; i <= kAdded; ++i)
        if (i % 3) expected.push_back(NumberOf(i));
    EXPECT_EQ(byDate.numbers, expected);
    EXPECT_TRUE(byDate.endOnlyAtLast);
}

TEST_P(HeadPagingTest, TheRowLimitAndTheUsersLimitsHoldAcrossPackets) {
    // "SetTopRow" limits the query, not a packet.
    server_.Exec("SetTopRow", {Variant(25)});
    const TRead limited = ReadAll(server_, kOnlyAdded, "", 10);
    EXPECT_EQ(limited.numbers, Numbers(1, 25));
    EXPECT_EQ(limited.packets, (std::vector<int>{10, 10, 5}));
    EXPECT_EQ(server_.Exec("GetRecCount").AsInteger(), 25);

    // WU may not use supplier S002: each packet is full of the declarations WU may read.
    const Variant wu = SmallAnswers("WU");
    const TRead permitted = ReadAll(wu, kOnlyAdded, "", 40);
    EXPECT_EQ(permitted.numbers, Numbers(1, kAdded, 2));
    EXPECT_EQ(permitted.packets.front(), 40);
    EXPECT_EQ(wu.Exec("GetRecCount").AsInteger(), kAdded / 2);
}

TEST_P(HeadPagingTest, APacketReadsTheTableAsItIsThen) {
    int recs = 0;
    TDataPacket packet = Fetch(server_, kOnlyAdded, 10, &recs);
    ASSERT_EQ(recs, 10);
    // Changes after the first packet: the next packets show the table as it is when they are read.
    Db().Execute("DELETE FROM IPSTG WHERE TG001 = '3302' AND TG002 = ?", {Variant(NumberOf(11))});
    AddDeclaration(kAdded + 1, "S001");
    std::vector<std::string> rest;
    do {
        packet = Next(server_, 100, recs);
        for (const TPacketRow& row : packet.rows)
            rest.push_back(VarToStr(Value(packet.fields, row, "TG002")));
    } while (!packet.EndOfData());
    std::vector<std::string> expected = Numbers(12, kAdded + 1);
    EXPECT_EQ(rest, expected);
}

// On PostgreSQL the list's queries are prepared once on the reading connection and planned once, for
// any values: opened again and paged through, the list plans nothing anew.
TEST_P(HeadPagingTest, AListReadAgainRunsItsQueriesAsTheyWerePlannedTheFirstTime) {
    if (Backend() != DbBackend::PostgreSQL) GTEST_SKIP() << "PostgreSQL plans prepared statements";
    for (int open = 0; open < 3; ++open)
        ASSERT_EQ(ReadAll(server_, kOnlyAdded, "", 250).numbers, Numbers(1, kAdded));
    DbConnection& reader = dynamic_cast<TAppServer&>(*server_.AsDispatch()).Session().ClientDb();
    const DbResult plans = reader.Query(
        "SELECT generic_plans, custom_plans FROM pg_prepared_statements WHERE statement LIKE ? ORDER BY "
        "generic_plans",
        {Variant("%TG002 LIKE '20260\%'%ORDER BY%")});
    // The first packet's query, run at each open, and the next packets' one, run twice an open.
    ASSERT_EQ(plans.RowCount(), 2u);
    for (std::size_t i = 0; i < plans.RowCount(); ++i)
        EXPECT_EQ(plans.Value(i, 1).AsInteger(), 0) << "custom plans";
    EXPECT_EQ(plans.Value(0, 0).AsInteger(), 3);
    EXPECT_EQ(plans.Value(1, 0).AsInteger(), 6);
}

INSTANTIATE_DB_BACKENDS(HeadPagingTest);

}  // namespace
