// The main window as real Qt widgets (offscreen): a search against devsim
// fills the list widget, the busy window comes and goes, Escape cannot close it.
#include <gtest/gtest.h>

#include "OffscreenApplication.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/CVantrelDlg.h"
#include "hosts/qt/BusyWindow.h"
#include "hosts/qt/DialogWindow.h"
#include "hosts/qt/QtHost.h"
#include "platform/Timing.h"
#include "platform/ui/UiLanguage.h"
#include "support/DevsimProcess.h"
#include "support/LoopbackSettings.h"

namespace {

using nlohmann::json;

TEST(QtMainWindow, SearchFillsTheListWidget) {
    qttest::OffscreenApplication application;
    // real timing: the search lasts 1.2 s, ample time to find the busy window up
    platform::setTimingScale(1.0);
    testsupport::DevsimProcess sim(
        {{"scan", {"127.0.0.1:0"}},
         {"hds", {"127.0.0.1:0"}},
         {"devices",
          {{{"address", "127.0.0.1"}, {"record", {{"mac", "00a1b2c3d4e5"}, {"deviceName", "大门摄像机"}}}},
           {{"address", "127.0.0.1"}, {"record", {{"mac", "00A1B2C3D4E6"}, {"attendanceKind", 1}}}}}}});
    const platform::DiscoverySettings settings = testsupport::LoopbackSettings(sim);

    hosts::qt::QtHost host;
    app::CVantrelDlg mainWindow(host, settings);
    QString title;
    int columnCount = 0, visibleColumns = 0;
    bool languageComboShown = false;
    QStringList macs, names;
    bool busyWindowSeen = false, busyIgnoredEscape = false;

    QTimer::singleShot(0, [&] {
        hosts::qt::DialogWindow* window = host.topWindow();
        title = window->windowTitle();
        // a view over a model that asks the table for the rows it draws, however many there are
        auto* table = window->findChild<QTableView*>("ctl_1000");
        columnCount = table->model()->columnCount();
        for (int c = 0; c < columnCount; ++c) visibleColumns += table->isColumnHidden(c) ? 0 : 1;
        languageComboShown = !window->findChild<QWidget*>("ctl_1203")->isHidden();

        // while the search runs the busy window is up: Escape must not close it
        std::function<void(int)> lookForBusyWindow = [&](int triesLeft) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* busy = dynamic_cast<hosts::qt::BusyWindow*>(w);
                if (busy && busy->isVisible()) {
                    busyWindowSeen = busy->findChild<QLabel*>("ctl_1008")->text() == "Searching devices,please wait....";
                    QTest::keyClick(busy, Qt::Key_Escape);
                    QTest::keyClick(busy, Qt::Key_Return);
                    busyIgnoredEscape = busy->isVisible();
                    return;
                }
            }
            if (triesLeft > 0) QTimer::singleShot(10, [&, triesLeft] { lookForBusyWindow(triesLeft - 1); });
        };
        QTimer::singleShot(10, [&] { lookForBusyWindow(50); });
        QTest::mouseClick(window->findChild<QPushButton*>("ctl_1001"), Qt::LeftButton);

        for (int r = 0; r < table->model()->rowCount(); ++r) {
            macs << table->model()->index(r, 12).data().toString();
            names << table->model()->index(r, 2).data().toString();
        }
        window->close();
    });
    host.runModal(mainWindow);

    EXPECT_EQ(title, "设备管理工具:7.0.0010");
    EXPECT_EQ(columnCount, 19);
    EXPECT_EQ(visibleColumns, 17);
    EXPECT_TRUE(languageComboShown);
    EXPECT_EQ(macs, (QStringList{"00A1B2C3D4E5", "00A1B2C3D4E6"}));
    EXPECT_EQ(names[0], "大门摄像机");
    EXPECT_TRUE(busyWindowSeen);
    EXPECT_TRUE(busyIgnoredEscape);
    EXPECT_TRUE(mainWindow.ended());
}

// A device's text reaches a message box (here the refusal of a row whose address is not one):
// it must show as the characters it is, never as a link or markup.
TEST(QtMainWindow, DeviceTextsShowAsPlainTextInMessageBoxes) {
    qttest::OffscreenApplication application;
    platform::setTimingScale(0.05);
    const std::string forged = "<a href=x>y</a>";  // fits the record's 16-byte address field
    testsupport::DevsimProcess sim({{"scan", {"127.0.0.1:0"}},
                                    {"hds", {"127.0.0.1:0"}},
                                    {"devices",
                                     {{{"address", "127.0.0.1"},
                                       {"record", {{"mac", "00A1B2C3D4F1"}, {"ipAddress", forged}, {"httpPort", 8080}}}}}}});
    const platform::DiscoverySettings settings = testsupport::LoopbackSettings(sim);

    hosts::qt::QtHost host;
    app::CVantrelDlg mainWindow(host, settings);
    QString shownText, labelText;
    Qt::TextFormat boxFormat = Qt::AutoText, labelFormat = Qt::AutoText;
    bool boxSeen = false;

    QTimer::singleShot(0, [&] {
        hosts::qt::DialogWindow* window = host.topWindow();
        QTest::mouseClick(window->findChild<QPushButton*>("ctl_1001"), Qt::LeftButton);
        window->findChild<QTableView*>("ctl_1000")->selectRow(0);
        std::function<void(int)> readBox = [&](int triesLeft) {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxSeen = true;
                shownText = box->text();
                boxFormat = box->textFormat();
                if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
                    labelText = label->text();
                    labelFormat = label->textFormat();
                }
                box->accept();
                return;
            }
            if (triesLeft > 0) QTimer::singleShot(10, [&, triesLeft] { readBox(triesLeft - 1); });
        };
        QTimer::singleShot(10, [&] { readBox(200); });
        QTest::mouseClick(window->findChild<QPushButton*>("ctl_1049"), Qt::LeftButton);
        window->close();
    });
    host.runModal(mainWindow);

    ASSERT_TRUE(boxSeen);
    // whichever language the window speaks, the box holds the device's text as it stands
    const QString expected = QString::fromStdString(
        (platform::ui::chinese() ? "设备的IP不是IPv4地址: " : "not an IPv4 address: ") + forged);
    ASSERT_TRUE(Qt::mightBeRichText(expected));  // what an automatic format would have rendered as a link
    EXPECT_EQ(shownText, expected);
    EXPECT_EQ(boxFormat, Qt::PlainText);
    EXPECT_EQ(labelText, expected);
    EXPECT_EQ(labelFormat, Qt::PlainText);
}

}  // namespace
