#pragma once
// Which devices the terminal's channels 1 to 4 are bound to: photo IPCs by
// their device numbers, or gate sign-in QR codes. Channels 5 to 8 are only
// shown (hidden), never written.
#include <string>

#include "command/CommandCodes.h"
#include "command/DeviceEndpoint.h"
#include "platform/ui/Dialog.h"

namespace attendance {

namespace ui = platform::ui;

enum BindPhotoIpcId : int {
    kBindPhotoIpcDialog = 165,
    kChannel1Edit = 1296,
    kChannel2Edit = 1298,
    kChannel3Edit = 1299,
    kChannel4Edit = 1300,
    kChannel5Edit = 1301,
    kChannel6Edit = 1302,
    kChannel7Edit = 1303,
    kChannel8Edit = 1304,
    kBindingHint = 1315,
};

class CBindPhotoIpc : public ui::Dialog {
public:
    // mode: kCodePhotoBinding or kCodeGateSignInBinding; ownNumber: the
    // terminal's device number (photo-IPC mode only).
    CBindPhotoIpc(ui::UiHost& host, std::string ip, int httpPort, command::CommandCode mode, std::string ownNumber);

private:
    void onInit();
    void onOk();
    bool qrCodeMode() const { return m_mode == command::kCodeGateSignInBinding; }

    command::DeviceEndpoint m_endpoint;
    command::CommandCode m_mode;
    std::string m_ownNumber;
};

}  // namespace attendance
