// The main window's own device actions end to end: devmgr --automation
// against devices with a command channel on loopback addresses of their own.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "support/AutomationSession.h"
#include "support/DevsimProcess.h"
#include "support/LoopbackLease.h"

namespace {

using nlohmann::json;
using testsupport::AutomationSession;
using testsupport::DevsimProcess;

// One simulated device: the loopback address it answers from, the record it reports to a scan, and
// its command-channel setup, where null means there is none.
struct Device {
    std::string ip;
    json record;
    json command = json::object();
};

// A lab of devices answering "pc scan" from their own addresses, each with a command channel.
json labOf(const std::vector<Device>& devices) {
    // Records are copied, so filling in ipAddress never changes the caller's Device.
    json list = json::array();
    for (const auto& d : devices) {
        json record = d.record;
        if (!record.contains("ipAddress")) record["ipAddress"] = d.ip;  // a forged row names another
        json entry = {{"address", d.ip}, {"record", record}};
        if (!d.command.is_null()) entry["command"] = d.command;  // null: nothing listens for commands
        list.push_back(entry);
    }
    return {{"scan", {"127.0.0.1:0"}}, {"hds", {"127.0.0.1:0"}}, {"devices", list}};
}

// Leases a fresh loopback address per device. The device number is N followed by the MAC from its
// ninth character on, so 00A1B2C3D400 gives ND400.
Device device(int port, const std::string& mac, json command = json::object()) {
    return {testsupport::LeaseLoopbackAddress(),
            {{"mac", mac}, {"deviceNumber", "N" + mac.substr(8)}, {"httpPort", port}, {"version", "3.1.2-3.9.8761"}},
            std::move(command)};
}

// The /goform/ command names one device received.
std::vector<std::string> httpCommands(const DevsimProcess& sim, const std::string& deviceIp) {
    // Walks the simulator's http journal in order and keeps only this device's entries. Each
    // request is decoded from hex, and the name is cut out between /goform/ and the first space or
    // question mark, so "GET /goform/httpRestart?x" gives httpRestart. With neither delimiter
    // present, the name runs to the end of the request. Requests without /goform/ are skipped.
    std::vector<std::string> names;
    for (const auto& e : sim.journal("http")) {
        if (e.at("device") != deviceIp) continue;
        std::string request = testsupport::FromHex(e.at("hex"));
        auto start = request.find("/goform/");
        if (start == std::string::npos) continue;
        auto end = request.find_first_of(" ?", start);
        names.push_back(request.substr(start + 8, end - start - 8));
    }
    return names;
}

// Each test starts its own simulator and session through start, which waits until a search shows
// one row per device.
class DeviceActions : public ::testing::Test {
protected:
    void start(const std::vector<Device>& devices) {
        sim = std::make_unique<DevsimProcess>(labOf(devices));
        session = std::make_unique<AutomationSession>(testsupport::LoopbackSearchOptions(*sim, 0.02));
        auto all = [&devices](const nlohmann::json& rows) { return rows.size() == devices.size(); };
        ASSERT_EQ(testsupport::SearchUntil(*session, all).size(), devices.size());
    }
    // Clicks a control and returns the reply with the events it raised. Id 1000 is the device list
    // that selectRows and state(1000) address.
    testsupport::OpResult click(int id) { return session->send({{"op", "click"}, {"id", id}}); }
    void selectRows(std::vector<int> rows) { session->send({{"op", "select_rows"}, {"id", 1000}, {"rows", rows}}); }

