// The stream address: the template's placeholders, where the template comes from,
// how an address is shown, what may be opened and the transport it asks for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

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

TEST(StreamAddress, APasswordIsMaskedWhereverAnAddressIsShown) {
    const std::pair<const char*, const char*> cases[] = {
        {"rtsp://admin:secret@192.0.2.7:554/ch0", "rtsp://admin:***@192.0.2.7:554/ch0"},
        {"RTSP://admin:secret@192.0.2.7/ch0?x=1", "RTSP://admin:***@192.0.2.7/ch0?x=1"},
        // user information ends at the authority's last "@", as the stream library reads it
        {"rtsp://admin:p@ss:w@192.0.2.7/ch0", "rtsp://admin:***@192.0.2.7/ch0"},
        {"http://u:@192.0.2.7/video.mjpg", "http://u:***@192.0.2.7/video.mjpg"},
        // nothing to hide
        {"rtsp://admin@192.0.2.7/ch0", "rtsp://admin@192.0.2.7/ch0"},
        {"rtsp://192.0.2.7/ch0?user=a@b:c", "rtsp://192.0.2.7/ch0?user=a@b:c"},
        {"rtsp://192.0.2.7/a:b@c", "rtsp://192.0.2.7/a:b@c"},
        {"/home/u/a:b@c.mp4", "/home/u/a:b@c.mp4"},
    };
    for (const auto& [url, shown] : cases) EXPECT_EQ(StreamAddress::masked(url), shown) << url;
}

TEST(StreamAddress, OnlyNetworkProtocolsAreStreams) {
    for (const char* url : {"rtsp://h/ch0", "RTSPS://h/ch0", "rtp://239.0.0.1:5004", "udp://h:1234", "tcp://h:1",
                            "tls://h:1", "http://h/v.mjpg", "https://h/v.mjpg"})
        EXPECT_TRUE(StreamAddress::isNetwork(url)) << url;
    for (const char* url : {"/path/clip.mp4", "192.0.2.7", "clip.mp4", "file:///etc/passwd", "file:clip.mp4",
                            "concat:a.ts|b.ts", "subfile,,start,0,end,0,,:/etc/passwd", "pipe:0", "://h/x", "data:,x",
                            "hls+file:///x.m3u8", ""})
        EXPECT_FALSE(StreamAddress::isNetwork(url)) << url;
}

TEST(StreamAddress, TransportIsTakenOutOfAnRtspAddress) {
    using media::StreamTransport;
    struct Case {
        const char* url;
        bool ok;
        StreamTransport transport;
        const char* opened;
    };
    const Case cases[] = {
        {"rtsp://h/ch0", true, StreamTransport::Any, "rtsp://h/ch0"},
        {"rtsp://h/ch0?transport=udp", true, StreamTransport::Udp, "rtsp://h/ch0"},
        {"rtsp://h/ch0?transport=TCP", true, StreamTransport::Tcp, "rtsp://h/ch0"},
        {"rtsps://h/ch0?a=1&transport=udp&b=2#f", true, StreamTransport::Udp, "rtsps://h/ch0?a=1&b=2#f"},
        {"rtsp://h/ch0?mytransport=udp", true, StreamTransport::Any, "rtsp://h/ch0?mytransport=udp"},
        {"rtsp://h/ch0?transport=http", false, StreamTransport::Any, "rtsp://h/ch0?transport=http"},
        // another protocol's query is the server's own
        {"http://h/v.mjpg?transport=udp", true, StreamTransport::Any, "http://h/v.mjpg?transport=udp"},
    };
    for (const auto& c : cases) {
        std::string url = c.url;
        StreamTransport transport = StreamTransport::Tcp;
        EXPECT_EQ(StreamAddress::takeTransport(url, transport), c.ok) << c.url;
        if (c.ok) {
            EXPECT_EQ(transport, c.transport) << c.url;
        }
        EXPECT_EQ(url, c.opened);
    }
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

TEST_F(SettingsFile, TheSubStreamHasNoDefaultAndTakesTheFilesTransport) {
    EXPECT_EQ(StreamAddress::chooseTemplates("", "").sub, "");
    write("[video]\nstream_url=rtsp://{ip}/main{channel}\nsub_stream_url=rtsp://{ip}/sub{channel}\nstream_transport=tcp\n");
    auto fromFile = StreamAddress::chooseTemplates("", "");
    EXPECT_EQ(fromFile.main, "rtsp://{ip}/main{channel}?transport=tcp");
    EXPECT_EQ(fromFile.sub, "rtsp://{ip}/sub{channel}?transport=tcp");
    auto given = StreamAddress::chooseTemplates("rtsp://{ip}/m", "http://{ip}/s.mjpg");
    EXPECT_EQ(given.main, "rtsp://{ip}/m?transport=tcp");
    EXPECT_EQ(given.sub, "http://{ip}/s.mjpg");
}

TEST_F(SettingsFile, TheFilesTransportGoesToEveryRtspTemplateWithoutOne) {
    write("[video]\nstream_transport=udp\n");
    EXPECT_EQ(StreamAddress::chooseTemplate(""), "rtsp://{ip}:554/ch{channel}?transport=udp");
    EXPECT_EQ(StreamAddress::chooseTemplate("rtsp://{ip}/live?a=1"), "rtsp://{ip}/live?a=1&transport=udp");
    EXPECT_EQ(StreamAddress::chooseTemplate("rtsp://{ip}/live?transport=tcp"), "rtsp://{ip}/live?transport=tcp");
    EXPECT_EQ(StreamAddress::chooseTemplate("http://{ip}/v.mjpg"), "http://{ip}/v.mjpg");
}

}  // namespace
