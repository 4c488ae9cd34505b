// The language a run starts in, through devmgr --automation: the user's
// remembered choice, else the locale; a switch is remembered for the next run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/AutomationSession.h"
#include "support/DevsimProcess.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using testsupport::AutomationSession;

// Nothing answers: the window opens and no search finds anything.
const std::vector<std::string> kQuietSearch = {"--local", "127.0.0.1", "--broadcast", "127.0.0.1:9", "--multicast",
                                               "127.0.0.1:9", "--hds", "127.0.0.1:9", "--scan-local-port", "0",
                                               "--hds-local-port", "0"};

// One start-up scenario. locale holds the environment variables that name the desktop's language.
// comboItem is the expected selection of the language combo 1203: 0 is Chinese and 1 is English in
// these cases. The other fields are the texts expected on the window when it starts in that
// language.
struct Case {
    const char* name;
    std::vector<std::string> locale;
    const char* remembered;  // [ui] language=, nullptr: no settings file
    int comboItem;
    const char* networkButton;  // 1013
    const char* firstHeader;    // column 1
    const char* caption;
    const char* noSelection;    // the message of an action pressed with no row chosen
};

// The C and POSIX locales name no language. The combo then stays at 0 and the resource texts stay
// Chinese ("网络参数配置", not "网络参数设置"), while the message is English. LC_ALL is read before LANG, and
// LC_MESSAGES=zh_TW is read before LANG=en_GB and counts as Chinese.
const Case kCases[] = {
    {"english desktop", {"LANG=en_US.UTF-8"}, nullptr, 1, "Set Network", "Attendance Device",
     "Device Management Tool:7.0.0010", "Please Select Item"},
    {"chinese desktop", {"LANG=zh_CN.UTF-8"}, nullptr, 0, "网络参数设置", "是否考勤设备", "设备管理工具:7.0.0010",
     "请在类表中单击选择要配置的设备"},
    // no language named: English messages over the window's resource texts, as ever
    {"C locale", {"LANG=C"}, nullptr, 0, "网络参数配置", "是否考勤设备", "设备管理工具:7.0.0010", "Please Select Item"},
    {"LC_ALL before LANG", {"LC_ALL=POSIX", "LANG=en_US.UTF-8"}, nullptr, 0, "网络参数配置", "是否考勤设备",
     "设备管理工具:7.0.0010", "Please Select Item"},
    {"LC_MESSAGES before LANG", {"LC_MESSAGES=zh_TW.UTF-8", "LANG=en_GB.UTF-8"}, nullptr, 0, "网络参数设置",
     "是否考勤设备", "设备管理工具:7.0.0010", "请在类表中单击选择要配置的设备"},
    {"remembered English beats a Chinese desktop", {"LANG=zh_CN.UTF-8"}, "en", 1, "Set Network", "Attendance Device",
     "Device Management Tool:7.0.0010", "Please Select Item"},
    {"remembered Chinese beats an English desktop", {"LANG=en_US.UTF-8"}, "zh", 0, "网络参数设置", "是否考勤设备",
     "设备管理工具:7.0.0010", "请在类表中单击选择要配置的设备"},
};

TEST(StartLanguage, FollowsTheRememberedChoiceElseTheLocale) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own config directory through XDG_CONFIG_HOME, so a language
        // remembered by one case can't reach the next.
        testsupport::TempDir config;
        std::vector<std::string> environment = c.locale;
        environment.push_back("XDG_CONFIG_HOME=" + config.path());
        // The remembered choice is the [ui] language= entry of devmgr/devmgr.ini under that
        // directory. It is written before the session starts, so the window reads it at start.
        if (c.remembered) {
            std::filesystem::create_directories(config.file("devmgr"));
            std::ofstream(config.file("devmgr/devmgr.ini")) << "[ui]\nlanguage=" << c.remembered << "\n";
        }
        AutomationSession session(kQuietSearch, environment);
        // The caption is taken from the last of the start events.
        EXPECT_EQ(session.startEvents().back().at("caption"), c.caption);
        json combo = session.state(1203);
        EXPECT_EQ(combo.at("selected"), c.comboItem);
        EXPECT_TRUE(combo.at("visible"));
        EXPECT_EQ(session.state(1013).at("text"), c.networkButton);
        EXPECT_EQ(session.state(1000).at("columns")[1].at("header"), c.firstHeader);
        // Clicking 1011 with no row chosen must give exactly one message, in the expected
        // language.
        EXPECT_EQ(session.send({{"op", "click"}, {"id", 1011}}).messages(), std::vector<std::string>{c.noSelection});
    }
}

