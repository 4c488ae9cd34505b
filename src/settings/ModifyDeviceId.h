#pragma once
// The device number and product model dialog (its main-window button is hidden).
#include <string>

#include "command/DeviceEndpoint.h"
#include "platform/ui/Dialog.h"

namespace settings {

namespace ui = platform::ui;

enum ModifyDeviceIdId : int {
    kModifyDeviceIdDialog = 135,
    kDeviceNumberEdit = 1172,
    kEmbeddedNumberEdit = 1173,
    kProductModelEdit = 1191,
    kModelRequiredHint = 1181,
    kNumberRequiredHint = 1192,
    kDeviceNumberLabel = 1250,
    kProductModelLabel = 1251,
    kModelFormatHint = 1252,
    kEmbeddedNumberLabel = 1601,  // no id of its own in the resource
};

class ModifyDeviceId : public ui::Dialog {
public:
    ModifyDeviceId(ui::UiHost& host, std::string ip, int httpPort, std::string currentNumber, std::string currentModel);

private:
    void onInit();
    void onSet();
    bool send(const char* command, const char* key, std::string& value);

    std::string m_currentNumber;
    std::string m_currentModel;
    std::string m_newNumber;
    std::string m_newModel;
    command::DeviceEndpoint m_endpoint;
};

}  // namespace settings
