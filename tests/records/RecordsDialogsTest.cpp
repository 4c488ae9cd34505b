// The personnel list and attendance records end to end: devmgr --automation
// against a simulated terminal, its cache in the program folder, the query
// and the workbooks as a second reader (python3-xlrd) sees them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <regex>

#include "attendance/TerminalLab.h"
#include "devsim/RecordFiles.h"
#include "platform/ProfileFile.h"
#include "platform/Text.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using namespace attendancetest;
using devsim::PersonRow;
using devsim::SwipeRow;
using testsupport::OpResult;

// Drives devmgr in automation mode through SettingsLab against one simulated terminal. The tests
// press the records button, set the date controls, click query and export, and read control state
// and message boxes back. terminal() writes the userinfo and attendinfo files into m_files and
// points exports 4 and 5 at them, and start() must come before lab() and every helper that uses
// it. Downloads are told apart from reuse of the cached copy by counting export start frames and
// by reading UserTime and AttendTime from Timer.ini. The enums hold the dialog control ids and the
// two export kinds.
enum : int {
    kRecordsButton = 1260, kList = 1266, kSelectAll = 1287, kSearchEdit = 1284, kSearch = 1275,
    kExport = 1265, kBegin = 1285, kEnd = 1286, kQuery = 1259, kResult = 1274,
};
enum : std::uint8_t { kPersonnel = 4, kAttendance = 5 };

constexpr std::int32_t kMay1 = 1525132800 + 28800;  // the terminal counts eight hours ahead
const std::string kMac = "00A1B2C3D400";             // the lab's first device
// Ten multi-byte characters show that a long name reaches the list and the workbook whole.
const std::string kTenChinese = "一二三四五六七八九十";

// Person 4 has no card and appears in no expected list row. Card A1 is held by both Ann and Amy.
const std::vector<PersonRow> kPersons = {
    {1, "A1", "Ann"}, {2, "B2", "Bob"}, {3, "A1", "Amy"}, {4, "", "Nobody"}, {5, "U8", kTenChinese},
};
// The swipe at time 0 never appears in results. In the expected rows, state 1 shows as 签到, state 2
// as 签退 and state 7 as an empty status.
const std::vector<SwipeRow> kSwipes = {
    {kMay1 + 100, "A1", 1}, {kMay1 + 200, "B2", 2}, {kMay1 + 86400, "A1", 2}, {0, "A1", 1},
    {kMay1 + 300, "A1", 7}, {kMay1 + 50, "U8", 1},
};

class RecordsDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);  // devmgr inherits it
    }
    // A terminal answering the stamps given and exporting the files written here.
    LabDevice terminal(json stamps, json extra = json::object(), const std::vector<PersonRow>& persons = kPersons,
                       const std::vector<SwipeRow>& swipes = kSwipes) {
        // Both files are rewritten on every call, and the terminal exports whatever the last call
        // wrote.
        testsupport::WriteFile(m_files.file("userinfo"), devsim::UserInfoBytes(persons));
        testsupport::WriteFile(m_files.file("attendinfo"), devsim::AttendInfoBytes(swipes, 8));
        json command = {{"state", {{"timestamps", stamps}}},
                        {"exports", {{"4", {{"path", m_files.file("userinfo")}}}, {"5", {{"path", m_files.file("attendinfo")}}}}}};
        // update replaces top-level keys, so extra can add fault settings or override state and
        // exports.
        command.update(extra);
        return Terminal(json::object(), json::object(), command);
    }
    // No test here waits for a silent device, so the waits stay long enough
    // for a loaded machine: a stamp query lost to a 200 ms wait would skip a download.
    void start(const LabDevice& device) { m_lab = std::make_unique<SettingsLab>(std::vector<LabDevice>{device}, 0.2); }
    SettingsLab& lab() { return *m_lab; }
    std::string programDir() { return lab().session().dir().path(); }
    // The cache folder is named by the upper-case MAC.
    std::string deviceFile(const std::string& name) { return programDir() + "/" + kMac + "/" + name; }
    // Timer.ini is loaded afresh on each call. An empty optional means the MAC's section lacks the
    // key.
    std::optional<std::string> stored(const char* key) {
        return platform::ProfileFile::Load(programDir() + "/Timer.ini").get(kMac, key);
    }
    // Export start requests the terminal received for a kind.
    int exportsOf(std::uint8_t kind) {
        int n = 0;
        // This counts the same way as the command test, over every frame to device 0 since
        // start().
        for (const std::string& f : lab().tcpFrames(0)) n += f.size() == 7 && f[4] == static_cast<char>(kind) && f[5] == 1;
        return n;
    }
    // If a personnel download is needed, it happens before the dialog appears. When that download
    // fails, no dialog opens.
    OpResult open() { return lab().press(kRecordsButton, 0); }
    void closeDialog() { lab().session().send({{"op", "close"}}); }
    // Closes the top dialog and returns the messages in the reply to the operation that opened it.
    std::vector<std::string> closeAndMessages() {
        closeDialog();
        return lab().session().openerReply().messages();
    }

    testsupport::TempDir m_files;
    std::unique_ptr<SettingsLab> m_lab;
};

