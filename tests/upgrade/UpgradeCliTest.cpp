// devmgr upgrade: the dialog's workers on the command line, a JSON line per
// status and a last one per device; success only when every device succeeded.
#include <gtest/gtest.h>

#include "UpgradeLab.h"
#include "support/Process.h"

namespace {

using namespace upgradetest;

struct CliRun {
    int status;
    std::vector<json> lines;
};

CliRun runUpgrade(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {testsupport::BinPath("devmgr"), "upgrade"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"--timing-scale", std::to_string(kTimingScale), "--log-file", "/dev/null"});
    testsupport::ChildProcess p(argv, false);
    CliRun run{0, {}};
    std::string line;
    while (p.readLine(line, std::chrono::seconds(30))) run.lines.push_back(json::parse(line));
    run.status = p.wait(std::chrono::seconds(30));
    return run;
}

std::vector<std::string> statusesOf(const CliRun& run, const std::string& device) {
    std::vector<std::string> out;
    for (const auto& l : run.lines)
        if (l.at("device") == device && l.contains("status")) out.push_back(l.at("status"));
    return out;
}

json finalOf(const CliRun& run, const std::string& device) {
    for (const auto& l : run.lines)
        if (l.at("device") == device && l.contains("final")) return l;
    return {};
}

TEST(UpgradeCommand, RunsTheWorkersAndSucceedsOnlyWhenEveryDeviceDid) {
    testsupport::TempDir dir;
    std::string path = dir.file("HW10_K22_5.1.0380_F");
    testsupport::WriteFile(path, PackageBytes(1000000, 21));
    json versions = {{"hardware", "HW10"}, {"kernel", "K22"}, {"application", "5.1.0373"}};
    UpgradeLab lab({Device(8080, "V", {{"versions", versions}, {"package", path}}),
                    Device(80, "V", {{"versions", versions}, {"package", path}, {"write_polls", 2}}),
                    Device(8080, "V", {{"versions", versions}, {"update_kernel", "VerOld"}})});
    auto device = [&](std::size_t d, int port) { return lab.ipOf(d) + ":" + std::to_string(port); };

    CliRun good = runUpgrade({"--kernel", path, device(0, 8080), device(1, 80) + "@V1.0_5.1.0372"});
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(statusesOf(good, device(0, 8080)), (std::vector<std::string>{"Connect.....", "Uploading file...",
                                                                           "Writing kernel,Please do not power off..",
                                                                           "Update succ"}));
    EXPECT_EQ(finalOf(good, device(1, 80)), (json{{"device", device(1, 80)}, {"final", "Update succ"}, {"ok", true}}));
    // the old device on port 80 was not asked for its versions and was told the kernel version
    auto names = lab.commandNames(1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "checkallversion"), 0);
    EXPECT_EQ(lab.received(0).at(0).at("matches"), true);
    EXPECT_EQ(lab.received(1).at(0).at("matches"), true);

    CliRun mixed = runUpgrade({"--kernel", path, device(0, 8080), device(2, 8080)});
    EXPECT_EQ(mixed.status, 1);
    EXPECT_EQ(finalOf(mixed, device(0, 8080)).at("ok"), true);
    EXPECT_EQ(finalOf(mixed, device(2, 8080)), (json{{"device", device(2, 8080)}, {"final", "Kernel version is too old"}, {"ok", false}}));

    EXPECT_EQ(runUpgrade({"--app", path, device(0, 8080)}).status, 1);  // an F package is no application
    EXPECT_EQ(runUpgrade({"--kernel", path}).status, 2);
    EXPECT_EQ(runUpgrade({"--kernel", path, "nohost:80"}).status, 2);
}

}  // namespace
