// The two upgrade buttons and the progress dialog end to end: every worker
// path against devsim devices, the bytes each device received, and a dialog
// that cannot close while its workers run.
#include <gtest/gtest.h>

#include <algorithm>

#include "UpgradeLab.h"

namespace {

using namespace upgradetest;
using Messages = std::vector<std::string>;
using Names = std::vector<std::string>;

constexpr const char* kAppName = "HW10_K22_5.1.0380_A";
constexpr const char* kKernelName = "HW10_K22_5.1.0380_F";
// This is the version text the search list should show once either package runs: the package's
// kernel and application parts.
constexpr const char* kNewVersion = "K22_5.1.0380";
const json kVersions = {{"hardware", "HW10"}, {"kernel", "K22"}, {"application", "5.1.0373"}};
// a full image piece and a last one of 78400 bytes
constexpr std::size_t kPackageSize = 1000000;

int count(const Names& names, const std::string& name) { return static_cast<int>(std::count(names.begin(), names.end(), name)); }

// Builds devsim's upgrade object from the default versions and the package, with the extra keys
// merged over them.
json upgradeOf(const std::string& package, json extra = json::object()) {
    json u = {{"versions", kVersions}, {"package", package}};
    u.update(extra);
    return u;
}

// The body a device received with a command, or "" when it got none.
std::string bodyOf(const UpgradeLab& lab, std::size_t device, const std::string& name) {
    // Only the first command of that name is returned. For a repeated command such as a poll, that
    // is the first one sent.
    for (const auto& c : lab.httpCommands(device))
        if (c.name == name) return c.body;
    return {};
}

// The buttons refuse each case before the progress dialog opens. A bad kernel name gets Update
// File Error, a bad application name gets Version or Length Error, and an empty kernel file gets
// Get File Attribute Fail.
TEST(UpgradeButtons, RefuseBeforeAnyDeviceIsContacted) {
    UpgradeLab lab({Device(8080, "V1_5.1.0373")});
    struct Case {
        int button;
        std::string name;
        std::size_t size;
        std::string message;
    } cases[] = {
        {kKernelButton, "HW10_K22_5.1.0373_A", 10, "Update File Error"},
        {kKernelButton, "HW10_K22_5.1.0373_F.bin", 10, "Update File Error"},
        {kAppButton, "HW10_K22_5.1.0373_F", 10, "Version or Length Error"},
        {kAppButton, "HW10_K22_5.1.373_A", 10, "Version or Length Error"},
        {kKernelButton, "HW10_K22_5.1.0373_F", 0, "Get File Attribute Fail"},
        // the name goes into the request line: a blank or a control character could break it
        {kKernelButton, "HW 10_K22_5.1.0373_F", 10, "Update File Error"},
        {kAppButton, "HW10_K\r\n22_5.1.0373_A", 10, "Version or Length Error"},
    };
    for (const auto& c : cases) {
        std::string path = lab.writePackage(c.name, c.size);
        auto r = lab.press(c.button, {0}, path);
        // No dialog event: the progress dialog never opened, and the single message is the
        // refusal.
        EXPECT_TRUE(r.eventsOf("dialog").empty()) << c.name;
        EXPECT_EQ(r.messages(), Messages{c.message}) << c.name;
    }
    // a cancelled file dialog and an empty selection do nothing at all
    lab.session().send({{"op", "select_rows"}, {"id", kDeviceList}, {"rows", json::array({0})}});
    // This click queues no path. The test expects one file_dialog event and no message.
    auto cancelled = lab.session().send({{"op", "click"}, {"id", kAppButton}});
    EXPECT_EQ(cancelled.eventsOf("file_dialog").size(), 1u);
    EXPECT_TRUE(cancelled.messages().empty());
    lab.session().send({{"op", "select_rows"}, {"id", kDeviceList}, {"rows", json::array()}});
    auto unselected = lab.session().send({{"op", "click"}, {"id", kKernelButton}});
    // With no row selected, the click raises no event at all, not even a file dialog.
    EXPECT_TRUE(unselected.events.empty());
    EXPECT_TRUE(lab.commandNames(0).empty());
}

TEST(ProgressDialog, ColumnsAndCaptionInBothLanguages) {
    UpgradeLab lab({Device(8080, "V1_5.1.0373", {{"versions", kVersions}})});
    std::string path = lab.writePackage(kAppName, 1000);
    auto opened = lab.press(kAppButton, {0}, path);
    ASSERT_EQ(opened.eventsOf("dialog").size(), 1u);
    EXPECT_EQ(opened.eventsOf("dialog")[0].at("caption"), "Update Progressing");
    // 139 is the progress dialog's resource number. The test checks it again later to tell that
    // the dialog is still open.
    EXPECT_EQ(opened.eventsOf("dialog")[0].at("resource"), 139);
    json list = lab.state(kProgressList);
    // HttpPort has width 0, yet each row still holds the port, as kColPort shows below.
    EXPECT_EQ(list.at("columns"), json::parse(R"([{"header":"Num","width":40},{"header":"Version","width":160},
        {"header":"Device Name","width":200},{"header":"Device ID","width":130},{"header":"IPAddress","width":120},
        {"header":"Status","width":390},{"header":"HttpPort","width":0}])"));
    // The rows hold their final statuses only once every worker has ended.
    ASSERT_TRUE(lab.waitForWorkers());
    json row = lab.state(kProgressList).at("rows").at(0);
    EXPECT_EQ(row.at(0), "1");
    EXPECT_TRUE(row.at(kColVersion).get<std::string>().ends_with("V1_5.1.0373")) << row;  // the main list's text
    EXPECT_EQ(row.at(kColIp), lab.ipOf(0));
    EXPECT_EQ(row.at(kColPort), "8080");
    EXPECT_EQ(row.at(kColStatus), "Upload success,Device reboot later");
    lab.close();

    // the hidden language selector switches to Chinese
    lab.session().send({{"op", "select"}, {"id", 1203}, {"index", 0}, {"force", true}});
    auto chinese = lab.press(kAppButton, {0}, path);
    EXPECT_EQ(chinese.eventsOf("dialog")[0].at("caption"), "升级进度");
    std::vector<std::string> headers;
    json columns = lab.state(kProgressList).at("columns");
    for (const auto& c : columns) headers.push_back(c.at("header"));
    EXPECT_EQ(headers, (Names{"序列", "版本号", "设备名", "设备编号", "IP地址", "状态", "Http端口"}));
    ASSERT_TRUE(lab.waitForWorkers());
    // The status text follows the language chosen before the press.
    EXPECT_EQ(lab.statusOf(0), "上传成功，设备即将重启，请稍后重新搜索设备");
    lab.close();
}

// Old port-80 devices skip the version check and name the kernel version;
// every other device is asked first. All four run at once.
TEST(KernelUpgrade, VersionRuleDecidesTheCheckAndEveryImageArrivesWhole) {
    testsupport::TempDir dir;
    std::string path = dir.file(kKernelName);
    testsupport::WriteFile(path, PackageBytes(kPackageSize, 7));
    // Device 0 is the old one (5.1.0372 below 5.1.0373 on port 80), and it has version_check
    // false. Devices 1 and 2 are not old. Device 3 is on port 8080, where age does not count.
    UpgradeLab lab({Device(80, "V1.0_5.1.0372", upgradeOf(path, {{"version_check", false}})),
                    Device(80, "V1.0_5.1.0373", upgradeOf(path, {{"write_polls", 3}})),
                    Device(80, "V1.0_5.2.0001", upgradeOf(path)),
                    Device(8080, "V1.0_5.1.0300", upgradeOf(path))});
    lab.press(kKernelButton, {0, 1, 2, 3}, path);
    EXPECT_FALSE(lab.closeBoxEnabled());
    ASSERT_TRUE(lab.waitForWorkers());

    // The flag carries the package's version, 5.1.0380, not the device's.
    const std::string flag = "kernelFlag=C2F07B31-E96A-4c17-A83F-5.1.0380";
    const std::string size = "kernelSize=" + std::to_string(kPackageSize);
    for (std::size_t d = 0; d < 4; ++d) {
        SCOPED_TRACE(d);
        Names names = lab.commandNames(d);
        bool old = d == 0;
        // Every worker first asks for the kernel-update status. The busy-device test shows that a
        // busy answer stops it there.
        EXPECT_EQ(names.at(0), "getUpdateKernelStatus");
        EXPECT_EQ(count(names, "checkallversion"), old ? 0 : 1);
        std::string update = bodyOf(lab, d, "UpdateKernel");
        EXPECT_NE(update.find(flag), std::string::npos) << update;
        EXPECT_NE(update.find(size), std::string::npos) << update;
        // kernelVer=K22 appears only in the old device's announcement, the one device that was not
        // asked for its versions.
        EXPECT_EQ(update.find("kernelVer=K22") != std::string::npos, old) << update;
        // 1000000 bytes make two formUploadImage pieces: one full piece and one of 78400 bytes.
        EXPECT_EQ(count(names, "formUploadImage"), 2);
        EXPECT_EQ(lab.received(d), (std::vector<json>{{{"via", "image"}, {"kernel", true}, {"size", kPackageSize}, {"matches", true}}}));
        EXPECT_EQ(lab.statusOf(d), "Update succ");
    }
    // With write_polls 3, device 1 is polled exactly three times.
    EXPECT_EQ(count(lab.commandNames(1), "CheckKernelWriteStatus"), 3);
    EXPECT_EQ(count(lab.commandNames(3), "CheckKernelWriteStatus"), 0);  // off port 80 the tool only waits
    // checkqen=0 marks a kernel check, against checkqen=1 in the application test. The versions
    // sent are the package's HW10, K22 and 5.1.0380.
    EXPECT_EQ(bodyOf(lab, 1, "checkallversion").find("checkqen=0&hardver=HW10&kernelver=K22&qenipcver=5.1.0380") !=
                  std::string::npos, true) << bodyOf(lab, 1, "checkallversion");
    lab.close();

    // the devices now run the package
    auto upgraded = [](const json& rows) {
        // Column 16 of a search row holds the version text. All four rows must end in
        // K22_5.1.0380.
        return rows.size() == 4 && std::all_of(rows.begin(), rows.end(), [](const json& row) {
                   return row.at(16).get<std::string>().ends_with(kNewVersion);
               });
    };
    json rows = lab.searchUntil(upgraded);
    for (std::size_t d = 0; d < 4; ++d)
        EXPECT_TRUE(rows.at(lab.rowOf(d)).at(16).get<std::string>().ends_with(kNewVersion)) << rows.at(lab.rowOf(d));
}

TEST(KernelUpgrade, FlashIsGivenAllItsPollsAndNoMore) {
    testsupport::TempDir dir;
    std::string path = dir.file(kKernelName);
    testsupport::WriteFile(path, PackageBytes(5000, 3));
    LabDevice cutting = Device(80, "V_5.1.0380", upgradeOf(path));
    // The first two polls to device 3 have their connection closed. Later polls are answered
    // normally.
    cutting.command["http_fault"] = {{"close", true}, {"only", {"CheckKernelWriteStatus"}}, {"times", 2}};
    // Device 0 reports done only on its 301st poll. Device 1 never reports done. Device 2 answers
    // polls with no result at all.
    UpgradeLab lab({Device(80, "V_5.1.0380", upgradeOf(path, {{"write_polls", 301}})),
                    Device(80, "V_5.1.0380", upgradeOf(path, {{"write_polls", 0}})),
                    Device(80, "V_5.1.0380", upgradeOf(path, {{"write_polls", 0}, {"poll_without_result", true}})),
                    cutting});
    lab.press(kKernelButton, {0, 1, 2, 3}, path);
    // The longer wait is needed because three devices poll 301 times each.
    ASSERT_TRUE(lab.waitForWorkers(60000));
    EXPECT_EQ(lab.statusOf(0), "Update succ");
    EXPECT_EQ(lab.statusOf(1), "还没烧写完成，设备Flash存在问题");
    EXPECT_EQ(lab.statusOf(2), "还没烧写完成，设备Flash存在问题");  // no result keeps UpdateKernel's
    // 301 polls is the limit: device 0 succeeds on the last one, and devices 1 and 2 stop after
    // it.
    for (std::size_t d = 0; d < 3; ++d) EXPECT_EQ(count(lab.commandNames(d), "CheckKernelWriteStatus"), 301) << d;
    // two polls cut off by the device are logged and polling goes on
    EXPECT_EQ(lab.statusOf(3), "Update succ");
    EXPECT_EQ(count(lab.commandNames(3), "CheckKernelWriteStatus"), 3);
    // every poll carries UpdateKernel's parameters again
    EXPECT_NE(bodyOf(lab, 0, "CheckKernelWriteStatus").find("kernelSize=5000"), std::string::npos);
    lab.close();
    std::string log = lab.log();
    // The exception line must appear at least twice, once per cut poll. The second search starts
    // just past the first match.
    std::size_t first = log.find("LINE :262 , Log:CheckKernelWriteStatus Unknow Exception occur!::");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find("LINE :262 , Log:CheckKernelWriteStatus", first + 1), std::string::npos);
}

