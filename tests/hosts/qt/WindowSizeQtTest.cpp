// How a window with a list opens and what it keeps, on a virtual 1920x1080 screen:
// every column of the main window in sight, the list taking a wider window's
// room, the user's size and column widths back on the next run.
#include <gtest/gtest.h>

#include "OffscreenApplication.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <fstream>
#include <functional>
#include <memory>

#include "app/CVantrelDlg.h"
#include "hosts/qt/DialogWindow.h"
#include "hosts/qt/QtHost.h"
#include "records/CUserInfoDlg.h"
#include "records/RecordsCache.h"
#include "support/LoopbackSettings.h"
#include "support/TempDir.h"

namespace {

using hosts::qt::DialogWindow;

constexpr int kColumns = 19;
constexpr int kHiddenColumns[] = {17, 18};

int visibleColumnsWidth(QTableView* table) {
    int total = 0;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        if (!table->isColumnHidden(c)) total += table->columnWidth(c);
    return total;
}

void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The offscreen platform's options naming one 1920x1080 screen, described in dir.
QByteArray fullHdScreen(const testsupport::TempDir& dir) {
    const std::string path = dir.file("screens.json");
    std::ofstream(path)
        << R"({"screens":[{"name":"fullhd","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
    return QByteArray("offscreen:configfile=") + path.c_str();
}

class WindowSizes : public ::testing::Test {
protected:
    using Look = std::function<void(DialogWindow&, QTableView&)>;

    // One run of the dialog made for host: look sees it shown with its list, then it closes.
    void run(const std::function<std::unique_ptr<platform::ui::Dialog>(hosts::qt::QtHost&)>& make, int listId,
             const Look& look) {
        hosts::qt::QtHost host;
        host.rememberWindowsIn(dir.file("devmgr.ini"));
        auto dialog = make(host);
        QTimer::singleShot(0, [&] {
            DialogWindow* window = host.topWindow();
            settle();
            look(*window, *window->findChild<QTableView*>(QString("ctl_%1").arg(listId)));
            window->close();
        });
        host.runModal(*dialog);
    }
    void run(const Look& look) {
        run([this](hosts::qt::QtHost& host) {
            return std::make_unique<app::CVantrelDlg>(host, testsupport::QuietLoopbackSettings(), dir.file("language.ini"));
        }, app::kDeviceList, look);
    }

    testsupport::TempDir dir;
    qttest::OffscreenApplication application{fullHdScreen(dir)};
};

TEST_F(WindowSizes, MainWindowShowsEveryColumnGrowsWithTheWindowAndKeepsTheUsersSizes) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1920, 1080));
    run([&](DialogWindow& window, QTableView& table) {
        ASSERT_EQ(table.model()->columnCount(), kColumns);
        EXPECT_LE(window.width(), 1920);
        for (int hidden : kHiddenColumns) EXPECT_TRUE(table.isColumnHidden(hidden)) << hidden;
        for (int c = 0; c < 17; ++c) EXPECT_GT(table.columnWidth(c), 20) << c;
        // every column in sight: nothing to scroll to
        EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0);
        EXPECT_LE(visibleColumnsWidth(&table), table.viewport()->width());

        // narrow columns in a wider window: the list grows with it and its columns fill it
        for (int c = 0; c < 17; ++c) table.setColumnWidth(c, 50);
        window.resize(1000, 600);
        settle();
        const int narrowWindow = window.width();  // no narrower than its buttons allow
        const int narrowList = table.width();
        window.resize(1600, 600);
        settle();
        ASSERT_GT(window.width() - narrowWindow, 300);
        EXPECT_EQ(table.width() - narrowList, window.width() - narrowWindow);
        EXPECT_EQ(visibleColumnsWidth(&table), table.viewport()->width());

        // the user's widths outlive the handlers that bring the window in line with its model
        table.setColumnWidth(2, 333);
        window.model().findAs<platform::ui::ComboBox>(app::kFilterCombo)->selected = 1;
        static_cast<hosts::qt::QtHost&>(window.model().host()).dispatch(window, app::kFilterCombo,
                                                                        platform::ui::Event::SelectionChanged);
        EXPECT_EQ(table.columnWidth(2), 333);
        window.resize(1500, 700);
        settle();
    });

    run([&](DialogWindow& window, QTableView& table) {
        EXPECT_EQ(window.size(), QSize(1500, 700));
        EXPECT_EQ(table.columnWidth(2), 333);
        EXPECT_EQ(table.columnWidth(3), 50);
        for (int hidden : kHiddenColumns) EXPECT_TRUE(table.isColumnHidden(hidden)) << hidden;
    });
}

// Each window keeps its own: the personnel list beside the main window.
TEST_F(WindowSizes, EveryWindowWithAListKeepsItsOwnSizes) {
    auto files = records::DeviceFiles::ForMac("/nonexistent", "00A1B2C3D4E5");
    records::RecordsCache cache({"127.0.0.1", 9}, *files);
    auto personnel = [&](hosts::qt::QtHost& host) {
        return std::make_unique<records::CUserInfoDlg>(host, cache, std::vector<records::UserInfoRecord>{{1, "C1", "N"}});
    };
    run(personnel, records::kPersonnelList, [&](DialogWindow& window, QTableView& table) {
        table.setColumnWidth(2, 222);  // the last column takes what room is left
        window.resize(900, 650);
        settle();
    });
    run([&](DialogWindow& window, QTableView&) { window.resize(1300, 640); });

    run(personnel, records::kPersonnelList, [&](DialogWindow& window, QTableView& table) {
        EXPECT_EQ(window.size(), QSize(900, 650));
        EXPECT_EQ(table.columnWidth(2), 222);
    });
    run([&](DialogWindow& window, QTableView&) { EXPECT_EQ(window.size(), QSize(1300, 640)); });
}

TEST_F(WindowSizes, AKeptSizeLargerThanTheScreenOrNoNumbersIsNotTaken) {
    std::ofstream(dir.file("devmgr.ini")) << "[window.CVantrelDlg]\nsize=5000,4000\ncolumns.1000=1,2,x\n";
    run([&](DialogWindow& window, QTableView& table) {
        EXPECT_LE(window.width(), 1920);
        EXPECT_LE(window.height(), 1080);
        EXPECT_GT(table.columnWidth(0), 2);  // the damaged widths are passed over whole
        for (int hidden : kHiddenColumns) EXPECT_TRUE(table.isColumnHidden(hidden)) << hidden;
    });
}

}  // namespace
