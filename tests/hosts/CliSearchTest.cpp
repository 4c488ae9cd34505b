// devmgr as a process: start-up, usage, and the search command against devsim.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/DevsimProcess.h"

namespace {

using nlohmann::json;
using testsupport::BinPath;
using testsupport::DevsimProcess;
using testsupport::RunProcess;
using testsupport::TempDir;

// Builds the devmgr search command against the simulator's first scan and HDS endpoints, with
// broadcast and multicast both aimed at the same scan endpoint. Both local ports are 0 and the
// timing scale is 0.1. Other tests edit this vector by position: index 11 holds the scan local
// port, 13 the HDS local port, 15 the timing scale, and the log path is last, so size() - 3 is
// also the timing scale.
std::vector<std::string> searchArgs(const DevsimProcess& sim, const std::string& log) {
    return {BinPath("devmgr"), "search", "--local", "127.0.0.1", "--broadcast", sim.scanEndpoints()[0], "--multicast",
            sim.scanEndpoints()[0], "--hds", sim.hdsEndpoints()[0], "--scan-local-port", "0", "--hds-local-port", "0",
            "--timing-scale", "0.1", "--log-file", log};
}

TEST(CliSearch, ListsTheLabAsRowsAndAsJson) {
    TempDir dir;
    json lab = {{"scan", {"127.0.0.1:0"}},
                {"hds", {"127.0.0.1:0"}},
                {"devices",
                 {{{"address", "127.0.0.1"},
                   {"record", {{"mac", "00a1b2c3d4e5"}, {"deviceName", "门口"}, {"deviceNumber", "1001"}, {"version", "V2.1"}}}},
                  {{"address", "127.0.0.1"},
                   {"record", {{"mac", "00A1B2C3D4E6"}, {"deviceName", "考勤机"}, {"httpPort", 60005}, {"attendanceKind", 1}}}}}}};
    DevsimProcess sim(lab);

    auto args = searchArgs(sim, dir.file("Log.txt"));
    // --json goes last so that args.back() can later be swapped for "--json=objects" without
    // rebuilding the list.
    args.push_back("--json");
    auto result = RunProcess(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    json rows = json::parse(result.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size(), 19u);
    EXPECT_EQ(rows[0][2], "门口");
    // Column 12 is the MAC: "00a1b2c3d4e5" sent, "00A1B2C3D4E5" listed.
    EXPECT_EQ(rows[0][12], "00A1B2C3D4E5");
    EXPECT_EQ(rows[0][16], "1.0.0.0-V2.1");
    EXPECT_EQ(rows[1][1], "是(考勤机)");
    EXPECT_EQ(rows[1][2], "考勤机");  // sent in GBK, shown in UTF-8
    EXPECT_EQ(rows[1][17], "60005");

    // the same rows as objects keyed by column name, the keys in column order
    args.back() = "--json=objects";
    auto objects = RunProcess(args);
    ASSERT_EQ(objects.exitCode, 0) << objects.err;
    json devices = json::parse(objects.out);
    ASSERT_EQ(devices.size(), 2u);
    // Position i in this list names column i of the array form, so the loop below checks both the
    // key set and the column order.
    const std::vector<std::string> keys = {"row", "attendance", "name", "device_number", "attendance_number",
                                           "register_account", "server_link", "rs485", "tf_card", "ip", "mask",
                                           "gateway", "mac", "web_port", "device_type", "video_channels", "version",
                                           "http_port", "product_model"};
    for (std::size_t d = 0; d < 2; ++d) {
        ASSERT_EQ(devices[d].size(), keys.size());
        // at() throws on an absent key, and the size check above rules out extra keys, so each
        // object holds exactly these 19 keys.
        for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(devices[d].at(keys[i]), rows[d][i]) << keys[i];
    }
    // the help names them in the same order
    std::string help = RunProcess({BinPath("devmgr"), "help", "search"}).out;
    // Each key is searched from where the previous one was found, so the help must name them in
    // this order after the marker.
    std::size_t at = help.find("columns, in order:");
    ASSERT_NE(at, std::string::npos) << help;
    for (const auto& key : keys) {
        at = help.find(" " + key, at);
        ASSERT_NE(at, std::string::npos) << key << " in order in:\n" << help;
    }

    // Without --json, the first stdout line must be row 0's cells joined by tabs. get<std::string>
    // throws unless every JSON cell is a string.
    auto plain = RunProcess(searchArgs(sim, dir.file("Log.txt")));
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    std::string first = plain.out.substr(0, plain.out.find('\n'));
    std::string joined;
    for (std::size_t i = 0; i < 19; ++i) joined += (i ? "\t" : "") + rows[0][i].get<std::string>();
    EXPECT_EQ(first, joined);
}

// A device's name that would forge a row (line feed, tabs), drive the terminal
// (ESC, CR, a C1 CSI) or turn the rest of the line around (a right-to-left
// override, an isolate) prints as one escaped line; --json keeps the text as it is.
TEST(CliSearch, DeviceTextsPrintAsOneEscapedLine) {
    TempDir dir;
    // The name holds LF, tabs, ESC, CR, U+009B (bytes C2 9B in UTF-8), DEL, a backslash, U+202E,
    // U+2066 and one CJK character.
    const std::string name = "gate\n127.0.0.9\tforged\t\x1b[2J\rover\u009bX\x7f\\\u202e9.0.0.721\u2066门";
    json lab = {{"scan", {"127.0.0.1:0"}},
                {"hds", {"127.0.0.1:0"}},
                {"devices", {{{"address", "127.0.0.1"}, {"record", {{"mac", "00a1b2c3d4e7"}, {"deviceName", name}}}}}}};
    DevsimProcess sim(lab);

    auto plain = RunProcess(searchArgs(sim, dir.file("Log.txt")));
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    // Only the final newline is stripped, so any newline found after this point came from the
    // name.
    ASSERT_TRUE(plain.out.ends_with("\n"));
    std::string line = plain.out.substr(0, plain.out.size() - 1);
    EXPECT_EQ(line.find('\n'), std::string::npos) << "one device, one line: " << plain.out;
    std::vector<std::string> cells;
    // When no tab is left, find returns npos, so substr takes the rest of the line as the last
    // cell.
    for (std::size_t start = 0;;) {
        std::size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    // Nineteen cells shows that the name's tabs did not open new columns.
    ASSERT_EQ(cells.size(), 19u) << line;
    // Control bytes become \n, \t, \r or \xHH, the backslash is doubled, and each UTF-8 byte of
    // U+009B, U+202E and U+2066 is written as \xHH. The CJK character is kept as it is.
    EXPECT_EQ(cells[2], "gate\\n127.0.0.9\\tforged\\t\\x1b[2J\\rover\\xc2\\x9bX\\x7f\\\\\\xe2\\x80\\xae9.0.0.721\\xe2\\x81\\xa6门");
    // This loop catches bytes below 0x20 other than the separator tab; DEL (0x7f) is covered by
    // the cell comparison above.
    for (char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\t') << "control byte in " << line;

    auto args = searchArgs(sim, dir.file("Log.txt"));
    args.push_back("--json");
    auto asJson = RunProcess(args);
    ASSERT_EQ(asJson.exitCode, 0) << asJson.err;
    // Column 2 of the JSON row is the exact original name, control characters included.
    EXPECT_EQ(json::parse(asJson.out).at(0).at(2), name);
}

// --log-file comes before the command in every case. An empty errContains always matches, at
// position 0. Exit 0 is for help, 1 for no command ("no display"), and 2 for usage errors.
TEST(CliStartup, UsageAndBadOptions) {
    TempDir dir;
    std::string log = dir.file("Log.txt");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* errContains;
    } cases[] = {
        {{"--help"}, 0, ""},
        {{}, 1, "no display"},
        {{"nosuch"}, 2, "unknown command 'nosuch'"},
        {{"search", "--timing-scale", "-1"}, 2, "bad value for --timing-scale"},
        {{"search", "extra"}, 2, "unexpected argument 'extra'"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {BinPath("devmgr"), "--log-file", log};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto r = RunProcess(argv);
        // The streamed message names the case that failed.
        EXPECT_EQ(r.exitCode, c.exitCode) << c.errContains;
        EXPECT_NE(r.err.find(c.errContains), std::string::npos) << r.err;
    }
}

}  // namespace

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Standard error of devmgr on a terminal, everything it drew there.
std::string runWithTerminalStderr(const std::vector<std::string>& argv) {
    // The program is prepared in the parent; after fork, the child only redirects stderr and calls
    // run().
    const testsupport::ChildExec program(argv);
    int master = -1, slave = -1;
    // The slave side is a terminal, so devmgr sees a terminal on its standard error.
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    int pid = ::fork();
    if (pid == 0) {
        ::dup2(slave, 2);
        program.run();
    }
    ::close(slave);
    std::string out;
    char buf[4096];
    // Reading stops on the first read that returns 0 or an error.
    for (long n; (n = ::read(master, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(master);
    ::waitpid(pid, nullptr, 0);
    return out;
}

// No devices are needed; the test checks only what is drawn on stderr.
TEST(CliSearch, ProgressLineOnlyOnATerminal) {
    TempDir dir;
    DevsimProcess sim({{"scan", {"127.0.0.1:0"}}, {"hds", {"127.0.0.1:0"}}, {"devices", json::array()}});
    auto args = searchArgs(sim, dir.file("Log.txt"));
    args[args.size() - 3] = "0.5";  // --timing-scale: ticks every 50 ms over a 600 ms search

    std::string drawn = runWithTerminalStderr(args);
    // Each frame starts with CR, so every redraw overwrites the same line.
    EXPECT_NE(drawn.find("\rSearching devices,please wait.... [#"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("[...."), std::string::npos) << drawn;  // the first frame, before any tick
    // The final CR followed by ESC [K erases the progress line.
    EXPECT_TRUE(drawn.ends_with("\r\033[K")) << "the line is cleared at the end";

    auto piped = RunProcess(args);
    EXPECT_EQ(piped.exitCode, 0);
    // When stderr is a pipe rather than a terminal, nothing at all is written to it.
    EXPECT_EQ(piped.err, "");
}

}  // namespace

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>

#include <future>
#include <thread>

namespace {

// A UDP socket on 127.0.0.1 holding a port without address reuse, so no other can bind it.
class HeldUdpPort {
public:
    // The zeroed address has port 0, so the kernel picks a free port; getsockname then reads which
    // one. No reuse option is set.
    HeldUdpPort() : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) throw std::runtime_error("bind failed");
        socklen_t len = sizeof sa;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len);
        m_port = ntohs(sa.sin_port);
    }
    // Closing the socket frees the port for others.
    ~HeldUdpPort() { ::close(m_fd); }
    unsigned short port() const { return m_port; }

private:
    int m_fd;
    unsigned short m_port = 0;
};

json threeDeviceLab() {
    return {{"scan", {"127.0.0.1:0"}},
            {"hds", {"127.0.0.1:0"}},
            {"devices",
             {testsupport::ScanDevice("00A1B2C3D4E1", "1"), testsupport::ScanDevice("00A1B2C3D4E2", "2"),
              testsupport::ScanDevice("00A1B2C3D4E3", "3")}}};
}

// Counts newline characters, which is the number of complete lines, one per listed device.
std::size_t linesOf(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(CliSearchTrouble, ASocketThatCannotBeSetUpIsOneLineAndExitOneAfterTheList) {
    DevsimProcess sim(threeDeviceLab());
    TempDir dir;
    HeldUdpPort held;
    const std::string heldPort = std::to_string(held.port());
    // The --local case expects the same line twice, because more than one socket binds that
    // foreign address.
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        std::string line;
    } cases[] = {
        {"a taken HDS port", {"--hds-local-port", heldPort},
         "devmgr search: search socket 127.0.0.1:" + heldPort + ": cannot bind: " + std::strerror(EADDRINUSE) + "\n"},
        {"a --local address of another machine", {"--local", "192.0.2.1"},
         "devmgr search: search socket 192.0.2.1:0: cannot bind: not an address of this machine\n"
         "devmgr search: search socket 192.0.2.1:0: cannot bind: not an address of this machine\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto args = searchArgs(sim, dir.file("Log.txt"));
        // The extra options come after the defaults, so the later value of a repeated option is
        // the one that must take effect.
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        auto r = RunProcess(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.line);
        // Three lines means that the sockets that did bind still listed all three devices before
        // exit code 1.
        EXPECT_EQ(linesOf(r.out), 3u) << "what the other sockets found: " << r.out;
    }
}

// A port nobody holds right now.
unsigned short freeUdpPort() { return HeldUdpPort().port(); }

TEST(CliSearchTrouble, TwoSearchesAtOnceBothListEveryDeviceTheSecondWaiting) {
    DevsimProcess sim(threeDeviceLab());
    TempDir dir, runtime;
    // Each port was free only when it was probed; the probing socket is already closed.
    const std::string scanPort = std::to_string(freeUdpPort()), hdsPort = std::to_string(freeUdpPort());
    auto args = searchArgs(sim, dir.file("Log.txt"));
    // the same fixed ports for both, where replies would be split between them
    args[11] = scanPort;
    args[13] = hdsPort;
    args[15] = "0.5";  // a search of more than half a second
    // env runs devmgr with its own XDG_RUNTIME_DIR, where the lock file is created. This insert
    // shifts every index by two, so it must come after the edits above.
    args.insert(args.begin(), {"/usr/bin/env", "XDG_RUNTIME_DIR=" + runtime.path()});

    // The first search runs on another thread while this one watches for its lock.
    auto first = std::async(std::launch::async, [&] { return RunProcess(args); });
    // the second starts once the first holds its lock, so it has to wait
    const std::string lock = runtime.file("devmgr-search-" + std::min(scanPort, hdsPort, [](auto& a, auto& b) {
                                              return std::stoi(a) < std::stoi(b);
                                          }) + ".lock");
    bool held = false;
    // Polls up to 500 times, 10 ms apart. While the file does not exist yet, open fails and the
    // loop just sleeps.
    for (int i = 0; i < 500 && !held; ++i) {
        int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            // A shared, non-blocking flock fails while another process holds an exclusive lock on
            // the file, which marks it as held.
            held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
            ::close(fd);
        }
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(held) << "the first search took no lock in " << runtime.path();
    // The second search starts while the first holds the lock, on the same fixed ports.
    auto second = RunProcess(args);
    auto one = first.get();
    // Both exit 0 with all three devices, so the replies were not split between the two processes.
    for (const auto* r : {&one, &second}) {
        EXPECT_EQ(r->exitCode, 0) << r->err;
        EXPECT_EQ(linesOf(r->out), 3u) << r->out;
    }
    EXPECT_EQ(one.err, "");
    // Only the second one reports that it waited.
    EXPECT_NE(second.err.find("devmgr search: another search is using port"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("waiting for it to end"), std::string::npos) << second.err;
}

}  // namespace
