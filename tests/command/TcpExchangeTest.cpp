// TcpExchange against a simulated device: the frame on the wire, its resends,
// and every way a reply can fail.
#include <gtest/gtest.h>

#include <ostream>

#include "CommandLab.h"
#include "command/CommandXml.h"
#include "command/TcpExchange.h"
#include "command/TcpFrames.h"
#include "platform/Timing.h"
#include "support/MessageRecorder.h"

namespace {

using command::CommandParams;
using commandtest::CommandLab;
using commandtest::FrameXml;
using nlohmann::json;

// Port handed both to CommandLab and to UnreachableEndpoint, so the refused-connection test aims
// at the same port the labs' device uses.
constexpr int kTcpPort = 60005;

class TcpExchangeTest : public testing::Test {
protected:
    // Every test runs with the protocol waits scaled by commandtest::kTimingScale, and the
    // duration bound in the fault cases reads platform::timing() after this has been applied.
    void SetUp() override { platform::setTimingScale(commandtest::kTimingScale); }
    // Collects the user-facing messages the exchange shows; an empty texts() means the call showed
    // nothing.
    testsupport::MessageRecorder messages;
};

// The expected setType of "1" is the serialType the lab's state was given, and exactly one frame
// on the wire means no resend happened.
TEST_F(TcpExchangeTest, SendsTheEnvelopeInACommandFrame) {
    CommandLab lab(kTcpPort, {{"state", {{"serialType", "1"}}}});
    CommandParams request{{"x", "a<b"}}, reply{{"mine", "stays"}};
    ASSERT_TRUE(command::TcpExchange(lab.endpoint().tcp, request, reply, 5024));
    // The reply is added to, not replaced: the caller's own "mine" entry survives next to the
    // device's keys.
    EXPECT_EQ(reply, (CommandParams{{"mine", "stays"}, {"result", "10000"}, {"setType", "1"}}));

    auto frames = lab.received("tcp");
    ASSERT_EQ(frames.size(), 1u);
    std::string xml = command::BuildCommandXml(command::MakeRequestCommand(5024, request));
    // The expected frame is rebuilt from the same envelope builders, so the whole byte layout is
    // checked, not just the XML.
    EXPECT_EQ(frames[0], command::tcp::BuildCommandFrame(xml));
    // The length field counts the XML plus two bytes, the NULs before and after it: "<x/>" gives 6
    // in TcpFramesTest.
    EXPECT_EQ(command::tcp::ReadU32(frames[0], 0), xml.size() + 2);
    EXPECT_NE(xml.find("<value>a&lt;b</value>"), std::string::npos);
    EXPECT_TRUE(messages.texts().empty());
}

// 5027 with no parameters reads back what 5026 sent, so the final equality shows the GBK on the
// wire is turned back into the same UTF-8.
TEST_F(TcpExchangeTest, ChineseTravelsAsGbkAndComesBackAsUtf8) {
    CommandLab lab(kTcpPort);
    CommandParams table{{"NtpServer0", "时间.cn"}, {"NtpPort0", "123"}}, reply;
    ASSERT_TRUE(command::TcpExchange(lab.endpoint().tcp, table, reply, 5026));
    EXPECT_NE(lab.received("tcp").at(0).find("\xCA\xB1\xBC\xE4.cn"), std::string::npos) << "时间 in GBK";
    CommandParams read;
    ASSERT_TRUE(command::TcpExchange(lab.endpoint().tcp, {}, read, 5027));
    EXPECT_EQ(read, table);
}

TEST_F(TcpExchangeTest, RepliesAreReadByTheEnvelopeRules) {
    std::string replyXml =
        "<?xml version=\"1.0\" encoding=\"GB2312\" ?><answer><id>5022</id><params>"
        "<param><key>a</key><value>(null)</value></param><param><value>lost</value></param>"
        "<param><key>b</key><value>1</value></param><param><key>b</key><value>2</value></param></params></answer>";
    CommandLab lab(kTcpPort, {{"replies", {{"5022", replyXml}, {"5020", "<?xml version=\"1.0\" ?><c><params>"
                                                                        "<param><key>a</key><value>1</value></param>"
                                                                        "</params></c>"}}}});
    CommandParams reply;
    ASSERT_TRUE(command::TcpExchange(lab.endpoint().tcp, {}, reply, 5022));
    // Three reading rules meet in this reply: "(null)" becomes an empty value, a param without a
    // key is dropped, and of the two "b" entries the later one wins.
    EXPECT_EQ(reply, (CommandParams{{"a", ""}, {"b", "2"}}));

    CommandParams noId{{"mine", "1"}};
    // A reply with params but no id still counts as parsed, yet its a=1 is not merged; only the
    // caller's entry remains.
    EXPECT_TRUE(command::TcpExchange(lab.endpoint().tcp, {}, noId, 5020)) << "a reply without id still parses";
    EXPECT_EQ(noId, (CommandParams{{"mine", "1"}}));
    EXPECT_TRUE(messages.texts().empty());
}

// One fault scenario: fault is the lab's tcp_fault object, ok the expected return, messages the
// exact texts shown, framesSent how many copies of the request the device must get.
struct FaultCase {
    const char* name;
    json fault;
    bool ok;
    std::vector<std::string> messages;
    std::size_t framesSent;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class TcpFault : public TcpExchangeTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(TcpFault, Exchange) {
    const FaultCase& c = GetParam();
    CommandLab lab(kTcpPort, {{"tcp_fault", c.fault}});
    CommandParams reply;
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(command::TcpExchange(lab.endpoint().tcp, {{"k", "v"}}, reply, 5000), c.ok);
    auto took = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(messages.texts(), c.messages);
    // Success and a filled reply go together; every failure must leave the reply empty.
    EXPECT_EQ(reply.empty(), !c.ok);
    // never_answers, which sends the request three times, must still finish inside four scaled
    // reply waits plus a second.
    EXPECT_LT(took, 4 * platform::timing().tcpReply + std::chrono::seconds(1)) << "no wait beyond the protocol's";
    auto frames = lab.waitReceived("tcp", c.framesSent);
    ASSERT_EQ(frames.size(), c.framesSent);
    for (const auto& f : frames) EXPECT_EQ(f, frames[0]) << "a resend repeats the same frame";
}

// The reply frame of 5000 on a fresh device is longer than this.
constexpr long kShortOfReply = 40;

// never_answers sends once and resends twice before its timeout text; one silent reply costs one
// resend; a closed connection and each bad length field fail after the first frame without
// resending; replies split or delayed within the wait are reassembled and succeed.
INSTANTIATE_TEST_SUITE_P(
    Tcp, TcpFault,
    testing::Values(
        FaultCase{"never_answers", {{"silent", true}}, false, {"Recv Data Timeout！"}, 3},
        FaultCase{"answers_the_second_frame", {{"silent", true}, {"times", 1}}, true, {}, 2},
        FaultCase{"closes_without_answer", {{"close", true}}, false, {"版本不支持"}, 1},
        FaultCase{"reply_in_four_pieces", {{"pieces", 4}, {"piece_delay_ms", 20}}, true, {}, 1},
        FaultCase{"reply_in_many_pieces", {{"pieces", 40}}, true, {}, 1},
        FaultCase{"slow_within_the_wait", {{"delay_ms", 60}}, true, {}, 1},
        FaultCase{"length_below_two", {{"length", 1}}, false, {"xml data is Err"}, 1},
        FaultCase{"length_beyond_buffer", {{"length", 10237}}, false, {"xml data is Err"}, 1},
        FaultCase{"length_beyond_the_bytes_sent", {{"length", 9000}}, false, {"xml data is Err"}, 1},
        FaultCase{"length_short_of_the_reply", {{"length", kShortOfReply}}, false, {"xml data is Err"}, 1}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST_F(TcpExchangeTest, NobodyListeningIsConnectServerFail) {
    CommandParams reply;
    // With nothing accepting connections the call fails before any frame is sent and shows only
    // "Connect Server Fail".
    EXPECT_FALSE(command::TcpExchange(commandtest::UnreachableEndpoint(kTcpPort).tcp, {}, reply, 5000));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Connect Server Fail"});
}

TEST_F(TcpExchangeTest, MalformedXmlIsXmlDataErr) {
    // The canned reply stops after <params>, so the XML never closes; this must give "xml data is
    // Err" and leave the reply empty.
    CommandLab lab(kTcpPort, {{"replies", {{"5024", "<command><id>5024</id><params>"}}}});
    CommandParams reply;
    EXPECT_FALSE(command::TcpExchange(lab.endpoint().tcp, {}, reply, 5024));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"xml data is Err"});
    EXPECT_TRUE(reply.empty());
}

}  // namespace
