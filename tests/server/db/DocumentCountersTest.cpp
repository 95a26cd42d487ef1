// Document counters on both backends: serials in order, returned by a rollback, distinct under
// concurrent savers.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "server/db/DocumentCounters.h"
#include "tests/server/db/TestDatabase.h"

namespace {

// Each test starts from a database with all migrations applied and the demo data in it.
class DocumentCountersTest : public DbTestBase {
  protected:
    void SetUp() override {
        DbTestBase::SetUp();
        // A backend that is not available skips the test before Db() is touched.
        if (IsSkipped()) return;
        ApplyMigrations(Db());
    }
};

// One counter key: company, table and document type. Each test adds the period as a "YYYYMM"
// string.
const AnsiString kCompany = "DEMO", kTable = "IPSTG", kType = "3301";

TEST_P(DocumentCountersTest, SerialsFollowTheStoredCounter) {
    // The demo data has given serial 1 for November.
    EXPECT_EQ(LastCounterValue(Db(), kCompany, kTable, kType, "202611"), 1);
    // NextCounterValue takes the stored last value plus one and stores it, so two calls after the
    // seeded 1 give 2 and then 3.
    EXPECT_EQ(NextCounterValue(Db(), kCompany, kTable, kType, "202611"), 2);
    EXPECT_EQ(NextCounterValue(Db(), kCompany, kTable, kType, "202611"), 3);
    // A new month starts at 1, independently of the other counters.
    EXPECT_EQ(LastCounterValue(Db(), kCompany, kTable, kType, "202701"), 0);
    EXPECT_EQ(NextCounterValue(Db(), kCompany, kTable, kType, "202701"), 1);
    // A different type in the same period has its own counter and starts at 1.
    EXPECT_EQ(NextCounterValue(Db(), kCompany, kTable, "3302", "202701"), 1);
    // The two earlier calls for November are both kept, so the last value is now 3.
    EXPECT_EQ(LastCounterValue(Db(), kCompany, kTable, kType, "202611"), 3);
}

TEST_P(DocumentCountersTest, ARolledBackSaveGivesItsNumberBack) {
    {
        // The transaction is destroyed without Commit. The test expects the counter update inside
        // it to be undone, so the same number 1 comes back afterwards.
        DbTransaction tx(Db());
        EXPECT_EQ(NextCounterValue(Db(), kCompany, kTable, kType, "202701"), 1);
        // the save fails after taking its number
    }
    EXPECT_EQ(NextCounterValue(Db(), kCompany, kTable, kType, "202701"), 1);
}

TEST_P(DocumentCountersTest, ConcurrentSaversGetDistinctSerials) {
    constexpr int kThreads = 4, kSaves = 50;
    // One connection per thread, so each saver has its own session and its own transactions.
    std::vector<std::unique_ptr<DbConnection>> connections;
    for (int i = 0; i < kThreads; ++i)
        connections.push_back(Open());
    std::vector<std::vector<Int64>> taken(kThreads);
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value, so each thread keeps its own index while the loop goes on.
        threads.emplace_back([&, t] {
            try {
                DbConnection& db = *connections[t];
                for (int i = 0; i < kSaves; ++i) {
                    // Taking the serial and inserting the document share one transaction and
                    // commit together.
                    DbTransaction tx(db);
                    Int64 serial = NextCounterValue(db, kCompany, kTable, kType, "202702");
                    char number[16];
                    // The document number is the period followed by the serial padded to five
                    // digits. For example, serial 7 gives "20270200007".
                    std::snprintf(number, sizeof number, "202702%05lld", static_cast<long long>(serial));
                    db.Execute("INSERT INTO IPSTG (TG001, TG002, TG003) VALUES (?, ?, ?)",
                               {kType, AnsiString(number), AnsiString("20270201")});
                    tx.Commit();
                    taken[t].push_back(serial);
                }
            } catch (const std::exception& e) {
                // Exceptions are stored rather than rethrown, since one escaping a std::thread
                // would call std::terminate. They are checked after join.
                errors[t] = e.what();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    std::set<Int64> all;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(errors[t], "");
        all.insert(taken[t].begin(), taken[t].end());
    }
    // 200 distinct serials, the lowest 1 and the highest 200, means every number from 1 to 200 was
    // handed out exactly once with no gaps.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kSaves));
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), kThreads * kSaves);
    // Every committed insert is present, so no save lost its row.
    EXPECT_EQ(Db().QueryScalar("SELECT COUNT(*) FROM IPSTG WHERE TG002 LIKE '202702%'").AsInteger(),
              kThreads * kSaves);
}

INSTANTIATE_DB_BACKENDS(DocumentCountersTest);

}  // namespace
