// Writing 100,000 attendance rows as the export does (two workbooks of 50,000
// rows: header saved, loaded, rows appended, saved) and loading them back;
// the peak memory of writing one workbook against its file size.
// bench/export/compare-xlwt runs these beside python3-xlwt and prints the ratios.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "export/SpreadsheetFile.h"
#include "tests/export/ExportRows.h"

namespace {

constexpr std::uint32_t kRowsPerFile = 50000;
constexpr int kFiles = 2;

std::string benchFile(int i) {
    return (std::filesystem::temp_directory_path() / ("export-bench-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(i) + ".xls"))
        .string();
}

// One workbook as the export writes it.
bool writeWorkbook(const std::string& path, std::uint32_t firstRecord) {
    xls::SpreadsheetFile book;
    book.CreateNew();
    book.RenameFirstSheet(u"打卡记录表");
    xlstest::WriteAttendanceHeader(book, *book.FindSheet(u"打卡记录表"));
    if (!book.SaveToFile(path) || !book.LoadFile(path)) return false;
    xls::SheetTable& sheet = *book.FirstSheet();
    sheet.Reserve(sheet.Cells().size() + kRowsPerFile * std::size(xlstest::kAttendanceHeader));  // as the export does
    for (std::uint32_t n = 0; n < kRowsPerFile; ++n) xlstest::WriteAttendanceRow(book, sheet, sheet.RowCount(), firstRecord + n);
    return book.SaveToFile(path);
}

void BM_WriteTwoWorkbooks(benchmark::State& state) {
    for (auto _ : state)
        for (int f = 0; f < kFiles; ++f)
            if (!writeWorkbook(benchFile(f), f * kRowsPerFile)) state.SkipWithError("save failed");
    std::uintmax_t bytes = 0;
    for (int f = 0; f < kFiles; ++f) bytes += std::filesystem::file_size(benchFile(f));
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.counters["rows"] = kFiles * kRowsPerFile;
}
BENCHMARK(BM_WriteTwoWorkbooks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LoadTwoWorkbooks(benchmark::State& state) {
    for (int f = 0; f < kFiles; ++f) writeWorkbook(benchFile(f), f * kRowsPerFile);
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (int f = 0; f < kFiles; ++f) {
            xls::SpreadsheetFile book;
            if (!book.LoadFile(benchFile(f))) state.SkipWithError("load failed");
            rows += book.FirstSheet()->RowCount();
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LoadTwoWorkbooks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Linux keeps the peak resident size (VmHWM); writing "5" to clear_refs resets it.
long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// Run alone in a fresh process (compare-xlwt does): memory freed earlier in
// the process would hide part of the peak.
void BM_PeakMemoryOneWorkbook(benchmark::State& state) {
    double ratio = 0, saveRatio = 0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5";
        long baseline = statusKb("VmRSS:");
        xls::SpreadsheetFile book;
        book.CreateNew();
        xls::SheetTable& sheet = *book.FirstSheet();
        xlstest::WriteAttendanceHeader(book, sheet);
        for (std::uint32_t n = 0; n < kRowsPerFile; ++n) xlstest::WriteAttendanceRow(book, sheet, n + 1, n);
        long filled = statusKb("VmRSS:");
        if (!book.SaveToFile(benchFile(0))) state.SkipWithError("save failed");
        long peak = statusKb("VmHWM:");
        double file = static_cast<double>(std::filesystem::file_size(benchFile(0)));
        ratio = (peak - baseline) * 1024.0 / file;
        saveRatio = (peak - filled) * 1024.0 / file;
        state.counters["file_bytes"] = file;
        state.counters["peak_bytes"] = (peak - baseline) * 1024.0;
    }
    state.counters["peak_over_file"] = ratio;            // filling the sheet and saving it
    state.counters["save_peak_over_file"] = saveRatio;   // what saving adds to the filled sheet
}
BENCHMARK(BM_PeakMemoryOneWorkbook)->Iterations(1)->Unit(benchmark::kMillisecond);

struct Cleanup {
    ~Cleanup() {
        for (int f = 0; f < kFiles; ++f) std::filesystem::remove(benchFile(f));
    }
} cleanup;

}  // namespace
BENCHMARK_MAIN();
