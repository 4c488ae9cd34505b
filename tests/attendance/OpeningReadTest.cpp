// A dialog whose opening read was not answered closes at once: it never
// writes back what it did not read.
#include <gtest/gtest.h>

#include "attendance/TerminalLab.h"

namespace {

using namespace attendancetest;

struct Opening {
    const char* name;
    int button;
    bool hidden;  // the main window hides the button
    int readCode;
    int writeCode;
};

void PrintTo(const Opening& c, std::ostream* os) { *os << c.name; }

class OpeningRead : public testing::TestWithParam<Opening> {};

TEST_P(OpeningRead, FailedReadClosesTheDialogAndNothingIsWritten) {
    const Opening& c = GetParam();
    // one terminal closes the read without an answer, the other never answers it
    SettingsLab lab({Terminal({}, {}, {{"tcp_fault", {{"close", true}, {"codes", {c.readCode}}}}}),
                     Terminal({}, {}, {{"tcp_fault", {{"silent", true}, {"codes", {c.readCode}}}}})});
    struct Device {
        std::size_t index;
        const char* message;
    } devices[] = {{0, "版本不支持"}, {1, "Recv Data Timeout！"}};
    for (const auto& d : devices) {
        EXPECT_EQ(lab.press(c.button, d.index, c.hidden).messages(), (Messages{d.message})) << d.index;
        auto closed = lab.session().openerReply();
        ASSERT_FALSE(closed.eventsOf("dialog").empty()) << d.index;
        EXPECT_EQ(closed.eventsOf("dialog").at(0).at("action"), "close") << d.index;
        EXPECT_TRUE(SentCommands(lab, d.index, c.writeCode).empty()) << d.index;
    }
}

INSTANTIATE_TEST_SUITE_P(Attendance, OpeningRead,
                         testing::Values(Opening{"door_and_alarm", 1258, false, 5022, 5021},
                                         Opening{"attendance_server", 1259, true, 5020, 5019},
                                         Opening{"time_periods", 1261, false, 5036, 5035}),
                         [](const testing::TestParamInfo<Opening>& info) { return info.param.name; });

}  // namespace
