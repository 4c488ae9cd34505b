#pragma once
// One row of the main window's action table: the button, the checks that run
// before it, and what it does with the chosen device.
#include <functional>
#include <string>
#include <vector>

#include "command/DeviceEndpoint.h"
#include "platform/ui/UiHost.h"

namespace platform::ui {
struct ListView;
}

namespace app {

class CVantrelDlg;

// The checks before an action, in the order they run.
enum class ActionChecks {
    None,              // the action reads the list's selection itself (row -1, no cells)
    SelectOnly,        // a row must be chosen
    Attendance,        // ... and the device has an attendance function
    Usual,             // ... chosen, and not busy with a kernel upgrade
    AttendanceUsual,   // chosen, attendance function, not busy
};

// The chosen device as the action sees it: the row's cells, never the table.
struct ActionContext {
    platform::ui::UiHost& host;
    CVantrelDlg& window;
    int row;
    std::vector<std::string> cells;  // the 19 cells of the chosen row
    std::string ip;                  // column 9
    int port;                        // column 17
    command::DeviceEndpoint& endpoint;  // the main window's own, set to ip and port
};

struct DeviceAction {
    int buttonId;
    ActionChecks checks;
    std::function<void(ActionContext&)> run;
};

// An action that opens a dialog needing nothing but the device's address.
template <typename DialogClass>
void OpenDialog(ActionContext& c) {
    DialogClass dialog(c.host, c.ip, c.port);
    dialog.runModal();
}

// The video window is registered by the feature that builds it.
using VideoWindowOpener = std::function<void(platform::ui::UiHost& host, const std::string& ip, int port, int channels)>;

}  // namespace app
