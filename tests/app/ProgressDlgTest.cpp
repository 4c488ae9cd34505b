/*
 * Checks the busy dialog's progress arithmetic and the BusySignal handshake between the dialog and
 * the code that ends it. ProgressDlg takes a range and a BusyMode. A plain tick() moves the
 * position by the mode's step and wraps it at the range. A tick given {done, total} with a
 * non-zero total sets the position in proportion and switches to the scanning text. The text's
 * language is read from the global platform::ui::UiLanguage at construction and at each tick.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/BusySignal.h"
#include "app/ProgressDlg.h"
#include "platform/ui/UiLanguage.h"

namespace {

using app::BusyMode;
using app::ProgressDlg;

// Sets the global UI language for one scope and puts back 0 when it ends. The dialogs the tests
// build outside a guard are English, so a leaked 1 would turn them Chinese.
class LanguageGuard {
public:
    explicit LanguageGuard(int value) { platform::ui::UiLanguage = value; }
    ~LanguageGuard() { platform::ui::UiLanguage = 0; }
};

// Range 0 takes the default of 30. Search steps by 1, so 31 ticks see 0 to 29 and then 0 again.
TEST(ProgressDlg, RangeZeroRunsZeroTo29AndStartsOver) {
    ProgressDlg dlg(0, BusyMode::Search);
    EXPECT_EQ(dlg.range(), 30);
    std::vector<int> seen;
    for (int i = 0; i < 31; ++i) {
        seen.push_back(dlg.position());
        dlg.tick();
    }
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[29], 29);
    EXPECT_EQ(seen[30], 0);
}

TEST(ProgressDlg, AMeasuredTickShowsTheSweepAndAnUnmeasuredOneSteps) {
    ProgressDlg dlg(0, BusyMode::Search);
    // A total of 0 counts as unmeasured: the position steps by one, from 0 to 1, and the search
    // text stays.
    dlg.tick({0, 0});
    EXPECT_EQ(dlg.position(), 1);
    EXPECT_EQ(dlg.text(), "Searching devices,please wait....");
    // 511 of 1022 gives 30 * 511 / 1022 = 15.
    dlg.tick({511, 1022});
    EXPECT_EQ(dlg.position(), 15);
    EXPECT_EQ(dlg.text(), "Scanning address ranges, asked 511 / 1022 addresses....");
    dlg.tick({1022, 1022});
    EXPECT_EQ(dlg.position(), 30);  // full, not wrapped to the start
    // The language is taken when the tick runs, so the next measured tick already speaks Chinese.
    LanguageGuard chinese(1);
    dlg.tick({5, 10});
    EXPECT_EQ(dlg.text(), "正在扫描网段,已询问 5 / 10 个地址......");
}

TEST(ProgressDlg, ModesStepTitleTextAndTimer) {
    struct Case {
        BusyMode mode;
        int steps, timer;
        const char *zhTitle, *zhText, *enTitle, *enText;
    } cases[] = {
        {BusyMode::Search, 1, 1126, "搜索设备", "正在搜索,请等待......", "Searching devices", "Searching devices,please wait...."},
        {BusyMode::SetDefault, 2, 1130, "恢复默认值设置", "恢复默认值中,请等待......", "Set Default", "Set Default,please wait...."},
        {BusyMode::Import, 2, 1130, "导入数据", "正在导入数据中,请等待......", "Importing", "Importing,please wait...."},
    };
    // The English dialog is built after the previous pass's guard has ended, so each pass starts
    // in language 0 again.
    for (const auto& c : cases) {
        ProgressDlg english(0, c.mode);
        EXPECT_EQ(english.title(), c.enTitle);
        EXPECT_EQ(english.text(), c.enText);
        EXPECT_EQ(english.timerId(), c.timer);
        for (int i = 0; i < 16; ++i) english.tick();
        // SetDefault and Import step by 2: 16 ticks reach 32, and 32 % 30 = 2. Search reaches 16.
        EXPECT_EQ(english.position(), (16 * c.steps) % 30);
        LanguageGuard zh(1);
        ProgressDlg chinese(0, c.mode);
        EXPECT_EQ(chinese.title(), c.zhTitle);
        EXPECT_EQ(chinese.text(), c.zhText);
    }
}

// Range 3 with a step of 2: the first tick goes from 0 to 2. The second tick gives 2 + 2 = 4,
// which wraps to 4 - 3 = 1.
TEST(ProgressDlg, OddRangeWrapsInsideADoubleStep) {
    ProgressDlg dlg(3, BusyMode::Import);
    dlg.tick();  // 0 -> 2
    EXPECT_EQ(dlg.position(), 2);
    dlg.tick();  // 2 -> 0 -> 1
    EXPECT_EQ(dlg.position(), 1);
}

// An end requested before any wait is remembered, and dialogUp then reports true.
TEST(BusySignal, AnEndRequestedBeforeTheDialogIsUpClosesItAtOnce) {
    app::BusySignal early;
    early.requestEnd();
    EXPECT_TRUE(early.dialogUp());

    app::BusySignal normal;
    EXPECT_FALSE(normal.dialogUp());
    // waitForEnd returns false when its time runs out, and true once another thread calls
    // requestEnd.
    EXPECT_FALSE(normal.waitForEnd(std::chrono::milliseconds(1)));
    std::thread caller([&] { normal.requestEnd(); });
    EXPECT_TRUE(normal.waitForEnd(std::chrono::seconds(10)));
    caller.join();
}

}  // namespace
