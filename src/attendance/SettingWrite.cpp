/*
 * Sends a setting write and reports the outcome: on success a message box is shown and then the
 * dialog ends with IDOK; on failure the message box is shown and the dialog stays open.
 */
#include "attendance/SettingWrite.h"

#include "command/TcpExchange.h"

namespace attendance {

void WriteClosingOnSuccess(platform::ui::Dialog& dialog, const command::TcpEndpoint& endpoint,
                           const command::CommandParams& request, std::int32_t code) {
    if (command::ExchangeSucceeded(endpoint, request, code)) {
        dialog.host().messageBox("设置成功", "", platform::ui::MessageButtons::Ok);
        dialog.end(platform::ui::IDOK);
    } else {
        dialog.host().messageBox("设置失败", "", platform::ui::MessageButtons::Ok);
    }
}

}  // namespace attendance
