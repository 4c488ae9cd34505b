// devmgr upgrade: the dialog's workers on the command line, a JSON line per
// status and a last one per device; success only when every device succeeded.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "UpgradeLab.h"
#include "support/Process.h"

namespace {

using namespace upgradetest;

// Holds what one devmgr upgrade run left behind: its exit code, every stdout line parsed as JSON,
// and stderr.
struct CliRun {
    int status;
    std::vector<json> lines;
    std::string err;
};

// prefix: a command devmgr runs under (limits, another user).
CliRun runUpgrade(const std::vector<std::string>& args, const std::vector<std::string>& prefix = {}) {
    // The prefix comes first so that devmgr runs as its argument, for example "prlimit ... --
    // setpriv ... -- devmgr upgrade ...".
    std::vector<std::string> argv = prefix;
    argv.insert(argv.end(), {testsupport::BinPath("devmgr"), "upgrade"});
    argv.insert(argv.end(), args.begin(), args.end());
    // Timing and timeouts are scaled by the lab's constants, and the log goes to /dev/null so that
    // a run leaves no log file.
    argv.insert(argv.end(), {"--timing-scale", std::to_string(kTimingScale), "--timeout-scale",
                             std::to_string(kTimeoutScale), "--log-file", "/dev/null"});
    auto p = testsupport::RunProcess(argv, "", std::chrono::seconds(60));
    CliRun run{p.exitCode, {}, p.err};
    std::istringstream out(p.out);
    // Every stdout line must be JSON: json::parse throws on anything else, and that fails the
    // test.
    for (std::string line; std::getline(out, line);) run.lines.push_back(json::parse(line));
    return run;
}

// Collects the device's status texts in the order they were printed. The last line carries "final"
// and no "status", so it is left out.
std::vector<std::string> statusesOf(const CliRun& run, const std::string& device) {
    std::vector<std::string> out;
    for (const auto& l : run.lines)
        if (l.at("device") == device && l.contains("status")) out.push_back(l.at("status"));
    return out;
}

// Returns the first "final" line for the device, or a null json when there is none; null compares
// unequal to any expected object.
json finalOf(const CliRun& run, const std::string& device) {
    for (const auto& l : run.lines)
        if (l.at("device") == device && l.contains("final")) return l;
    return {};
}

int count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// These are the versions every device reports unless a test gives its own. They match the package
// names' HW10 and K22.
const json kVersions = {{"hardware", "HW10"}, {"kernel", "K22"}, {"application", "5.1.0373"}};

// Devices 0 and 1 take the F package. Device 2 answers UpdateKernel with VerOld. Device 1 also
// needs two write-status polls before it is done.
TEST(UpgradeCommand, RunsTheWorkersAndSucceedsOnlyWhenEveryDeviceDid) {
    testsupport::TempDir dir;
    std::string path = dir.file("HW10_K22_5.1.0380_F");
    testsupport::WriteFile(path, PackageBytes(1000000, 21));
    json versions = kVersions;
    UpgradeLab lab({Device(8080, "V", {{"versions", versions}, {"package", path}}),
                    Device(80, "V", {{"versions", versions}, {"package", path}, {"write_polls", 2}}),
                    Device(8080, "V", {{"versions", versions}, {"update_kernel", "VerOld"}})});
    auto device = [&](std::size_t d, int port) { return lab.ipOf(d) + ":" + std::to_string(port); };

    // The @ suffix gives the device's version. Because 5.1.0372 is below 5.1.0373 on port 80,
    // device 1 counts as old.
    CliRun good = runUpgrade({"--kernel", path, device(0, 8080), device(1, 80) + "@V1.0_5.1.0372"});
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(statusesOf(good, device(0, 8080)), (std::vector<std::string>{"Connect.....", "Uploading file...",
                                                                           "Writing kernel,Please do not power off..",
                                                                           "Update succ"}));
    EXPECT_EQ(finalOf(good, device(1, 80)), (json{{"device", device(1, 80)}, {"final", "Update succ"}, {"ok", true}}));
    // the old device on port 80 was not asked for its versions and was told the kernel version
    auto names = lab.commandNames(1);
    // The command counts show that the old device skipped checkallversion.
    EXPECT_EQ(std::count(names.begin(), names.end(), "checkallversion"), 0);
    // "matches" true: the image each device received is the one written to the package file.
    EXPECT_EQ(lab.received(0).at(0).at("matches"), true);
    EXPECT_EQ(lab.received(1).at(0).at("matches"), true);

    // One device succeeds and one is refused, so the run exits 1 while the good device's row still
    // reports ok.
    CliRun mixed = runUpgrade({"--kernel", path, device(0, 8080), device(2, 8080)});
    EXPECT_EQ(mixed.status, 1);
    EXPECT_EQ(finalOf(mixed, device(0, 8080)).at("ok"), true);
    EXPECT_EQ(finalOf(mixed, device(2, 8080)), (json{{"device", device(2, 8080)}, {"final", "Kernel version is too old"}, {"ok", false}}));

    // The same F file given to --app is refused for its suffix, so the run exits 1.
    EXPECT_EQ(runUpgrade({"--app", path, device(0, 8080)}).status, 1);  // an F package is no application
    // Exit 2 is for a command line that devmgr refuses before starting: no target, or a target
    // without a device address.
    EXPECT_EQ(runUpgrade({"--kernel", path}).status, 2);
    EXPECT_EQ(runUpgrade({"--kernel", path, "nohost:80"}).status, 2);
}

// Every piece is answered 3 s late (scaled). This leaves a window in which one device has ended
// while the other is still uploading.
TEST(UpgradeCommand, CtrlCFirstPrintsALastLineForEachDeviceStillInTransfer) {
    testsupport::TempDir dir;
    std::string path = dir.file("HW10_K22_5.1.0380_F");
    testsupport::WriteFile(path, PackageBytes(3000000, 23));  // four image pieces
    LabDevice slow = Device(8080, "V", {{"versions", kVersions}, {"package", path}});
    slow.command["upload_fault"] = {{"slow_ms", 3000}};  // each piece answered 3 s late
    UpgradeLab lab({slow, Device(8080, "V", {{"versions", kVersions}, {"update_kernel", "VerOld"}})});
    const std::string transferring = lab.ipOf(0) + ":8080", refused = lab.ipOf(1) + ":8080";
    testsupport::ChildProcess upgrade({testsupport::BinPath("devmgr"), "upgrade", "--kernel", path, transferring,
                                       refused, "--timing-scale", std::to_string(kTimingScale), "--log-file",
                                       "/dev/null"});
    std::vector<json> lines;
    std::string line;
    auto has = [&](const std::string& device, const std::string& key) {
        return std::any_of(lines.begin(), lines.end(), [&](const json& l) { return l.at("device") == device && l.contains(key); });
    };
    auto lastStatus = [&](const std::string& device) {
        std::string status;
        for (const json& l : lines)
            if (l.at("device") == device && l.contains("status")) status = l.at("status");
        return status;
    };
    // the refused device has ended, the other one is sending its package
    while (!(has(refused, "final") && lastStatus(transferring) == "Uploading file...") &&
           upgrade.readLine(line, std::chrono::seconds(10)))
        lines.push_back(json::parse(line));
    // The loop also ends when readLine times out or output ends. The assert stops the test there
    // rather than send SIGINT at an unknown point.
    ASSERT_TRUE(has(refused, "final")) << testing::PrintToString(lines);
    // SIGINT is what Ctrl-C sends. devmgr then prints a last line for each device still running.
    ASSERT_EQ(::kill(upgrade.pid(), SIGINT), 0);
    std::vector<json> after;
    while (upgrade.readLine(line, std::chrono::seconds(10))) after.push_back(json::parse(line));
    // 130 is the shell's convention of 128 plus the signal number, and SIGINT is 2.
    EXPECT_EQ(upgrade.wait(std::chrono::seconds(10)), 130);
    // The refused device had already printed its last line, so exactly one more line appears. It
    // gives the transferring device's last status as "final", with ok false and interrupted true.
    EXPECT_EQ(after, (std::vector<json>{{{"device", transferring}, {"final", "Uploading file..."}, {"ok", false},
                                         {"interrupted", true}}}));
}

// Devices that do not take the kernel, each in its own way: the row ends in
// failure, nothing after the failure runs, and no worker shows a message box.
struct FailureCase {
    // Given to SCOPED_TRACE, so a failing expectation names its case.
    const char* what;
    int port;
    const char* version;  // "@VERSION" of the target; "" none
    json upgrade;         // devsim's "upgrade" object besides versions and package
    json faults;          // further "command" settings
    // The "final" text expected on this device's last line.
    const char* final;
    std::vector<std::pair<const char*, int>> commands;  // how often the device received each
};

// Five devices share one run, one per case. Each case's faults apply only to its own devsim, so
// each row's result depends on its own faults alone.
TEST(UpgradeCommand, AFailureIsReportedAsAFailureWithoutMessageBoxes) {
    testsupport::TempDir dir;
    std::string path = dir.file("HW10_K22_5.1.0380_F");
    // two full image pieces and a short last one
    testsupport::WriteFile(path, PackageBytes(2000000, 23));
    // In http_fault, "only" picks the requests that fail, "times" caps how many fail, and "after"
    // lets that many pass first. write_polls 0 means polling never reports done, so devmgr uses up
    // all 301 polls.
    const FailureCase cases[] = {
        {"first piece refused", 8080, "", json::object(),
         {{"http_fault", {{"status", 500}, {"only", {"formUploadImage"}}, {"times", 1}}}}, "Upload File Fail",
         {{"formUploadImage", 1}}},
        {"second piece refused", 8080, "", json::object(),
         {{"http_fault", {{"status", 404}, {"only", {"formUploadImage"}}, {"after", 1}, {"times", 1}}}},
         "Upload File Fail", {{"formUploadImage", 2}}},
        {"a poll never inherits UpdateKernel's result", 80, "@V_5.1.0380",
         {{"update_kernel", "yes"}, {"write_polls", 0}, {"poll_without_result", true}}, json::object(),
         "还没烧写完成，设备Flash存在问题", {{"CheckKernelWriteStatus", 301}}},
        {"every poll answered 404", 80, "@V_5.1.0380", json::object(),
         {{"http_fault", {{"status", 404}, {"only", {"CheckKernelWriteStatus"}}}}}, "还没烧写完成，设备Flash存在问题",
         {{"CheckKernelWriteStatus", 301}}},
        {"version check over TCP cut off", 60005, "", json::object(),
         {{"tcp_fault", {{"close", true}, {"codes", {5011}}}}}, "Can not connect the devices", {}},
    };
    std::vector<LabDevice> devices;
    for (const auto& c : cases) {
        json upgrade = {{"versions", kVersions}, {"package", path}};
        // update merges the case's keys over the defaults, so a case can change a key or add one.
        upgrade.update(c.upgrade);
        LabDevice d = Device(c.port, "V_5.1.0380", upgrade);
        d.command.update(c.faults);
        devices.push_back(d);
    }
    UpgradeLab lab(devices);
    std::vector<std::string> args = {"--kernel", path};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        args.push_back(lab.ipOf(i) + ":" + std::to_string(cases[i].port) + cases[i].version);
    CliRun run = runUpgrade(args);
    EXPECT_EQ(run.status, 1);
    // devmgr reports a message box on stderr as "msgbox:" (see the refused-name test), so finding
    // none shows that no worker raised one.
    EXPECT_EQ(run.err.find("msgbox:"), std::string::npos) << run.err;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const FailureCase& c = cases[i];
        SCOPED_TRACE(c.what);
        // Results are keyed by IP:PORT, without the @VERSION part.
        std::string device = lab.ipOf(i) + ":" + std::to_string(c.port);
        EXPECT_EQ(finalOf(run, device), (json{{"device", device}, {"final", c.final}, {"ok", false}}));
        auto statuses = statusesOf(run, device);
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Update succ"), 0);
        auto names = lab.commandNames(i);
        // The counts bound how far each device got. For example, a refused second piece means
        // exactly two formUploadImage requests and none after them.
        for (const auto& [name, times] : c.commands) EXPECT_EQ(count(names, name), times) << name;
        if (c.port == 8080) {
            // nothing after a failed upload: no writing, no wait
            EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Writing kernel,Please do not power off.."), 0);
        }
    }
}

