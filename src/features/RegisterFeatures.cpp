/*
 * Gathers the actions of the settings, attendance, records and upgrade features and registers each
 * with the main window in that order, then gives it video::OpenVideoWindow as the function that
 * opens video windows.
 */
#include "features/RegisterFeatures.h"

#include "app/CVantrelDlg.h"
#include "attendance/AttendanceActions.h"
#include "records/RecordsActions.h"
#include "settings/SettingsActions.h"
#include "upgrade/UpgradeActions.h"
#include "video/CVideoPlaySdk.h"

namespace features {

void RegisterFeatures(app::CVantrelDlg& mainWindow) {
    for (auto& action : settings::SettingsActions()) mainWindow.registerAction(std::move(action));
    for (auto& action : attendance::AttendanceActions()) mainWindow.registerAction(std::move(action));
    for (auto& action : records::RecordsActions()) mainWindow.registerAction(std::move(action));
    for (auto& action : upgrade::UpgradeActions()) mainWindow.registerAction(std::move(action));
    mainWindow.registerVideoWindow(video::OpenVideoWindow);
}

}  // namespace features