TEST_F(RecordsDialogs, OpensFromTheCopyWhileTheStampStaysAndFetchesWhenItChanges) {
    // Kind 0 answers 100, 100 and then 200 on successive queries. The first two opens therefore
    // share a stamp, and the third sees a change.
    start(terminal({{"0", {"100", "100", "200"}}}));
    ASSERT_EQ(open().eventsOf("dialog").at(0).at("class"), "CUserInfoDlg");
    json list = lab().state(kList);
    // Nobody is missing because it has no card. The first column is the empty check box cell.
    EXPECT_EQ(list.at("rows"), (json{{"", "1", "A1", "Ann"}, {"", "2", "B2", "Bob"}, {"", "3", "A1", "Amy"},
                                     {"", "5", "U8", kTenChinese}}));
    // No row starts ticked.
    EXPECT_EQ(list.at("checked_rows"), json::array());
    EXPECT_EQ(stored("UserTime"), "100");
    // The cached copy matches the terminal's file byte for byte.
    EXPECT_EQ(testsupport::ReadFile(deviceFile("userinfo")), testsupport::ReadFile(m_files.file("userinfo")));
    closeDialog();
    EXPECT_EQ(exportsOf(kPersonnel), 1);

    open();
    closeDialog();
    EXPECT_EQ(exportsOf(kPersonnel), 1);  // same stamp: the copy on disk

    open();
    closeDialog();
    EXPECT_EQ(exportsOf(kPersonnel), 2);
    EXPECT_EQ(stored("UserTime"), "200");
}

TEST_F(RecordsDialogs, AFailedStampQueryUsesTheCopiesWhereTheyAreKnown) {
    // the terminal closes every stamp query without an answer: stamp 0
    start(terminal({{"0", "100"}, {"1", "100"}}, {{"tcp_fault", {{"close", true}, {"codes", {5023}}}}}));
    // UserTime 0 and a copy on disk: nothing fetched
    std::filesystem::create_directories(programDir() + "/" + kMac);
    // Z9 and Zoe exist only in these copies, so rows naming them prove the copies were read.
    testsupport::WriteFile(deviceFile("userinfo"), devsim::UserInfoBytes({{9, "Z9", "Zoe"}}));
    testsupport::WriteFile(deviceFile("attendinfo"), devsim::AttendInfoBytes({{kMay1 + 5, "Z9", 1}}));
    testsupport::WriteFile(programDir() + "/Timer.ini", "[" + kMac + "]\r\nUserTime=0\r\n");
    open();
    EXPECT_EQ(lab().state(kList).at("rows"), (json{{"", "9", "Z9", "Zoe"}}));
    lab().check(kSelectAll, true);
    lab().session().send({{"op", "set_date"}, {"id", kBegin}, {"value", "2018-05-01"}});
    lab().session().send({{"op", "set_date"}, {"id", kEnd}, {"value", "2018-05-01"}});
    // sendOpening returns once the result dialog opens. kMay1 + 5 shows as 00:00:05.
    OpResult query = lab().session().sendOpening({{"op", "click"}, {"id", kQuery}});
    ASSERT_FALSE(query.eventsOf("dialog").empty());
    EXPECT_EQ(lab().state(kResult).at("rows"), (json{{"", "1", "Z9", "Zoe", "签到", "2018-05-01 00:00:05"}}));
    // The result dialog closes first, then the personnel dialog. Neither kind may have sent an
    // export start.
    closeAndMessages();
    closeDialog();
    EXPECT_EQ(exportsOf(kPersonnel) + exportsOf(kAttendance), 0);

    // without UserTime 0 the personnel list is fetched all the same
    testsupport::WriteFile(programDir() + "/Timer.ini", "[" + kMac + "]\r\nUserTime=100\r\n");
    open();
    closeDialog();
    EXPECT_EQ(exportsOf(kPersonnel), 1);
    // The failed query's stamp 0 replaces the 100 that was stored.
    EXPECT_EQ(stored("UserTime"), "0");
}

