// The main window's cost as a user feels it: process start to the window
// shown, and drawing a full device list (offscreen platform).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>

#include "app/CVantrelDlg.h"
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

void BM_Render101RowsIntoTheList(benchmark::State& state) {
    qttest::OffscreenApplication application;

    hosts::qt::QtHost host;
    app::CVantrelDlg dialog(host, {});
    dialog.dispatch(0, platform::ui::Event::Init);
    hosts::qt::DialogWindow window(host, dialog, nullptr);
    window.show();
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

}  // namespace

BENCHMARK_MAIN();