    std::unique_ptr<DevsimProcess> sim;
    std::unique_ptr<AutomationSession> session;
};

// With rows 2 and 4 selected, clicking 1043 must put row 2's column 3 on the clipboard exactly
// once and leave only row 2 selected. With nothing selected, 1011 answers with the selection
// prompt alone.
TEST_F(DeviceActions, TheFirstSelectedRowIsChosenAndTheOthersLoseTheirSelection) {
    std::vector<Device> devices;
    for (int i = 0; i < 5; ++i) devices.push_back(device(80, "00A1B2C3D40" + std::to_string(i)));
    start(devices);
    auto rows = session->state(1000).at("rows");

    selectRows({2, 4});
    auto r = click(1043);
    ASSERT_EQ(r.eventsOf("clipboard").size(), 1u);
    EXPECT_EQ(r.eventsOf("clipboard")[0].at("text"), rows[2][3]);
    EXPECT_EQ(session->state(1000).at("selected_rows"), (json{2}));

    selectRows({});
    EXPECT_EQ(click(1011).messages(), (std::vector<std::string>{"Please Select Item"}));
}

TEST_F(DeviceActions, UpgradeCheckDecidesWhetherTheRebootGoesOut) {
    // one never answers the status question, one answers without updateStatus, one is idle
    json silentStatus = {{"http_fault", {{"close", true}, {"only", {"getUpdateKernelStatus"}}}}};
    json noStatus = {{"replies", {{"getUpdateKernelStatus", {{"result", "10000"}}}}}};
    start({device(80, "00A1B2C3D4A1", silentStatus), device(80, "00A1B2C3D4A2", noStatus), device(80, "00A1B2C3D4A3")});
    auto rows = session->state(1000).at("rows");
    // Finds a MAC's row through column 12, since the list order need not follow the lab order;
    // gives -1 when the MAC is absent.
    auto rowOf = [&](const std::string& mac) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i][12] == mac) return static_cast<int>(i);
        return -1;
    };

    // Only the device that answers without an update status is told it is updating and gets no
    // restart. The silent device and the idle one both get the reboot message and exactly one
    // httpRestart.
    struct Case {
        const char* mac;
        const char* message;
        int restarts;
    } cases[] = {
        {"00A1B2C3D4A1", "Rebooting ,Please waiting..", 1},
        {"00A1B2C3D4A2", "Updating, Please waiting...", 0},
        {"00A1B2C3D4A3", "Rebooting ,Please waiting..", 1},
    };
    for (const auto& c : cases) {
        selectRows({rowOf(c.mac)});
        EXPECT_EQ(click(1011).messages(), (std::vector<std::string>{c.message})) << c.mac;
    }
    // the restart is sent without waiting for an answer: give the journal a moment (bounded)
    auto restartsOf = [&](const std::string& ip) {
        auto sent = httpCommands(*sim, ip);
        return std::count(sent.begin(), sent.end(), "httpRestart");
    };
    // Polls up to 100 times at 20 ms, about two seconds, until both rebooting devices have logged
    // a restart. Column 9 of a row holds the device address.
    for (int i = 0; i < 100 && (restartsOf(rows[rowOf("00A1B2C3D4A1")][9]) < 1 || restartsOf(rows[rowOf("00A1B2C3D4A3")][9]) < 1); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const auto& c : cases) {
        std::string ip = rows[rowOf(c.mac)][9];
        EXPECT_EQ(restartsOf(ip), c.restarts) << c.mac;
        // The status query must be each device's first command, so it always comes before any
        // restart.
        EXPECT_EQ(httpCommands(*sim, ip).front(), "getUpdateKernelStatus") << c.mac;
    }
}

TEST_F(DeviceActions, LogIsSavedUnderTheTarGzRule) {
    json command = {{"log", {{"text", "device log archive"}}}};
    start({device(80, "00A1B2C3D4B1", command)});
    const std::string dir = session->dir().path();
    // A bare name gets .tar.gz appended, a name already ending in lowercase .tar.gz is kept, and
    // an uppercase ending does not count, so .tar.gz is appended after it.
    struct Case {
        std::string chosen, saved;
    } cases[] = {{dir + "/log", dir + "/log.tar.gz"},
                 {dir + "/x.tar.gz", dir + "/x.tar.gz"},
                 {dir + "/log.TAR.GZ", dir + "/log.TAR.GZ.tar.gz"}};
    for (const auto& c : cases) {
        selectRows({0});
        // Queues the path the next file dialog will answer with; it must be sent before the click
        // that opens the dialog.
        session->send({{"op", "answers"}, {"file", {c.chosen}}});
        auto r = click(1023);
        EXPECT_EQ(r.eventsOf("file_dialog").at(0).at("filter"),
                  "Map Files (*.tar.gz)|*.tar.gz|MapCfg Files(*.mapCfg) |*.mapCfg||");
        EXPECT_EQ(r.messages(), (std::vector<std::string>{"DownLoad Succ"})) << c.chosen;
        EXPECT_TRUE(std::filesystem::exists(c.saved)) << c.saved;
    }
    selectRows({0});
    auto cancelled = click(1023);  // no answer queued: the save dialog is cancelled
    EXPECT_TRUE(cancelled.messages().empty());
}

// A null command leaves the device without a command channel. The click still succeeds, but it
// must give exactly one non-empty message, and that message is not the reboot notice.
TEST_F(DeviceActions, AnUnreachableDeviceShowsTheClientsErrorOnceAndNoRebootMessage) {
    start({device(80, "00A1B2C3D4D1", nullptr)});
    selectRows({0});
    auto r = click(1011);
    ASSERT_TRUE(r.reply.at("ok"));
    auto messages = r.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0], "Rebooting ,Please waiting..");
    EXPECT_FALSE(messages[0].empty());
    // the busy check met the failure first and logged it
    std::string log = testsupport::ReadFile(session->dir().file("Log.txt"));
    // The log must carry both the source marker and the exception text of the failed status
    // request.
    EXPECT_NE(log.find("FILE :vantrel\\vantrelDlg , LINE :"), std::string::npos) << log;
    EXPECT_NE(log.find("Log:GetInitParam Unknow Exception occur!::"), std::string::npos) << log;
}

// This log reply from the device is turned into a Chinese explanation, shown before the download
// failure, and no file is written under the chosen name.
TEST_F(DeviceActions, TransportTextsReachTheUserBeforeTheActionsOwnMessage) {
    json command = {{"log", {{"text", "Device Donot support tar gzip"}}}};
    start({device(80, "00A1B2C3D4B2", command)});
    selectRows({0});
    std::string chosen = session->dir().file("device-log");
    session->send({{"op", "answers"}, {"file", {chosen}}});
    auto r = click(1023);
    EXPECT_EQ(r.messages(), (std::vector<std::string>{"该设备不支持tar或gzip指令，无法上传日志", "DownLoad Fail"}));
    EXPECT_FALSE(std::filesystem::exists(chosen + ".tar.gz"));
}

