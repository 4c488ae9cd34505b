// The stream address: the template's placeholders and where the template comes from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "media/StreamAddress.h"
#include "support/TempDir.h"

namespace {

using media::StreamAddress;

TEST(StreamAddress, PlaceholdersAreFilledWhereverTheyStand) {
    struct Case {
        const char* urlTemplate;
        int channel;
        const char* url;
    };
    const Case cases[] = {
        {"rtsp://{ip}:554/ch{channel}", 0, "rtsp://192.0.2.7:554/ch0"},
        {"rtsp://{ip}/Streaming/Channels/{channel1}01", 2, "rtsp://192.0.2.7/Streaming/Channels/301"},
        {"http://{ip}:8080/video{channel}.mjpg?a={channel}&b={channel1}", 15, "http://192.0.2.7:8080/video15.mjpg?a=15&b=16"},
        {"rtsp://10.0.0.1/fixed", 3, "rtsp://10.0.0.1/fixed"},
        {"rtsp://{ip}/{unknown}", 0, "rtsp://192.0.2.7/{unknown}"},
    };
    for (const auto& c : cases) EXPECT_EQ(StreamAddress::expand(c.urlTemplate, "192.0.2.7", c.channel), c.url) << c.urlTemplate;
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        if (old) m_old = old;
        ::setenv("XDG_CONFIG_HOME", m_dir.path().c_str(), 1);
    }
    void TearDown() override {
        if (m_old)
            ::setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    void write(const std::string& text) {
        std::filesystem::create_directories(m_dir.path() + "/devmgr");
        std::ofstream(m_dir.path() + "/devmgr/devmgr.ini") << text;
    }

    testsupport::TempDir m_dir;
    std::optional<std::string> m_old;
};

TEST_F(SettingsFile, OptionThenSettingsFileThenDefault) {
    EXPECT_EQ(StreamAddress::settingsPath(), m_dir.path() + "/devmgr/devmgr.ini");
    EXPECT_EQ(StreamAddress::chooseTemplate(""), "rtsp://{ip}:554/ch{channel}");
    write("[general]\nstream_url=rtsp://wrong/\n[video]\nstream_url = rtsp://{ip}:8554/live/{channel1}\n");
    EXPECT_EQ(StreamAddress::chooseTemplate(""), "rtsp://{ip}:8554/live/{channel1}");
    EXPECT_EQ(StreamAddress::chooseTemplate("http://{ip}/mjpeg"), "http://{ip}/mjpeg");
    write("[video]\nstream_url=\n");
    EXPECT_EQ(StreamAddress::chooseTemplate(""), "rtsp://{ip}:554/ch{channel}");
}

}  // namespace
