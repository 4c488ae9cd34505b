/*
 * Declares the dialog that edits the attendance server address. The enum holds its resource ids,
 * m_endpoint is where its requests go, and m_ownServer points to the check box added in the
 * constructor, which onInit and onOwnServer read and set.
 */
#pragma once
// The attendance server the terminal reports to, or none ("0.0.0.0").
#include <string>

#include "command/DeviceEndpoint.h"
#include "platform/ui/Dialog.h"

namespace attendance {

namespace ui = platform::ui;

enum AttendServerInfoId : int {
    kAttendServerInfoDialog = 156,
    kServerPortEdit = 1029,
    kServerIpEdit = 1254,
    kOwnServerCheck = 1278,
};

class CAttendServerInfo : public ui::Dialog {
public:
    CAttendServerInfo(ui::UiHost& host, std::string ip, int httpPort);

private:
    void onInit();
    void onOwnServer();
    void onSet();
    void enableServerFields(bool enabled);

    command::DeviceEndpoint m_endpoint;
    ui::CheckBox* m_ownServer;
};

}  // namespace attendance