TEST(KernelUpgrade, RefusalsOfTheAnnouncementSendNoImageAndACutUploadFails) {
    testsupport::TempDir dir;
    std::string path = dir.file(kKernelName);
    testsupport::WriteFile(path, PackageBytes(kPackageSize, 5));
    const std::pair<std::string, std::string> refusals[] = {{"InfErr", "Update message is wrong.."},
                                                            {"VerOld", "Kernel version is too old"},
                                                            {"ClnErr", "The memory of device is not enough"}};
    std::vector<LabDevice> devices;
    // Devices 0 to 2 each answer UpdateKernel with one refusal code. The expected status is paired
    // with that code.
    for (const auto& r : refusals) devices.push_back(Device(8080, "V_5.1.0380", upgradeOf(path, {{"update_kernel", r.first}})));
    LabDevice cutting = Device(8080, "V_5.1.0380", upgradeOf(path));
    cutting.command["http_fault"] = {{"disconnect_after_bytes", 200000}};  // inside the first image piece
    devices.push_back(cutting);
    LabDevice closing = Device(8080, "V_5.1.0380", upgradeOf(path));
    // Device 4 closes the connection on UpdateKernel, so the announcement gets no answer at all.
    closing.command["http_fault"] = {{"close", true}, {"only", {"UpdateKernel"}}};
    devices.push_back(closing);
    UpgradeLab lab(devices);
    lab.press(kKernelButton, {0, 1, 2, 3, 4}, path);
    ASSERT_TRUE(lab.waitForWorkers());
    for (std::size_t d = 0; d < 3; ++d) {
        EXPECT_EQ(lab.statusOf(d), refusals[d].second);
        EXPECT_EQ(count(lab.commandNames(d), "formUploadImage"), 0);
        EXPECT_TRUE(lab.received(d).empty());
    }
    // The cut falls inside the first piece: the upload fails, nothing counts as received, and no
    // write status is polled.
    EXPECT_EQ(lab.statusOf(3), "Upload File Fail");
    EXPECT_TRUE(lab.received(3).empty());
    EXPECT_EQ(count(lab.commandNames(3), "CheckKernelWriteStatus"), 0);
    EXPECT_EQ(lab.statusOf(4), "Can not connect the device");
    EXPECT_EQ(count(lab.commandNames(4), "formUploadImage"), 0);
    lab.close();
    // The closed UpdateKernel is logged as an exception and reported as a failed connection.
    EXPECT_NE(lab.log().find("LINE :196 , Log:UpdateKernel Unknow Exception occur!::"), std::string::npos);
}

