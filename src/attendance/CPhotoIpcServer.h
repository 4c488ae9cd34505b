#pragma once
// The address of the photo-IPC server the terminal sends its pictures to.
#include <string>

#include "command/DeviceEndpoint.h"
#include "platform/ui/Dialog.h"

namespace attendance {

namespace ui = platform::ui;

enum PhotoIpcServerId : int {
    kPhotoIpcServerDialog = 164,
    kPhotoServerPortEdit = 1029,  // in the resource, never shown
    kPhotoServerIpEdit = 1295,
};

class CPhotoIpcServer : public ui::Dialog {
public:
    CPhotoIpcServer(ui::UiHost& host, std::string ip, int httpPort);

private:
    void onInit();
    void onOk();

    command::DeviceEndpoint m_endpoint;
};

}  // namespace attendance