// A port-80 target without @VERSION might be old or new: the check runs.
TEST(UpgradeCommand, AnUnknownVersionIsCheckedFirst) {
    testsupport::TempDir dir;
    std::string path = dir.file("HW10_K22_5.1.0380_F");
    testsupport::WriteFile(path, PackageBytes(5000, 25));
    // HW11 differs from the package's HW10, so the check refuses the package.
    json refusing = {{"hardware", "HW11"}, {"kernel", "K22"}, {"application", "5.1.0373"}};
    // V_5.1.0300 on port 80 would count as old, but the command line gives no @VERSION. devmgr
    // cannot know the version, so it runs checkallversion.
    UpgradeLab lab({Device(80, "V_5.1.0300", {{"versions", refusing}, {"package", path}})});
    std::string device = lab.ipOf(0) + ":80";
    CliRun run = runUpgrade({"--kernel", path, device});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(finalOf(run, device).at("final"), "Hardware version not match");
    auto names = lab.commandNames(0);
    EXPECT_EQ(count(names, "checkallversion"), 1);
    EXPECT_EQ(count(names, "UpdateKernel"), 0);
    // received is empty: no image reached the device.
    EXPECT_TRUE(lab.received(0).empty());
}

// Each name breaks the package-name rule with a blank, a CR LF, or DEL. devmgr must exit 1 before
// contacting any device.
TEST(UpgradeCommand, ANameThatWouldBreakTheRequestIsRefusedBeforeAnyDevice) {
    UpgradeLab lab({Device(8080, "V_5.1.0373", {{"versions", kVersions}})});
    testsupport::TempDir dir;
    for (std::string name : {"HW 10_K22_5.1.0380_F", "HW\r\nX-Injected: 1\r\n_K22_5.1.0380_F", "HW10_K22\x7f_5.1.0380_F"}) {
        std::string path = dir.file(name);
        testsupport::WriteFile(path, PackageBytes(1000, 27));
        CliRun run = runUpgrade({"--kernel", path, lab.ipOf(0) + ":8080"});
        EXPECT_EQ(run.status, 1);
        // the file named, what was expected, and a name that passes
        EXPECT_EQ(run.err, "msgbox: Update File Error\ndevmgr upgrade: " + nlohmann::json(path).dump() +
                               " is not named as a package: expected HARDWARE_KERNEL_VERSION_F: four parts joined by "
                               "'_', VERSION exactly d.d.dddd, no extension, no blank; for example HW10_K22_5.1.0380_F\n");
        EXPECT_EQ(run.err.find('\r'), std::string::npos) << "no control character reaches the terminal";
        EXPECT_TRUE(run.lines.empty());
    }
    // The device saw no command across all three runs.
    EXPECT_TRUE(lab.commandNames(0).empty());
}

