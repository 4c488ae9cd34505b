/*
 * Builds the main window's device-action tables and the routine that opens a device's view. The
 * reboot, copy and log handlers work only from the ActionContext the window prepares. Handlers
 * that send a command first point the window's shared endpoint at the context's address and port.
 * OpenDeviceView chooses between the video window and the web page by the row's HTTP port. The
 * attendance tables pair each button with its checks and give every button a "not available" run
 * until AttendanceActionsOpening swaps in a feature's run.
 */
#include "app/BuiltinActions.h"

#include <cerrno>

#include "app/CVantrelDlg.h"
#include "app/DeviceTexts.h"
#include "app/TargetDevice.h"
#include "command/HttpCommand.h"
#include "command/LogDownload.h"
#include "discovery/DeviceRow.h"
#include "platform/Log.h"
#include "platform/Socket.h"
#include "platform/Text.h"
#include "platform/ui/UiLanguage.h"

namespace app {
namespace {

using platform::ui::tr;
using namespace discovery;

constexpr const char* kLogSource = "vantrel\\vantrelDlg";
constexpr const char* kRestartCommand = "httpRestart";
constexpr const char* kLogFilter = "Map Files (*.tar.gz)|*.tar.gz|MapCfg Files(*.mapCfg) |*.mapCfg||";
constexpr std::uint8_t kLogFileKind = 2;
constexpr int kVideoPort = 80;

// The endpoint is shared by every action and may still hold the last device's address, so it is
// set before sending; with no reply awaited, the reboot message shows whether or not the device
// received the command.
void reboot(ActionContext& c) {
    c.endpoint.set(c.ip, c.port);
    command::SendCommandNoReply(c.endpoint, kRestartCommand);
    c.host.messageBox(tr("设备重启中，大概在一分钟以内将连接上", "Rebooting ,Please waiting.."), "");
}

// This action is registered as SelectOnly, so passChecks has filled every column and at() finds
// the device-number cell.
void copyDeviceNumber(ActionContext& c) { c.host.setClipboard(c.cells.at(kColDeviceNumber)); }

void downloadLog(ActionContext& c) {
    auto chosen = c.host.fileDialog(platform::ui::FileDialogKind::Save, kLogFilter);
    // A cancelled file dialog ends the action before anything is sent.
    if (!chosen) return;
    std::string path = LogSaveName(*chosen);
    c.endpoint.set(c.ip, c.port);
    bool ok = command::DownloadDeviceLog(c.endpoint, path, kLogFileKind);
    // Only the success flag reaches the user; no details of a failure are shown.
    c.host.messageBox(ok ? tr("下载成功", "DownLoad Succ") : tr("下载失败", "DownLoad Fail"), "");
}

}  // namespace

void OpenDeviceView(ActionContext& c, const std::string& ip, bool fromDoubleClick) {
    // the row's address text is the device's own word: anything but an address would send the
    // browser, or the stream with the user's credentials, wherever the device chose
    if (!ip.empty() && !platform::isDottedIpv4(ip)) {
        c.host.messageBox(tr("设备的IP不是IPv4地址: ", "not an IPv4 address: ") + ip, "");
        return;
    }
    // Only port 80 leads to the video window; for example, HTTP port 8080 opens the web page built
    // from the address and the row's web-port cell.
    if (c.port != kVideoPort) {
        if (ip.empty()) {
            c.host.messageBox("IP is Null", "");
            return;
        }
        c.host.openUrl(DeviceWebAddress(ip, c.cells.at(kColWebPort)));
        return;
    }
    // The button path gets its upgrade check here, because passChecks runs no upgrade check for
    // SelectOnly; a double click skips it.
    if (!fromDoubleClick && IsDeviceUpgrading(c.endpoint, ip, c.port, c.host)) return;
    int channels = platform::leadingNumber(c.cells.at(kColVideoChannels));
    if (ip.empty()) {
        c.host.messageBox("IP is Null", "");
        return;
    }
    // No means the video window stays closed; any earlier answer for the same address counts as
    // Yes.
    if (c.window.confirmSegmentOnce(ip) == platform::ui::MessageAnswer::No) return;
    try {
        // Other ports have already returned above, so both choices pass 80 here.
        c.window.openVideoWindow(ip, fromDoubleClick ? kVideoPort : c.port, channels);
    } catch (const std::exception&) {
        platform::WriteLog(kLogSource, __LINE__, "Unknow Exception occur!::%d", errno);
    }
}

namespace {

void featureNotAvailable(ActionContext& c) {
    c.host.messageBox(tr("该功能尚未提供", "This function is not available yet"), "");
}

}  // namespace

std::vector<DeviceAction> BuiltinActions() {
    return {
        {kRebootButton, ActionChecks::Usual, reboot},
        {kCopyNumberButton, ActionChecks::SelectOnly, copyDeviceNumber},
        {kLogButton, ActionChecks::Usual, downloadLog},
        {kLocalVideoButton, ActionChecks::SelectOnly, [](ActionContext& c) { OpenDeviceView(c, c.ip, false); }},
    };
}

// Every button here shows the placeholder message, but its checks run first, so a device without
// an attendance function is refused before the message appears.
std::vector<DeviceAction> AttendanceActionsAwaited() {
    return {
        {kAttendParamButton, ActionChecks::AttendanceUsual, featureNotAvailable},
        {kAttendServerButton, ActionChecks::AttendanceUsual, featureNotAvailable},
        {kAttendTimeButton, ActionChecks::AttendanceUsual, featureNotAvailable},
        {kPhotoIpcServerButton, ActionChecks::AttendanceUsual, featureNotAvailable},
        {kBindPhotoIpcButton, ActionChecks::Attendance, featureNotAvailable},
        {kBindGateButton, ActionChecks::Attendance, featureNotAvailable},
        {kRemoteCardButton, ActionChecks::Attendance, featureNotAvailable},
        {kSpeakerButton, ActionChecks::SelectOnly, featureNotAvailable},
        {kAttendInfoButton, ActionChecks::Attendance, featureNotAvailable},
    };
}

// Keeps only the awaited buttons found in runs, and each keeps its awaited checks; for example,
// runs {kAttendTimeButton: f, 9999: g} gives one action {kAttendTimeButton, AttendanceUsual, f},
// and 9999 is dropped.
std::vector<DeviceAction> AttendanceActionsOpening(const std::map<int, std::function<void(ActionContext&)>>& runs) {
    std::vector<DeviceAction> actions;
    for (auto& action : AttendanceActionsAwaited())
        if (auto run = runs.find(action.buttonId); run != runs.end()) actions.push_back({action.buttonId, action.checks, run->second});
    return actions;
}

}  // namespace app
