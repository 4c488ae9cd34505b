#pragma once
// The password dialog; devices of most versions expect digests, not the typed texts.
#include <string>

#include "command/DeviceEndpoint.h"
#include "platform/ui/Dialog.h"

namespace settings {

namespace ui = platform::ui;

enum ModifyPasswdId : int {
    kModifyPasswdDialog = 141,
    kOldPasswordEdit = 1174,
    kNewPasswordEdit = 1175,
    kRepeatPasswordEdit = 1176,
    kOldPasswordLabel = 1208,
    kNewPasswordLabel = 1209,
    kRepeatPasswordLabel = 1210,
};

class CModifyPasswd : public ui::Dialog {
public:
    CModifyPasswd(ui::UiHost& host, std::string ip, int httpPort, bool digest);

private:
    void onInit();
    void onChange();

    bool m_digest;
    command::DeviceEndpoint m_endpoint;
};

}  // namespace settings
