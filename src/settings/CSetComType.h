#pragma once
// What the device's RS-485 port drives: an attendance machine or a pan-tilt head.
#include <string>

#include "command/DeviceEndpoint.h"
#include "platform/ui/Dialog.h"

namespace settings {

namespace ui = platform::ui;

enum SetComTypeId : int {
    kSetComTypeDialog = 161,
    kComTypeCombo = 1288,
};

class CSetComType : public ui::Dialog {
public:
    CSetComType(ui::UiHost& host, std::string ip, int httpPort);

private:
    void onInit();
    void onOk();

    command::DeviceEndpoint m_endpoint;  // the TCP part is used
    ui::ComboBox* m_type;
};

}  // namespace settings
