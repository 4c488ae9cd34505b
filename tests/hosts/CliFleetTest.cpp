// devmgr's fleet commands: targets read from a file, from standard input and
// from the search's own output, one line per device, devices at once bounded
// by --jobs, and the exit status over all of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "hosts/cli/CommandArgs.h"
#include "hosts/cli/TargetsFile.h"
#include "support/DevsimProcess.h"
#include "support/LoopbackLease.h"

namespace {

using hosts::cli::FleetTarget;
using hosts::cli::TargetsFile;
using nlohmann::json;
using testsupport::BinPath;
using testsupport::DevsimProcess;
using testsupport::RunProcess;
using testsupport::TempDir;

// Exercises devmgr's fleet mode in two ways: TargetsFile::parse is checked directly against every
// text form it accepts, and whole devmgr processes are run against devsim devices. Site must be
// built first: it leases one loopback address per device and starts the simulator, and its
// searchJson output is then piped to send as --targets -. linesByHost turns the
// one-JSON-object-per-line output into a map keyed by host. The simulator's "http" journal is read
// before and after a second run, so that only the newer entries are measured for concurrency.
constexpr const char* kTimingScale = "0.02";

// A search row of devmgr search with its IP and HTTP-port cells set.
std::vector<std::string> searchRow(const std::string& ip, const std::string& port) {
    // Nineteen cells, all "x" except cell 9 (IP) and cell 17 (HTTP port), which are the only cells
    // the expected targets come from.
    std::vector<std::string> row(19, "x");
    row[9] = ip;
    row[17] = port;
    return row;
}

// Joins with a tab only between cells: {"a", "b"} gives "a\tb", with no leading or trailing tab.
std::string tabRow(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "\t" : "") + cells[i];
    return line;
}

TEST(TargetsFile, ReadsEveryForm) {
    struct Case {
        const char* name;
        std::string text;
        bool portOptional;
        std::vector<std::string> expected;  // "HOST PORT" of a target, "!problem" of a refused one
    } cases[] = {
        {"lines", "# site A\n127.0.0.1 80\n\n  127.0.0.2\t8080  \r\n127.0.0.1 80\n", false,
         {"127.0.0.1 80", "127.0.0.2 8080"}},
        {"search_rows", tabRow(searchRow("10.0.0.7", "60005")) + "\n" + tabRow(searchRow("10.0.0.8", "80")) + "\n", false,
         {"10.0.0.7 60005", "10.0.0.8 80"}},
        {"search_json", json::array({searchRow("10.0.0.7", "8080"), searchRow("10.0.0.9", "80")}).dump(), false,
         {"10.0.0.7 8080", "10.0.0.9 80"}},
        {"json_objects", R"([{"IP地址": "10.0.0.7", "Http端口": "80"}, {"ip_address": "10.0.0.8", "HTTP Port": 8080},
                              {"host": "10.0.0.9", "port": 60005}])",
         false, {"10.0.0.7 80", "10.0.0.8 8080", "10.0.0.9 60005"}},
        {"json_entry_names_no_device", R"([["a", "b"], 5, {"mac": "x"}])", false,
         {"!entry 1 names no device", "!entry 2 names no device", "!entry 3 names no device"}},
        {"not_ipv4", "device.local 80\n10.0.0.300 80\n10.1 80\n", false,
         {"!not an IPv4 address: 'device.local'", "!not an IPv4 address: '10.0.0.300'", "!not an IPv4 address: '10.1'"}},
        {"bad_ports", "10.0.0.1 0\n10.0.0.1 65536\n10.0.0.1 8o\n", false,
         {"!bad port '0'", "!bad port '65536'", "!bad port '8o'"}},
        {"host_alone", "10.0.0.1\n10.0.0.2 80 extra\n", false,
         {"!line 1: expected HOST PORT", "!line 2: expected HOST PORT"}},
        {"host_alone_for_cameras", "10.0.0.1\n", true, {"10.0.0.1 "}},
        {"empty", "\n# nothing\n", false, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const FleetTarget& t : TargetsFile::parse(c.text, c.portOptional))
            got.push_back(t.problem.empty() ? t.host + " " + t.port : "!" + t.problem);
        EXPECT_EQ(got, c.expected) << c.name;
    }
    // An unclosed JSON array throws a usage error, while well-formed entries that name no device
    // come back as refused targets.
    EXPECT_THROW(TargetsFile::parse("[1, 2", false), hosts::cli::UsageError);
}