// Threads limited to six for the user devmgr runs as: most workers cannot
// start. Their rows fail with a text of their own, the others go on, and the
// run ends normally.
TEST(UpgradeCommand, AWorkerThatCannotStartFailsOnlyItsRow) {
    testsupport::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);  // readable by the unprivileged user
    std::string path = dir.file("HW10_K22_5.1.0380_A");
    testsupport::WriteFile(path, PackageBytes(3000, 29));
    constexpr std::size_t kDevices = 12;
    // Twelve identical devices, each given the A package.
    std::vector<LabDevice> devices(kDevices, Device(8080, "V_5.1.0373", {{"versions", kVersions}}));
    UpgradeLab lab(devices);
    std::vector<std::string> args = {"--app", path};
    for (std::size_t i = 0; i < kDevices; ++i) args.push_back(lab.ipOf(i) + ":8080");
    // a user of its own, so that no other process counts against the limit
    CliRun run = runUpgrade(args, {"/usr/bin/prlimit", "--nproc=6", "--", "/usr/bin/setpriv", "--reuid=64017", "--regid=64017",
                                   "--clear-groups", "--"});
    // The prefix uses prlimit to cap processes at six and setpriv to switch to a user and group of
    // its own with no extra groups. Some rows fail, so the status is 1 even though devmgr itself
    // ends normally.
    EXPECT_EQ(run.status, 1) << run.err;
    int notStarted = 0, uploaded = 0;
    for (std::size_t i = 0; i < kDevices; ++i) {
        std::string device = lab.ipOf(i) + ":8080";
        json last = finalOf(run, device);
        ASSERT_FALSE(last.is_null()) << device << " has no last line";
        // A row has exactly two accepted outcomes. Either its worker never started and the device
        // was never contacted, or the upload succeeded.
        if (last.at("final") == "Cannot start the upgrade worker, not upgraded") {
            ++notStarted;
            EXPECT_EQ(last.at("ok"), false);
            EXPECT_TRUE(lab.commandNames(i).empty());
        } else {
            EXPECT_EQ(last, (json{{"device", device}, {"final", "Upload success,Device reboot later"}, {"ok", true}}));
            ++uploaded;
        }
    }
    EXPECT_GE(notStarted, 1);
    EXPECT_GE(uploaded, 1);
    // No "terminate" text on stderr: the run did not end through std::terminate.
    EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
}