TEST_F(RecordsDialogs, AFailedDownloadKeepsTheEarlierCopyAndItsStamp) {
    // Both terminal stamps differ from the stored 50, so each kind tries to download, and the
    // export fault cuts each download short.
    start(terminal({{"0", "200"}, {"1", "300"}}, {{"export_fault", {{"disconnect_after", 1}}}, {"export_packet", 100}}));
    std::filesystem::create_directories(programDir() + "/" + kMac);
    const std::string earlier = devsim::UserInfoBytes({{9, "Z9", "Zoe"}});
    testsupport::WriteFile(deviceFile("userinfo"), earlier);
    testsupport::WriteFile(programDir() + "/Timer.ini", "[" + kMac + "]\r\nUserTime=50\r\nAttendTime=7\r\n");
    OpResult r = open();
    // A failed personnel download keeps the dialog from opening and leaves both the earlier copy
    // and both stamps as they were.
    EXPECT_TRUE(r.eventsOf("dialog").empty());
    ASSERT_FALSE(r.messages().empty());
    EXPECT_EQ(r.messages().back(), "下载用户信息文件失败!");
    EXPECT_EQ(testsupport::ReadFile(deviceFile("userinfo")), earlier);
    EXPECT_EQ(stored("UserTime"), "50");
    EXPECT_EQ(stored("AttendTime"), "7");

    // the personnel copy is current; the attendance download is cut short
    const std::string earlierRecords = devsim::AttendInfoBytes({{kMay1 + 5, "Z9", 1}});
    testsupport::WriteFile(deviceFile("attendinfo"), earlierRecords);
    // UserTime now matches the terminal's 200, so the dialog opens from the copy. The failure
    // moves to the query, whose AttendTime 7 differs from 300.
    testsupport::WriteFile(programDir() + "/Timer.ini", "[" + kMac + "]\r\nUserTime=200\r\nAttendTime=7\r\n");
    ASSERT_FALSE(open().eventsOf("dialog").empty());
    lab().check(kSelectAll, true);
    r = lab().session().sendOpening({{"op", "click"}, {"id", kQuery}});
    EXPECT_TRUE(r.eventsOf("dialog").empty());
    ASSERT_FALSE(r.messages().empty());
    EXPECT_EQ(r.messages().back(), "下载打卡记录文件失败!");
    EXPECT_EQ(r.eventsOf("busy").size(), 2u);  // shown and closed around the download
    EXPECT_EQ(testsupport::ReadFile(deviceFile("attendinfo")), earlierRecords);
    EXPECT_EQ(stored("AttendTime"), "7");
}

// This is empty when no python3 with xlrd is found, and the tests that need it then skip.
std::string python() { return testsupport::PythonWith("xlrd"); }

// The cells of each file as xlrd reads them.
json xlrdCells(const std::vector<std::string>& files) {
    // readers.py prints JSON keyed by file path, each entry holding the sheet name and its rows.
    // 120 s leaves room for the large workbooks.
    std::vector<std::string> argv = {python(), DEVMGR_SOURCE_DIR "/tests/export/readers.py", "xlrd"};
    argv.insert(argv.end(), files.begin(), files.end());
    auto r = testsupport::RunProcess(argv, "", std::chrono::seconds(120));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return json::parse(r.out);
}

// The dialog's rows as a reader of the workbook sees them: the first column
// (the check box or a hidden one) is not exported, numbers are numbers.
json asExported(const json& rows) {
    json out = json::array();
    for (const auto& row : rows) {
        json cells = json::array();
        // Column 1, the running number, becomes an integer and empty strings become null. For
        // example, {"", "1", "A1", "Amy", "", "2018-05-01 00:05:00"} becomes [1, "A1", "Amy",
        // null, "2018-05-01 00:05:00"].
        for (std::size_t c = 1; c < row.size(); ++c)
            cells.push_back(c == 1 ? json(std::stoi(row[c].get<std::string>())) : row[c] == "" ? json(nullptr) : row[c]);
        while (!cells.empty() && cells.back().is_null()) cells.erase(cells.size() - 1);
        out.push_back(cells);
    }
    return out;
}

