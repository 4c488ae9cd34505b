// The main window's attendance buttons: who may open what, the upgrade
// question where it is asked, and the buttons the list filter disables.
#include <gtest/gtest.h>

#include "TerminalLab.h"

namespace {

using namespace attendancetest;

enum : int { kFilter = 1280, kUpgradeQuestion = 5009 };

struct Button {
    int id;
    const char* dialogClass;
    bool asksUpgrade;
};
constexpr Button kButtons[] = {
    {1258, "CAttendAlarm", true},       {1259, "CAttendServerInfo", true}, {1261, "CManagerAttendTime", true},
    {1262, "CPhotoIpcServer", true},    {1263, "CBindPhotoIpc", false},    {1275, "CBindPhotoIpc", false},
    {1306, "CRemoteCardParam", false},  {1264, "CShowClassInfo", false},
};

std::string openedClass(const testsupport::OpResult& r) {
    auto dialogs = r.eventsOf("dialog");
    return dialogs.empty() ? "" : dialogs[0].value("class", "");
}

TEST(AttendanceButtons, DevicesWithoutAttendanceAreRefusedExceptForTheSpeakers) {
    // a camera, an attendance machine, a photo IPC, and a terminal busy with a kernel upgrade
    SettingsLab lab({Terminal({}, {}, {}, 0), Terminal({}, {}, {}, 1), Terminal({}, {}, {}, 2),
                     Terminal({}, {}, {{"state", {{"kernelBusy", true}}}}, 1)});
    for (const auto& b : kButtons) {
        SCOPED_TRACE(b.id);
        auto refused = lab.press(b.id, 0, true);
        if (b.id == 1264) {
            EXPECT_EQ(openedClass(refused), b.dialogClass);
            lab.session().send({{"op", "close"}});
            lab.session().openerReply();
        } else {
            EXPECT_EQ(refused.messages(), (Messages{"不支持该功能!"}));
            EXPECT_EQ(openedClass(refused), "");
        }
        for (std::size_t device : {1u, 2u}) {
            auto opened = lab.press(b.id, device, true);
            EXPECT_EQ(openedClass(opened), b.dialogClass) << device;
            lab.session().send({{"op", "close"}});
            lab.session().openerReply();
        }
        auto busy = lab.press(b.id, 3, true);
        if (b.asksUpgrade) {
            EXPECT_EQ(busy.messages(), (Messages{"Updating, Please waiting..."}));
            EXPECT_EQ(openedClass(busy), "");
        } else {
            EXPECT_EQ(openedClass(busy), b.dialogClass);
            lab.session().send({{"op", "close"}});
            lab.session().openerReply();
        }
    }
    // the refused camera was never asked anything but by the speaker dialog
    for (const auto& c : SentCommands(lab, 0)) EXPECT_EQ(c.code, 5040);
    // the upgrade question comes only from the buttons that ask it
    std::size_t questions = SentCommands(lab, 1, kUpgradeQuestion).size();
    EXPECT_EQ(questions, 4u);
}

TEST(AttendanceButtons, MonitoringFilterDisablesAllButTheGateAndCardButtons) {
    SettingsLab lab({Terminal()});
    auto enabled = [&lab](int id) { return lab.state(id).at("enabled").get<bool>(); };
    for (const auto& b : kButtons) EXPECT_TRUE(enabled(b.id)) << b.id;
    for (int filter : {2, 1, 2, 0}) {
        lab.select(kFilter, filter);
        for (const auto& b : kButtons) {
            bool gateOrCard = b.id == 1275 || b.id == 1306;
            EXPECT_EQ(enabled(b.id), filter != 2 || gateOrCard) << b.id << " filter " << filter;
        }
    }
    EXPECT_FALSE(lab.state(1259).at("visible"));
}

}  // namespace
