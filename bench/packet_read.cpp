// Data packets of 100,000 rows of 10 mixed columns (integers, texts, a wide text, a real, currency, a
// date, a boolean, a 64-bit integer, a nullable text): encoding (SavePacket) and decoding (LoadPacket),
// against a baseline of the same rows held in a plain std::vector of structs and copied. The copy is
// the least any reader must do (every value lands in memory of its own); at the end the program prints
// the ratios ours / baseline.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "platform/data/PacketStream.h"

namespace {

// Times encoding and decoding a packet of 100,000 ten-column rows against copying the same rows
// held as plain structs. MakePlainRows builds the struct rows, MakePacket turns them into a packet
// with ten field definitions, and PacketBytes holds that packet's encoded bytes. Each is a
// function-local static built on first use, so the setup stays outside the timed loops and the
// decoder reads exactly what the encoder produces. Every benchmark counts one item per row per
// iteration; main prints the packet size and both ratios once all runs finish.
constexpr int kRows = 100000;
constexpr int kRepetitions = 5;

struct PlainRow {
    std::int32_t id;
    std::string code;
    std::u16string name;
    double quantity;
    std::int64_t priceScaled;
    double date;
    bool confirmed;
    std::int64_t serial;
    std::string remark;
    // Decides whether NOTE is null in the packet; only rows with i % 3 == 0 have a note, 33,334 of
    // the 100,000.
    bool hasNote;
    std::string note;
};

std::vector<PlainRow> MakePlainRows() {
    std::vector<PlainRow> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        const std::string n = std::to_string(i);
        // The fields follow i, so i = 3 gives id 3, code "IP3", quantity 0.75, priceScaled 37035,
        // date 46003.0, confirmed false, serial 2^40 + 3 and a note "note 3"; the dates repeat
        // every 365 rows, and the digits of the name are widened char by char into the u16string.
        rows.push_back({i, "IP" + n, u"\u9032\u53e3\u5831\u95dc item " + std::u16string(n.begin(), n.end()),
                        i * 0.25, static_cast<std::int64_t>(i) * 12345, 46000.0 + i % 365, i % 2 == 0,
                        (std::int64_t{1} << 40) + i, "remark of line " + n + " for the declaration",
                        i % 3 == 0, i % 3 == 0 ? "note " + n : std::string()});
    }
    return rows;
}

TDataPacket MakePacket(const std::vector<PlainRow>& plain) {
    auto field = [](const char* name, TFieldType type, int size = 0) {
        TPacketFieldDef f;
        f.name = name;
        f.dataType = type;
        f.size = size;
        return f;
    };
    TDataPacket packet;
    // The order of these definitions must match the order of the values in each row below.
    packet.fields = {field("ID", ftInteger),          field("CODE", ftString, 20),
                     field("NAME", ftWideString, 60), field("QTY", ftFloat),
                     field("PRICE", ftBCD, 4),        field("DOC_DATE", ftDateTime),
                     field("CONFIRMED", ftBoolean),   field("SERIAL", ftLargeint),
                     field("REMARK", ftString, 80),   field("NOTE", ftString, 40)};
    packet.params.Set(kPacketTableName, "IPSTI");
    packet.rows.reserve(plain.size());
    for (const PlainRow& r : plain) {
        TPacketRow row;
        // The price goes in as its scaled integer and the date as a date value, so these columns
        // carry their own types rather than plain numbers or text.
        row.values = {r.id,
                      r.code,
                      r.name,
                      r.quantity,
                      Variant::FromCurrencyScaled(r.priceScaled),
                      Variant::FromDate(r.date),
                      r.confirmed,
                      Variant(r.serial),
                      r.remark,
                      r.hasNote ? Variant(r.note) : Variant::Null()};
        packet.rows.push_back(std::move(row));
    }
    return packet;
}

const std::vector<PlainRow>& PlainRows() {
    static const std::vector<PlainRow> rows = MakePlainRows();
    return rows;
}

const TDataPacket& Packet() {
    // Built from PlainRows, so the baseline's structs and the packet's rows hold the same values.
    static const TDataPacket packet = MakePacket(PlainRows());
    return packet;
}

const std::string& PacketBytes() {
    static const std::string bytes = SavePacket(Packet());
    return bytes;
}

void BM_Baseline_CopyStructs(benchmark::State& state) {
    const std::vector<PlainRow>& rows = PlainRows();
    for (auto _ : state) {
        // Copying the whole vector allocates every string again, which is the baseline's cost per
        // iteration.
        std::vector<PlainRow> copy = rows;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Packet_Encode(benchmark::State& state) {
    const TDataPacket& packet = Packet();
    for (auto _ : state) {
        std::string bytes = SavePacket(packet);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Packet_Decode(benchmark::State& state) {
    const std::string& bytes = PacketBytes();
    for (auto _ : state) {
        // Reads the bytes SavePacket made from Packet(), so decoding undoes the encode benchmark's
        // output.
        TDataPacket packet = LoadPacket(bytes);
        benchmark::DoNotOptimize(packet.rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_Baseline_CopyStructs)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Packet_Encode)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Packet_Decode)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (!InitializeInterleaved(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // If no benchmark has needed PacketBytes yet, the bytes are built here first.
    std::printf("%d rows of 10 columns, packet of %zu bytes\n", kRows, PacketBytes().size());
    reporter.PrintRatio("encode", "BM_Packet_Encode", "BM_Baseline_CopyStructs");
    reporter.PrintRatio("decode", "BM_Packet_Decode", "BM_Baseline_CopyStructs");
    benchmark::Shutdown();
    return 0;
}
