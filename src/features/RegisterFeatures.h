#pragma once
// Where the feature folders meet the main window: each registers its buttons.
// Every host builds its main window through this, so all faces offer the same actions.
namespace app {
class CVantrelDlg;
}

namespace features {

void RegisterFeatures(app::CVantrelDlg& mainWindow);

}  // namespace features