// Devices on addresses of their own, each with a command channel on 8080,
// all heard by one search.
class Site {
public:
    // answer(i): the device's "command" object, or null for one that has none
    // (nothing listens on its port).
    template <typename Answer>
    Site(int devices, Answer answer) {
        // Each device gets a leased loopback address of its own, so the search reports the devices
        // under distinct IPs.
        json list = json::array();
        for (int i = 0; i < devices; ++i) {
            m_addresses.push_back(testsupport::LeaseLoopbackAddress());
            char mac[16];
            // The index is masked to six hex digits, so the MAC is always twelve characters and
            // fits the 16-byte buffer: i = 10 gives "00A1B200000A".
            std::snprintf(mac, sizeof mac, "00A1B2%06X", i & 0xFFFFFF);
            json device = {{"address", m_addresses.back()}, {"record", {{"mac", mac}, {"httpPort", 8080}}}};
            json command = answer(i);
            if (!command.is_null()) device["command"] = command;
            list.push_back(device);
        }
        // Scan and HDS listen on port 0; searchJson reads their real endpoints back through
        // scanEndpoints and hdsEndpoints.
        m_sim = std::make_unique<DevsimProcess>(json{{"scan", {"127.0.0.1:0"}}, {"hds", {"127.0.0.1:0"}}, {"devices", list}});
    }

    const std::string& address(int i) const { return m_addresses.at(static_cast<std::size_t>(i)); }
    DevsimProcess& sim() { return *m_sim; }

    // Broadcast and multicast both aim at the simulator's single scan endpoint. The returned
    // stdout is the JSON array of search rows that the send test feeds back in as its targets.
    std::string searchJson(const std::string& log) {
        auto r = RunProcess({BinPath("devmgr"), "search", "--json", "--local", "127.0.0.1", "--broadcast",
                             m_sim->scanEndpoints()[0], "--multicast", m_sim->scanEndpoints()[0], "--hds",
                             m_sim->hdsEndpoints()[0], "--scan-local-port", "0", "--hds-local-port", "0",
                             "--timing-scale", "0.1", "--log-file", log});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }

private:
    std::vector<std::string> m_addresses;
    std::unique_ptr<DevsimProcess> m_sim;
};

// Only newline-terminated lines are parsed. A host seen twice fails the test, and emplace keeps
// the first line for it.
std::map<std::string, json> linesByHost(const std::string& out) {
    std::map<std::string, json> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        json line = json::parse(out.substr(start, end - start));
        EXPECT_TRUE(lines.emplace(line.at("host").get<std::string>(), line).second) << "twice: " << line;
    }
    return lines;
}

// The most device answers the journal holds within any span shorter than
// every answer's delay: answers that close together were all in flight at once.
std::size_t mostAnswersWithin(std::vector<long long> answeredUs, long long spanUs) {
    // A sliding window over the sorted times: i moves forward until the span is under spanUs. With
    // times 0, 100, 200, 300 and a span of 150, every window holds two answers, so the result is
    // 2.
    std::sort(answeredUs.begin(), answeredUs.end());
    std::size_t most = 0;
    for (std::size_t i = 0, j = 0; j < answeredUs.size(); ++j) {
        while (answeredUs[j] - answeredUs[i] >= spanUs) ++i;
        most = std::max(most, j - i + 1);
    }
    return most;
}

// Forty devices; index 5 never answers, 17 has no listener and 30 answers 404. Every other device
// answers after a 150 ms delay.
constexpr int kSite = 40;
constexpr int kSilent = 5, kNobody = 17, kRefusing = 30;
constexpr int kDelayMs = 150;

