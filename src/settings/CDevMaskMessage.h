#pragma once
// The device-name dialog.
#include <string>

#include "command/DeviceEndpoint.h"
#include "platform/ui/Dialog.h"

namespace settings {

namespace ui = platform::ui;

enum DevMaskMessageId : int {
    kDevMaskMessageDialog = 144,
    kNewNameEdit = 1169,
    kOldNameEdit = 1170,
    kOldNameLabel = 1205,
    kNewNameLabel = 1206,
};

class CDevMaskMessage : public ui::Dialog {
public:
    CDevMaskMessage(ui::UiHost& host, std::string ip, int httpPort, std::string currentName);

    // Whether the device took the new name; the main window then shows it.
    bool changed() const { return m_changed; }
    const std::string& newName() const { return m_newName; }

private:
    void onInit();
    void onOk();

    std::string m_currentName;
    std::string m_newName;
    bool m_changed = false;
    command::DeviceEndpoint m_endpoint;
};

}  // namespace settings