// Of the three rows, the one with webPort 8080 opens its address with the port, and the one
// without webPort opens the bare address on a double click. The port-80 device asks the segment
// question before its video window opens. Rows are told apart by MAC because the list order is not
// fixed.
TEST_F(DeviceActions, WebPageAddressAndTheSegmentQuestionAskedOncePerAddress) {
    Device web = device(8080, "00A1B2C3D4C1");
    web.record["webPort"] = 8080;
    Device bare = device(8080, "00A1B2C3D4C2");
    Device camera = device(80, "00A1B2C3D4C3");
    start({web, bare, camera});
    auto rows = session->state(1000).at("rows");
    for (int i = 0; i < 3; ++i) {
        std::string mac = rows[i][12];
        selectRows({i});
        if (mac == "00A1B2C3D4C1") {
            auto r = click(1049);
            EXPECT_EQ(r.eventsOf("url").at(0).at("url"), "http://" + web.ip + ":8080");
        } else if (mac == "00A1B2C3D4C2") {
            auto r = session->send({{"op", "double_click"}, {"id", 1000}, {"row", i}});
            EXPECT_EQ(r.eventsOf("url").at(0).at("url"), "http://" + bare.ip);
        } else {
            // The No answer is queued before the first click. The second click goes through
            // sendOpening because it opens the video dialog, which is then closed and whose opener
            // reply is collected.
            session->send({{"op", "answers"}, {"msgbox", {"no"}}});
            auto first = click(1049);
            ASSERT_EQ(first.eventsOf("msgbox").size(), 1u);
            EXPECT_EQ(first.eventsOf("msgbox")[0].at("text"), "Please make sure the PC and device on the same network segment");
            EXPECT_EQ(first.eventsOf("msgbox")[0].at("caption"), "Segment");
            EXPECT_EQ(first.eventsOf("msgbox")[0].at("answer"), "no");
            selectRows({i});
            // asked before, even with a No: not again; the video window opens
            auto second = session->sendOpening({{"op", "click"}, {"id", 1049}});
            for (const auto& text : second.messages()) EXPECT_NE(text, "Please make sure the PC and device on the same network segment");
            ASSERT_FALSE(second.eventsOf("dialog").empty());
            EXPECT_EQ(second.eventsOf("dialog").back().at("class"), "CVideoPlaySdk");
            session->send({{"op", "close"}});
            session->openerReply();
        }
    }
}

// A listener of the test's own on 127.0.0.1: whoever the tool is led to connects here.
class Listener {
public:
    // Binds to port 0 on loopback and reads the chosen port back with getsockname. A failure of
    // bind, listen or getsockname throws.
    Listener() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&a), size) != 0 || ::listen(m_fd, 8) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &size) != 0)
            throw std::runtime_error("listener");
        m_port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(m_fd); }
    int port() const { return m_port; }
    // True when a pending connection makes the listening socket readable within ms milliseconds.
    // The connection is never accepted, only observed.
    bool connectedWithin(int ms) const {
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A camera row and a web row both claim an address with a port and a path that point at the
// listener. Both the button and a double click must refuse with the same message, raising no URL
// and no dialog, and the listener must see no connection.
TEST_F(DeviceActions, AForgedAddressTextOpensNoConnectionAnywhere) {
    Listener listener;
    // what a device would write to lead the stream (and the user's credentials) or the browser to its own host
    const std::string forged = "127.0.0.1:" + std::to_string(listener.port()) + "/";
    Device camera = device(80, "00A1B2C3D4E1");
    camera.record["ipAddress"] = forged;
    Device web = device(8080, "00A1B2C3D4E2");
    web.record["ipAddress"] = forged;
    web.record["webPort"] = 8080;
    start({camera, web});
    const std::string refusal = "not an IPv4 address: " + forged;

    auto rows = session->state(1000).at("rows");
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(rows[i][9], forged);
        selectRows({i});
        auto byButton = click(1049);
        auto byDoubleClick = session->send({{"op", "double_click"}, {"id", 1000}, {"row", i}});
        for (const auto* r : {&byButton, &byDoubleClick}) {
            EXPECT_EQ(r->messages(), std::vector<std::string>{refusal}) << rows[i][12];
            EXPECT_TRUE(r->eventsOf("url").empty()) << rows[i][12];
            EXPECT_TRUE(r->eventsOf("dialog").empty()) << rows[i][12];
        }
    }
    // The window waits 300 ms first, so any late connection attempt is already pending when the
    // listener is polled for a further 200 ms.
    session->send({{"op", "wait"}, {"ms", 300}});
    EXPECT_FALSE(listener.connectedWithin(200));
    // nor was the device asked anything on the forged row's behalf
    EXPECT_TRUE(httpCommands(*sim, camera.ip).empty());
}

}  // namespace
