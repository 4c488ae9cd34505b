#pragma once
// Sets a device's clock to the PC's local time. Its dialog is never shown:
// the main window calls the operation directly.
#include <ctime>
#include <functional>
#include <string>

#include "command/CommandParams.h"
#include "command/DeviceEndpoint.h"
#include "platform/ui/UiHost.h"

namespace settings {

// year (four digits), mon, day, hour, min, sec (two digits each, 24-hour clock).
command::CommandParams DateParams(const std::tm& local);

class CupdateDate {
public:
    // The PC's local time now; tests give a fixed one.
    using LocalClock = std::function<std::tm()>;

    CupdateDate(platform::ui::UiHost& host, std::string ip, int httpPort, LocalClock clock = {});

    // Sends the time and tells the user how it went.
    void SyncDeviceTime();

private:
    platform::ui::UiHost& m_host;
    command::DeviceEndpoint m_endpoint;
    LocalClock m_clock;
};

}  // namespace settings
