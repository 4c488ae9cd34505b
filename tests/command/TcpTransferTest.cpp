// File transfer over TCP: uploads in stop-and-wait packets and exports.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>

#include <filesystem>

#include "CommandLab.h"
#include "command/CommandXml.h"
#include "command/TcpExport.h"
#include "command/TcpFrames.h"
#include "command/TcpUpload.h"
#include "platform/Timing.h"
#include "support/FileSizeLimit.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

namespace {

using commandtest::CommandLab;
using commandtest::FrameXml;
using nlohmann::json;
using testsupport::ReadFile;
using testsupport::WriteFile;

constexpr int kTcpPort = 60005;

// Deterministic filler whose seed makes files differ: byte i is (i*131+seed)>>3 cut to a char, so
// with seed 7 the first bytes are 0 and then 17 (138>>3).
std::string bytesOf(std::size_t size, unsigned seed) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + seed) >> 3);
    return s;
}

class TcpTransfer : public testing::Test {
protected:
    void SetUp() override { platform::setTimingScale(commandtest::kTimingScale); }
    testsupport::MessageRecorder messages;
    // Fresh directory per test; entries() equal to one is how the export tests show no temporary
    // file was left.
    testsupport::TempDir dir;
};

// packets lists, in order, the data-packet sizes the upload must produce.
struct UploadCase {
    std::size_t size;
    std::vector<std::size_t> packets;
};
void PrintTo(const UploadCase& c, std::ostream* os) { *os << c.size << " bytes"; }

class TcpUploadSizes : public TcpTransfer, public testing::WithParamInterface<UploadCase> {};

TEST_P(TcpUploadSizes, AnnouncesAndSendsEveryPacket) {
    const UploadCase& c = GetParam();
    CommandLab lab(kTcpPort);
    std::string file = bytesOf(c.size, 7);
    WriteFile(dir.file("app.bin"), file);
    auto endpoint = lab.endpoint().tcp;

    // The announcement and the data go out as two separate calls; each returns kUploadOk on
    // success.
    ASSERT_EQ(command::TcpUploadAnnounce(endpoint, dir.file("app.bin"), "1"), command::kUploadOk);
    ASSERT_EQ(command::TcpUploadData(endpoint, dir.file("app.bin")), command::kUploadOk);

    auto frames = lab.received("tcp");
    // One frame for the announcement plus one per data packet: a clean run has no resends.
    ASSERT_EQ(frames.size(), 1 + c.packets.size());
    // The announcement (5012) carries the file size, the packet count and the update type passed
    // in, here "1".
    command::CommandParams announced{{"filesize", std::to_string(c.size)},
                                     {"totalpacket", std::to_string(c.packets.size())},
                                     {"updatetype", "1"}};
    EXPECT_EQ(FrameXml(frames[0]), command::BuildCommandXml(command::MakeRequestCommand(5012, announced)));
    std::size_t offset = 0;
    // Packets are numbered from 1 and each carries the next slice of the file at the running
    // offset.
    for (std::size_t p = 0; p < c.packets.size(); ++p) {
        std::string expected = command::tcp::BuildUploadDataFrame(static_cast<std::uint32_t>(p + 1),
                                                                  std::string_view(file).substr(offset, c.packets[p]));
        EXPECT_EQ(frames[1 + p], expected) << "packet " << p + 1;
        offset += c.packets[p];
    }
    auto stored = lab.received("file");
    ASSERT_EQ(stored.size(), 1u);
    // Compared with == so a mismatch reports the message rather than printing both files' bytes.
    EXPECT_TRUE(stored[0] == file) << "the device holds the file";
}

// Packets hold at most 65536 bytes: 1000000 is fifteen full packets (983040 bytes) and a last one
// of 16960; 131072 is exactly two, with no empty third; 100 bytes is one short packet.
INSTANTIATE_TEST_SUITE_P(Tcp, TcpUploadSizes,
                         testing::Values(UploadCase{1000000, {65536, 65536, 65536, 65536, 65536, 65536, 65536, 65536,
                                                              65536, 65536, 65536, 65536, 65536, 65536, 65536, 16960}},
                                         UploadCase{131072, {65536, 65536}}, UploadCase{100, {100}}),
                         [](const testing::TestParamInfo<UploadCase>& info) {
                             return "bytes_" + std::to_string(info.param.size);
                         });

