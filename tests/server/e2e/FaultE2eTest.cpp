// Faults against the daemon: killed while a packet is half written, two clients saving the same
// declaration, and many clients numbering new declarations at once.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

#include "platform/base/CodePage.h"
#include "server/app/CatalogueRefusals.h"
#include "server/daemon/PausingConnection.h"
#include "tests/server/e2e/E2eSupport.h"

namespace {

class FaultE2eTest : public E2eTest {
  protected:
    Int64 Rows(const char* table) { return Count(std::string("SELECT COUNT(*) FROM ") + table); }
};

// The daemon runs with the test hook of PausingConnection.h: the connection of each server object stops
// for good right after the head row of a new declaration is inserted, inside the save's transaction.
// The kill lands there, with the counter taken and the head written but not the lines or the commit.
TEST_P(FaultE2eTest, ADaemonKilledWhileSavingLeavesNothingOfTheDocument) {
    StartDaemon({std::string(kPauseAfterVariable) + "=INSERT INTO IPSTG"});
    const Int64 heads = Rows("IPSTG"), lines = Rows("IPSTI"), fees = Rows("IPSTH");
    const Int64 counters = Count("SELECT COALESCE(SUM(CT_LAST), 0) FROM SYS_COUNTER");
    {
        auto client = SignedIn();
        Variant server = client->AppServer();
        server.Exec("SetIsSeq", {Variant(true)});
        const TDataPacket read = e2e::Fetch(server, "1=2");
        KillWhenPaused("INSERT INTO IPSTG",
                       [&] { e2e::Apply(server, e2e::NewDeclaration(read.fields, "20261200002", 5, 2)); });
    }

    StartDaemon();
    EXPECT_EQ(Rows("IPSTG"), heads);
    EXPECT_EQ(Rows("IPSTI"), lines);
    EXPECT_EQ(Rows("IPSTH"), fees);
    EXPECT_EQ(Count("SELECT COALESCE(SUM(CT_LAST), 0) FROM SYS_COUNTER"), counters);

    // The restarted daemon saves the same document whole.
    auto client = SignedIn();
    Variant server = client->AppServer();
    const TDataPacket read = e2e::Fetch(server, "1=2");
    EXPECT_TRUE(e2e::Apply(server, e2e::NewDeclaration(read.fields, "20261299990", 5, 2)).empty());
    EXPECT_EQ(Rows("IPSTG"), heads + 1);
    EXPECT_EQ(Rows("IPSTI"), lines + 5);
    EXPECT_EQ(Rows("IPSTH"), fees + 2);
}

TEST_P(FaultE2eTest, TheSecondOfTwoSavesOfTheSameDeclarationIsRefused) {
    auto a = SignedIn("CHEN");
    auto b = SignedIn("LIN");
    const char* which = "IPSTG.TG001 = '3301' AND IPSTG.TG002 = '20261200001'";
    const TDataPacket readA = e2e::Fetch(a->AppServer(), which);
    const TDataPacket readB = e2e::Fetch(b->AppServer(), which);
    ASSERT_EQ(readA.rows.size(), 1u);
    ASSERT_EQ(readB.rows.size(), 1u);

    EXPECT_TRUE(e2e::Apply(a->AppServer(), e2e::ChangeHead(readA, {{"TG038", Variant("A")}})).empty());
    const auto errors = e2e::Apply(b->AppServer(), e2e::ChangeHead(readB, {{"TG038", Variant("B")}}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].updateKind, usModified);
    EXPECT_EQ(errors[0].errorClass, "EUpdateConflict");
    EXPECT_EQ(errors[0].message, CatalogueText(Db(), "CHT", "E", "900010", {"3301/20261200001", "IPSTG"}));
    EXPECT_EQ(
        VarToStr(Db().QueryScalar("SELECT TG038 FROM IPSTG WHERE TG001 = '3301' AND TG002 = '20261200001'")),
        "A");

    // B reads again and saves on top of A's version.
    const TDataPacket again = e2e::Fetch(b->AppServer(), which);
    EXPECT_TRUE(e2e::Apply(b->AppServer(), e2e::ChangeHead(again, {{"TG038", Variant("B")}})).empty());
    EXPECT_EQ(
        VarToStr(Db().QueryScalar("SELECT TG038 FROM IPSTG WHERE TG001 = '3301' AND TG002 = '20261200001'")),
        "B");
}

// A line refused half way through the walk of a new declaration: the refusal comes back for that line
// and nothing of the declaration is written; the connection saves on.
TEST_P(FaultE2eTest, ALineRefusedInTheMiddleOfANewDeclarationLeavesNothingOfIt) {
    const Int64 heads = Rows("IPSTG"), lines = Rows("IPSTI"), fees = Rows("IPSTH");
    auto client = SignedIn();
    Variant server = client->AppServer();
    const TDataPacket read = e2e::Fetch(server, "1=2");
    TDataPacket delta = e2e::NewDeclaration(read.fields, "20261299991", 4, 2);
    const TPacketFieldDefs& body =
        read.fields[static_cast<std::size_t>(FindPacketField(read.fields, "qryBody"))].fields;
    const auto lineNumber = static_cast<std::size_t>(FindPacketField(body, "TI003"));
    delta.rows[0].details[0][3].values[lineNumber] = Variant(declpackets::LineNumber(2));

    const auto errors = e2e::Apply(server, delta);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].updateKind, usInserted);
    EXPECT_EQ(errors[0].errorClass, "EDuplicateRow");
    ASSERT_EQ(errors[0].path.size(), 2u);
    EXPECT_EQ(errors[0].path[1].row, 3u);
    EXPECT_EQ(Rows("IPSTG"), heads);
    EXPECT_EQ(Rows("IPSTI"), lines);
    EXPECT_EQ(Rows("IPSTH"), fees);

    EXPECT_TRUE(e2e::Apply(server, e2e::NewDeclaration(read.fields, "20261299991", 4, 2)).empty());
    EXPECT_EQ(Rows("IPSTI"), lines + 4);
}