TEST(AppUpgrade, CheckResultsStopOnlyTheirOwnDevice) {
    testsupport::TempDir dir;
    std::string path = dir.file(kAppName);
    testsupport::WriteFile(path, PackageBytes(kPackageSize, 9));
    auto versions = [](const char* hw, const char* kernel, const char* app) {
        return json{{"hardware", hw}, {"kernel", kernel}, {"application", app}};
    };
    // Devices 0 to 2 each differ from the package in one of hardware, kernel or application.
    // Device 3 already runs 5.1.0380. Device 4 has version_check off.
    UpgradeLab lab({
        Device(8080, "V_5.1.0373", {{"versions", versions("HW11", "K22", "5.1.0373")}, {"package", path}}),
        Device(8080, "V_5.1.0373", {{"versions", versions("HW10", "K23", "5.1.0373")}, {"package", path}}),
        Device(8080, "V_5.1.0373", {{"versions", versions("HW10", "K22", "5.1.0381")}, {"package", path}}),
        Device(8080, "V_5.1.0373", {{"versions", versions("HW10", "K22", "5.1.0380")}, {"package", path}}),
        Device(8080, "V_5.1.0373", {{"versions", kVersions}, {"version_check", false}, {"package", path}}),
    });
    lab.press(kAppButton, {0, 1, 2, 3, 4}, path);
    ASSERT_TRUE(lab.waitForWorkers());
    const char* expected[] = {"Hardware version not match", "Kernel version not match", "App version not match",
                              "Upload success,Device reboot later", "Upload success,Device reboot later"};
    for (std::size_t d = 0; d < 5; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(lab.statusOf(d), expected[d]);
        // Only devices 3 and 4 pass, and only they get formUploadFile and receive the file.
        bool sent = d >= 3;
        EXPECT_EQ(count(lab.commandNames(d), "formUploadFile"), sent ? 1 : 0);
        EXPECT_EQ(lab.received(d).size(), sent ? 1u : 0u);
        if (sent) {
            EXPECT_EQ(lab.received(d)[0], (json{{"via", "upload"}, {"kernel", false}, {"size", kPackageSize}, {"matches", true}}));
        }
    }
    // The values sent are the package's, not the device's, so device 0's HW11 does not appear.
    EXPECT_NE(bodyOf(lab, 0, "checkallversion").find("checkqen=1&hardver=HW10&kernelver=K22&qenipcver=5.1.0380"),
              std::string::npos);
    lab.close();
}

