#pragma once
// The attendance machine's door re-lock time and TF-card alarm, and the
// address, green-light prompt and direction of a gate channel.
#include <string>

#include "command/CommandParams.h"
#include "command/DeviceEndpoint.h"
#include "platform/ui/Dialog.h"

namespace attendance {

namespace ui = platform::ui;

enum AttendAlarmId : int {
    kAttendAlarmDialog = 155,
    kAlarmCombo = 1253,
    kUnlockTimeEdit = 1257,
    kGetAddressButton = 1259,
    kSetAddressButton = 1275,
    kCurrentAddressEdit = 1304,
    kNewAddressEdit = 1305,
    kGreenLightButton = 1306,
    kSetDirectionButton = 1319,
    kDirectionEdit = 1320,
};

class CAttendAlarm : public ui::Dialog {
public:
    CAttendAlarm(ui::UiHost& host, std::string ip, int httpPort);

private:
    void onInit();
    void onSet();
    void onSetAddress();
    void onGreenLight();
    void onGetAddress();
    void onSetDirection();
    // One gate-channel operation; true when the device answered "10000".
    bool gateOperation(command::CommandParams request, command::CommandParams& reply);

    command::DeviceEndpoint m_endpoint;
    ui::ComboBox* m_alarm;
};

}  // namespace attendance
