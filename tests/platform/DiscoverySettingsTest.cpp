#include <gtest/gtest.h>

#include "platform/DiscoverySettings.h"

namespace {

using platform::CommonOptions;
using platform::TakeCommonOptions;

TEST(CommonOptions, DefaultsAreTheRealNetwork) {
    CommonOptions o;
    EXPECT_EQ(o.discovery.broadcast.text(), "255.255.255.255:60003");
    EXPECT_EQ(o.discovery.multicast.text(), "239.255.255.250:60003");
    EXPECT_EQ(o.discovery.hds.text(), "239.255.255.250:8002");
    EXPECT_EQ(o.discovery.scanLocalPort, 60002);
    EXPECT_EQ(o.discovery.hdsLocalPort, 8004);
    EXPECT_EQ(o.logPath, "") << "the state folder's Log.txt";
}

TEST(CommonOptions, AreTakenWherevertheyStandAndTheRestKeepsItsOrder) {
    std::vector<std::string> args = {"search", "--local", "127.0.0.1", "--json", "--local", "127.0.0.2",
                                     "--broadcast", "127.0.0.9:1234", "--hds-local-port", "0", "--timing-scale", "0.05",
                                     "--stream-url", "rtsp://{ip}/live/{channel1}", "--sub-stream-url", "rtsp://{ip}/sub"};
    CommonOptions o;
    std::string error;
    ASSERT_TRUE(TakeCommonOptions(args, o, error)) << error;
    EXPECT_EQ(args, (std::vector<std::string>{"search", "--json"}));
    EXPECT_EQ(o.discovery.localAddresses, (std::vector<std::string>{"127.0.0.1", "127.0.0.2"}));
    EXPECT_EQ(o.discovery.searchAddresses(), o.discovery.localAddresses);
    EXPECT_EQ(o.discovery.broadcast.text(), "127.0.0.9:1234");
    EXPECT_EQ(o.discovery.hdsLocalPort, 0);
    EXPECT_DOUBLE_EQ(o.timingScale, 0.05);
    EXPECT_EQ(o.streamUrl, "rtsp://{ip}/live/{channel1}");
    EXPECT_EQ(o.subStreamUrl, "rtsp://{ip}/sub");
}

TEST(CommonOptions, MalformedValuesAreRefusedWithTheirName) {
    const std::vector<std::vector<std::string>> bad = {
        {"--local", "300.1.1.1"}, {"--local"},          {"--broadcast", "127.0.0.1"}, {"--hds", "127.0.0.1:70000"},
        {"--multicast", "x:1"},   {"--scan-local-port", "-1"}, {"--timing-scale", "0"}, {"--timing-scale", "fast"},
        {"--stream-url", ""},     {"--stream-url"},         {"--sub-stream-url", ""},     {"--sub-stream-url"},
    };
    for (auto args : bad) {
        CommonOptions o;
        std::string error;
        std::string name = args[0];
        EXPECT_FALSE(TakeCommonOptions(args, o, error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
}

}  // namespace

#include "platform/ProgramFolder.h"

namespace {

TEST(ProgramFolder, GivenFolderWinsElseTheExecutablesWhenWritable) {
    EXPECT_EQ(platform::ProgramFolder("/some/where"), "/some/where");
    // the test binary's folder is writable here
    EXPECT_EQ(platform::ProgramFolder(), std::string(DEVMGR_BIN_DIR));
}

}  // namespace