TEST(AppUpgrade, OneUnreachableDeviceStopsNoOther) {
    std::vector<LabDevice> devices = {Device(8080, "V_5.1.0373", {{"versions", kVersions}}),
                                      Device(8080, "V_5.1.0373"), Device(80, "V_5.1.0373", {{"versions", kVersions}})};
    devices[1].command["port"] = 0;  // it listens elsewhere: its HTTP port refuses every connection
    UpgradeLab lab(devices);
    std::string path = lab.writePackage(kAppName, 70000);
    lab.press(kAppButton, {0, 1, 2}, path);
    ASSERT_TRUE(lab.waitForWorkers());
    EXPECT_EQ(lab.statusOf(0), "Upload success,Device reboot later");
    // The refused connection fails only device 1. Devices 0 and 2 finish their uploads.
    EXPECT_EQ(lab.statusOf(1), "Can not connect the devices");
    EXPECT_EQ(lab.statusOf(2), "Upload success,Device reboot later");
    lab.close();
    // The failure is logged with the worker's file and line.
    EXPECT_NE(lab.log().find("FILE :vantrel\\UpdateRateDlg , LINE :38 , Log:checkallversion Unknow Exception occur!::"),
              std::string::npos) << lab.log();
}

TEST(AppUpgrade, ABusyDeviceIsLeftAloneAndAMissingPackageIsNotSent) {
    // The last argument sets kernelBusy on device 0. Its worker stops after the status query, and
    // one message box is shown.
    UpgradeLab lab({Device(8080, "V_5.1.0373", {{"versions", kVersions}}, {{"kernelBusy", true}}),
                    Device(8080, "V_5.1.0373", {{"versions", kVersions}})});
    lab.press(kAppButton, {0}, lab.writePackage(kAppName, 100));
    ASSERT_TRUE(lab.waitForWorkers());
    EXPECT_EQ(lab.statusOf(0), "Updating kernel,please waiting...");
    lab.close();
    EXPECT_EQ(lab.messagesSeen(), Messages{"Updating, Please waiting..."});
    EXPECT_EQ(lab.commandNames(0), Names{"getUpdateKernelStatus"});

    // writePackage("gone", 1) makes a file, so a path beneath it cannot exist. The worker gets
    // through the check and then sends nothing.
    lab.press(kAppButton, {1}, lab.writePackage("gone", 1) + "/" + kAppName);  // a path that is no file
    ASSERT_TRUE(lab.waitForWorkers());
    EXPECT_EQ(lab.statusOf(1), "Cannot read the upgrade file, nothing sent");
    EXPECT_EQ(lab.commandNames(1), (Names{"getUpdateKernelStatus", "checkallversion"}));
    lab.close();
}

