// Saving one declaration with 1,000 body lines and 20 fee lines into SQLite:
// - ours: through the client datasets (the head with its nested body and fee datasets, opened from
//   "pvdMain"), the wire (a TCP connection on the loopback to a wire server in this process) and the
//   application server's resolver, as one change packet;
// - baseline: the same rows inserted with prepared statements in one transaction on a plain SQLite
//   connection to the same database file.
// Each iteration saves the declaration both ways, one after the other, and deletes it after each save
// (untimed), so that every save inserts and both meet the machine and the file in the same state: the
// speed of this machine's CPUs drifts by a third within seconds, which two benchmarks run one after the
// other would read as a difference between them. The ratio is the median over the repetitions of the time
// of ours over the baseline's. Peak memory is measured apart, over a few saves of each.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchServer.h"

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

using Clock = std::chrono::steady_clock;

// Saves the declaration through a new form (made untimed); the time it took.
Clock::duration SaveThroughForm(const std::shared_ptr<IAppServer>& appServer) {
    auto form = std::make_unique<bench::TDeclarationForm>(appServer);
    const auto start = Clock::now();
    form->Append("3301", kNumber, kBodyLines, kFeeLines);
    if (!form->Save()) throw std::runtime_error("the server refused the save");
    form.reset();
    return Clock::now() - start;
}

Clock::duration SavePlain(TPlainInsert& plain) {
    const auto start = Clock::now();
    plain.Save();
    return Clock::now() - start;
}

std::vector<double> ratios;  // ours over the baseline, per repetition

void BM_Save_SideBySide(benchmark::State& state) {
    auto appServer = std::make_shared<TDispatchAppServer>(Server().AppServer());
    TPlainInsert plain(Server().Database().target);
    Clock::duration ours{}, baseline{};
    for (auto _ : state) {
        const Clock::duration a = SaveThroughForm(appServer);
        DeleteDeclaration();
        const Clock::duration b = SavePlain(plain);
        DeleteDeclaration();
        ours += a;
        baseline += b;
        state.SetIterationTime(std::chrono::duration<double>(a + b).count());
    }
    const auto perSave = [&](Clock::duration total) {
        return std::chrono::duration<double, std::milli>(total).count() /
               static_cast<double>(state.iterations());
    };
    state.counters["ours_ms"] = perSave(ours);
    state.counters["baseline_ms"] = perSave(baseline);
    ratios.push_back(perSave(ours) / perSave(baseline));
}

BENCHMARK(BM_Save_SideBySide)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(5);

// The peak resident memory of a few saves made one way, in MB.
template <class Save>
double PeakOfSaves(Save save) {
    bench::ResetPeakMemory();
    for (int i = 0; i < 10; ++i) {
        save();
        DeleteDeclaration();
    }
    return bench::PeakMemoryMB();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        std::printf("ratio P1 %.3f\n", ratios[ratios.size() / 2]);
        auto appServer = std::make_shared<TDispatchAppServer>(Server().AppServer());
        const double oursMB = PeakOfSaves([&] { SaveThroughForm(appServer); });
        TPlainInsert plain(Server().Database().target);
        const double baselineMB = PeakOfSaves([&] { SavePlain(plain); });
        bench::PrintMemory("P1", oursMB, baselineMB);
    }
    benchmark::Shutdown();
    return 0;
}
