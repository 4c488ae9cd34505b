// The attendance records at the size of years of swipes: a query over
// 1,000,000 records of 10,000 ticked persons, the result dialog drawn by the
// Qt host, and its export as 20 workbooks. Each reports its ratio to its goal
// (at most 1 s, 0.5 s and 10 s: a ratio of 1 or less meets it). Also the
// download of that attendance file from a simulated terminal.
//
//   attendance_bench                 the benchmarks (QT_QPA_PLATFORM=offscreen)
//   attendance_bench --peak DIR      one query over DIR's files; prints its peak memory
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "records/AttendQuery.h"
#include "records/CAttendInfoDlg.h"
#include "records/ExportTables.h"
#include "records/UserInfoFile.h"
#include "bench/support/BenchDevice.h"
#include "bench/support/LoopbackFloors.h"
#include "command/TcpExport.h"
#include "command/TcpFrames.h"
#include "devsim/RecordFiles.h"
#include "hosts/qt/DialogWindow.h"
#include "hosts/qt/QtHost.h"
#include "platform/Timing.h"
#include "tests/hosts/qt/OffscreenApplication.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace {

using benchsupport::Clock;
using benchsupport::SecondsSince;
constexpr std::size_t kPersons = 10000;
constexpr std::size_t kSwipes = 1000000;
constexpr std::size_t kExportPacket = 65536;  // what devsim sends, as terminals do

// The terminal's two files, made once: a year of swipes from 2018-01-01.
const testsupport::TempDir& files() {
    static testsupport::TempDir dir;
    static bool made = false;
    if (!made) {
        testsupport::WriteFile(dir.file("userinfo"), devsim::GeneratedPersonnel({{"persons", kPersons}}));
        testsupport::WriteFile(dir.file("attendinfo"), devsim::GeneratedAttendance(
                                                           {{"persons", kPersons}, {"swipes", kSwipes}, {"start", 1514764800 + 28800}, {"step", 31}}));
        made = true;
    }
    return dir;
}

// Read the personnel list, tick everyone, query the whole year.
records::AttendResult queryAll(const std::string& dir) {
    auto persons = records::ReadUserInfoFile(dir + "/userinfo");
    std::vector<records::TickedPerson> ticked;
    for (const auto& p : persons->records) ticked.push_back({p.card, p.name});
    return *records::QueryAttendanceFile(dir + "/attendinfo", ticked, "2018-01-01", "2018-12-31");
}

void BM_QueryMillionRecords(benchmark::State& state) {
    const std::string dir = files().path();
    double total = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        records::AttendResult result = queryAll(dir);
        double seconds = SecondsSince(start);
        total += seconds;
        state.SetIterationTime(seconds);
        if (result.size() != kSwipes) state.SkipWithError("the query lost records");
    }
    state.counters["ratio_to_1s"] = total / static_cast<double>(state.iterations());
    // peak memory of a query in a fresh process, against three times the file
    auto peak = testsupport::RunProcess({DEVMGR_BIN_DIR "/attendance_bench", "--peak", dir});
    double peakBytes = std::atof(peak.out.c_str());
    double fileBytes = static_cast<double>(std::filesystem::file_size(dir + "/attendinfo"));
    state.counters["peak_MB"] = peakBytes / 1e6;
    state.counters["peak_ratio_to_3x_file"] = peakBytes / (3 * fileBytes);
}
BENCHMARK(BM_QueryMillionRecords)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ResultDialogDrawn(benchmark::State& state) {
    qttest::OffscreenApplication application;
    hosts::qt::QtHost host;
    records::AttendResult result = queryAll(files().path());
    double total = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        records::CAttendInfoDlg dialog(host, std::move(result));
        dialog.dispatch(0, platform::ui::Event::Init);
        {
            hosts::qt::DialogWindow window(host, dialog, nullptr);
            window.show();
            window.sync();
            QApplication::processEvents();
            (void)window.grab();  // drawn, not only laid out
            double seconds = SecondsSince(start);
            total += seconds;
            state.SetIterationTime(seconds);
        }
        result = queryAll(files().path());
    }
    state.counters["ratio_to_0.5s"] = total / static_cast<double>(state.iterations()) / 0.5;
}
BENCHMARK(BM_ResultDialogDrawn)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ExportMillionRows(benchmark::State& state) {
    records::AttendResult result = queryAll(files().path());
    double total = 0;
    for (auto _ : state) {
        testsupport::TempDir out;
        auto start = Clock::now();
        records::ExportOutcome written = records::ExportWorkbooks(out.file("records"), records::AttendanceTable(result));
        double seconds = SecondsSince(start);
        total += seconds;
        state.SetIterationTime(seconds);
        if (!written.ok || written.files.size() != 20) state.SkipWithError("the export did not write 20 files");
    }
    state.counters["ratio_to_10s"] = total / static_cast<double>(state.iterations()) / 10;
}
BENCHMARK(BM_ExportMillionRows)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// The terminal's attendance file of 1,000,000 records (60 MB) downloaded into
// a new file each time, against the bare stop-and-wait exchange of the same
// packets (a ratio of 0.75 or more meets the goal).
void BM_DownloadMillionRecords(benchmark::State& state) {
    platform::setTimingScale(1.0);
    std::string path = files().file("attendinfo");
    benchsupport::BenchDevice device(command::kTcpProtocolPort, {{"exports", {{"5", {{"path", path}}}}}});
    std::size_t size = std::filesystem::file_size(path);
    testsupport::TempDir out;
    int run = 0;
    benchsupport::MeasureAgainstFloors(state, size, [&] {
        if (run > 0) std::filesystem::remove(out.file("attendinfo" + std::to_string(run - 1)));
        std::string target = out.file("attendinfo" + std::to_string(run++));
        auto start = Clock::now();
        if (!command::TcpExport(device.endpoint.tcp, target, command::tcp::kExportAttendance))
            throw std::runtime_error("the download failed");
        double seconds = SecondsSince(start);
        if (std::filesystem::file_size(target) != size) throw std::runtime_error("the download is incomplete");
        return seconds;
    }, kExportPacket);
}
BENCHMARK(BM_DownloadMillionRecords)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--peak") == 0) {
        records::AttendResult result = queryAll(argv[2]);
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%ld\n", usage.ru_maxrss * 1024L);  // kilobytes on Linux
        return result.size() == kSwipes ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