// announce and data are the codes expected from each call; UploadResultText turns them into text.
struct UploadFailureCase {
    const char* name;
    json command;        // null: nothing listens
    std::size_t size;    // of the file; SIZE_MAX: no file
    int announce;
    int data;
};
void PrintTo(const UploadFailureCase& c, std::ostream* os) { *os << c.name; }

class TcpUploadFailure : public TcpTransfer, public testing::WithParamInterface<UploadFailureCase> {};

// Both calls are made whatever the first returns, so the data code is checked on its own even
// after a failed announcement.
TEST_P(TcpUploadFailure, Codes) {
    const UploadFailureCase& c = GetParam();
    std::unique_ptr<CommandLab> lab;
    // Stays unreachable unless the case gives a command object for a lab.
    command::TcpEndpoint endpoint = commandtest::UnreachableEndpoint(kTcpPort).tcp;
    if (!c.command.is_null()) {
        lab = std::make_unique<CommandLab>(kTcpPort, c.command);
        endpoint = lab->endpoint().tcp;
    }
    // SIZE_MAX writes no file, so opening it fails.
    if (c.size != SIZE_MAX) WriteFile(dir.file("f.bin"), bytesOf(c.size, 1));
    EXPECT_EQ(command::TcpUploadAnnounce(endpoint, dir.file("f.bin"), "0"), c.announce);
    EXPECT_EQ(command::TcpUploadData(endpoint, dir.file("f.bin")), c.data);
    EXPECT_TRUE(messages.texts().empty()) << "uploads show nothing themselves";
}

// An empty file is refused at announcement (3) yet its data call returns 0 with nothing to send; a
// refused or unanswered announcement gives 6 or 5 while the data call still returns 0; a
// 200000-byte file, four packets, disconnected after two gives 5; a packet acknowledged with
// status 0 gives 7.
INSTANTIATE_TEST_SUITE_P(
    Tcp, TcpUploadFailure,
    testing::Values(UploadFailureCase{"nobody_listening", nullptr, 10, 1, 1},
                    UploadFailureCase{"no_file", json::object(), SIZE_MAX, 3, 2},
                    UploadFailureCase{"empty_file_sends_no_packet", json::object(), 0, 3, 0},
                    UploadFailureCase{"announcement_refused", {{"upload_fault", {{"announce_result", "1"}}}}, 10, 6, 0},
                    UploadFailureCase{"announcement_unanswered", {{"tcp_fault", {{"silent", true}}}}, 10, 5, 0},
                    UploadFailureCase{"disconnect_mid_upload", {{"upload_fault", {{"disconnect_after", 2}}}}, 200000, 0, 5},
                    UploadFailureCase{"packet_refused", {{"upload_fault", {{"ack_status", 0}}}}, 10, 0, 7}),
    [](const testing::TestParamInfo<UploadFailureCase>& info) { return info.param.name; });

// 0 maps to an empty text; 8 and -1 get the same plain failure text as 7.
TEST(UploadResultText, EveryCode) {
    const std::pair<int, const char*> table[] = {{0, ""},
                                                 {1, "连接服务器失败，上传失败"},
                                                 {2, "打开文件失败，上传失败"},
                                                 {3, "上传文件有误，上传失败"},
                                                 {4, "发送数据失败，上传失败"},
                                                 {5, "接收数据失败，上传失败"},
                                                 {6, "上传文件信息失败，上传失败"},
                                                 {7, "上传失败"},
                                                 {8, "上传失败"},
                                                 {-1, "上传失败"}};
    for (const auto& [code, text] : table) EXPECT_STREQ(command::UploadResultText(code), text) << code;
}

// --- export

struct ExportCase {
    // kind is the byte sent in the start request and in every acknowledgement; packet is the
    // device's data size per packet.
    int kind;
    std::size_t size;
    std::size_t packet;
};
void PrintTo(const ExportCase& c, std::ostream* os) { *os << "kind " << c.kind << ", " << c.size << " bytes"; }

class TcpExportKinds : public TcpTransfer, public testing::WithParamInterface<ExportCase> {};

