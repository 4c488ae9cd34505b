// The main window's cost as a user feels it: process start to the window
// shown, and drawing a full device list (offscreen platform).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <memory>

#include "app/CVantrelDlg.h"
#include "app/DeviceListSource.h"
#include "discovery/DeviceRow.h"
#include "hosts/qt/DialogWindow.h"
#include "hosts/qt/QtHost.h"
#include "tests/hosts/qt/OffscreenApplication.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace {

// devmgr --screenshot ends right after the window has been shown and grabbed.
void BM_ProcessStartToMainWindowShown(benchmark::State& state) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testsupport::TempDir dir;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto result = testsupport::RunProcess({testsupport::BinPath("devmgr"), "--screenshot", dir.file("shot.png"),
                                               "--log-file", dir.file("Log.txt"), "--local", "127.0.0.1"});
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (result.exitCode != 1) state.SkipWithError("devmgr did not show its window");
    }
}
BENCHMARK(BM_ProcessStartToMainWindowShown)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

std::vector<std::string> rowFor(int i) {
    discovery::DeviceRecord r;
    discovery::SetFieldText(r.mac, "00A1B2C3" + std::to_string(1000 + i));
    discovery::SetFieldText(r.deviceName, "教室拍照IPC " + std::to_string(i));
    discovery::SetFieldText(r.version, "3.1.2-3.9.8761");
    r.attendanceKind = i % 3;
    auto row = discovery::RenderDeviceRow(r, i + 1);
    return {row.begin(), row.end()};
}

// The main window shown on the offscreen platform, without a search.
struct ShownMainWindow {
    ShownMainWindow() : dialog(host, {}) {
        dialog.dispatch(0, platform::ui::Event::Init);
        window = std::make_unique<hosts::qt::DialogWindow>(host, dialog, nullptr);
        window->show();
        QApplication::processEvents();
    }
    qttest::OffscreenApplication application;
    hosts::qt::QtHost host;
    app::CVantrelDlg dialog;
    std::unique_ptr<hosts::qt::DialogWindow> window;
};

void BM_Render101RowsIntoTheList(benchmark::State& state) {
    ShownMainWindow shown;
    auto& dialog = shown.dialog;
    auto& window = *shown.window;
    std::vector<std::vector<std::string>> rows[2];
    for (int i = 0; i < 101; ++i) {
        rows[0].push_back(rowFor(i));
        rows[1].push_back(rowFor(i + 500));
    }
    int flip = 0;
    for (auto _ : state) {
        // every cell changes: a new search's list drawn over the last one
        dialog.list().clearRows();
        for (const auto& r : rows[flip]) dialog.list().addRow(r);
        flip ^= 1;
        window.sync();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_Render101RowsIntoTheList)->Unit(benchmark::kMillisecond);

// A table of n distinct devices, as a search leaves it.
discovery::DeviceTable tableOf(int n) {
    discovery::DeviceTable table;
    for (int i = 0; i < n; ++i) {
        discovery::DeviceRecord r;
        discovery::SetFieldText(r.mac, "00A1B2" + std::to_string(100000 + i));
        discovery::SetFieldText(r.deviceNumber, std::to_string(i));
        discovery::SetFieldText(r.deviceName, "教室拍照IPC " + std::to_string(i));
        discovery::SetFieldText(r.version, "3.1.2-3.9.8761");
        r.attendanceKind = i % 3;
        std::uint8_t bytes[discovery::record::kSize];
        r.Serialize(bytes);
        table.AddBroadcastReply(bytes, sizeof bytes);
    }
    return table;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The main window's list after a search of 1,000 and of 10,000 devices, filled
// as the window fills it (rows drawn from the table) and drawn; then scrolled
// to row 100 and to the last row. Ratios are taken within each iteration.
void BM_MainListOfTenThousandDevices(benchmark::State& state) {
    ShownMainWindow shown;
    auto& dialog = shown.dialog;
    auto& window = *shown.window;
    const discovery::DeviceTable small = tableOf(1000), large = tableOf(10000);
    auto seconds = [](auto&& step) {
        auto start = std::chrono::steady_clock::now();
        step();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    auto fill = [&](const discovery::DeviceTable& table) {
        dialog.list().setSource(std::make_shared<app::DeviceListSource>(table, discovery::kFilterAll));
        window.sync();
        QApplication::processEvents();
    };
    auto scroll = [&](int row) {
        dialog.list().bringToTop(row);
        window.sync();
        QApplication::processEvents();
    };
    std::vector<double> fillRatios, scrollRatios;
    // the best of three of each, alternating: a few milliseconds are at the mercy of the scheduler
    for (auto _ : state) {
        double thousand = 1e9, tenThousand = 1e9, toRow100 = 1e9, toLast = 1e9;
        for (int k = 0; k < 3; ++k) {
            thousand = std::min(thousand, seconds([&] { fill(small); }));
            tenThousand = std::min(tenThousand, seconds([&] { fill(large); }));
        }
        for (int k = 0; k < 3; ++k) {
            scroll(0);
            toRow100 = std::min(toRow100, seconds([&] { scroll(99); }));
            scroll(0);
            toLast = std::min(toLast, seconds([&] { scroll(9999); }));
        }
        fillRatios.push_back(tenThousand / (10 * thousand));
        scrollRatios.push_back(toLast / toRow100);
        state.SetIterationTime(tenThousand);
    }
    state.counters["fill_10000_per_10x_1000"] = median(fillRatios);
    state.counters["scroll_last_per_row_100"] = median(scrollRatios);
}
BENCHMARK(BM_MainListOfTenThousandDevices)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
