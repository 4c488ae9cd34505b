/*
 * Builds the action table for the settings buttons. Each entry pairs a main-window button with the
 * checks run before it and the handler that runs for it. The handlers read the selected row's
 * cells from the action context and run a modal dialog against that device's address and port.
 * Only the name handler writes a result back into the main list.
 */
#include "settings/SettingsActions.h"

#include "app/CVantrelDlg.h"
#include "app/DeviceTexts.h"
#include "app/TargetDevice.h"
#include "discovery/DeviceRow.h"
#include "platform/ui/UiLanguage.h"
#include "settings/CConfigManagerDLG.h"
#include "settings/CDevMaskMessage.h"
#include "settings/CModifyPasswd.h"
#include "settings/CSetComType.h"
#include "settings/CSetNtpServer.h"
#include "settings/CupdateDate.h"
#include "settings/ModifyDeviceId.h"

namespace settings {
namespace {

using app::ActionChecks;
using app::ActionContext;
using namespace discovery;

// syncTime compares the selected device's port with this value.
constexpr int kClockPort = 80;

void changeName(ActionContext& c) {
    CDevMaskMessage dialog(c.host, c.ip, c.port, c.cells.at(kColName));
    dialog.runModal();
    // The name cell is overwritten only when the dialog reports a change, so the list shows the
    // new name without a new search.
    if (dialog.changed()) c.window.list().setCell(static_cast<std::size_t>(c.row), kColName, dialog.newName());
}

void changeDeviceId(ActionContext& c) {
    ModifyDeviceId dialog(c.host, c.ip, c.port, c.cells.at(kColDeviceNumber), c.cells.at(kColProductModel));
    dialog.runModal();
}

void changePassword(ActionContext& c) {
    // The digest flag is derived from the row's version cell before the password dialog opens.
    CModifyPasswd dialog(c.host, c.ip, c.port, app::DigestFlagFor(c.cells.at(kColVersion)));
    dialog.runModal();
}

// The clock goes only to port-80 devices, refused before the upgrade question.
void syncTime(ActionContext& c) {
    if (c.port != kClockPort) {
        c.host.messageBox(platform::ui::tr("该设备不支持该功能", "no support"), "");
        return;
    }
    // A device that is already being upgraded gets no time sync.
    if (app::IsDeviceUpgrading(c.endpoint, c.ip, c.port, c.host)) return;
    CupdateDate(c.host, c.ip, c.port).SyncDeviceTime();
}

}  // namespace

std::vector<app::DeviceAction> SettingsActions() {
    // The clock entry is the only one that uses ActionChecks::SelectOnly; every other entry here
    // uses ActionChecks::Usual.
    return {
        {app::kNetworkButton, ActionChecks::Usual, app::OpenDialog<CConfigManagerDLG>},
        {app::kDeviceNameButton, ActionChecks::Usual, changeName},
        {app::kDeviceIdButton, ActionChecks::Usual, changeDeviceId},
        {app::kPasswordButton, ActionChecks::Usual, changePassword},
        {app::kSyncTimeButton, ActionChecks::SelectOnly, syncTime},
        {app::kNtpButton, ActionChecks::Usual, app::OpenDialog<CSetNtpServer>},
        {app::kSerialTypeButton, ActionChecks::Usual, app::OpenDialog<CSetComType>},
    };
}

}  // namespace settings