TEST_P(FaultE2eTest, AThousandConcurrentNewDeclarationsGetDistinctNumbers) {
    constexpr int kClients = 8;
    constexpr int kEach = 125;
    const Int64 heads = Rows("IPSTG");
    std::mutex lock;
    std::vector<std::string> numbers;
    std::vector<std::string> failures;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            try {
                auto connection = SignedIn(c % 2 ? "LIN" : "CHEN");
                Variant server = connection->AppServer();
                server.Exec("SetIsSeq", {Variant(true)});
                const TDataPacket read = e2e::Fetch(server, "1=2");
                for (int i = 0; i < kEach; ++i) {
                    // Every client proposes the same number: the server gives each save its own.
                    const auto errors =
                        e2e::Apply(server, e2e::NewDeclaration(read.fields, "20261200002", 1, 1));
                    if (!errors.empty()) throw std::runtime_error(errors[0].message);
                    const std::string number = server.Exec("WhatIs", {Variant("SEQNO")}).AsString();
                    std::lock_guard guard(lock);
                    numbers.push_back(number);
                }
            } catch (const std::exception& e) {
                std::lock_guard guard(lock);
                failures.push_back(e.what());
            }
        });
    }
    for (std::thread& t : clients)
        t.join();
    ASSERT_TRUE(failures.empty()) << failures.size() << " clients failed, first: " << failures[0];
    ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kClients * kEach));
    EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), numbers.size());
    EXPECT_EQ(Rows("IPSTG"), heads + kClients * kEach);
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT TG002) FROM IPSTG WHERE TG001 = '3301'"),
              Count("SELECT COUNT(*) FROM IPSTG WHERE TG001 = '3301'"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTH WHERE TH001 = '3301' AND TH002 LIKE '202612%'"),
              kClients * kEach + 1);
}

INSTANTIATE_E2E_BACKENDS(FaultE2eTest);

}  // namespace
