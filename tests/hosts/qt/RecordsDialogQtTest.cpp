// A query result of many rows as real Qt widgets (offscreen): a table view
// over a model that reads the result, not an item per cell, and a selection
// made in the view reaching the dialog.
#include <gtest/gtest.h>

#include "OffscreenApplication.h"

#include <QTableView>
#include <QTableWidget>

#include "records/AttendQuery.h"
#include "records/CAttendInfoDlg.h"
#include "records/CUserInfoDlg.h"
#include "hosts/qt/DialogWindow.h"
#include "hosts/qt/QtHost.h"

namespace {

TEST(QtRecordsDialog, ResultRowsComeFromTheResult) {
    qttest::OffscreenApplication application;
    setenv("TZ", "UTC", 1);
    tzset();
    constexpr int kRows = 200000;
    records::AttendQuery query({{"A1", "张三"}}, "2018-05-01", "2018-05-31");
    for (int j = 0; j < kRows; ++j) query.add({1525132800 + 28800 + j, "A1", 1});
    hosts::qt::QtHost host;
    records::CAttendInfoDlg dialog(host, query.finish());
    dialog.dispatch(0, platform::ui::Event::Init);
    hosts::qt::DialogWindow window(host, dialog, nullptr);
    window.show();
    window.sync();

    auto* table = window.findChild<QTableView*>("ctl_1274");
    ASSERT_TRUE(table);
    EXPECT_FALSE(qobject_cast<QTableWidget*>(table));
    ASSERT_EQ(table->model()->rowCount(), kRows);
    EXPECT_EQ(table->model()->data(table->model()->index(0, 5)).toString(), "2018-05-03 07:33:19");
    EXPECT_EQ(table->model()->data(table->model()->index(kRows - 1, 3)).toString(), "张三");
    EXPECT_EQ(table->model()->headerData(4, Qt::Horizontal).toString(), "出勤状态");
    EXPECT_TRUE(table->isColumnHidden(0));

    table->selectRow(150000);
    auto* list = dialog.findAs<platform::ui::ListView>(1274);
    EXPECT_EQ(list->firstSelected(), 150000);
    // and a selection the model makes shows in the view
    list->selectOnly(7);
    window.sync();
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table->selectionModel()->selectedRows()[0].row(), 7);
}

// Every search brings the match to the top and the focus to the list, the
// same card's second search after the user scrolled away as well.
TEST(QtRecordsDialog, EverySearchScrollsTheMatchToTheTop) {
    qttest::OffscreenApplication application;
    std::vector<records::UserInfoRecord> persons;
    for (int i = 0; i < 2000; ++i) persons.push_back({i, "C" + std::to_string(i), "N"});
    auto files = records::DeviceFiles::ForMac("/nonexistent", "00A1B2C3D4E5");
    records::RecordsCache cache({"127.0.0.1", 9}, *files);
    hosts::qt::QtHost host;
    records::CUserInfoDlg dialog(host, cache, persons);
    dialog.dispatch(0, platform::ui::Event::Init);
    hosts::qt::DialogWindow window(host, dialog, nullptr);
    window.show();
    window.sync();
    auto* table = window.findChild<QTableView*>("ctl_1266");
    ASSERT_TRUE(table);
    auto* edit = window.findChild<QWidget*>("ctl_1284");
    ASSERT_TRUE(edit);

    for (int search = 0; search < 2; ++search) {
        table->scrollToTop();
        edit->setFocus();
        dialog.find(records::kCardSearchEdit)->text = "C1500";
        dialog.dispatch(records::kCardSearchButton, platform::ui::Event::Clicked);
        window.sync();
        EXPECT_EQ(table->rowAt(0), 1500) << search;
        EXPECT_EQ(window.focusWidget(), table) << search;
    }
}

}  // namespace
