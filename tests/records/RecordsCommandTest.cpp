// devmgr records as an office's script runs it: the same cache, query and
// workbooks as the dialogs, the files written on standard output.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "command/CommandLab.h"
#include "devsim/RecordFiles.h"
#include "platform/ProfileFile.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using testsupport::RunProcess;

// Runs the devmgr records subcommand against a CommandLab terminal on port 60005, then checks its
// exit code, the workbook path it prints, the xls dump of that workbook and the cache it leaves in
// the program folder. The fixture gives the lab stamps for kinds 0 and 1, and export payloads for
// kind 4 (userinfo) and kind 5 (attendinfo). Each run() is a separate process that shares the lab
// and the program folder, so copies and Timer.ini carry over between the runs of one test. kMay1
// is in the terminal's count: kMay1 + 1 is dumped as 2018-05-01 00:00:01.
constexpr std::int32_t kMay1 = 1525132800 + 28800;
const std::string kMac = "00A1B2C3D4E5";

class RecordsCommand : public ::testing::Test {
protected:
    // Person 3 has an empty card, and the personnel dump expects only A1 and B2. The swipe at
    // kMay1 + 86400 falls on the next day, so a one-day query keeps only A1's first swipe.
    RecordsCommand()
        : lab(60005, {{"state", {{"timestamps", {{"0", "3"}, {"1", "4"}}}}},
                      {"exports",
                       {{"4", {{"hex", testsupport::ToHex(devsim::UserInfoBytes({{1, "A1", "Ann"}, {2, "B2", "Bob"}, {3, "", "No"}}))}}},
                        {"5", {{"hex", testsupport::ToHex(devsim::AttendInfoBytes({{kMay1 + 1, "A1", 1}, {kMay1 + 86400, "A1", 2},
                                                                    {kMay1 + 2, "B2", 2}}))}}}}}}) {
        // With overwrite set to 1, TZ is replaced in this process's environment, and each devmgr
        // child inherits it, so the printed times are in UTC.
        setenv("TZ", "UTC", 1);
    }
    testsupport::ProcessResult run(std::vector<std::string> args) {
        // The fixed address, port, timing scale, program folder and log file come before each
        // test's own arguments. The 60 s limit stops a hung child.
        std::vector<std::string> argv{testsupport::BinPath("devmgr"), "records", lab.address(), "60005", "--timing-scale",
                                      "0.2", "--program-dir", dir.path(), "--log-file", dir.file("Log.txt")};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProcess(argv, "", std::chrono::seconds(60));
    }
    // The rows of the workbook as xls dump prints them.
    std::string dump(const std::string& file) {
        // Rows are printed tab-separated, with each cell prefixed by its type (w:, s:, i:), and a
        // sheet line comes first.
        return RunProcess({testsupport::BinPath("devmgr"), "xls", "dump", file, "--log-file", dir.file("Log.txt")}).out;
    }
    commandtest::CommandLab lab;
    testsupport::TempDir dir;
};

