// Saving one declaration with 1,000 body lines and 20 fee lines into SQLite (and, for scale, with 100 and
// with 10,000 body lines):
// - ours: through the client datasets (the head with its nested body and fee datasets, opened from
//   "pvdMain"), the wire (a TCP connection on the loopback to a wire server in this process) and the
//   application server's resolver, as one change packet;
// - baseline: the same rows inserted with prepared statements in one transaction on a plain SQLite
//   connection to the same database file.
// Each iteration saves the declaration both ways, one after the other, and deletes it after each save
// (untimed), so that every save inserts and both meet the machine and the file in the same state: the
// speed of this machine's CPUs drifts by a third within seconds, which two benchmarks run one after the
// other would read as a difference between them. The ratio is the median over the repetitions of the time
// of ours over the baseline's.
//
// Peak memory is measured apart, each side in a process of its own (this program run with --side) over
// the database file of the timings: ours starts the wire server and signs its client in, the baseline
// opens its plain connection; then, from the memory the process holds at that point, the peak of a few
// saves of 1,000 lines.
//
//   bench_save_declaration [benchmark flags]
//   bench_save_declaration --side ours|baseline FILE [SAVES]   one side's saves; prints its peak in MB
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchServer.h"

namespace {

constexpr int kBodyLines = 1000;
constexpr int kFeeLines = 20;
constexpr const char* kNumber = "20261299999";

// The wire server with a client signed in, for the whole run: over a database file of its own, or over
// the file named by --side.
std::string serverFile;
bench::TBenchServer& Server() {
    static bench::TBenchServer server =
        serverFile.empty() ? bench::TBenchServer() : bench::TBenchServer(serverFile);
    return server;
}

// Removes the declaration saved by an iteration.
void DeleteDeclaration(DbConnection& db) {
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

    void Save(int lines) {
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
        for (int i = 1; i <= lines; ++i) {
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
Clock::duration SaveThroughForm(const std::shared_ptr<IAppServer>& appServer, int lines) {
    auto form = std::make_unique<bench::TDeclarationForm>(appServer);
    const auto start = Clock::now();
    form->Append("3301", kNumber, lines, kFeeLines);
    form->Save();
    form.reset();
    return Clock::now() - start;
}

Clock::duration SavePlain(TPlainInsert& plain, int lines) {
    const auto start = Clock::now();
    plain.Save(lines);
    return Clock::now() - start;
}

// Ours over the baseline, per repetition, by the number of body lines.
std::map<int, std::vector<double>> ratios;

void BM_Save_SideBySide(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    auto appServer = std::make_shared<TDispatchAppServer>(Server().AppServer());
    TPlainInsert plain(Server().Database().target);
    Clock::duration ours{}, baseline{};
    for (auto _ : state) {
        const Clock::duration a = SaveThroughForm(appServer, lines);
        DeleteDeclaration(Server().Db());
        const Clock::duration b = SavePlain(plain, lines);
        DeleteDeclaration(Server().Db());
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
    ratios[lines].push_back(perSave(ours) / perSave(baseline));
}

BENCHMARK(BM_Save_SideBySide)
    ->ArgName("lines")
    ->Arg(100)
    ->Arg(kBodyLines)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5);

// One side's saves in this process (--side): the peak resident memory of saves of 1,000 lines, in MB,
// from what the process holds once it is ready to save.
double PeakOfSide(const std::string& side, const std::string& file, int saves) {
    if (side == "ours") {
        serverFile = file;
        auto appServer = std::make_shared<TDispatchAppServer>(Server().AppServer());
        bench::ResetPeakMemory();
        for (int i = 0; i < saves; ++i) {
            SaveThroughForm(appServer, kBodyLines);
            DeleteDeclaration(Server().Db());
        }
        return bench::PeakMemoryMB();
    }
    if (side != "baseline") throw std::runtime_error("--side: ours or baseline");
    TPlainInsert plain(file);
    auto db = OpenDatabase({DbBackend::SQLite, file});
    bench::ResetPeakMemory();
    for (int i = 0; i < saves; ++i) {
        SavePlain(plain, kBodyLines);
        DeleteDeclaration(*db);
    }
    return bench::PeakMemoryMB();
}

// Runs this program for one side over the file; the peak it printed.
double PeakOfSideProcess(const char* side, const std::string& file) {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) throw std::runtime_error("cannot find this program's path");
    self[n] = '\0';
    const std::string command = std::string(self) + " --side " + side + " " + file + " 10";
    std::FILE* out = ::popen(command.c_str(), "r");
    if (!out) throw std::runtime_error("cannot run " + command);
    double peak = 0;
    const bool read = std::fscanf(out, "peak %lf", &peak) == 1;
    if (::pclose(out) != 0 || !read) throw std::runtime_error(std::string("the ") + side + " side failed");
    return peak;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc >= 4 && std::strcmp(argv[1], "--side") == 0) {
            std::printf("peak %.1f\n", PeakOfSide(argv[2], argv[3], argc > 4 ? std::atoi(argv[4]) : 10));
            return 0;
        }
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        for (const auto& [lines, values] : ratios) {
            const std::string id = lines == kBodyLines ? "P1" : "P1-" + std::to_string(lines);
            std::printf("ratio %s %.3f\n", id.c_str(), Median(values));
        }
        if (ratios.count(kBodyLines)) {
            const std::string file = Server().Database().target;
            const double oursMB = PeakOfSideProcess("ours", file);
            const double baselineMB = PeakOfSideProcess("baseline", file);
            bench::PrintMemory("P1", oursMB, baselineMB);
        }
        benchmark::Shutdown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_save_declaration: %s\n", e.what());
        return 1;
    }
    return 0;
}
