// Writing a workbook of 100,000 rows of 20 columns to a file: ours (the .xls workbook of the exports)
// against libxlsxwriter writing the same cells into an .xlsx file. A sheet holds at most 65,536 rows in
// an .xls file, so both write two sheets, each with a bold heading row. Of the 20 columns, one is a
// text of its own on every row, nine are texts repeated across rows, ten are numbers (five of them
// with the number format "#,##0.00").
//
//   bench_workbook_write [--rows N] [--repetitions K]
//
// Prints the median time and the peak memory of each side, then the ratio lines.
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "tools/XlsBook.h"

namespace {

constexpr int kColumns = 20;
constexpr int kRowsPerSheet = kXlsMaxRows - 1;  // data rows under the heading row
const char* const kNumberFormat = "#,##0.00";

std::string Heading(int column) {
    return "Column " + std::to_string(column + 1);
}

std::string UniqueText(int row) {
    char text[16];
    std::snprintf(text, sizeof text, "G%07d", row);
    return text;
}

// The repeated texts: a hundred values a column.
const std::vector<std::string>& RepeatedTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (int i = 0; i < 100; ++i)
            t.push_back("goods line " + std::to_string(i));
        return t;
    }();
    return texts;
}

double NumberAt(int row, int column) {
    return row * 0.25 + column;
}

// The sheets of a workbook of that many data rows, and the data rows on each.
struct Layout {
    int rows;
    int Sheets() const { return (rows + kRowsPerSheet - 1) / kRowsPerSheet; }
    int RowsOn(int sheet) const { return std::min(kRowsPerSheet, rows - sheet * kRowsPerSheet); }
};

void WriteOurs(const std::string& file, int rows) {
    const Layout layout{rows};
    TXlsWorkbook book;
    for (int s = 0; s < layout.Sheets(); ++s) {
        TXlsSheet& sheet = book.AddSheet("Sheet" + std::to_string(s + 1));
        TXlsFont bold;
        bold.Bold = true;
        for (int c = 0; c < kColumns; ++c) {
            sheet.SetText(0, c, Heading(c));
            sheet.SetFont(0, c, bold);
        }
        for (int r = 0; r < layout.RowsOn(s); ++r) {
            const int row = s * kRowsPerSheet + r;
            sheet.SetText(r + 1, 0, UniqueText(row));
            for (int c = 1; c < 10; ++c)
                sheet.SetText(r + 1, c, RepeatedTexts()[static_cast<std::size_t>((row + c) % 100)]);
            for (int c = 10; c < kColumns; ++c) {
                sheet.SetNumber(r + 1, c, NumberAt(row, c));
                if (c < 15) sheet.SetFormat(r + 1, c, kNumberFormat);
            }
        }
    }
    book.SaveToFile(file);
}

void WriteBaseline(const std::string& file, int rows) {
    const Layout layout{rows};
    lxw_workbook* book = workbook_new(file.c_str());
    if (!book) throw std::runtime_error("libxlsxwriter cannot create " + file);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* number = workbook_add_format(book);
    format_set_num_format(number, kNumberFormat);
    for (int s = 0; s < layout.Sheets(); ++s) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, ("Sheet" + std::to_string(s + 1)).c_str());
        for (int c = 0; c < kColumns; ++c)
            worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), Heading(c).c_str(), bold);
        for (int r = 0; r < layout.RowsOn(s); ++r) {
            const int row = s * kRowsPerSheet + r;
            const auto at = static_cast<lxw_row_t>(r + 1);
            worksheet_write_string(sheet, at, 0, UniqueText(row).c_str(), nullptr);
            for (int c = 1; c < 10; ++c)
                worksheet_write_string(sheet, at, static_cast<lxw_col_t>(c),
                                       RepeatedTexts()[static_cast<std::size_t>((row + c) % 100)].c_str(),
                                       nullptr);
            for (int c = 10; c < kColumns; ++c)
                worksheet_write_number(sheet, at, static_cast<lxw_col_t>(c), NumberAt(row, c),
                                       c < 15 ? number : nullptr);
        }
    }
    if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("libxlsxwriter cannot write " + file);
}

struct Side {
    double seconds = 0;
    double peakMB = 0;
};

Side Measure(const std::function<void()>& write, int repetitions) {
    bench::ResetPeakMemory();
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        write();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], bench::PeakMemoryMB()};
}

// Measures in a child process, so that neither side finds memory the other left behind.
Side MeasureApart(const std::function<void()>& write, int repetitions) {
    int result[2];
    if (::pipe(result) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(result[0]);
        Side side{-1, 0};
        try {
            side = Measure(write, repetitions);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_workbook_write: %s\n", e.what());
        }
        const bool sent = ::write(result[1], &side, sizeof side) == static_cast<ssize_t>(sizeof side);
        ::_exit(sent ? 0 : 1);
    }
    ::close(result[1]);
    Side side{-1, 0};
    const bool got = ::read(result[0], &side, sizeof side) == static_cast<ssize_t>(sizeof side);
    ::close(result[0]);
    ::waitpid(pid, nullptr, 0);
    if (!got || side.seconds < 0) throw std::runtime_error("a measurement failed");
    return side;
}

}  // namespace

int main(int argc, char** argv) {
    int rows = 100000;
    int repetitions = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rows") == 0) rows = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--repetitions") == 0) repetitions = std::max(1, std::atoi(argv[i + 1]));
    }
    try {
        const std::string folder =
            std::filesystem::temp_directory_path() / ("ztrq-bench-xls-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const Side baseline =
            MeasureApart([&] { WriteBaseline(folder + "/baseline.xlsx", rows); }, repetitions);
        const Side ours = MeasureApart([&] { WriteOurs(folder + "/ours.xls", rows); }, repetitions);
        std::printf("libxlsxwriter %d rows x %d columns: %8.1f ms, peak %7.1f MB, %ju bytes\n", rows,
                    kColumns, baseline.seconds * 1000, baseline.peakMB,
                    static_cast<std::uintmax_t>(std::filesystem::file_size(folder + "/baseline.xlsx")));
        std::printf("ours          %d rows x %d columns: %8.1f ms, peak %7.1f MB, %ju bytes\n", rows,
                    kColumns, ours.seconds * 1000, ours.peakMB,
                    static_cast<std::uintmax_t>(std::filesystem::file_size(folder + "/ours.xls")));
        std::filesystem::remove_all(folder);
        bench::PrintRatio("P5", ours.seconds, baseline.seconds);
        bench::PrintMemory("P5", ours.peakMB, baseline.peakMB);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_workbook_write: %s\n", e.what());
        return 1;
    }
    return 0;
}
