// A settings container as real Qt widgets (offscreen): its page's controls are
// drawn inside it, and a click on one runs the page's handler.
#include <gtest/gtest.h>

#include "OffscreenApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "hosts/qt/DialogWindow.h"
#include "hosts/qt/QtHost.h"
#include "platform/Timing.h"
#include "settings/CConfigManagerDLG.h"
#include "support/DevsimProcess.h"
#include "support/LoopbackLease.h"

namespace {

TEST(QtSettingsDialog, PageControlsAreDrawnInTheContainerAndRunThePagesHandlers) {
    qttest::OffscreenApplication application;
    platform::setTimingScale(0.05);
    const std::string ip = testsupport::LeaseLoopbackAddress();
    // a device on another port than 80, without a master server: its field starts disabled
    testsupport::DevsimProcess sim(testsupport::CommandOnlyLab(ip, 8080));

    hosts::qt::QtHost host;
    settings::CConfigManagerDLG dialog(host, ip, 8080);
    QString groupTitle, serverBefore, serverAfter;
    bool serverEnabledBefore = true, serverEnabledAfter = false, ipFieldInside = false;

    QTimer::singleShot(0, [&] {
        hosts::qt::DialogWindow* window = host.topWindow();
        groupTitle = window->findChild<QGroupBox*>("ctl_1211")->title();
        auto* frame = window->findChild<QGroupBox*>("ctl_1017");
        ipFieldInside = frame && frame->isAncestorOf(window->findChild<QLineEdit*>("ctl_1018"));
        auto* server = window->findChild<QLineEdit*>("ctl_1022");
        serverEnabledBefore = server->isEnabled();
        serverBefore = server->text();
        QTest::mouseClick(window->findChild<QCheckBox*>("ctl_1190"), Qt::LeftButton);
        serverEnabledAfter = server->isEnabled();
        QTest::keyClicks(server, "srv.cn");
        serverAfter = QString::fromStdString(dialog.find(1022)->text);
        QTest::mouseClick(window->findChild<QPushButton*>("ctl_1016"), Qt::LeftButton);
    });
    host.runModal(dialog);

    EXPECT_EQ(groupTitle, "Device network Setings");
    EXPECT_TRUE(ipFieldInside);
    EXPECT_FALSE(serverEnabledBefore);
    EXPECT_EQ(serverBefore, "0.0.0.0");
    EXPECT_TRUE(serverEnabledAfter);
    EXPECT_EQ(serverAfter, "srv.cn");  // the tick emptied the field before the typing
}

}  // namespace
