// Saving one declaration with 1,000 body lines and 20 fee lines into SQLite:
// - ours: through the client datasets (the head with its nested body and fee datasets, opened from
//   "pvdMain"), the wire (a TCP connection on the loopback to a wire server in this process) and the
//   application server's resolver, as one change packet;
// - baseline: the same rows inserted with prepared statements in one transaction on a plain SQLite
//   connection to the same database file.
// Each iteration deletes what it saved (untimed), so every save inserts. At the end the program prints
// the ratio ours / baseline.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench/BenchServer.h"
#include "bench/RatioReporter.h"

namespace {

constexpr int kBodyLines = 1000;
constexpr int kFeeLines = 20;
constexpr const char* kNumber = "20261299999";

// The wire server over the database file with a client signed in, for the whole run.
bench::TBenchServer& Server() {
    static bench::TBenchServer server;
    return server;
}

// Removes the declaration saved by an iteration.
void DeleteDeclaration() {
    DbConnection& db = Server().Db();
    db.Execute("DELETE FROM IPSTI WHERE TI001 = '3301' AND TI002 = ?", {Variant(kNumber)});
    db.Execute("DELETE FROM IPSTH WHERE TH001 = '3301' AND TH002 = ?", {Variant(kNumber)});
    if (db.Execute("DELETE FROM IPSTG WHERE TG001 = '3301' AND TG002 = ?", {Variant(kNumber)}) != 1)
        throw std::runtime_error("the declaration was not saved");
}

double oursPeakMB = 0;
double baselinePeakMB = 0;

void BM_Save_ClientDataSetWireServer(benchmark::State& state) {
    auto appServer = std::make_shared<TDispatchAppServer>(Server().AppServer());
    bench::ResetPeakMemory();
    for (auto _ : state) {
        state.PauseTiming();
        bench::TDeclarationForm form(appServer);
        state.ResumeTiming();
        form.Append("3301", kNumber, kBodyLines, kFeeLines);
        if (!form.Save()) state.SkipWithError("the server refused the save");
        state.PauseTiming();
        DeleteDeclaration();
        state.ResumeTiming();
    }
    oursPeakMB = bench::PeakMemoryMB();
}

// The baseline's statements on a plain connection.
class TPlainInsert {
  public:
    explicit TPlainInsert(const std::string& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file);
        sqlite3_busy_timeout(db_, 10000);
        // The server's connection settings, so both write alike.
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON");
        head_ = Prepare(
            "INSERT INTO IPSTG (TG001, TG002, TG003, TG006, TG017, TG018, COMPANY, CREATOR, FLAG) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        body_ = Prepare(
            "INSERT INTO IPSTI (TI001, TI002, TI003, TI010, TI014, TI017, FLAG) VALUES (?, ?, ?, ?, ?, ?, "
            "?)");
        fee_ =
            Prepare("INSERT INTO IPSTH (TH001, TH002, TH003, TH004, TH005, FLAG) VALUES (?, ?, ?, ?, ?, ?)");
    }
    ~TPlainInsert() {
        for (sqlite3_stmt* s : {head_, body_, fee_})
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }

    void Save() {
        Exec("BEGIN IMMEDIATE");
        Text(head_, 1, "3301");
        Text(head_, 2, kNumber);
        Text(head_, 3, "20261205");
        Text(head_, 4, "S001");
        Text(head_, 5, "USD");
        sqlite3_bind_double(head_, 6, 7.08);
        Text(head_, 7, "DEMO");
        Text(head_, 8, "CHEN");
        sqlite3_bind_int(head_, 9, 1);
        Step(head_);
        for (int i = 1; i <= kBodyLines; ++i) {
            const std::string line = bench::LineNumber(i);
            Text(body_, 1, "3301");
            Text(body_, 2, kNumber);
            Text(body_, 3, line);
            Text(body_, 4, "M0003");
            sqlite3_bind_double(body_, 5, 10 + i);
            sqlite3_bind_double(body_, 6, 2.5 * i);
            sqlite3_bind_int(body_, 7, 1);
            Step(body_);
        }
        for (int i = 1; i <= kFeeLines; ++i) {
            const std::string line = bench::LineNumber(i);
            Text(fee_, 1, "3301");
            Text(fee_, 2, kNumber);
            Text(fee_, 3, line);
            Text(fee_, 4, "F02");
            sqlite3_bind_double(fee_, 5, 100 * i);
            sqlite3_bind_int(fee_, 6, 1);
            Step(fee_);
        }
        Exec("COMMIT");
    }

  private:
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return s;
    }
    static void Text(sqlite3_stmt* s, int i, const std::string& text) {
        sqlite3_bind_text(s, i, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Step(sqlite3_stmt* s) {
        if (sqlite3_step(s) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(s);
    }
    void Exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* head_ = nullptr;
    sqlite3_stmt* body_ = nullptr;
    sqlite3_stmt* fee_ = nullptr;
};

void BM_Save_PreparedInserts(benchmark::State& state) {
    TPlainInsert plain(Server().Database().target);
    bench::ResetPeakMemory();
    for (auto _ : state) {
        plain.Save();
        state.PauseTiming();
        DeleteDeclaration();
        state.ResumeTiming();
    }
    baselinePeakMB = bench::PeakMemoryMB();
}

BENCHMARK(BM_Save_ClientDataSetWireServer)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Save_PreparedInserts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("save", "BM_Save_ClientDataSetWireServer", "BM_Save_PreparedInserts");
    bench::PrintRatio("P1", reporter.Time("BM_Save_ClientDataSetWireServer"),
                      reporter.Time("BM_Save_PreparedInserts"));
    bench::PrintMemory("P1", oursPeakMB, baselinePeakMB);
    benchmark::Shutdown();
    return 0;
}