TEST(TcpUpgrade, PacketsArriveWhole) {
    testsupport::TempDir dir;
    std::string app = dir.file(kAppName), kernel = dir.file(kKernelName);
    testsupport::WriteFile(app, PackageBytes(1000000, 11));
    testsupport::WriteFile(kernel, PackageBytes(1000000, 11));
    // Port 60005 uploads go over TCP. Device 0 gets the A package and device 1 the F package.
    UpgradeLab lab({Device(60005, "V_5.1.0373", upgradeOf(app)), Device(60005, "V_5.1.0373", upgradeOf(kernel))});
    lab.press(kAppButton, {0}, app);
    ASSERT_TRUE(lab.waitForWorkers());
    EXPECT_EQ(lab.statusOf(0), "Upload success, Rebooting...");
    EXPECT_EQ(lab.received(0), (std::vector<json>{{{"via", "tcp"}, {"kernel", false}, {"size", 1000000}, {"matches", true}}}));
    lab.close();

    lab.press(kKernelButton, {1}, kernel);
    ASSERT_TRUE(lab.waitForWorkers());
    EXPECT_EQ(lab.statusOf(1), "Update succ");
    EXPECT_EQ(lab.received(1), (std::vector<json>{{{"via", "tcp"}, {"kernel", true}, {"size", 1000000}, {"matches", true}}}));
    lab.close();
}