// --verify: after its success text each device is searched for until it
// reports the package's version.
TEST(UpgradeCommand, VerifySearchesUntilTheDeviceRunsThePackage) {
    testsupport::TempDir dir;
    std::string path = dir.file("HW10_K22_5.1.0380_A");
    testsupport::WriteFile(path, PackageBytes(4000, 31));
    // A second package with a newer version. Device 1 is given this one, so after taking the
    // upload it still reports 5.1.0373.
    std::string other = dir.file("HW10_K22_5.1.0381_A");
    testsupport::WriteFile(other, PackageBytes(4000, 32));
    // the second device takes the upload but keeps running its old image
    UpgradeLab lab({Device(8080, "V_5.1.0373", {{"versions", kVersions}, {"package", path}}),
                    Device(8080, "V_5.1.0373", {{"versions", kVersions}, {"package", other}}),
                    Device(8080, "V_5.1.0373", {{"versions", kVersions}, {"update_kernel", "VerOld"}})});
    auto device = [&](std::size_t d) { return lab.ipOf(d) + ":8080"; };
    // searchOptions are the command-line options that let devmgr's search find the lab's devices.
    std::vector<std::string> search = lab.searchOptions();

    std::vector<std::string> args = {"--app", path, device(0), "--verify"};
    args.insert(args.end(), search.begin(), search.end());
    CliRun verified = runUpgrade(args);
    EXPECT_EQ(verified.status, 0) << verified.err;
    json good = finalOf(verified, device(0));
    EXPECT_EQ(good.at("final"), "Upload success,Device reboot later");
    EXPECT_EQ(good.at("ok"), true);
    EXPECT_EQ(good.at("verified"), true);
    // "version" is the search list's text for the device, which ends in the package's kernel and
    // version parts.
    EXPECT_TRUE(good.at("version").get<std::string>().ends_with("K22_5.1.0380")) << good;  // the list's version text

    // 100 s scaled to 1 s: the second device never shows the new version
    args = {"--app", path, device(0), device(1), "--verify=100"};
    args.insert(args.end(), search.begin(), search.end());
    // Device 1 takes the upload (ok true) but never shows the new version, so it is not verified
    // and the whole run exits 1.
    CliRun mixed = runUpgrade(args);
    EXPECT_EQ(mixed.status, 1);
    EXPECT_EQ(finalOf(mixed, device(0)).at("verified"), true);
    json stale = finalOf(mixed, device(1));
    EXPECT_EQ(stale.at("ok"), true);
    EXPECT_EQ(stale.at("verified"), false);
    EXPECT_TRUE(stale.at("version").get<std::string>().ends_with("V_5.1.0373")) << stale;

    // a device that failed is not searched for, and is not verified
    args = {"--kernel", dir.file("HW10_K22_5.1.0380_F"), device(2), "--verify"};
    // args[1] is the F path just named. The file must exist before the run.
    testsupport::WriteFile(args[1], PackageBytes(4000, 33));
    args.insert(args.end(), search.begin(), search.end());
    CliRun failed = runUpgrade(args);
    EXPECT_EQ(failed.status, 1);
    // A failed row still carries verified false and an empty version, since no search was made for
    // it.
    EXPECT_EQ(finalOf(failed, device(2)), (json{{"device", device(2)}, {"final", "Kernel version is too old"},
                                                {"ok", false}, {"verified", false}, {"version", ""}}));

    // Exit 2 for a --verify value that is empty, not a number, negative or zero.
    for (const char* bad : {"--verify=", "--verify=x", "--verify=-1", "--verify=0"})
        EXPECT_EQ(runUpgrade({"--app", path, device(0), bad}).status, 2) << bad;
}

}  // namespace
