// Sixteen player panels as real Qt widgets (offscreen) against a simulated
// camera: each paints its own stream or says why there is none, a failed
// panel shows its address with the password masked, and closing the window
// lets go of every stream: the decoding threads, the one-frame slots and the
// panels' polling meet here. A double-click shows one channel alone from its
// main stream, Escape brings the grid of sub-streams back.
#include <gtest/gtest.h>

#include "OffscreenApplication.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "hosts/qt/DialogWindow.h"
#include "hosts/qt/PlayerWidget.h"
#include "hosts/qt/QtHost.h"
#include "media/StreamAddress.h"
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

// What a panel showed at one step of the test.
struct Seen {
    QSize size;
    bool visible = false;
    bool enlarged = false;
    media::StreamStatus status;
};

TEST(QtVideoPanels, ADoubleClickShowsOneChannelAloneFromItsMainStreamAndEscapeBringsTheGridBack) {
    qttest::OffscreenApplication application;
    platform::setTimingScale(0.02, 0.4);
    const std::string ip = testsupport::LeaseLoopbackAddress();
    auto lab = testsupport::CommandOnlyLab(ip, 80, {{"state", {{"camera", nlohmann::json::object()}}}});
    lab["devices"][0]["record"]["videoChannels"] = 2;
    lab["devices"][0]["rtsp"] = {{"width", 160}, {"height", 120}, {"fps", 15}};  // sub-streams 80 x 60
    testsupport::DevsimProcess sim(lab);

    hosts::qt::QtHost host(media::StreamAddress::kDefaultTemplate, "rtsp://{ip}:554/ch{channel}/sub");
    video::CVideoPlaySdk window(host, ip, 80, 2);
    // per step, what panels 0 and 1 showed once their streams played at the size expected
    std::vector<std::vector<Seen>> steps;
    bool stillOpen = true;
    QString menuItem;
    int step = 0, polls = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        hosts::qt::DialogWindow* dialog = host.topWindow();
        PlayerWidget* panels[2] = {dynamic_cast<PlayerWidget*>(dialog->widgetFor(3000)),
                                   dynamic_cast<PlayerWidget*>(dialog->widgetFor(3001))};
        auto plays = [&](int i, int width) {
            const auto& s = panels[i]->streamStatus();
            return s.state == StreamState::Playing && s.frames > 1 && s.width == width;
        };
        // grid: both on sub-streams; enlarged (steps 1 and 3): the one alone on its main stream
        const bool ready = step == 1 ? plays(1, 160) : step == 3 ? plays(0, 160) : plays(0, 80) && plays(1, 80);
        if (!ready && ++polls < 150) return;
        polls = 0;
        steps.emplace_back();
        for (auto* panel : panels)
            steps.back().push_back({panel->size(), panel->isVisible(), panel->enlarged(), panel->streamStatus()});
        switch (step++) {
            case 0: QTest::mouseDClick(panels[1], Qt::LeftButton, {}, QPoint(30, 30)); break;
            case 1:
                QTest::keyClick(dialog, Qt::Key_Escape);
                stillOpen = dialog->isVisible() && !window.ended();
                break;
            case 2: {
                // the menu's second item, after the snapshot
                QTimer::singleShot(300, [&] {
                    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    if (!menu) return;
                    menuItem = menu->actions().value(1)->text();
                    QTest::keyClick(menu, Qt::Key_Down);
                    QTest::keyClick(menu, Qt::Key_Down);
                    QTest::keyClick(menu, Qt::Key_Return);
                });
                const QPoint at(20, 40);
                QContextMenuEvent click(QContextMenuEvent::Mouse, at, panels[0]->mapToGlobal(at));
                QApplication::sendEvent(panels[0], &click);
                break;
            }
            default: poll.stop(); dialog->close();
        }
    });
    poll.start(100);
    window.runModal();

    ASSERT_EQ(steps.size(), 4u);
    const std::string base = "rtsp://" + ip + ":554/ch";
    for (int s : {0, 2}) {
        SCOPED_TRACE("grid, step " + std::to_string(s));
        for (int i = 0; i < 2; ++i) {
            const Seen& seen = steps[s][i];
            EXPECT_TRUE(seen.visible && !seen.enlarged) << i;
            EXPECT_EQ(seen.size, QSize(320, 240)) << i;
            EXPECT_EQ(seen.status.url, base + std::to_string(i) + "/sub");
            EXPECT_EQ(QSize(seen.status.width, seen.status.height), QSize(80, 60)) << i;
        }
    }
    for (int s : {1, 3}) {
        SCOPED_TRACE("enlarged, step " + std::to_string(s));
        const int big = s == 1 ? 1 : 0;
        const Seen& alone = steps[s][big];
        EXPECT_TRUE(alone.visible && alone.enlarged);
        EXPECT_EQ(alone.size, QSize(640, 480));
        EXPECT_EQ(alone.status.url, base + std::to_string(big));
        EXPECT_EQ(QSize(alone.status.width, alone.status.height), QSize(160, 120));
        EXPECT_FALSE(steps[s][1 - big].visible);
    }
    EXPECT_TRUE(stillOpen) << "Escape left the enlarged channel, not the window";
    EXPECT_EQ(menuItem, QString("Enlarge"));
    // the other channel stopped while one was alone: its player was told so
    auto* other = window.findAs<platform::ui::PlayerPanel>(3000);
    EXPECT_GE(std::count(other->calls.begin(), other->calls.end(), "stop"), 2);
}

}  // namespace