// Counts the TCP frames whose fifth byte is 3. Frames of four bytes or fewer are skipped.
int dataPackets(const UpgradeLab& lab, std::size_t device) {
    int packets = 0;
    for (const auto& e : lab.journal(device, "tcp")) {
        std::string frame = testsupport::FromHex(e.at("hex"));
        if (frame.size() > 4 && frame[4] == 3) ++packets;
    }
    return packets;
}

TEST(TcpUpgrade, RefusedAnnouncementAndDroppedConnection) {
    testsupport::TempDir dir;
    std::string app = dir.file(kAppName);
    testsupport::WriteFile(app, PackageBytes(300000, 13));
    LabDevice refusing = Device(60005, "V_5.1.0373", upgradeOf(app));
    // announce_result 20000 makes the device refuse the file announcement, so no data packet
    // follows.
    refusing.command["upload_fault"] = {{"announce_result", "20000"}};
    LabDevice dropping = Device(60005, "V_5.1.0373", upgradeOf(app));
    // With disconnect_after 2, the device drops the connection after two data packets and keeps
    // nothing.
    dropping.command["upload_fault"] = {{"disconnect_after", 2}};
    UpgradeLab lab({refusing, dropping});
    lab.press(kAppButton, {0, 1}, app);
    ASSERT_TRUE(lab.waitForWorkers());
    EXPECT_EQ(lab.statusOf(0), "上传文件信息失败，上传失败");
    EXPECT_EQ(dataPackets(lab, 0), 0);
    EXPECT_EQ(lab.statusOf(1), "接收数据失败，上传失败");
    EXPECT_EQ(dataPackets(lab, 1), 2);
    EXPECT_TRUE(lab.received(1).empty());
    lab.close();
}

TEST(ProgressDialog, StaysOpenWithProgressUntilTheLastWorkerEnds) {
    testsupport::TempDir dir;
    std::string path = dir.file(kAppName);
    // The package is 40 * 65536 = 2621440 bytes.
    testsupport::WriteFile(path, PackageBytes(40 * 65536, 17));
    LabDevice slow = Device(60005, "V_5.1.0373", upgradeOf(path));
    slow.command["upload_fault"] = {{"slow_ms", 40}};  // 40 packets: about 1.6 s
    UpgradeLab lab({slow, Device(8080, "V_5.1.0373", upgradeOf(path))});
    lab.press(kAppButton, {0, 1}, path);

    // the fast device is done while the slow one still uploads
    int seen = -1;
    // The loop makes up to 100 waits of 20 ms, about 2 s. It looks for a progress value strictly
    // between 0 and 100 on the slow device's row.
    for (int i = 0; i < 100 && seen < 0; ++i) {
        lab.session().send({{"op", "wait"}, {"ms", 20}});
        json list = lab.state(kProgressList);
        for (std::size_t r = 0; r < list.at("rows").size(); ++r)
            if (list.at("rows")[r].at(kColIp) == lab.ipOf(0) && list.at("progress")[r] > 0 && list.at("progress")[r] < 100)
                seen = list.at("progress")[r];
    }
    EXPECT_GT(seen, 0) << "no upload progress was shown";
    EXPECT_EQ(lab.statusOf(0), "Uploading file...");
    EXPECT_FALSE(lab.closeBoxEnabled());
    // A close request is refused while workers run. Enter and escape do not end the dialog either,
    // since it still reports resource 139.
    auto refused = lab.session().send({{"op", "close"}});
    EXPECT_FALSE(refused.reply.value("ok", true));
    for (const char* key : {"enter", "escape"}) lab.session().send({{"op", "key"}, {"id", kProgressList}, {"key", key}});
    EXPECT_EQ(lab.session().send({{"op", "dialog"}}).reply.at("resource"), 139);

    ASSERT_TRUE(lab.waitForWorkers());
    EXPECT_EQ(lab.statusOf(0), "Upload success, Rebooting...");
    // Once the workers end, both rows' progress is set back to -1.
    EXPECT_EQ(lab.state(kProgressList).at("progress"), json::parse("[-1,-1]"));
    // Escape now closes the dialog.
    auto closed = lab.session().send({{"op", "key"}, {"id", kProgressList}, {"key", "escape"}});
    EXPECT_EQ(closed.eventsOf("dialog").size(), 1u);  // the close, once every worker has ended
}

}  // namespace
