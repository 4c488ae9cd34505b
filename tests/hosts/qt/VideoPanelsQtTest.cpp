// Sixteen player panels as real Qt widgets (offscreen) against a simulated
// camera: each paints its own stream or says why there is none, a failed
// panel shows its address with the password masked, and closing the window
// lets go of every stream: the decoding threads, the one-frame slots and the
// panels' polling meet here.
#include <gtest/gtest.h>

#include "OffscreenApplication.h"

#include <QTimer>

#include "hosts/qt/DialogWindow.h"
#include "hosts/qt/PlayerWidget.h"
#include "hosts/qt/QtHost.h"
#include "platform/Timing.h"
#include "support/DevsimProcess.h"
#include "support/LoopbackLease.h"
#include "video/CVideoPlaySdk.h"

namespace {

using hosts::qt::PlayerWidget;
using media::StreamState;

TEST(QtVideoPanels, SixteenChannelsPlayAFailedOneMasksItsPasswordAndClosingLetsGoOfAll) {
    qttest::OffscreenApplication application;
    // the real stream limits: sixteen decoders start slowly under the sanitizers
    platform::setTimingScale(0.02, 1.0);
    const std::string ip = testsupport::LeaseLoopbackAddress();
    auto lab = testsupport::CommandOnlyLab(ip, 80, {{"state", {{"camera", nlohmann::json::object()}}}});
    // fifteen channels served; the window's sixteenth has no stream
    lab["devices"][0]["record"]["videoChannels"] = 15;
    lab["devices"][0]["rtsp"] = {{"width", 96}, {"height", 64}, {"fps", 10}};
    testsupport::DevsimProcess sim(lab);

    hosts::qt::QtHost host("rtsp://admin:s3cret@{ip}:554/ch{channel}");
    video::CVideoPlaySdk window(host, ip, 80, 16);
    std::vector<media::StreamStatus> shown;
    std::vector<QString> messages;
    QTimer poll;
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        hosts::qt::DialogWindow* dialog = host.topWindow();
        std::vector<PlayerWidget*> panels;
        for (int i = 0; i < 16; ++i) panels.push_back(dynamic_cast<PlayerWidget*>(dialog->widgetFor(3000 + i)));
        bool ready = panels[15]->streamStatus().state == StreamState::Failed;
        for (int i = 0; i < 15 && ready; ++i) ready = panels[i]->streamStatus().frames > 1;
        if (!ready && ++polls < 600) return;
        poll.stop();
        for (auto* panel : panels) {
            shown.push_back(panel->streamStatus());
            messages.push_back(panel->message());
        }
        dialog->close();
    });
    poll.start(100);
    window.runModal();

    ASSERT_EQ(shown.size(), 16u);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(shown[i].state, StreamState::Playing) << i << " " << shown[i].error;
        EXPECT_EQ(shown[i].url, "rtsp://admin:***@" + ip + ":554/ch" + std::to_string(i));
    }
    EXPECT_EQ(shown[15].error, "no such stream");
    EXPECT_EQ(messages[15].toStdString(), "no video from rtsp://admin:***@" + ip + ":554/ch15: no such stream");
    for (const auto& message : messages) EXPECT_FALSE(message.contains("s3cret")) << message.toStdString();

    // every connection the panels opened is closed again
    auto count = [&](const std::string& what) {
        int n = 0;
        for (const auto& e : sim.journal("rtsp"))
            if (testsupport::FromHex(e.value("hex", "")) == what) ++n;
        return n;
    };
    for (int i = 0; i < 60 && count("close") < count("open"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_GE(count("open"), 16);
    EXPECT_EQ(count("close"), count("open"));
}

}  // namespace
