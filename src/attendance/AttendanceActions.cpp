#include "attendance/AttendanceActions.h"

#include <functional>
#include <map>

#include "app/BuiltinActions.h"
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

using app::ActionContext;

// Photo IPCs are bound by number, and the terminal's own is refused; QR codes
// have no such number.
template <command::CommandCode Mode>
void openBinding(ActionContext& c) {
    std::string ownNumber = Mode == command::kCodePhotoBinding ? c.cells.at(discovery::kColDeviceNumber) : "";
    CBindPhotoIpc dialog(c.host, c.ip, c.port, Mode, ownNumber);
    dialog.runModal();
}

}  // namespace

// The buttons and their checks are the main window's (they hold before this
// feature registers); what each one does is ours.
std::vector<app::DeviceAction> AttendanceActions() {
    const std::map<int, std::function<void(ActionContext&)>> runs = {
        {app::kAttendParamButton, app::OpenDialog<CAttendAlarm>},
        {app::kAttendServerButton, app::OpenDialog<CAttendServerInfo>},
        {app::kAttendTimeButton, app::OpenDialog<CManagerAttendTime>},
        {app::kPhotoIpcServerButton, app::OpenDialog<CPhotoIpcServer>},
        {app::kBindPhotoIpcButton, openBinding<command::kCodePhotoBinding>},
        {app::kBindGateButton, openBinding<command::kCodeGateSignInBinding>},
        {app::kRemoteCardButton, app::OpenDialog<CRemoteCardParam>},
        {app::kSpeakerButton, app::OpenDialog<CShowClassInfo>},
    };
    // the records button is registered by records
    return app::AttendanceActionsOpening(runs);
}

}  // namespace attendance
