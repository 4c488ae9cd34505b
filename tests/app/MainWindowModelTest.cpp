// The main window's model with an in-process host: which buttons a user can
// press, and the texts its actions derive from a row.
#include <gtest/gtest.h>

#include "app/CVantrelDlg.h"
#include "app/DeviceTexts.h"
#include "support/LoopbackSettings.h"
#include "support/TestHost.h"

namespace {

using platform::ui::Event;

// Cycles the filter through 0, 2, 0, 2, 1, so every switch both disables and re-enables. Under
// filter 2, every attendance button except 1275 and 1306 must be disabled. The rule must hold both
// before and after actions are registered for those buttons.
TEST(MainWindowModel, TheListFilterDecidesTheAttendanceButtonsWithOrWithoutTheirFeatures) {
    testsupport::TestHost host;
    app::CVantrelDlg window(host, testsupport::QuietLoopbackSettings());
    window.dispatch(0, Event::Init);
    const int attendanceButtons[] = {1258, 1259, 1260, 1261, 1262, 1263, 1264, 1275, 1306};
    auto* filter = window.findAs<platform::ui::ComboBox>(1280);
    auto checkFilterRule = [&](const char* stage) {
        for (int f : {0, 2, 0, 2, 1}) {
            filter->selected = f;
            window.dispatch(1280, Event::SelectionChanged);
            for (int id : attendanceButtons) {
                bool attendanceOnly = id != 1275 && id != 1306;
                EXPECT_EQ(window.find(id)->enabled, !(f == 2 && attendanceOnly)) << stage << ": filter " << f << " button " << id;
            }
        }
    };

    checkFilterRule("before the features register");
    // a button of another feature not registered yet cannot be pressed
    EXPECT_FALSE(window.find(1013)->enabled);
    // The main window's own buttons are enabled from the start.
    for (int id : {1001, 1011, 1023, 1043, 1049}) EXPECT_TRUE(window.find(id)->enabled) << id;

    for (int id : attendanceButtons) window.registerAction({id, app::ActionChecks::Attendance, [](app::ActionContext&) {}});
    checkFilterRule("after");
}

TEST(MainWindowModel, AttendanceButtonsRefuseDevicesWithoutTheFunctionBeforeTheirFeatureIsThere) {
    testsupport::TestHost host;
    app::CVantrelDlg window(host, testsupport::QuietLoopbackSettings());
    window.dispatch(0, Event::Init);
    // Builds a 19-cell row with the attendance kind in column 1, the address in column 9 and the
    // HTTP port in column 17; the other cells stay empty.
    auto row = [](const char* kind) {
        std::vector<std::string> cells(19);
        cells[1] = kind;
        cells[9] = "127.0.0.1";
        cells[17] = "80";
        return cells;
    };
    window.list().addRow(row("否"));
    window.list().addRow(row("是(考勤机)"));
    // Row 0 is marked as not an attendance device and is refused with the not-supported text. Row
    // 1 is an attendance device, and its click reaches the text for an action that is not
    // registered yet.
    struct Case {
        int button;
        int row;
        const char* message;
    } cases[] = {
        {1258, 0, "不支持该功能!"}, {1263, 0, "不支持该功能!"}, {1275, 0, "不支持该功能!"}, {1306, 0, "不支持该功能!"},
        {1260, 0, "不支持该功能!"}, {1263, 1, "This function is not available yet"},
        {1264, 0, "This function is not available yet"},  // the speaker button asks no attendance function
    };
    for (const auto& c : cases) {
        host.messages.clear();
        window.list().selectOnly(c.row);
        window.dispatch(c.button, Event::Clicked);
        ASSERT_EQ(host.messages.size(), 1u) << c.button;
        EXPECT_EQ(host.messages[0].text, c.message) << c.button << " on row " << c.row;
    }
}

// Action 1264 is registered with SelectOnly checks. With no row selected, its handler must not run
// and exactly one prompt must appear.
TEST(MainWindowModel, NoSelectionStopsEveryActionWithOneMessage) {
    testsupport::TestHost host;
    app::CVantrelDlg window(host, testsupport::QuietLoopbackSettings());
    window.dispatch(0, Event::Init);
    bool ran = false;
    window.registerAction({1264, app::ActionChecks::SelectOnly, [&](app::ActionContext&) { ran = true; }});
    window.dispatch(1264, Event::Clicked);
    EXPECT_FALSE(ran);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Please Select Item");
}

// Each case pins the flag for one version text exactly as listed, including a text with a leading
// tag and a text without any hyphen.
TEST(DeviceTexts, DigestFlagFollowsTheApplicationVersion) {
    struct Case {
        const char* version;
        bool digest;
    } cases[] = {
        {"1.0.0.0-3.9.2000", false}, {"1.0.0.0-3.9.1666", false}, {"1.0.0.0-3.9.8761", true},
        {"1.0.0.0-3.9.1665", true},  {"HW_1.0.0.0-3.9.2000", true}, {"V2.1", true},
        {"3.1.2-3.9.8760", false},   {"a-b-3.9.2000", true /* the text after the first "-" */},
    };
    for (const auto& c : cases) EXPECT_EQ(app::DigestFlagFor(c.version), c.digest) << c.version;
}

// Only a lowercase .tar.gz at the very end is kept. Anything else gets .tar.gz appended, including
// an uppercase ending and .tar.gz inside a directory name. A web port of "0" drops the port from
// the address.
TEST(DeviceTexts, LogSaveNameAndWebAddress) {
    EXPECT_EQ(app::LogSaveName("/tmp/log"), "/tmp/log.tar.gz");
    EXPECT_EQ(app::LogSaveName("/tmp/log.tar.gz"), "/tmp/log.tar.gz");
    EXPECT_EQ(app::LogSaveName("/tmp/log.TAR.GZ"), "/tmp/log.TAR.GZ.tar.gz");
    EXPECT_EQ(app::LogSaveName("/a.tar.gz/gz"), "/a.tar.gz/gz.tar.gz");
    EXPECT_EQ(app::DeviceWebAddress("192.168.1.10", "8080"), "http://192.168.1.10:8080");
    EXPECT_EQ(app::DeviceWebAddress("192.168.1.10", "0"), "http://192.168.1.10");
}

}  // namespace
