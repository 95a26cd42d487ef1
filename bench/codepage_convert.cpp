// Code-page conversion 936 -> 950: ConvertCodePage (through UTF-16, with the default-character rule)
// against plain iconv "CP936" -> "BIG5" with one descriptor opened up front, on the same bytes.
//
// Two shapes of work: one text of a few KB (a whole memo or a document dump), and many short fields
// converted one by one (a form or a dataset row), where per-call overhead dominates; and, for
// information, the block through MultiByteToWide and WideToMultiByte (the path taken when a text holds
// something that does not convert). At the end the program prints the ratios ours / baseline.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"

namespace {

// Declaration texts in characters that both GBK and Big5 hold (GBK carries the traditional forms).
const char* const kPhrases[] = {
    "進口報關單 No. 2026-000123",
    "申報單位：台灣貿易股份有限公司",
    "商品名稱：電子零件（積體電路）",
    "數量 1,200 件，淨重 35.5 公斤，毛重 40.2 公斤",
    "原產國：日本；啟運港：大阪",
    "成交方式 CIF，運費 USD 1,250.00，保險費 USD 85.00",
    "備註：本批貨物已於海關查驗完畢，准予放行。",
    "報關員 王小明 電話 (02) 2345-6789",
};

struct Texts {
    std::string block;                // a few KB, the phrases repeated
    std::vector<std::string> fields;  // the phrases, one field each
};

const Texts& GbkTexts() {
    static const Texts texts = [] {
        Texts t;
        for (const char* p : kPhrases) {
            std::string gbk = Utf8ToAnsi(p, 936);
            // Every character must exist in both pages, else the comparison measures '?' handling.
            if (ConvertCodePage(950, 936, ConvertCodePage(936, 950, gbk)) != gbk) {
                throw std::runtime_error(std::string("phrase does not survive 936 -> 950: ") + p);
            }
            t.fields.push_back(gbk);
        }
        while (t.block.size() < 4096) {
            for (const std::string& f : t.fields)
                t.block += f + "\r\n";
        }
        return t;
    }();
    return texts;
}

// The baseline: direct iconv into a string sized for the worst case, as a caller would write it.
class DirectIconv {
  public:
    DirectIconv() : cd_(iconv_open("BIG5", "CP936")) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open CP936 -> BIG5");
    }
    ~DirectIconv() { iconv_close(cd_); }

    std::string Convert(const std::string& in) {
        std::string out(in.size() * 2 + 4, '\0');
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char* dst = out.data();
        std::size_t dstLeft = out.size();
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
            throw std::runtime_error("iconv failed");
        }
        out.resize(out.size() - dstLeft);
        return out;
    }

  private:
    iconv_t cd_;
};

void BM_Block_ConvertCodePage(benchmark::State& state) {
    const std::string& block = GbkTexts().block;
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertCodePage(936, 950, block));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * block.size()));
}

void BM_Block_Iconv(benchmark::State& state) {
    const std::string& block = GbkTexts().block;
    DirectIconv direct;
    if (direct.Convert(block) != ConvertCodePage(936, 950, block)) {
        state.SkipWithError("baseline and ConvertCodePage disagree");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(direct.Convert(block));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * block.size()));
}

// The same text decoded to UTF-16 and encoded again by the two public calls: the path ConvertCodePage
// falls back to when a text holds something that does not convert.
void BM_Block_ThroughUtf16(benchmark::State& state) {
    const std::string& block = GbkTexts().block;
    for (auto _ : state)
        benchmark::DoNotOptimize(WideToMultiByte(950, MultiByteToWide(936, block)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * block.size()));
}

void BM_Fields_ConvertCodePage(benchmark::State& state) {
    const auto& fields = GbkTexts().fields;
    for (auto _ : state) {
        for (const std::string& f : fields)
            benchmark::DoNotOptimize(ConvertCodePage(936, 950, f));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * fields.size()));
}

void BM_Fields_Iconv(benchmark::State& state) {
    const auto& fields = GbkTexts().fields;
    DirectIconv direct;
    for (auto _ : state) {
        for (const std::string& f : fields)
            benchmark::DoNotOptimize(direct.Convert(f));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * fields.size()));
}

// Several repetitions, compared by their medians: the machine is shared and single runs wander.
constexpr int kRepetitions = 5;
BENCHMARK(BM_Block_ConvertCodePage)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_Block_Iconv)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_Block_ThroughUtf16)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_Fields_ConvertCodePage)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_Fields_Iconv)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// Prints the usual table and remembers each benchmark's median time per iteration (or its single run's,
// when run with --benchmark_repetitions=1) for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (median || r.run_type == Run::RT_Iteration) {
                times_[r.run_name.function_name] = r.GetAdjustedRealTime();
            }
        }
    }

    void PrintRatio(const char* label, const std::string& ours, const std::string& baseline) const {
        const auto a = times_.find(ours);
        const auto b = times_.find(baseline);
        if (a == times_.end() || b == times_.end() || b->second <= 0) return;
        std::printf("ratio %-8s %s / %s = %.2f\n", label, ours.c_str(), baseline.c_str(),
                    a->second / b->second);
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("block of %zu bytes, %zu fields\n", GbkTexts().block.size(), GbkTexts().fields.size());
    reporter.PrintRatio("block", "BM_Block_ConvertCodePage", "BM_Block_Iconv");
    reporter.PrintRatio("utf16", "BM_Block_ThroughUtf16", "BM_Block_Iconv");
    reporter.PrintRatio("fields", "BM_Fields_ConvertCodePage", "BM_Fields_Iconv");
    benchmark::Shutdown();
    return 0;
}
