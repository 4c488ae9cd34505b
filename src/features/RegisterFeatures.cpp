#include "features/RegisterFeatures.h"

#include "app/CVantrelDlg.h"
#include "settings/SettingsActions.h"

namespace features {

void RegisterFeatures(app::CVantrelDlg& mainWindow) {
    for (auto& action : settings::SettingsActions()) mainWindow.registerAction(std::move(action));
}

}  // namespace features