TEST(StartLanguage, ASwitchIsRememberedAndKeepsTheRestOfTheSettingsFile) {
    testsupport::TempDir config;
    std::filesystem::create_directories(config.file("devmgr"));
    // A section of another kind goes in first, so the test can show that writing [ui] keeps it.
    std::ofstream(config.file("devmgr/devmgr.ini")) << "[video]\nstream_url=rtsp://{ip}/x\n";
    const std::vector<std::string> chineseDesktop = {"LANG=zh_CN.UTF-8", "XDG_CONFIG_HOME=" + config.path()};
    {
        AutomationSession session(kQuietSearch, chineseDesktop);
        EXPECT_EQ(session.state(1203).at("selected"), 0);
        // Index 1 of combo 1203 is English. The quit inside the block ends the session before the
        // file is read.
        ASSERT_TRUE(session.send({{"op", "select"}, {"id", 1203}, {"index", 1}}).reply.at("ok"));
        session.send({{"op", "quit"}});
    }
    std::ifstream file(config.file("devmgr/devmgr.ini"));
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("stream_url=rtsp://{ip}/x"), std::string::npos) << text;
    EXPECT_NE(text.find("[ui]"), std::string::npos) << text;
    EXPECT_NE(text.find("language=en"), std::string::npos) << text;

    // The desktop is still Chinese, yet the second run starts in English from the remembered
    // choice.
    AutomationSession again(kQuietSearch, chineseDesktop);
    EXPECT_EQ(again.state(1203).at("selected"), 1);
    EXPECT_EQ(again.state(1013).at("text"), "Set Network");
}

// The list's states are words of the window: in its language, and at once after a switch.
TEST(StartLanguage, TheListsStatesSpeakTheWindowsLanguage) {
    json lab = {{"scan", {"127.0.0.1:0"}},
                {"hds", {"127.0.0.1:0"}},
                {"devices",
                 {{{"address", "127.0.0.1"},
                   {"record", {{"mac", "00A1B2C3D4E1"}, {"serverLinkStatus", 1}, {"rs485Status", 2}, {"tfStatus", 14}}}},
                  {{"address", "127.0.0.1"},
                   {"record",
                    {{"mac", "00A1B2C3D4E2"}, {"attendanceKind", 1}, {"serverLinkStatus", 0}, {"tfStatus", 1}}}}}}};
    testsupport::DevsimProcess sim(lab);
    testsupport::TempDir config;
    AutomationSession session(testsupport::LoopbackSearchOptions(sim, 0.02),
                              {"LANG=en_US.UTF-8", "XDG_CONFIG_HOME=" + config.path()});
    auto both = [](const json& rows) { return rows.size() == 2; };
    // The search is repeated until both devices are listed.
    ASSERT_EQ(testsupport::SearchUntil(session, both).size(), 2u);

    struct Row {
        const char* mac;
        std::vector<std::string> english, chinese;  // columns 1, 6, 7 and 8
    };
    const Row kRows[] = {
        {"00A1B2C3D4E1", {"No", "Connected", "Not connected", "Card in, bound, dirty data"},
         {"否", "已连接", "未连接", "已插入已绑定存在脏数据"}},
        {"00A1B2C3D4E2", {"Yes (terminal)", "Unknown", "Unknown", "Normal"},
         {"是(考勤机)", "未知", "未知", "正常"}},
    };
    auto statesOf = [&](const char* mac) {
        const json rows = session.state(1000).at("rows");
        for (const json& row : rows)
            if (row[12] == mac) return std::vector<std::string>{row[1], row[6], row[7], row[8]};
        return std::vector<std::string>{};
    };
    for (const Row& r : kRows) EXPECT_EQ(statesOf(r.mac), r.english) << r.mac;
    // No new search is made: the rows already listed must change language as soon as combo 1203 is
    // switched to Chinese.
    ASSERT_TRUE(session.send({{"op", "select"}, {"id", 1203}, {"index", 0}}).reply.at("ok"));
    for (const Row& r : kRows) EXPECT_EQ(statesOf(r.mac), r.chinese) << r.mac;
}

}  // namespace
