#pragma once
// How the attendance dialogs send a write and judge the device's answer.
#include <cstdint>

#include "command/CommandParams.h"
#include "command/DeviceEndpoint.h"
#include "platform/ui/Dialog.h"

namespace attendance {

// A write whose success ends the dialog ("设置成功") and whose failure leaves
// it open for another try ("设置失败").
void WriteClosingOnSuccess(platform::ui::Dialog& dialog, const command::TcpEndpoint& endpoint,
                           const command::CommandParams& request, std::int32_t code);

}  // namespace attendance
