/*
 * Holds the checks that come before a device action. They pick one selected list row, require a
 * supported device kind in column 1, and query the device's kernel upgrade status. Each check
 * tells the user when it refuses, so callers need only stop.
 */
#include "app/TargetDevice.h"

#include <cerrno>

#include "command/CommandParams.h"
#include "command/HttpCommand.h"
#include "platform/Log.h"
#include "platform/ui/UiLanguage.h"

namespace app {

using platform::ui::tr;

namespace {
constexpr const char* kLogSource = "vantrel\\vantrelDlg";
constexpr const char* kUpgradeStatusCommand = "getUpdateKernelStatus";
constexpr const char* kUpgradeStatusKey = "updateStatus";
constexpr const char* kUpgrading = "1";
}  // namespace

int SelectTargetRow(platform::ui::ListView& list, platform::ui::UiHost& host) {
    int row = list.firstSelected();
    if (row < 0) {
        host.messageBox(tr("请在类表中单击选择要配置的设备", "Please Select Item"), "");
        return -1;
    }
    // Clears the other selections so the action visibly applies to this one row.
    list.selectOnly(row);
    return row;
}

bool HasAttendanceFunction(const std::vector<std::string>& cells, platform::ui::UiHost& host) {
    // at(1) throws std::out_of_range when the row has fewer than two cells.
    const std::string& kind = cells.at(1);
    if (kind == "是(考勤机)" || kind == "是(拍照IPC)") return true;
    host.messageBox("不支持该功能!", "");
    return false;
}

bool IsDeviceUpgrading(command::DeviceEndpoint& endpoint, const std::string& ip, int port, platform::ui::UiHost& host) {
    endpoint.set(ip, port);
    command::CommandParams reply;
    try {
        command::QueryCommand(endpoint, reply, kUpgradeStatusCommand);
    } catch (const std::exception&) {
        // A failed query is only logged; reply stays empty, and the device counts as not
        // upgrading.
        platform::WriteLog(kLogSource, __LINE__, "GetInitParam Unknow Exception occur!::%d", errno);
    }
    if (reply.empty()) return false;
    const std::string& status = reply[kUpgradeStatusKey];
    // A status that reads empty is treated like "1" and blocks the action.
    if (status == kUpgrading || status.empty()) {
        host.messageBox(tr("IPC设备内核升级中,请等升级完成后在进行操作", "Updating, Please waiting..."), "");
        return true;
    }
    return false;
}

}  // namespace app
