// The upgrade progress dialog as real Qt widgets (offscreen): no close box and
// no key closes it while a worker uploads, the row shows a progress bar, and
// once the last worker has ended the close box is back and Escape closes it.
#include <gtest/gtest.h>

#include "OffscreenApplication.h"

#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "discovery/DeviceRow.h"
#include "hosts/qt/DialogWindow.h"
#include "hosts/qt/ProgressDelegate.h"
#include "hosts/qt/QtHost.h"
#include "platform/Timing.h"
#include "support/DevsimProcess.h"
#include "support/LoopbackLease.h"
#include "support/TempDir.h"
#include "upgrade/CUpdateRateDlg.h"
#include "upgrade/PackageCheck.h"

namespace {

TEST(QtUpgradeDialog, NoCloseWhileUploadingProgressBarThenClosable) {
    qttest::OffscreenApplication application;
    platform::setTimingScale(0.05, 1.0);
    const std::string ip = testsupport::LeaseLoopbackAddress();
    testsupport::DevsimProcess sim(testsupport::CommandOnlyLab(ip, 60005, {{"upload_fault", {{"slow_ms", 40}}}}), false);
    testsupport::TempDir dir;
    std::string path = dir.file("HW10_K22_5.1.0380_A");
    testsupport::WriteFile(path, std::string(20 * 65536, 'p'));  // 20 packets, about 0.8 s
    upgrade::Package package;
    ASSERT_EQ(upgrade::CheckPackageFile(path, upgrade::PackageKind::Application, package), nullptr);

    platform::ui::ListView devices(1000);
    devices.columns.resize(discovery::kDeviceColumns);
    std::vector<std::string> row(discovery::kDeviceColumns);
    row[discovery::kColIpAddress] = ip;
    row[discovery::kColHttpPort] = "60005";
    row[discovery::kColVersion] = "V_5.1.0373";
    devices.addRow(row);
    devices.selectedRows[0] = true;

    hosts::qt::QtHost host;
    upgrade::CUpdateRateDlg dialog(host, devices, package);
    bool closeBoxWhileRunning = true, openAfterKeys = false, closeBoxAfter = false;
    int progressSeen = -1;
    // Holding the lambda in a std::function lets it capture itself by reference and re-arm itself
    // with QTimer::singleShot every 20 ms until the close box returns.
    std::function<void()> poll = [&] {
        hosts::qt::DialogWindow* window = host.topWindow();
        auto* table = window->findChild<QTableWidget*>();
        bool drawsProgress = dynamic_cast<hosts::qt::ProgressDelegate*>(table->itemDelegateForColumn(5)) != nullptr;
        QTableWidgetItem* status = table->rowCount() > 0 ? table->item(0, 5) : nullptr;
        // The first branch runs at most once: only while the item delegate for column 5 is a
        // ProgressDelegate and the status item's progress lies strictly between 0 and 100, because
        // setting progressSeen ends its condition.
        if (drawsProgress && status && status->data(hosts::qt::kProgressRole).toInt() > 0 &&
            status->data(hosts::qt::kProgressRole).toInt() < 100 && progressSeen < 0) {
            progressSeen = status->data(hosts::qt::kProgressRole).toInt();
            closeBoxWhileRunning = window->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            // Escape, Return and a close request are all tried while the upload runs;
            // openAfterKeys is true only if the window stays visible and the dialog has not ended
            // after all three.
            QTest::keyClick(window, Qt::Key_Escape);
            QTest::keyClick(window, Qt::Key_Return);
            window->close();
            openAfterKeys = window->isVisible() && !dialog.ended();
        }
        // Once the dialog reports its close box enabled, the close hint is recorded and Escape is
        // sent, and the poll stops re-arming so runModal can return.
        if (dialog.closeBoxEnabled()) {
            closeBoxAfter = window->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            QTest::keyClick(window, Qt::Key_Escape);
            return;
        }
        QTimer::singleShot(20, poll);
    };
    QTimer::singleShot(20, poll);
    // runModal blocks in the event loop, where the timer queued just above runs the poll.
    host.runModal(dialog);

    EXPECT_GT(progressSeen, 0);
    EXPECT_FALSE(closeBoxWhileRunning);
    EXPECT_TRUE(openAfterKeys);
    EXPECT_TRUE(closeBoxAfter);
    EXPECT_TRUE(dialog.ended());
    // The device list given to the dialog still holds its single row after the dialog ends.
    EXPECT_EQ(devices.rows.size(), 1u);
}

}  // namespace
