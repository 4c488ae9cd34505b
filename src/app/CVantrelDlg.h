#pragma once
// The main window: the device list, the search, the list filter, the language
// switch, and one button per device action.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DeviceAction.h"
#include "command/DeviceEndpoint.h"
#include "discovery/DeviceSearch.h"
#include "platform/DiscoverySettings.h"
#include "platform/ui/Dialog.h"

namespace app {

namespace ui = platform::ui;

inline constexpr const char* kToolVersion = "7.0.0010";

// Resource ids of dialog 102.
enum MainWindowId : int {
    kMainDialog = 102,
    kDeviceList = 1000,
    kSearchButton = 1001,
    kRangesButton = 1002,     // not in the resource: the address ranges the search sweeps
    kRebootButton = 1011,
    kAppUpgradeButton = 1012,
    kNetworkButton = 1013,
    kLogButton = 1023,
    kSyncTimeButton = 1042,
    kCopyNumberButton = 1043,
    kDeviceIdButton = 1045,
    kKernelUpgradeButton = 1047,
    kSerialTypeButton = 1048,
    kLocalVideoButton = 1049,
    kDeviceNameButton = 1050,
    kNtpButton = 1051,
    kPasswordButton = 1053,
    kLanguageCombo = 1203,
    kLanguageLabel = 1204,
    kAttendParamButton = 1258,
    kAttendServerButton = 1259,
    kAttendInfoButton = 1260,
    kAttendTimeButton = 1261,
    kPhotoIpcServerButton = 1262,
    kBindPhotoIpcButton = 1263,
    kSpeakerButton = 1264,
    kBindGateButton = 1275,
    kFilterLabel = 1279,
    kFilterCombo = 1280,
    kRemoteCardButton = 1306,
    kBasicGroup = 1500,       // group boxes carry no id of their own in the
    kAttendanceGroup = 1501,  // resource; these give the layout a handle
};

class CVantrelDlg : public ui::Dialog {
public:
    // settingsPath: the settings file where the language the user switches to
    // is remembered (platform::UserSettingsPath()); empty: nothing is remembered.
    CVantrelDlg(ui::UiHost& host, platform::DiscoverySettings settings, std::string settingsPath = {});
    ~CVantrelDlg() override;

    ui::ListView& list() { return *m_list; }
    const discovery::DeviceTable& table() const;
    int listFilter() const { return m_filter; }

    // A feature's action joins the table; its button becomes available.
    void registerAction(DeviceAction action);
    void registerVideoWindow(VideoWindowOpener opener) { m_openVideo = std::move(opener); }

    // The network-segment question, asked once per address during a run
    // whatever the answer was; Yes for an address asked about before.
    ui::MessageAnswer confirmSegmentOnce(const std::string& ip);
    void openVideoWindow(const std::string& ip, int port, int channels);

    // Shows the language of the combo's item (0 Chinese, 1 English), as the
    // switch does, without remembering it; the flags follow.
    void showLanguage(int languageItem);

    // The row the last selection step chose, -1 before any.
    int chosenRow() const { return m_chosenRow; }

private:
    void onInit();
    void onSearch();
    void onRanges();
    void onLanguageChange();
    // The window's texts as its resource has them.
    void showResourceTexts();
    void onFilterChange();
    void onClose();
    void runAction(const DeviceAction& action);
    void onRowDoubleClick();
    // The checks of an action; the context when they all pass.
    std::optional<ActionContext> passChecks(ActionChecks checks);
    void refillList();
    void updateButtonStates();

    platform::DiscoverySettings m_settings;
    std::string m_settingsPath;
    std::unique_ptr<discovery::DeviceSearch> m_search;
    discovery::DeviceTable m_emptyTable;
    ui::ListView* m_list = nullptr;
    ui::ComboBox* m_filterCombo = nullptr;
    ui::ComboBox* m_languageCombo = nullptr;
    int m_filter = 0;
    int m_chosenRow = -1;
    command::DeviceEndpoint m_endpoint;
    std::vector<DeviceAction> m_actions;
    std::vector<std::string> m_confirmedAddresses;
    VideoWindowOpener m_openVideo;
};

}  // namespace app