TEST(CliFleet, SendToTheSearchedSiteWithFailuresTold) {
    TempDir dir;
    Site site(kSite, [](int i) -> json {
        if (i == kNobody) return nullptr;
        if (i == kSilent) return {{"http_fault", {{"silent", true}}}};
        if (i == kRefusing) return {{"http_fault", {{"status", 404}}}};
        return {{"http_fault", {{"delay_ms", kDelayMs}, {"status", 0}}}};
    });
    std::string found = site.searchJson(dir.file("Log.txt"));
    // All 40 devices must be found before anything is sent; otherwise the later per-device checks
    // would be meaningless.
    ASSERT_EQ(json::parse(found).size(), static_cast<std::size_t>(kSite));

    auto send = [&](std::vector<std::string> extra) {
        std::vector<std::string> argv{BinPath("devmgr"), "send", "--targets", "-", "setRebootParm", "a=1",
                                      "--timing-scale", kTimingScale, "--log-file", dir.file("Log.txt")};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return RunProcess(argv, found, std::chrono::seconds(60));
    };

    // Run with the default job count: exactly the three faulty devices fail, which gives exit 1
    // and the summary on stderr.
    auto r = send({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "devmgr send: 3 of 40 devices failed\n");
    auto lines = linesByHost(r.out);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kSite)) << r.out;
    for (int i = 0; i < kSite; ++i) {
        const json& line = lines[site.address(i)];
        EXPECT_EQ(line.at("port"), 8080);
        if (i == kSilent || i == kNobody || i == kRefusing) {
            EXPECT_EQ(line.at("ok"), false) << line;
            EXPECT_FALSE(line.contains("reply"));
        } else {
            EXPECT_EQ(line, (json{{"host", site.address(i)}, {"port", 8080}, {"ok", true}, {"reply", {{"result", "10000"}}}}));
        }
    }
    EXPECT_NE(lines[site.address(kSilent)].value("error", "").find("timed out"), std::string::npos);
    EXPECT_NE(lines[site.address(kNobody)].value("error", "").find("Failed to connect to " + site.address(kNobody) + " port 8080"), std::string::npos)
        << lines[site.address(kNobody)];
    EXPECT_EQ(lines[site.address(kRefusing)].value("error", ""), "POST出错，错误码：404");
    // every device that listens got the command once, with its parameter
    std::map<std::string, int> received;
    // Each journaled request carries a=1. The silent and unheard devices are left out of the count
    // check below, while the refusing device must still have received one request.
    for (const auto& entry : site.sim().journal("http")) {
        EXPECT_NE(testsupport::FromHex(entry.at("hex")).find("a=1"), std::string::npos);
        ++received[entry.at("device")];
    }
    for (int i = 0; i < kSite; ++i) {
        if (i != kSilent && i != kNobody) {
            EXPECT_EQ(received[site.address(i)], 1) << site.address(i);
        }
    }

    // Four at a time: no five answers within one delay (see mostAnswersWithin).
    std::size_t before = site.sim().journal("http").size();
    // The journal size taken before this run limits the measurement to requests from the --jobs 4
    // run.
    auto four = send({"--jobs", "4"});
    EXPECT_EQ(four.exitCode, 1);
    EXPECT_EQ(linesByHost(four.out).size(), static_cast<std::size_t>(kSite));
    std::vector<long long> answered;
    auto journal = site.sim().journal("http");
    // The refusing and silent devices are skipped, and the unlistened device never shows up in the
    // journal, so 37 delayed answers are expected.
    for (std::size_t i = before; i < journal.size(); ++i)
        if (journal[i].at("device") != site.address(kRefusing) && journal[i].at("device") != site.address(kSilent))
            answered.push_back(journal[i].at("t_us").get<long long>());
    ASSERT_EQ(answered.size(), static_cast<std::size_t>(kSite - 3));
    // Each answer takes 150 ms, so four workers can put at most four answers into any window
    // shorter than that. Two or more in one window shows the requests overlapped.
    std::size_t most = mostAnswersWithin(answered, kDelayMs * 1000LL);
    EXPECT_LE(most, 4u);
    EXPECT_GE(most, 2u);  // and side by side, not one after the other
}

