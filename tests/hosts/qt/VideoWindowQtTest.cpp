// The video window as real Qt widgets (offscreen) against a simulated camera:
// the panels show what their players were told, a PTZ button acts while held
// down, Enter on a slider neither sends nor closes, and the close box stops
// the players. A panel paints its stream's picture, or says why there is none.
#include <gtest/gtest.h>

#include "OffscreenApplication.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "hosts/qt/DialogWindow.h"
#include "hosts/qt/PlayerWidget.h"
#include "hosts/qt/QtHost.h"
#include "platform/Timing.h"
#include "support/DevsimProcess.h"
#include "support/LoopbackLease.h"
#include "support/TempDir.h"
#include "video/CVideoPlaySdk.h"
#include "devsim/StreamConfig.h"

namespace {

using hosts::qt::PlayerWidget;

std::vector<std::string> ptzCommands(const testsupport::DevsimProcess& sim) {
    std::vector<std::string> out;
    for (const auto& e : sim.journal("camera"))
        if (e.at("from") == "setptzparam") out.push_back(testsupport::FromHex(e.at("hex")));
    return out;
}

TEST(QtVideoWindow, PanelsShowTheirPlayersAndButtonsActWhileHeld) {
    qttest::OffscreenApplication application;
    platform::setTimingScale(0.02);
    const std::string ip = testsupport::LeaseLoopbackAddress();
    testsupport::DevsimProcess sim(testsupport::CommandOnlyLab(ip, 80, {{"state", {{"camera", nlohmann::json::object()}}}}));

    hosts::qt::QtHost host;
    video::CVideoPlaySdk window(host, ip, 80, 3);
    std::vector<std::tuple<int, bool, bool, std::string>> panels;
    std::vector<std::string> ptzWhileHeld, ptzAfter;
    bool openAfterEnter = false;
    QTimer::singleShot(200, [&] {
        hosts::qt::DialogWindow* dialog = host.topWindow();
        for (int i = 0; i < 4; ++i) {
            auto* panel = dynamic_cast<PlayerWidget*>(dialog->widgetFor(3000 + i));
            if (!panel) {
                ADD_FAILURE() << "player " << i << " is no PlayerWidget";
                continue;
            }
            panels.emplace_back(panel->channel(), panel->playing(), panel->active(), panel->address().toStdString());
        }
        auto* up = qobject_cast<QPushButton*>(dialog->widgetFor(1128));
        QTest::mousePress(up, Qt::LeftButton);
        ptzWhileHeld = ptzCommands(sim);
        QTest::mouseRelease(up, Qt::LeftButton);
        ptzAfter = ptzCommands(sim);
        auto* slider = qobject_cast<QSlider*>(dialog->widgetFor(1064));
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Return);
        openAfterEnter = dialog->isVisible() && !window.ended();
        dialog->close();
    });
    window.runModal();

    ASSERT_EQ(panels.size(), 4u);
    EXPECT_EQ(panels[0], std::make_tuple(0, true, true, ip));
    EXPECT_EQ(panels[2], std::make_tuple(2, true, false, ip));
    EXPECT_EQ(panels[3], std::make_tuple(3, false, false, std::string()));  // a fourth place for three channels
    ASSERT_EQ(ptzWhileHeld.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(ptzWhileHeld[0]), (nlohmann::json{{"ptztype", "7"}, {"ptzsubtype", "1"}, {"ptzspeed", "40"}}));
    ASSERT_EQ(ptzAfter.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(ptzAfter[1]), (nlohmann::json{{"ptztype", "7"}, {"ptzsubtype", "0"}, {"ptzspeed", "0"}}));
    EXPECT_TRUE(openAfterEnter);
    EXPECT_TRUE(window.ended());
    // the close box stopped the three started players
    for (int i = 0; i < 3; ++i) {
        auto* panel = window.findAs<platform::ui::PlayerPanel>(3000 + i);
        EXPECT_FALSE(panel->playing) << i;
        EXPECT_EQ(std::count(panel->calls.begin(), panel->calls.end(), "stop"), 1) << i;
    }
}

