// Client dataset throughput against plain vectors of structs holding the same rows:
// - appending and posting 100,000 records (four fields each) against push_back of 100,000 structs;
// - building the delta of 10,000 modified records against copying 10,000 (old, new) struct pairs;
// - reading a data packet of 100,000 rows from its bytes into a dataset against copying 100,000 structs.
// At the end the program prints the ratios ours / baseline.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/RatioReporter.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/PacketStream.h"
#include "platform/data/PacketView.h"

namespace {

constexpr int kAppendRows = 100000;
constexpr int kDeltaRows = 10000;
constexpr int kReadRows = 100000;
constexpr int kRepetitions = 5;

struct GoodsRow {
    std::string code;
    std::string name;
    int qty = 0;
    double price = 0;
};

std::string CodeOf(int i) {
    return "G" + std::to_string(i % 1000000);
}

// The peak resident memory of each benchmark's runs, by name.
std::map<std::string, double> peakMB;

// Starts a benchmark's peak on construction and keeps it on destruction.
struct PeakScope {
    const char* name;
    explicit PeakScope(const char* n) : name(n) { bench::ResetPeakMemory(); }
    ~PeakScope() { peakMB[name] = std::max(peakMB[name], bench::PeakMemoryMB()); }
};

void DefineGoods(TClientDataSet& ds) {
    ds.FieldDefs()->Add("CODE", ftString, 10);
    ds.FieldDefs()->Add("NAME", ftString, 20);
    ds.FieldDefs()->Add("QTY", ftInteger);
    ds.FieldDefs()->Add("PRICE", ftFloat);
}

void FillDataSet(TClientDataSet& ds, int rows) {
    TField* code = ds.FieldByName("CODE");
    TField* name = ds.FieldByName("NAME");
    TField* qty = ds.FieldByName("QTY");
    TField* price = ds.FieldByName("PRICE");
    for (int i = 0; i < rows; ++i) {
        ds.Append();
        code->SetAsString(CodeOf(i));
        name->SetAsString("goods line");
        qty->SetAsInteger(i);
        price->SetAsFloat(i * 0.25);
        ds.Post();
    }
}

void BM_DataSet_AppendPost(benchmark::State& state) {
    PeakScope peak("BM_DataSet_AppendPost");
    for (auto _ : state) {
        TClientDataSet ds(nullptr);
        DefineGoods(ds);
        ds.CreateDataSet();
        FillDataSet(ds, kAppendRows);
        benchmark::DoNotOptimize(ds.RecordCount());
    }
}

void BM_Baseline_VectorAppend(benchmark::State& state) {
    PeakScope peak("BM_Baseline_VectorAppend");
    for (auto _ : state) {
        std::vector<GoodsRow> rows;
        for (int i = 0; i < kAppendRows; ++i)
            rows.push_back({CodeOf(i), "goods line", i, i * 0.25});
        benchmark::DoNotOptimize(rows.data());
    }
}

// 10,000 records read, then every one of them edited.
TClientDataSet& ChangedDataSet() {
    static TClientDataSet* ds = [] {
        auto* d = new TClientDataSet(nullptr);
        DefineGoods(*d);
        d->CreateDataSet();
        FillDataSet(*d, kDeltaRows);
        d->MergeChangeLog();
        TField* qty = d->FieldByName("QTY");
        for (d->First(); !d->Eof(); d->Next()) {
            d->Edit();
            qty->SetAsInteger(qty->AsInteger() + 1);
            d->Post();
        }
        return d;
    }();
    return *ds;
}

void BM_DataSet_Delta(benchmark::State& state) {
    PeakScope peak("BM_DataSet_Delta");
    TClientDataSet& ds = ChangedDataSet();
    for (auto _ : state) {
        TDataPacket delta = ds.Delta();
        benchmark::DoNotOptimize(delta.rows.data());
    }
    state.counters["rows"] = static_cast<double>(ds.Delta().rows.size());
}

struct Change {
    GoodsRow before;
    GoodsRow after;
    int status = 0;
};

void BM_Baseline_DeltaVector(benchmark::State& state) {
    PeakScope peak("BM_Baseline_DeltaVector");
    std::vector<GoodsRow> original, current;
    for (int i = 0; i < kDeltaRows; ++i) {
        original.push_back({CodeOf(i), "goods line", i, i * 0.25});
        current.push_back({CodeOf(i), "goods line", i + 1, i * 0.25});
    }
    for (auto _ : state) {
        std::vector<Change> changes;
        for (int i = 0; i < kDeltaRows; ++i)
            changes.push_back({original[i], current[i], 1});
        benchmark::DoNotOptimize(changes.data());
    }
}

const TDataPacket& ReadPacket() {
    static const TDataPacket packet = [] {
        TDataPacket p;
        const std::pair<const char*, TFieldType> fields[] = {
            {"CODE", ftString}, {"NAME", ftString}, {"QTY", ftInteger}, {"PRICE", ftFloat}};
        for (const auto& [name, type] : fields) {
            TPacketFieldDef f;
            f.name = name;
            f.dataType = type;
            f.size = type == ftString ? 20 : 0;
            p.fields.push_back(f);
        }
        for (int i = 0; i < kReadRows; ++i) {
            TPacketRow row;
            row.values = {Variant(CodeOf(i)), Variant("goods line"), Variant(i), Variant(i * 0.25)};
            p.rows.push_back(std::move(row));
        }
        p.SetEndOfData(true);
        return p;
    }();
    return packet;
}

// The packet as it comes from the server or a file.
const std::string& ReadPacketBytes() {
    static const std::string bytes = SavePacket(ReadPacket());
    return bytes;
}

void BM_DataSet_ReadPacket(benchmark::State& state) {
    PeakScope peak("BM_DataSet_ReadPacket");
    const std::string& bytes = ReadPacketBytes();
    for (auto _ : state) {
        TClientDataSet ds(nullptr);
        const TPacketView packet(bytes);
        ds.SetData(packet);
        benchmark::DoNotOptimize(ds.RecordCount());
    }
}

void BM_Baseline_CopyStructs(benchmark::State& state) {
    PeakScope peak("BM_Baseline_CopyStructs");
    std::vector<GoodsRow> source;
    for (int i = 0; i < kReadRows; ++i)
        source.push_back({CodeOf(i), "goods line", i, i * 0.25});
    for (auto _ : state) {
        std::vector<GoodsRow> copy(source);
        benchmark::DoNotOptimize(copy.data());
    }
}

#define ZTRQ_BENCH(fn) \
    BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)