std::string exportedPath(const std::string& message) {
    const std::string head = "向", tail = "写入数据成功!";
    // Any other message yields "", which then fails the path checks. The size check keeps the
    // substr length from wrapping around.
    if (message.rfind(head, 0) != 0 || message.size() < head.size() + tail.size()) return "";
    return message.substr(head.size(), message.size() - head.size() - tail.size());
}

TEST_F(RecordsDialogs, QueryTicksNamesGroupsAndExports) {
    // Both stamps are 1 and no Timer.ini exists yet, so the first open and the first query each
    // download once.
    start(terminal({{"0", "1"}, {"1", "1"}}));
    if (python().empty()) GTEST_SKIP() << "python3-xlrd is not installed (scripts/install-deps installs it)";
    open();
    auto query = [this](const char* begin, const char* end) {
        lab().session().send({{"op", "set_date"}, {"id", kBegin}, {"value", begin}});
        lab().session().send({{"op", "set_date"}, {"id", kEnd}, {"value", end}});
        return lab().session().sendOpening({{"op", "click"}, {"id", kQuery}});
    };
    const std::string none = "对不起，没有找到符合条件的记录!";
    // With nothing ticked the query finds nothing, yet the attendance file has already been
    // downloaded and its stamp stored.
    OpResult r = query("2018-05-01", "2018-05-03");  // nothing ticked
    EXPECT_EQ(r.messages(), std::vector<std::string>{none});
    EXPECT_EQ(exportsOf(kAttendance), 1);
    EXPECT_EQ(stored("AttendTime"), "1");

    // the search ticks every row of the card and keeps the earlier tick
    lab().session().send({{"op", "check_rows"}, {"id", kList}, {"rows", {1}}, {"checked", true}});
    lab().setText(kSearchEdit, "A1");
    lab().click(kSearch);
    json list = lab().state(kList);
    EXPECT_EQ(list.at("checked_rows"), (json{0, 1, 2}));
    EXPECT_EQ(list.at("selected_rows"), (json{0, 2}));
    EXPECT_EQ(list.at("top_row"), 2);  // the last match is scrolled to the top
    // Searching A leaves the ticks as they were, U8's row still unticked.
    lab().setText(kSearchEdit, "A");
    lab().click(kSearch);
    EXPECT_EQ(lab().state(kList).at("checked_rows"), (json{0, 1, 2}));

    // A begin after the end finds nothing.
    EXPECT_EQ(query("2018-05-02", "2018-05-01").messages(), std::vector<std::string>{none});
    r = query("2018-05-01", "2018-05-01");
    ASSERT_FALSE(r.eventsOf("dialog").empty());
    json rows = lab().state(kResult).at("rows");
    // Amy, the later A1 name, labels every A1 row, newest first, and the A1 group comes before B2.
    // The state-7 swipe has an empty status, and the next-day and time-0 swipes fall outside the
    // range.
    EXPECT_EQ(rows, (json{{"", "1", "A1", "Amy", "", "2018-05-01 00:05:00"},
                          {"", "2", "A1", "Amy", "签到", "2018-05-01 00:01:40"},
                          {"", "3", "B2", "Bob", "签退", "2018-05-01 00:03:20"}}));
    EXPECT_EQ(exportsOf(kAttendance), 1);  // the stamp stayed

    // Queues the name that the next save dialog returns.
    lab().session().send({{"op", "answers"}, {"file", {m_files.file("list.xls")}}});
    r = lab().click(kExport);
    ASSERT_EQ(r.eventsOf("file_dialog").size(), 1u);
    EXPECT_EQ(r.eventsOf("file_dialog")[0].at("filter"), "Map Files (*.xls)|*.xls|MapCfg Files(*.mapCfg) |*.mapCfg||");
    ASSERT_EQ(r.messages().size(), 1u);
    std::string file = exportedPath(r.messages()[0]);
    // The saved name is the chosen name plus _date_time and .xls.
    EXPECT_TRUE(std::regex_match(file, std::regex(m_files.file("list.xls") + R"(_\d{4}-\d\d-\d\d_\d{6}\.xls)"))) << file;
    json book = xlrdCells({file}).at(file);
    EXPECT_EQ(book.at("name"), "打卡记录表");
    json expected = json::array({json{"序号", "卡号", "持卡人", "出勤状态", "时间"}});
    for (const auto& row : asExported(rows)) expected.push_back(row);
    EXPECT_EQ(book.at("rows"), expected);
    // Closing the result dialog returns to the personnel dialog, so the next export writes the
    // personnel table.
    closeAndMessages();

    // the personnel export: every person with a card, ticked or not
    lab().session().send({{"op", "answers"}, {"file", {m_files.file("people")}}});
    r = lab().click(kExport);
    ASSERT_EQ(r.messages().size(), 1u);
    file = exportedPath(r.messages()[0]);
    book = xlrdCells({file}).at(file);
    EXPECT_EQ(book.at("name"), "用户信息表");
    expected = json::array({json{"序号", "卡号", "持卡人姓名"}});
    for (const auto& row : asExported(lab().state(kList).at("rows"))) expected.push_back(row);
    EXPECT_EQ(book.at("rows"), expected);
    // The ten-character name reaches the workbook whole.
    EXPECT_EQ(book.at("rows").back(), (json{5, "U8", kTenChinese}));

    // a cancelled save dialog writes nothing
    std::size_t before = m_files.entries();
    EXPECT_TRUE(lab().click(kExport).messages().empty());
    EXPECT_EQ(m_files.entries(), before);
}

