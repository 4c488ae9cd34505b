#pragma once
// The device's five NTP servers. The table holds the device's whole answer,
// so every key it returned goes back with the user's changes.
#include <string>

#include "command/CommandParams.h"
#include "command/DeviceEndpoint.h"
#include "platform/ui/Dialog.h"

namespace settings {

namespace ui = platform::ui;

enum SetNtpServerId : int {
    kSetNtpServerDialog = 162,
    kNtpModifyButton = 1259,
    kNtpNumberCombo = 1289,
    kNtpServerEdit = 1290,
    kNtpPortEdit = 1291,
};

class CSetNtpServer : public ui::Dialog {
public:
    CSetNtpServer(ui::UiHost& host, std::string ip, int httpPort);

private:
    void onInit();
    void showServer();
    void onModify();
    void onOk();

    command::DeviceEndpoint m_endpoint;  // the TCP part is used
    command::CommandParams m_table;
    ui::ComboBox* m_number;
};

}  // namespace settings