TEST_P(TcpExportKinds, WritesTheFileAndAcknowledgesEveryPacket) {
    const ExportCase& c = GetParam();
    std::string file = bytesOf(c.size, 3);
    CommandLab lab(kTcpPort, {{"exports", {{std::to_string(c.kind), {{"hex", testsupport::ToHex(file)}}}}}, {"export_packet", c.packet}});
    ASSERT_TRUE(command::TcpExport(lab.endpoint().tcp, dir.file("out"), static_cast<std::uint8_t>(c.kind)));
    EXPECT_TRUE(ReadFile(dir.file("out")) == file);
    EXPECT_TRUE(messages.texts().empty());

    // Packets by ceiling division: 2500 in 1000s is 3, 999 is 1, 300000 in 65536s is 5 (four full
    // and 37856 bytes).
    std::size_t packets = (c.size + c.packet - 1) / c.packet;
    auto frames = lab.waitReceived("tcp", 1 + packets);
    ASSERT_EQ(frames.size(), 1 + packets);
    auto k = static_cast<std::uint8_t>(c.kind);
    EXPECT_EQ(frames[0], command::tcp::BuildExportStartRequest(k));
    // First the start request, then one acknowledgement per packet, with the last flag set only on
    // the final one.
    for (std::size_t p = 1; p <= packets; ++p)
        EXPECT_EQ(frames[p], command::tcp::BuildExportDataAck(k, p == packets)) << "acknowledgement " << p;
    // Only "out" may remain: any temporary file used on the way must be gone.
    EXPECT_EQ(dir.entries(), 1u) << "no temporary left";
    EXPECT_EQ(std::filesystem::directory_iterator(dir.path())->path().filename(), "out");
}

INSTANTIATE_TEST_SUITE_P(Tcp, TcpExportKinds,
                         testing::Values(ExportCase{2, 2500, 1000}, ExportCase{4, 3000, 1000}, ExportCase{5, 999, 1000},
                                         ExportCase{5, 300000, 65536}),
                         [](const testing::TestParamInfo<ExportCase>& info) {
                             return "kind" + std::to_string(info.param.kind) + "_" + std::to_string(info.param.size);
                         });

// An export carrying no data still creates the file, empty.
TEST_F(TcpTransfer, ExportOfNothingGivesAnEmptyFile) {
    CommandLab lab(kTcpPort, {{"exports", {{"4", {{"text", ""}}}}}});
    ASSERT_TRUE(command::TcpExport(lab.endpoint().tcp, dir.file("out"), 4));
    EXPECT_TRUE(std::filesystem::exists(dir.file("out")));
    EXPECT_EQ(ReadFile(dir.file("out")), "");
}