TEST_F(RecordsCommand, QueriesTheCardsNamedWithinTheDates) {
    // Z9 has no swipes on the terminal and adds nothing. The one-day range drops A1's swipe of the
    // next day.
    auto r = run({"--mac", kMac, "--from", "2018-05-01", "--to", "2018-05-01", "--cards", "A1,Z9", "--out", dir.file("rec")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The workbook path is printed as a single line, so removing the final newline leaves the
    // path.
    ASSERT_EQ(r.out.back(), '\n');
    std::string file = r.out.substr(0, r.out.size() - 1);
    // rfind at position 0 is a prefix test: the file is the --out value followed by an underscore
    // and a generated suffix.
    EXPECT_EQ(file.rfind(dir.file("rec_"), 0), 0u) << file;
    EXPECT_EQ(dump(file), "# sheet 打卡记录表\nw:序号\tw:卡号\tw:持卡人\tw:出勤状态\tw:时间\n"
                          "i:1\ts:A1\tw:Ann\tw:签到\ts:2018-05-01 00:00:01\n");
    // The downloaded attendance copy stays in a folder named by the MAC under the program folder.
    EXPECT_TRUE(std::filesystem::exists(dir.file(kMac + "/attendinfo")));
}

TEST_F(RecordsCommand, PersonnelListAndErrors) {
    auto r = run({"--mac", kMac, "--personnel", "--out", dir.file("people")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dump(r.out.substr(0, r.out.size() - 1)),
              "# sheet 用户信息表\nw:序号\tw:卡号\tw:持卡人姓名\ni:1\ts:A1\tw:Ann\ni:2\ts:B2\tw:Bob\n");

    // Only Z9 is asked for and it has no swipes, so devmgr exits 1, prints nothing on stdout and
    // writes the message box text on stderr.
    r = run({"--mac", kMac, "--cards", "Z9", "--out", dir.file("none")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("msgbox: 对不起，没有找到符合条件的记录!"), std::string::npos) << r.err;

    // Each of these must exit 2: a MAC that climbs out of the program folder, a call without
    // --out, and a date not in YYYY-MM-DD form. bad[1] names the failing case.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--mac", "../../etc", "--out", dir.file("x")},
                                         {"--mac", kMac}, {"--mac", kMac, "--out", dir.file("x"), "--from", "May 1"}}) {
        r = run(bad);
        EXPECT_EQ(r.exitCode, 2) << bad[1];
    }
    // The path-climbing MAC must not have written a personnel file outside the program folder.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/../../etc/userinfo"));
}

}  // namespace

namespace {

// Export start requests the terminal received for a kind.
int exportsOf(const commandtest::CommandLab& lab, char kind) {
    int n = 0;
    // A frame counts as an export start when it is 7 bytes long, has the kind at offset 4 and has
    // 1 at offset 5. Each bool adds 0 or 1, and the count covers every TCP frame since the lab
    // started.
    for (const std::string& f : lab.received("tcp")) n += f.size() == 7 && f[4] == kind && f[5] == 1;
    return n;
}

// A copy that went missing from the device folder is fetched again, whatever
// Timer.ini says of it.
TEST_F(RecordsCommand, AMissingCopyIsFetchedAgain) {
    // Each case runs once so that a copy and its stamp exist, then deletes only the copy. The
    // second run must send exactly one more export start for that kind and write the file again,
    // even though Timer.ini still holds the terminal's stamp.
    struct Case {
        const char* file;
        char kind;
        std::vector<std::string> args;
    } cases[] = {
        {"userinfo", 4, {"--personnel", "--out", dir.file("people")}},
        {"attendinfo", 5, {"--from", "2018-05-01", "--to", "2018-05-02", "--out", dir.file("rec")}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--mac", kMac};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(run(args).exitCode, 0) << c.file;
        int before = exportsOf(lab, c.kind);
        std::filesystem::remove(dir.file(kMac + "/" + c.file));
        auto r = run(args);
        EXPECT_EQ(r.exitCode, 0) << c.file << ": " << r.err;
        EXPECT_EQ(exportsOf(lab, c.kind), before + 1) << c.file;
        EXPECT_TRUE(std::filesystem::exists(dir.file(kMac + "/" + c.file))) << c.file;
    }
}

TEST_F(RecordsCommand, AMacInSmallLettersNamesTheSameFolderAndSection) {
    ASSERT_EQ(run({"--mac", kMac, "--personnel", "--out", dir.file("people")}).exitCode, 0);
    std::string lower = kMac;
    // Casting to unsigned char before tolower keeps the call defined for every char value.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The lowercase MAC must reach the upper-case folder and Timer.ini section: one personnel
    // export over both runs, no lowercase folder and no lowercase section.
    auto r = run({"--mac", lower, "--personnel", "--out", dir.file("people")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(exportsOf(lab, 4), 1);  // the stamp is the one stored: no second download
    EXPECT_FALSE(std::filesystem::exists(dir.file(lower)));
    EXPECT_EQ(testsupport::ReadFile(dir.file("Timer.ini")).find(lower), std::string::npos);
}

}  // namespace

namespace {

// A terminal that announces more than it sends: the download fails, and
// neither a file nor its stamp is kept.
TEST(RecordsDownload, AShortTransferKeepsNoFileAndNoStamp) {
    // The lab is built here, not by the fixture, so that it can carry the export_fault entry. Only
    // stamp 0 and export 4 are given, because --personnel downloads nothing else.
    commandtest::CommandLab lab(60005, {{"state", {{"timestamps", {{"0", "3"}}}}},
                                        {"exports", {{"4", {{"hex", testsupport::ToHex(devsim::UserInfoBytes({{1, "A1", "Ann"}}))}}}}},
                                        {"export_fault", {{"file_size", 904}}}});
    testsupport::TempDir dir;
    auto r = RunProcess({testsupport::BinPath("devmgr"), "records", lab.address(), "60005", "--timing-scale", "0.2",
                         "--program-dir", dir.path(), "--log-file", dir.file("Log.txt"), "--mac", kMac, "--personnel",
                         "--out", dir.file("people")},
                        "", std::chrono::seconds(60));
    // A failed download exits 1 and puts the message box text on stderr.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("msgbox: 下载用户信息文件失败!"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file(kMac + "/userinfo")));
    // get yields an empty optional when the key is missing, so UserTime was never written for this
    // MAC.
    EXPECT_FALSE(platform::ProfileFile::Load(dir.file("Timer.ini")).get(kMac, "UserTime"));
}

}  // namespace
