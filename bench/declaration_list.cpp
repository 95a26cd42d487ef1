// Opening the declaration list: the head dataset ("pvdMain", packets of 20 heads, the request for every
// declaration) opened through the wire and the application server, and its first 20 heads read, as the
// list shows them. Ours: a table of 1,000,000 declarations; baseline: the same with 1,000. The rows are
// loaded by SQL in the set-up (the baseline's first, then the rest). Runs on SQLite, and on PostgreSQL
// too (in a schema of its own) when ZTRQ_PG_CONNINFO is set.
//
//   bench_declaration_list [--rows N] [--repetitions K] [--backend sqlite|postgresql|both]
//
// Prints the median time of K opens and the peak memory of each side, then the ratio lines; with both
// databases, also PostgreSQL's open of the 1,000,000 against SQLite's (P2pg).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchServer.h"
#include "platform/data/Fields.h"

namespace {

constexpr int kBaselineRows = 1000;
constexpr int kShownRows = 20;

// Adds declarations of type 3399 numbered from first to last (1-based) by one statement.
void LoadDeclarations(DbConnection& db, DbBackend backend, int first, int last) {
    const std::string columns =
        "INSERT INTO IPSTG (TG001, TG002, TG003, TG006, TG017, TG018, TG037, COMPANY, CREATOR, FLAG) ";
    const std::string values = "'3399', %s, '20260101', 'S001', 'USD', 7.08, 'N', 'DEMO', 'CHEN', 1";
    char select[256];
    if (backend == DbBackend::SQLite) {
        std::snprintf(select, sizeof select, values.c_str(), "printf('2026%07d', x)");
        db.Execute(columns + "WITH RECURSIVE n(x) AS (SELECT " + std::to_string(first) +
                   " UNION ALL SELECT x + 1 FROM n WHERE x < " + std::to_string(last) + ") SELECT " + select +
                   " FROM n");
    } else {
        std::snprintf(select, sizeof select, values.c_str(), "'2026' || lpad(x::text, 7, '0')");
        db.Execute(columns + "SELECT " + select + " FROM generate_series(" + std::to_string(first) + ", " +
                   std::to_string(last) + ") AS x");
    }
}

// Lets the database catch up with a load before the opens are timed: on PostgreSQL the autovacuum would
// otherwise analyse the new rows while the opens run, in one side's time and not the other's. A table
// of a company's declarations has long been analysed.
void Settle(DbConnection& db, DbBackend backend) {
    if (backend == DbBackend::PostgreSQL) db.Execute("VACUUM ANALYZE IPSTG");
}

void RemoveDeclarations(DbConnection& db) {
    db.Execute("DELETE FROM IPSTG WHERE TG001 = '3399'");
}

// Opens the list and reads the heads it shows; returns the seconds it took.
double OpenList(bench::TBenchServer& server) {
    const auto start = std::chrono::steady_clock::now();
    TClientDataSet heads(nullptr);
    heads.SetProviderName("pvdMain");
    heads.SetAppServer(std::make_shared<TDispatchAppServer>(server.AppServer()));
    heads.SetPacketRecords(kShownRows);
    heads.SetRequest(VarArrayOf({Variant(WideString()), Variant()}));
    heads.Open();
    TField* number = heads.FieldByName("TG002");
    int shown = 0;
    std::string last;
    for (; shown < kShownRows && !heads.Eof(); ++shown, heads.Next())
        last = number->AsString();
    if (shown < kShownRows) throw std::runtime_error("the list showed fewer than 20 heads");
    heads.Close();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Side {
    double seconds = 0;
    double peakMB = 0;
};

Side Measure(bench::TBenchServer& server, int repetitions) {
    bench::ResetPeakMemory();
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i)
        times.push_back(OpenList(server));
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], bench::PeakMemoryMB()};
}

// The open of the large table.
Side Run(DbBackend backend, int rows, int repetitions) {
    const char* name = backend == DbBackend::SQLite ? "sqlite" : "postgresql";
    bench::TBenchServer server(backend);
    RemoveDeclarations(server.Db());
    LoadDeclarations(server.Db(), backend, 1, kBaselineRows);
    Settle(server.Db(), backend);
    const Side baseline = Measure(server, repetitions);
    std::printf("%-10s %8d declarations: open and show 20 in %8.2f ms, peak %7.1f MB\n", name, kBaselineRows,
                baseline.seconds * 1000, baseline.peakMB);
    LoadDeclarations(server.Db(), backend, kBaselineRows + 1, rows);
    Settle(server.Db(), backend);
    const Side ours = Measure(server, repetitions);
    std::printf("%-10s %8d declarations: open and show 20 in %8.2f ms, peak %7.1f MB\n", name, rows,
                ours.seconds * 1000, ours.peakMB);
    RemoveDeclarations(server.Db());
    const std::string id = std::string("P2-") + name;
    bench::PrintRatio(id.c_str(), ours.seconds, baseline.seconds);
    bench::PrintMemory(id.c_str(), ours.peakMB, baseline.peakMB);
    std::fflush(stdout);
    return ours;
}

}  // namespace

int main(int argc, char** argv) {
    int rows = 1000000;
    int repetitions = 3;
    std::string backend = "both";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rows") == 0)
            rows = std::max(kBaselineRows, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--repetitions") == 0)
            repetitions = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--backend") == 0)
            backend = argv[i + 1];
    }
    try {
        Side sqlite, postgresql;
        if (backend != "postgresql") sqlite = Run(DbBackend::SQLite, rows, repetitions);
        if (backend == "postgresql" || (backend == "both" && !bench::PgConnInfo().empty()))
            postgresql = Run(DbBackend::PostgreSQL, rows, repetitions);
        if (sqlite.seconds > 0 && postgresql.seconds > 0)
            bench::PrintRatio("P2pg", postgresql.seconds, sqlite.seconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_declaration_list: %s\n", e.what());
        return 1;
    }
    return 0;
}
