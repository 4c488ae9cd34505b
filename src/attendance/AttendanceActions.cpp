#include "attendance/AttendanceActions.h"

#include "app/CVantrelDlg.h"
#include "attendance/CAttendAlarm.h"
#include "attendance/CAttendServerInfo.h"
#include "attendance/CBindPhotoIpc.h"
#include "attendance/CManagerAttendTime.h"
#include "attendance/CPhotoIpcServer.h"
#include "attendance/CRemoteCardParam.h"
#include "attendance/CShowClassInfo.h"
#include "discovery/DeviceRow.h"

namespace attendance {
namespace {

using app::ActionChecks;
using app::ActionContext;

template <typename DialogClass>
void openDialog(ActionContext& c) {
    DialogClass dialog(c.host, c.ip, c.port);
    dialog.runModal();
}

// Photo IPCs are bound by number, and the terminal's own is refused; QR codes
// have no such number.
template <command::CommandCode Mode>
void openBinding(ActionContext& c) {
    std::string ownNumber = Mode == command::kCodePhotoBinding ? c.cells.at(discovery::kColDeviceNumber) : "";
    CBindPhotoIpc dialog(c.host, c.ip, c.port, Mode, ownNumber);
    dialog.runModal();
}

}  // namespace

std::vector<app::DeviceAction> AttendanceActions() {
    return {
        {app::kAttendParamButton, ActionChecks::AttendanceUsual, openDialog<CAttendAlarm>},
        {app::kAttendServerButton, ActionChecks::AttendanceUsual, openDialog<CAttendServerInfo>},
        {app::kAttendTimeButton, ActionChecks::AttendanceUsual, openDialog<CManagerAttendTime>},
        {app::kPhotoIpcServerButton, ActionChecks::AttendanceUsual, openDialog<CPhotoIpcServer>},
        {app::kBindPhotoIpcButton, ActionChecks::Attendance, openBinding<command::kCodePhotoBinding>},
        {app::kBindGateButton, ActionChecks::Attendance, openBinding<command::kCodeGateSignInBinding>},
        {app::kRemoteCardButton, ActionChecks::Attendance, openDialog<CRemoteCardParam>},
        {app::kSpeakerButton, ActionChecks::SelectOnly, openDialog<CShowClassInfo>},
    };
}

}  // namespace attendance
