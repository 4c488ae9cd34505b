/*
 * Builds the actions for the two upgrade buttons, both of which go through startUpgrade with their
 * package kind. startUpgrade does nothing when no row is selected or the file dialog is cancelled.
 * It shows the refusal text when the chosen file fails CheckPackageFile, and otherwise runs the
 * progress dialog modally over the main list.
 */
#include "upgrade/UpgradeActions.h"

#include "app/CVantrelDlg.h"
#include "upgrade/CUpdateRateDlg.h"
#include "upgrade/PackageCheck.h"

namespace upgrade {
namespace {

using app::ActionContext;

// The open-file dialog has no file-type filter.
constexpr const char* kNoFilter = "";

void startUpgrade(ActionContext& c, PackageKind kind) {
    // A negative index means no row is selected, so no file dialog opens.
    if (c.window.list().firstSelected() < 0) return;
    auto path = c.host.fileDialog(platform::ui::FileDialogKind::Open, kNoFilter);
    if (!path) return;
    Package package;
    if (const texts::Text* refusal = CheckPackageFile(*path, kind, package)) {
        c.host.messageBox(refusal->now(), "");
        return;
    }
    // The dialog reads the selection from the list itself and upgrades every selected row, not
    // just the first.
    CUpdateRateDlg dialog(c.host, c.window.list(), std::move(package));
    dialog.runModal();
}

}  // namespace

std::vector<app::DeviceAction> UpgradeActions() {
    return {
        {app::kAppUpgradeButton, app::ActionChecks::None, [](ActionContext& c) { startUpgrade(c, PackageKind::Application); }},
        {app::kKernelUpgradeButton, app::ActionChecks::None, [](ActionContext& c) { startUpgrade(c, PackageKind::Kernel); }},
    };
}

}  // namespace upgrade