// The umask is restored right after the call, before an assertion can end the test early, and 077
// must leave the file at 0600.
TEST_F(TcpTransfer, AReceivedFileGetsTheModeTheUmaskGives) {
    CommandLab lab(kTcpPort, {{"exports", {{"4", {{"text", "personnel"}}}}}});
    mode_t earlier = ::umask(077);
    bool received = command::TcpExport(lab.endpoint().tcp, dir.file("userinfo"), 4);
    ::umask(earlier);
    ASSERT_TRUE(received);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("userinfo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "people's data stays as private as the user asked";
}

TEST_F(TcpTransfer, AFullDiskFailsTheExportAndKeepsTheEarlierFile) {
    // the packets are acknowledged before they are on the disk, so the failure
    // must still reach the export's result
    CommandLab lab(kTcpPort, {{"exports", {{"5", {{"size", 3 << 20}}}}}});
    // The earlier export must survive a write that fails partway.
    WriteFile(dir.file("out"), "earlier export");
    // The 3 MiB export runs under a 1 MiB file-size limit, and both its result and its message are
    // judged inside the lambda while that limit applies.
    bool failedWithItsMessage = testsupport::RunWithFileSizeLimit(1 << 20, [&] {
        return !command::TcpExport(lab.endpoint().tcp, dir.file("out"), 5) &&
               messages.texts() == std::vector<std::string>{"创建文件失败! " + dir.file("out") + ": File too large"};
    });
    EXPECT_TRUE(failedWithItsMessage);
    EXPECT_EQ(ReadFile(dir.file("out")), "earlier export");
    EXPECT_EQ(dir.entries(), 1u) << "no temporary left";
}

// command gets a fixed kind-5 export added beside the fault; message is the one text the failure
// may show.
struct ExportFailureCase {
    const char* name;
    json command;  // null: nothing listens
    std::string message;
    int waitsScale = 1;  // a scale below the suite's for the seven empty waits
};
void PrintTo(const ExportFailureCase& c, std::ostream* os) { *os << c.name; }

class TcpExportFailure : public TcpTransfer, public testing::WithParamInterface<ExportFailureCase> {};

TEST_P(TcpExportFailure, ShowsItsMessageAndLeavesNoFile) {
    const ExportFailureCase& c = GetParam();
    // The lower scale lasts only for this test, since SetUp sets the suite's scale again before
    // the next one.
    if (c.waitsScale > 1) platform::setTimingScale(commandtest::kTimingScale / c.waitsScale);
    std::unique_ptr<CommandLab> lab;
    command::TcpEndpoint endpoint = commandtest::UnreachableEndpoint(kTcpPort).tcp;
    if (!c.command.is_null()) {
        json command = c.command;
        // Each listening case exports 2500 bytes of kind 5 in 1000-byte packets, three packets,
        // with the case's fault alongside.
        command["exports"] = {{"5", {{"hex", testsupport::ToHex(bytesOf(2500, 9))}}}};
        command["export_packet"] = 1000;
        lab = std::make_unique<CommandLab>(kTcpPort, command);
        endpoint = lab->endpoint().tcp;
    }
    // A stale file sits at the target so the test can see that a failure neither truncates nor
    // replaces it.
    WriteFile(dir.file("out"), "earlier export");
    EXPECT_FALSE(command::TcpExport(endpoint, dir.file("out"), 5));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(ReadFile(dir.file("out")), "earlier export") << "nothing partial, nothing lost";
    EXPECT_EQ(dir.entries(), 1u) << "no temporary left";
}

// file_size 134217729 is one byte over 128 MiB; a kind of 4 echoed back differs from the requested
// 5; a data length of 1001 exceeds the 1000-byte packet the device sends.
INSTANTIATE_TEST_SUITE_P(
    Tcp, TcpExportFailure,
    testing::Values(
        ExportFailureCase{"nobody_listening", nullptr, "Connect Server Fail，Export Fail"},
        ExportFailureCase{"other_client_exporting", {{"export_fault", {{"status", 2}}}},
                          "Other User is Exporting, Please waiting..."},
        ExportFailureCase{"cannot_start", {{"export_fault", {{"status", 3}}}}, "Begain Export Fail"},
        ExportFailureCase{"attendance_file_over_128_mib", {{"export_fault", {{"file_size", 134217729}}}}, "The File Export is Err"},
        ExportFailureCase{"wrong_kind_echoed", {{"export_fault", {{"kind", 4}}}}, "Recv Data Err，Export Fail"},
        ExportFailureCase{"data_length_beyond_frame", {{"export_fault", {{"data_length", 1001}}}},
                          "Recv Data Err，Export Fail"},
        ExportFailureCase{"disconnect_after_first_packet", {{"export_fault", {{"disconnect_after", 1}}}},
                          "Recv Data Err，Export Fail"},
        ExportFailureCase{"no_start_reply", {{"export_fault", {{"no_start_reply", true}}}}, "Recv Data Err，Export Fail"},
        // a start reply of kind, step and status alone is judged by its status ...
        ExportFailureCase{"short_start_reply_other_client", {{"export_fault", {{"status", 2}, {"start_length", 3}}}},
                          "Other User is Exporting, Please waiting..."},
        ExportFailureCase{"short_start_reply_cannot_start", {{"export_fault", {{"status", 3}, {"start_length", 3}}}},
                          "Begain Export Fail"},
        // ... and refused only where it goes ahead without size and count, or lacks its status
        ExportFailureCase{"short_start_reply_going_ahead", {{"export_fault", {{"start_length", 3}}}},
                          "Recv Data Err，Export Fail"},
        ExportFailureCase{"start_reply_without_status", {{"export_fault", {{"status", 2}, {"start_length", 2}}}},
                          "Recv Data Err，Export Fail"},
        ExportFailureCase{"silent_after_first_packet", {{"export_fault", {{"silent_after", 1}}}},
                          "Recv Data Timeout，Export Fail", 10}),
    [](const testing::TestParamInfo<ExportFailureCase>& info) { return info.param.name; });

}  // namespace