TEST_F(RecordsDialogs, AHundredThousandAndOneRowsMakeThreeWorkbooks) {
    std::vector<SwipeRow> swipes;
    // 100001 A1 swipes, one second apart from kMay1, run from 2018-05-01 into 2018-05-02, so the
    // two-day query keeps them all.
    for (int j = 0; j < 100001; ++j) swipes.push_back({kMay1 + j, "A1", 1});
    start(terminal({{"0", "1"}, {"1", "1"}}, json::object(), {{1, "A1", "Ann"}}, swipes));
    if (python().empty()) GTEST_SKIP() << "python3-xlrd is not installed (scripts/install-deps installs it)";
    open();
    lab().check(kSelectAll, true);
    lab().session().send({{"op", "set_date"}, {"id", kBegin}, {"value", "2018-05-01"}});
    lab().session().send({{"op", "set_date"}, {"id", kEnd}, {"value", "2018-05-02"}});
    OpResult query = lab().session().sendOpening({{"op", "click"}, {"id", kQuery}});
    ASSERT_FALSE(query.eventsOf("dialog").empty()) << query.reply.dump() << ::testing::PrintToString(query.messages());
    // first and count fetch just two rows. Numbers run newest first, so number n is swipe j =
    // 100001 - n. Number 50000 is j = 50001, which is 50001 s = 13:53:21.
    EXPECT_EQ(lab().session().send({{"op", "state"}, {"id", kResult}, {"first", 49999}, {"count", 2}}).reply.at("control").at("rows"),
              (json{{"", "50000", "A1", "Ann", "签到", "2018-05-01 13:53:21"}, {"", "50001", "A1", "Ann", "签到", "2018-05-01 13:53:20"}}));
    lab().session().send({{"op", "answers"}, {"file", {m_files.file("big")}}});
    OpResult r = lab().click(kExport);
    ASSERT_EQ(r.messages().size(), 1u);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(m_files.path()))
        if (e.path().extension() == ".xls") files.push_back(e.path().string());
    // 50000 + 50000 + 1 rows make three workbooks.
    ASSERT_EQ(files.size(), 3u);
    json books = xlrdCells(files);
    // in the order they were written: by their first running number
    std::sort(files.begin(), files.end(), [&books](const std::string& a, const std::string& b) {
        return books.at(a).at("rows").at(1).at(0).get<int>() < books.at(b).at("rows").at(1).at(0).get<int>();
    });
    // The success message names the last workbook written.
    EXPECT_EQ(exportedPath(r.messages()[0]), files.back());
    int number = 0;
    for (std::size_t f = 0; f < 3; ++f) {
        const json& rows = books.at(files[f]).at("rows");
        // Each workbook has a header row, and the numbers continue from one file to the next.
        ASSERT_EQ(rows.size(), f < 2 ? 50001u : 2u) << files[f];
        EXPECT_EQ(rows[0][0], "序号");
        for (std::size_t i = 1; i < rows.size(); ++i) ASSERT_EQ(rows[i][0], ++number);
    }
    EXPECT_EQ(number, 100001);
    closeAndMessages();
}

}  // namespace