// The targets file names the same device twice, once with a space and once with a tab, plus a host
// that is not an IPv4 address.
TEST(CliFleet, RefusedTargetsAreNeverContactedAndUsageIsChecked) {
    TempDir dir;
    Site site(1, [](int) { return json::object(); });
    testsupport::WriteFile(dir.file("targets"), site.address(0) + " 8080\nnot-an-ip 8080\n" + site.address(0) + "\t8080\n");
    std::vector<std::string> base{BinPath("devmgr"), "--timing-scale", kTimingScale, "--log-file", dir.file("Log.txt")};
    auto run = [&](std::vector<std::string> args, const std::string& input = {}) {
        args.insert(args.begin(), base.begin(), base.end());
        return RunProcess(args, input, std::chrono::seconds(30));
    };

    auto r = run({"query", "--targets", dir.file("targets"), "getnetparam"});
    EXPECT_EQ(r.exitCode, 1);
    auto lines = linesByHost(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;  // the third line names the first device again: one line
    // A refused target still gets its own output line, with the port it was given and the parser's
    // problem as its error.
    EXPECT_EQ(lines["not-an-ip"], (json{{"host", "not-an-ip"}, {"port", 8080}, {"ok", false},
                                        {"error", "not an IPv4 address: 'not-an-ip'"}}));
    EXPECT_EQ(lines[site.address(0)].at("ok"), true);
    // Only one HTTP request was made: the refused host was never contacted and the duplicate was
    // merged.
    EXPECT_EQ(site.sim().journal("http").size(), 1u);

    struct Case {
        std::vector<std::string> args;
        std::string input;
        int exitCode;
        std::string err;
    } cases[] = {
        {{"send", "--targets", dir.file("none"), "x"}, "", 1, "devmgr send: cannot read targets from " + dir.file("none")},
        {{"query", "--targets", "-", "x"}, "# none\n", 1, "devmgr query: no targets in standard input"},
        {{"query", "--targets", "-", "x"}, "[not json", 2, "not a JSON array of search rows"},
        {{"tcp", "--targets", "-", "--jobs", "0", "5000"}, "", 2, "bad --jobs '0'"},
        {{"send", site.address(0), "8080", "x", "--jobs", "4"}, "", 2, "--jobs needs --targets"},
        {{"query", "--targets", "-"}, "", 2, "missing arguments"},
    };
    // Exit 1 marks a failed run and exit 2 a usage error. No case writes anything to stdout.
    for (const auto& c : cases) {
        auto result = run(c.args, c.input);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.err << ": " << result.err;
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

// The camera line has no port, which snapshot accepts; the second address has port 80 but nothing
// listening.
TEST(CliFleet, SnapshotsOfEveryCameraIntoOneFolder) {
    TempDir dir;
    const std::string camera = testsupport::LeaseLoopbackAddress(), nobody = testsupport::LeaseLoopbackAddress();
    DevsimProcess sim({{"scan", json::array()},
                       {"hds", json::array()},
                       {"devices",
                        {{{"address", camera},
                          {"answers", json::array()},
                          {"record", {{"mac", "00A1B2C3D4E5"}, {"videoChannels", 1}}},
                          {"rtsp", {{"port", 554}, {"width", 160}, {"height", 120}}}}}}});
    testsupport::WriteFile(dir.file("cameras"), camera + "\n" + nobody + " 80\n");
    std::filesystem::create_directory(dir.file("shots"));
    auto r = RunProcess({BinPath("devmgr"), "snapshot", "--targets", dir.file("cameras"), dir.file("shots"),
                         "--timing-scale", kTimingScale, "--timeout-scale", "0.4", "--log-file", dir.file("Log.txt")},
                        "", std::chrono::seconds(30));
    // One camera fails, so the whole command exits 1 even though the other shot was saved.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    auto lines = linesByHost(r.out);
    const std::string shot = dir.file("shots") + "/" + camera + "-ch0.png";
    // A target given without a port is reported with a null port. The shot is named after the host
    // and channel inside the given folder.
    EXPECT_EQ(lines[camera], (json{{"host", camera}, {"port", nullptr}, {"ok", true},
                                   {"reply", {{"file", shot}, {"width", 160}, {"height", 120}}}}));
    EXPECT_EQ(testsupport::ReadFile(shot).substr(0, 8), "\x89PNG\r\n\x1a\n");
    // The error names RTSP port 554 even though the target line gave 80.
    EXPECT_EQ(lines[nobody].value("error", ""), "no video from rtsp://" + nobody + ":554/ch0: connection refused");
    EXPECT_FALSE(std::filesystem::exists(dir.file("shots") + "/" + nobody + "-ch0.png"));
}

}  // namespace
