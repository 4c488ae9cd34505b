/*
 * Runs one automation session over standard input and output: stream templates from the options,
 * the log, a message hook into the host, then the main window with every feature, run modally.
 */
#include "hosts/automation/AutomationMain.h"

#include <unistd.h>

#include "app/CVantrelDlg.h"
#include "app/Startup.h"
#include "features/RegisterFeatures.h"
#include "hosts/automation/AutomationHost.h"
#include "media/StreamAddress.h"
#include "platform/SettingsFile.h"
#include "platform/ui/MessageHook.h"

namespace hosts::automation {

int RunAutomation(const platform::CommonOptions& options) {
    auto templates = media::StreamAddress::chooseTemplates(options.streamUrl, options.subStreamUrl);
    AutomationHost host(STDIN_FILENO, STDOUT_FILENO, std::move(templates.main), std::move(templates.sub));
    if (!app::OpenLogAtStartup(options, host)) return 1;
    // The hook captures host by reference, so it is cleared before host goes out of scope.
    platform::ui::SetMessageHook([&host](const std::string& text) { host.messageBox(text, "", platform::ui::MessageButtons::Ok); });
    app::CVantrelDlg mainWindow(host, options.discovery, platform::UserSettingsPath());
    features::RegisterFeatures(mainWindow);
    host.runModal(mainWindow);
    platform::ui::SetMessageHook({});
    return host.quitRequested() ? 0 : 1;
}

}  // namespace hosts::automation
