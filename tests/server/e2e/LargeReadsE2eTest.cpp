// Reads that are large by themselves or together, on each backend: the whole list of thousands of
// declarations with their lines ends within the statement time and stops when its client leaves, and many
// connections asking large answers at once keep the daemon within its memory budget, the calls past it
// refused with a clear message.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/data/wire/WireMessages.h"
#include "tests/server/e2e/E2eSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHeads = 5000;

class LargeReadsE2eTest : public E2eTest {
  protected:
    // kHeads declarations more, each with two lines.
    void AddDeclarations() {
        const std::string numbers =
            "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " +
            std::to_string(kHeads) + ") ";
        const std::string number = "CAST(30000000000 + I AS VARCHAR(11))";
        Db().Execute(
            numbers +
            "INSERT INTO IPSTG (TG001, TG002, TG003, TG005, TG006, TG007, TG019, TG037, COMPANY, FLAG) "
            "SELECT '3301', " +
            number + ", '20261201', 'F01', 'S001', 'BL-' || " + number + ", 100, 'N', 'DEMO', 1 FROM N");
        for (const char* line : {"0001", "0002"}) {
            Db().Execute(
                numbers +
                "INSERT INTO IPSTI (TI001, TI002, TI003, TI010, TI014, TI015, TI017, TI025, COMPANY, "
                "FLAG) SELECT '3301', " +
                number + ", '" + line + "', 'M0001', 10, 10, 50, 'N', 'DEMO', 1 FROM N");
        }
    }
};

TEST_P(LargeReadsE2eTest, AWholeListOfThousandsOfHeadsEndsWithinTheStatementTimeAndStopsWhenItsClientLeaves) {
    AddDeclarations();
    StartDaemonWith({"--statement-timeout", "10", "--max-frame-size", "67108864"});
    auto client = SignedIn();
    const auto start = Clock::now();
    const TDataPacket list = e2e::Fetch(client->AppServer(), "");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("the whole list of %zu heads read in %.2f s\n", list.rows.size(), seconds);
    EXPECT_GE(list.rows.size(), static_cast<std::size_t>(kHeads));
    ASSERT_FALSE(list.rows.empty());
    std::size_t lines = 0;
    for (const TPacketRow& head : list.rows)
        lines += head.details.at(0).size();
    EXPECT_GE(lines, static_cast<std::size_t>(2 * kHeads));
    // The daemon promises the statement time for each of its statements; the whole read takes a few.
    EXPECT_LT(seconds, 10.0);

    // A client that asks for it and goes: the daemon ends the call's work and the connection.
    TWireSocket socket = TWireSocket::Connect("127.0.0.1", port_, 5000);
    SendRaw(socket,
            RawFrame(1, EncodeHello({"ZTRQ31", "CHEN", "DEMO", "DEMO", "HUVEK44S.Class1", "chen-demo"})));
    ASSERT_EQ(socket.ReadFrame({1024 * 1024, 60000, 60000}).kind, TWireFrameKind::Hello);
    const Variant request = VarArrayOf({Variant(""), Variant("")});
    SendRaw(socket,
            RawFrame(2, EncodeCall(1, "AS_GetRecords", InvokeKind::Method,
                                   {Variant("pvdMain"), Variant(-1), Variant(0),
                                    Variant(grMetaData | grReset), Variant(""), Variant(), request})));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    socket.Close();
    EXPECT_NE(daemon_->WaitForLine("went away during a call"), "") << daemon_->Output();
    EXPECT_NE(daemon_->WaitForLine("disconnected by the client"), "") << daemon_->Output();
    if (GetParam() == DbBackend::PostgreSQL) {
        // Nothing of it still runs on the database.
        EXPECT_EQ(
            Count("SELECT COUNT(*) FROM pg_stat_activity WHERE usename IN ('ztrq_app', 'ztrq_reader') AND "
                  "state = 'active' AND application_name = current_setting('application_name')"),
            0);
    }
}

TEST_P(LargeReadsE2eTest, ManyLargeAnswersAtOnceKeepTheDaemonWithinItsMemoryBudget) {
    constexpr long kUserBudgetMb = 256;
    StartDaemonWith({"--max-frame-size", "67108864", "--user-memory-budget", std::to_string(kUserBudgetMb)});
    // 55,000 rows of a thousand bytes and a number: an answer of about 60 MB.
    const std::string hundred =
        "'a text of a hundred bytes, row after row after row, as a report of many lines would read "
        "it.........'";
    std::string thousand = hundred;
    for (int i = 1; i < 10; ++i)
        thousand += " || " + hundred;
    const std::string large =
        "WITH RECURSIVE C(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM C WHERE N < 55000) SELECT N, " +
        thousand + " AS T FROM C";
    std::vector<std::unique_ptr<TSocketConnection>> clients;
    for (int c = 0; c < 16; ++c)
        clients.push_back(SignedIn("QIAN"));
    const long before = daemon_->PeakMemoryKb();
    std::atomic<int> answered{0}, refused{0}, other{0};
    std::vector<std::thread> readers;
    for (auto& client : clients) {
        readers.emplace_back([&, server = client->AppServer()] {
            const std::string refusal = e2e::Raised([&] {
                const Variant rows = e2e::SimpleSql(server, large);
                if (VarArrayHighBound(rows, 1) + 1 != 55000) throw Exception("a short answer");
            });
            if (refusal.empty()) {
                ++answered;
            } else if (refusal.find("short of memory") != std::string::npos) {
                ++refused;
            } else {
                ++other;
                std::fprintf(stderr, "%s\n", refusal.c_str());
            }
        });
    }
    for (std::thread& t : readers)
        t.join();
    const long grown = daemon_->PeakMemoryKb() - before;
    std::printf(
        "16 answers of 60 MB at once: %d answered, %d refused; the daemon's peak memory %ld MiB, "
        "%ld MiB more than before\n",
        answered.load(), refused.load(), daemon_->PeakMemoryKb() / 1024, grown / 1024);
    EXPECT_GE(answered, 1);
    EXPECT_EQ(answered + refused, 16);
    EXPECT_EQ(other, 0);
    // The budget of the user's calls, and what the memory allocator keeps beside it.
    EXPECT_LT(grown, 2 * kUserBudgetMb * 1024) << "kB";
}

INSTANTIATE_E2E_BACKENDS(LargeReadsE2eTest);

}  // namespace
