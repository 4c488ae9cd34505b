// The control kinds of the attendance dialogs as real Qt widgets (offscreen):
// a push-like check box, a multi-line read-only edit, sliders that show their
// value while dragged and send on release, and pickers of hours and minutes.
#include <gtest/gtest.h>

#include "OffscreenApplication.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QLineEdit>
#include <QTimeEdit>
#include <QTimer>

#include "attendance/CManagerAttendTime.h"
#include "attendance/CShowClassInfo.h"
#include "hosts/qt/DialogWindow.h"
#include "hosts/qt/QtHost.h"
#include "platform/Timing.h"
#include "support/DevsimProcess.h"
#include "support/LoopbackLease.h"

namespace {

using nlohmann::json;

// The 5040 requests the terminal received, by their handtype.
std::vector<std::string> classOperations(const testsupport::DevsimProcess& sim) {
    // For each TCP frame containing <id>5040</id>, takes the text after the first <value> that
    // follows <key>handtype</key>, up to the next '<'. The 7 is the length of "<value>".
    std::vector<std::string> out;
    for (const auto& e : sim.journal("tcp")) {
        std::string frame = testsupport::FromHex(e.at("hex"));
        if (frame.find("<id>5040</id>") == std::string::npos) continue;
        auto at = frame.find("<key>handtype</key>");
        auto value = frame.find("<value>", at);
        out.push_back(frame.substr(value + 7, frame.find('<', value + 7) - value - 7));
    }
    return out;
}

// One device at the leased address that answers neither scan nor HDS and serves the given
// attendance state.
testsupport::DevsimProcess terminal(const std::string& ip, json attendance) {
    return testsupport::DevsimProcess(
        {{"scan", json::array()},
         {"hds", json::array()},
         {"devices",
          {{{"address", ip},
            {"answers", json::array()},
            {"record", {{"mac", "00A1B2C3D4E5"}, {"httpPort", 60005}, {"attendanceKind", 1}}},
            {"command", {{"state", {{"attendance", attendance}}}}}}}}});
}

TEST(QtAttendanceDialogs, SlidersPushLikeBoxAndMultiLineEdit) {
    qttest::OffscreenApplication application;
    // Timing runs at 0.05 of real time to keep the dialog's waits short.
    platform::setTimingScale(0.05);
    const std::string ip = testsupport::LeaseLoopbackAddress();
    // "A&B" splits into two class names, which the related text lists as "A  B  ", each followed
    // by two spaces.
    auto sim = terminal(ip, {{"classids", "1&2"}, {"classnames", "A&B"}, {"audionos", "1,2&2"}, {"audiotests", "1&3"}});

    hosts::qt::QtHost host;
    attendance::CShowClassInfo dialog(host, ip, 60005);
    bool pushLike = false, checkedAtStart = false, readOnly = false;
    QString relatedText, valueWhileDragging, valueAfterRelease;
    std::vector<std::string> sentWhileDragging;

    // A zero-delay single shot runs once runModal has started the event loop and the window
    // exists.
    QTimer::singleShot(0, [&] {
        hosts::qt::DialogWindow* window = host.topWindow();
        auto* test = window->findChild<QPushButton*>("ctl_1313");
        pushLike = test && test->isCheckable();
        checkedAtStart = test && test->isChecked();
        // Changing the model's selection does nothing by itself; the SelectionChanged dispatch is
        // what fills the related edit.
        dialog.findAs<platform::ui::ComboBox>(1300)->selected = 2;
        host.dispatch(*window, 1300, platform::ui::Event::SelectionChanged);
        auto* related = window->findChild<QPlainTextEdit*>("ctl_1299");
        readOnly = related && related->isReadOnly();
        relatedText = related ? related->toPlainText() : "";

        auto* volume = window->findChild<QSlider*>("ctl_1301");
        volume->setSliderDown(true);
        // With the slider held down, the position change updates the value field without sending a
        // request.
        volume->setSliderPosition(6);  // a drag: sliderMoved, no release yet
        valueWhileDragging = window->findChild<QLineEdit*>("ctl_1302")->text();
        sentWhileDragging = classOperations(sim);
        // Releasing the slider is what sends the new value.
        volume->setSliderDown(false);
        valueAfterRelease = window->findChild<QLineEdit*>("ctl_1302")->text();
        // end() followed by sync() closes the window so that runModal returns.
        dialog.end(platform::ui::IDCANCEL);
        window->sync();
    });
    host.runModal(dialog);

    EXPECT_TRUE(pushLike);
    EXPECT_TRUE(checkedAtStart);
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(relatedText, "A  B  ");
    EXPECT_EQ(valueWhileDragging, "6");
    // Only handtypes 0 and 3 had been sent before the release.
    EXPECT_EQ(sentWhileDragging, (std::vector<std::string>{"0", "3"}));
    EXPECT_EQ(valueAfterRelease, "6");
    // The release adds handtype 2.
    EXPECT_EQ(classOperations(sim), (std::vector<std::string>{"0", "3", "2"}));
}

TEST(QtAttendanceDialogs, TimePickersShowHoursAndMinutesOnly) {
    qttest::OffscreenApplication application;
    platform::setTimingScale(0.05);
    const std::string ip = testsupport::LeaseLoopbackAddress();
    auto sim = terminal(ip, {{"AttendType", "1"}, {"BeginTime", "07:45"}, {"EndTime", "08:15"}});

    hosts::qt::QtHost host;
    attendance::CManagerAttendTime dialog(host, ip, 60005);
    QString format, shown;
    std::string modelAfterEdit;
    QTimer::singleShot(0, [&] {
        hosts::qt::DialogWindow* window = host.topWindow();
        auto* begin = window->findChild<QTimeEdit*>("ctl_1293");
        // The picker shows hours and minutes only.
        format = begin->displayFormat();
        shown = begin->time().toString("HH:mm:ss");
        begin->setTime(QTime(9, 5, 42));  // seconds a user cannot see are not kept
        // The model keeps seconds at 00: 09:05:42 is stored as "09:05:00".
        modelAfterEdit = dialog.find(1293)->text;
        dialog.end(platform::ui::IDCANCEL);
        window->sync();
    });
    host.runModal(dialog);
    EXPECT_EQ(format, "HH:mm");
    // "07:45" from the terminal loads as 07:45:00.
    EXPECT_EQ(shown, "07:45:00");
    EXPECT_EQ(modelAfterEdit, "09:05:00");
}

}  // namespace