ZTRQ_BENCH(BM_Baseline_VectorAppend);
ZTRQ_BENCH(BM_DataSet_AppendPost);
ZTRQ_BENCH(BM_Baseline_DeltaVector);
ZTRQ_BENCH(BM_DataSet_Delta);
ZTRQ_BENCH(BM_Baseline_CopyStructs);
ZTRQ_BENCH(BM_DataSet_ReadPacket);

}  // namespace

int main(int argc, char** argv) {
    // The C library maps large blocks on their own and raises that threshold as they are freed, so a
    // benchmark's time would depend on which ran before it (the growing vector of the baseline took three
    // times as long in a fresh process as after the others). Fixed thresholds put every benchmark in the
    // same steady state.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    if (!InitializeInterleaved(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("append", "BM_DataSet_AppendPost", "BM_Baseline_VectorAppend");
    reporter.PrintRatio("delta", "BM_DataSet_Delta", "BM_Baseline_DeltaVector");
    reporter.PrintRatio("read", "BM_DataSet_ReadPacket", "BM_Baseline_CopyStructs");
    bench::PrintRatio("P4-append", reporter.Time("BM_DataSet_AppendPost"),
                      reporter.Time("BM_Baseline_VectorAppend"));
    bench::PrintRatio("P4-delta", reporter.Time("BM_DataSet_Delta"),
                      reporter.Time("BM_Baseline_DeltaVector"));
    bench::PrintRatio("P4r", reporter.Time("BM_DataSet_ReadPacket"),
                      reporter.Time("BM_Baseline_CopyStructs"));
    bench::PrintMemory("P4-append", peakMB["BM_DataSet_AppendPost"], peakMB["BM_Baseline_VectorAppend"]);
    bench::PrintMemory("P4-delta", peakMB["BM_DataSet_Delta"], peakMB["BM_Baseline_DeltaVector"]);
    bench::PrintMemory("P4r", peakMB["BM_DataSet_ReadPacket"], peakMB["BM_Baseline_CopyStructs"]);
    benchmark::Shutdown();
    return 0;
}
