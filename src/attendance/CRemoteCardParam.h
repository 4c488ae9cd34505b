#pragma once
// Long-distance card reading: how many reads and how many seconds.
#include <string>

#include "command/DeviceEndpoint.h"
#include "platform/ui/Dialog.h"

namespace attendance {

namespace ui = platform::ui;

enum RemoteCardParamId : int {
    kRemoteCardParamDialog = 169,
    kReadCountEdit = 1317,
    kReadTimeEdit = 1318,
};

class CRemoteCardParam : public ui::Dialog {
public:
    CRemoteCardParam(ui::UiHost& host, std::string ip, int httpPort);

private:
    void onInit();
    void onOk();
    // The first check the typed values fail, "" when they pass.
    std::string refusal() const;

    command::DeviceEndpoint m_endpoint;
};

}  // namespace attendance
