// devmgr export against terminals that do not send what they announced: the
// export ends as failed, shows why, and the earlier file stays.
#include <gtest/gtest.h>

#include "command/CommandLab.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using commandtest::CommandLab;
using nlohmann::json;

struct BrokenExport {
    const char* name;
    int fileSize;        // the device's file, sent in packets of 1000 bytes
    json fault;          // its export_fault
    std::size_t maxAcks; // data acknowledgements the device may get before the export gives up
};

void PrintTo(const BrokenExport& c, std::ostream* os) { *os << c.name; }

class ExportCommand : public testing::TestWithParam<BrokenExport> {};

// Data acknowledgements the device received.
std::size_t acksOf(const CommandLab& lab) {
    std::size_t n = 0;
    for (const std::string& f : lab.received("tcp")) n += f.size() == 8 && f[5] == 2;
    return n;
}

TEST_P(ExportCommand, FailsAndKeepsTheEarlierFile) {
    const BrokenExport& c = GetParam();
    CommandLab lab(60005, {{"exports", {{"5", {{"size", c.fileSize}}}}}, {"export_packet", 1000}, {"export_fault", c.fault}});
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("out"), "earlier export");
    auto r = testsupport::RunProcess({testsupport::BinPath("devmgr"), "export", lab.address(), "60005", dir.file("out"),
                                      "--kind", "5", "--timing-scale", "0.02", "--log-file", dir.file("Log.txt")},
                                     "", std::chrono::seconds(60));
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "msgbox: Recv Data Err，Export Fail\n");
    EXPECT_EQ(testsupport::ReadFile(dir.file("out")), "earlier export");
    EXPECT_LE(acksOf(lab), c.maxAcks);
}

INSTANTIATE_TEST_SUITE_P(
    Export, ExportCommand,
    testing::Values(
        // announces 5 packets of 904 bytes, then sends packet 1 without data over and over
        BrokenExport{"empty_packet_repeated", 0,
                     {{"file_size", 904}, {"packet_count", 5}, {"numbers", {1}}, {"numbers_repeat", 100000}}, 1},
        BrokenExport{"number_goes_backwards", 2500, {{"numbers", {1, 2, 1, 2, 3}}}, 2},
        BrokenExport{"number_past_the_count", 2500, {{"numbers", {1, 4, 3}}}, 1},
        BrokenExport{"fewer_bytes_than_announced", 2500, {{"file_size", 2600}}, 3},
        BrokenExport{"more_bytes_than_announced", 2500, {{"file_size", 1500}}, 2},
        BrokenExport{"no_packets_announced", 2500, {{"packet_count", 0}}, 0}),
    [](const testing::TestParamInfo<BrokenExport>& info) { return info.param.name; });

}  // namespace