// The share of the panel's pixels within reach of the colour.
double shareOf(const QImage& image, devsim::Rgb colour) {
    int near = 0, all = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3, ++all) {
            QRgb c = image.pixel(x, y);
            if (std::abs(qRed(c) - colour.r) < 50 && std::abs(qGreen(c) - colour.g) < 50 && std::abs(qBlue(c) - colour.b) < 50)
                ++near;
        }
    return all ? static_cast<double>(near) / all : 0;
}

TEST(QtVideoWindow, PanelsPaintTheirStreamsOrSayWhyThereIsNone) {
    qttest::OffscreenApplication application;
    platform::setTimingScale(0.02, 0.4);
    const std::string ip = testsupport::LeaseLoopbackAddress();
    auto lab = testsupport::CommandOnlyLab(ip, 80, {{"state", {{"camera", nlohmann::json::object()}}}});
    // two channels served; the window's third has no stream
    lab["devices"][0]["record"]["videoChannels"] = 2;
    lab["devices"][0]["rtsp"] = {{"width", 160}, {"height", 120}, {"fps", 25}};
    testsupport::DevsimProcess sim(lab);

    hosts::qt::QtHost host;
    video::CVideoPlaySdk window(host, ip, 80, 3);
    std::vector<QImage> pictures;
    std::vector<media::StreamStatus> shown;
    testsupport::TempDir dir;
    const std::string snapshot = dir.file("snapshot.png");
    std::vector<QString> menus;  // the menu each right-click showed, "" for none
    QTimer poll;
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        hosts::qt::DialogWindow* dialog = host.topWindow();
        std::vector<PlayerWidget*> panels;
        for (int i = 0; i < 3; ++i) panels.push_back(dynamic_cast<PlayerWidget*>(dialog->widgetFor(3000 + i)));
        auto state = [&](int i) { return panels[i]->streamStatus().state; };
        bool ready = state(0) == media::StreamState::Playing && state(1) == media::StreamState::Playing &&
                     state(2) == media::StreamState::Failed && panels[0]->streamStatus().frames > 2 &&
                     panels[1]->streamStatus().frames > 2;
        if (!ready && ++polls < 100) return;
        poll.stop();
        for (auto* panel : panels) {
            pictures.push_back(panel->grab().toImage());
            shown.push_back(panel->streamStatus());
        }
        // right-click on a playing panel and on a failed one; the first saves a snapshot
        host.answerNextFileDialog(snapshot);
        for (int i : {0, 2}) {
            menus.emplace_back();
            QTimer::singleShot(300, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu) return;
                menus.back() = menu->actions().value(0)->text();
                QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
            });
            const QPoint at(20, 40);
            QContextMenuEvent click(QContextMenuEvent::Mouse, at, panels[i]->mapToGlobal(at));
            QApplication::sendEvent(panels[i], &click);
            QTest::qWait(400);
        }
        dialog->close();
    });
    poll.start(100);
    window.runModal();

    ASSERT_EQ(pictures.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(shown[i].state, media::StreamState::Playing) << i << " " << shown[i].error;
        // the channel's own colour fills most of its panel; the other channel's is not there
        EXPECT_GT(shareOf(pictures[i], devsim::ChannelColour(i)), 0.4) << i;
        EXPECT_LT(shareOf(pictures[i], devsim::ChannelColour(1 - i)), 0.05) << i;
    }
    EXPECT_EQ(shown[2].state, media::StreamState::Failed);
    EXPECT_EQ(shown[2].error, "no such stream");
    EXPECT_EQ(shown[2].url, "rtsp://" + ip + ":554/ch2");
    // a panel without video shows no colour of any channel: it stays dark
    for (int c = 0; c < 3; ++c) EXPECT_LT(shareOf(pictures[2], devsim::ChannelColour(c)), 0.01) << c;

    // only the playing panel offered a snapshot, and saved the picture at the stream's size
    EXPECT_EQ(menus, (std::vector<QString>{QString::fromUtf8("Save snapshot…"), QString()}));
    QImage saved(QString::fromStdString(snapshot));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(160, 120));
    EXPECT_GT(shareOf(saved, devsim::ChannelColour(0)), 0.4);
}

}  // namespace
