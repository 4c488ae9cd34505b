/*
 * Builds and runs the main window. The constructor adds the controls, lays them out and routes
 * action buttons through a table of DeviceAction entries; the list draws from a DeviceListSource
 * over the search's table and the current filter. Each action click goes through passChecks, which
 * reads the chosen row's cells and runs the selection, attendance and upgrade checks before
 * handing the action a context. showResourceTexts restores the resource texts from static tables,
 * and showLanguage lays the chosen language over them. The list's source is switched to the empty
 * table before the search's table is refilled or destroyed.
 */
#include "app/CVantrelDlg.h"

#include <algorithm>

#include "app/BuiltinActions.h"
#include "app/CScanRangesDlg.h"
#include "app/DeviceListSource.h"
#include "app/RunSearch.h"
#include "app/TargetDevice.h"
#include "platform/Log.h"
#include "platform/SettingsFile.h"
#include "platform/Text.h"
#include "platform/ui/EnglishTexts.h"
#include "platform/ui/StartLanguage.h"
#include "platform/ui/UiLanguage.h"

namespace app {
namespace {

// onInit uses startHeader and width; the chinese/english pair is used only by showLanguage.
struct ColumnTexts {
    const char* startHeader;
    int width;
    const char* chinese;  // after a switch; nullptr: the header never changes
    const char* english;
};

// Each entry's index is its list column; the last two columns start with width 0.
constexpr ColumnTexts kColumns[discovery::kDeviceColumns] = {
    {"序列", 40, "序列", "Num"},
    {"是否考勤设备", 100, nullptr, nullptr},
    {"设备名", 130, "设备名", "Device Name"},
    {"设备编号", 130, "设备编号", "Device ID"},
    {"考勤机设备编号", 130, nullptr, nullptr},
    {"设备注册账号", 100, "设备注册账号", "Device Login Account"},
    {"与考勤服务器连接状态", 140, nullptr, nullptr},
    {"485连线状态", 100, "考勤机状态", "AttendSta"},
    {"TF卡状态", 100, "TF卡状态", "TFStatus"},
    {"IP地址", 120, "IP地址", "IPAddress"},
    {"子网掩码", 100, "子网掩码", "SubnetMask"},
    {"网关", 100, "网关", "Gateway"},
    {"MAC地址", 100, "MAC地址", "MacAddress"},
    {"web端口", 60, "web端口", "Web Port"},
    {"设备类型", 60, "设备类型", "Dev Type"},
    {"视频通道数", 80, "视频通道数", "Num of Video Channel"},
    {"版本号", 400, "版本号", "Version"},
    {"Http端口", 0, "Http端口", "Http Port"},
    {"产品型号", 0, "产品型号", "ProductModel"},
};

struct ControlTexts {
    int id;
    const char* chinese;
    const char* english;
};

// What the language switch sets; the Chinese column differs from the
// resource texts for 1012 and 1013.
constexpr ControlTexts kLanguageTexts[] = {
    {kLanguageLabel, "界面语言:", "Language:"},
    {kRebootButton, "重启", "Reboot"},
    {kSyncTimeButton, "与PC时间同步", "Sync PC Time"},
    {kDeviceNameButton, "更新设备名", "Set Dev Name"},
    {kCopyNumberButton, "复制设备编号", "Copy Device ID"},
    {kLocalVideoButton, "本地视频播放", "Local Video"},
    {kAppUpgradeButton, "升级应用库程序", "Update App or Lib"},
    {kKernelUpgradeButton, "更新内核或固件", "Update Kernel or Firmware"},
    {kNetworkButton, "网络参数设置", "Set Network"},
    {kLogButton, "日志", "Log"},
    {kPasswordButton, "修改设备密码", "Change Password"},
    {kDeviceIdButton, "设置设备编号和产品型号", "Set DevID and ProduceID"},
    {kSearchButton, "搜索", "Search"},
    {kRangesButton, "网段…", "Ranges…"},
    {kAttendParamButton, "考勤机参数设置", "AttendParam"},
    {kAttendServerButton, "考勤服务器配置", "AttendServer"},
};

// The texts showResourceTexts writes back, keyed by control id.
struct ControlResource {
    int id;
    const char* text;
};

constexpr const char* kTitle = "设备管理工具";

constexpr ControlResource kResourceTexts[] = {
    {kSearchButton, "搜索"},       {kRangesButton, "网段…"},         {kFilterLabel, "列表显示:"},
    {kLanguageLabel, "界面语言:"}, {kBasicGroup, "基础功能"},
    {kAttendanceGroup, "考勤机特色功能(带有考勤机的设备是拍照IPC)"},
};

// idsOf keeps this order, so it is also the order of the buttons in the first row.
constexpr ControlResource kBasicButtons[] = {
    {kRebootButton, "重启"},           {kSyncTimeButton, "与PC时间同步"},     {kDeviceNameButton, "更新设备名"},
    {kCopyNumberButton, "复制设备编号"}, {kLocalVideoButton, "本地视频播放"}, {kNetworkButton, "网络参数配置"},
    {kLogButton, "日志"},              {kPasswordButton, "修改设备密码"},     {kAppUpgradeButton, "更新应用库程序"},
    {kKernelUpgradeButton, "更新内核或固件"}, {kDeviceIdButton, "设置设备编号和产品型号"},
};
constexpr ControlResource kBasicSecondRow[] = {{kSerialTypeButton, "串口类型设置"}, {kNtpButton, "NTP服务器设置"}};
constexpr ControlResource kAttendanceButtons[] = {
    {kAttendParamButton, "考勤机参数设置"}, {kAttendInfoButton, "考勤信息管理"},   {kAttendTimeButton, "设置考勤时间"},
    {kPhotoIpcServerButton, "拍照IPC服务器"}, {kBindPhotoIpcButton, "绑定拍照IPC"}, {kBindGateButton, "绑定闸机签到码"},
    {kSpeakerButton, "设置音箱号"},          {kRemoteCardButton, "远距离刷卡参数"}, {kAttendServerButton, "考勤服务器配置"},
};

// Disabled while the list shows monitoring devices only.
constexpr int kAttendanceOnlyButtons[] = {kAttendParamButton,    kAttendServerButton, kAttendInfoButton, kAttendTimeButton,
                                          kPhotoIpcServerButton, kBindPhotoIpcButton, kSpeakerButton};

const std::vector<std::string> kFilterItems = {"所有设备", "考勤设备", "监控设备"};
const std::vector<std::string> kLanguageItems = {"简体中文", "English"};
// The index of English in kLanguageItems; any other index is treated as Chinese.
constexpr int kEnglishItem = 1;

// Turns a text table into layout items in table order, so the laid-out row follows the table.
template <std::size_t N>
std::vector<ui::LayoutItem> idsOf(const ControlResource (&buttons)[N]) {
    std::vector<ui::LayoutItem> ids;
    for (const auto& b : buttons) ids.emplace_back(b.id);
    return ids;
}

}  // namespace

// Controls are added before showResourceTexts because it finds each one by id; actions are
// registered last, so updateButtonStates sees every button.
CVantrelDlg::CVantrelDlg(ui::UiHost& host, platform::DiscoverySettings settings, std::string settingsPath)
    : Dialog(host, "CVantrelDlg", kMainDialog, kTitle), m_settings(std::move(settings)), m_settingsPath(std::move(settingsPath)) {
    m_list = &add<ui::ListView>(kDeviceList);
    add<ui::Button>(kSearchButton);
    add<ui::Button>(kRangesButton);
    for (const auto& b : kBasicButtons) add<ui::Button>(b.id);
    for (const auto& b : kBasicSecondRow) add<ui::Button>(b.id);
    for (const auto& b : kAttendanceButtons) add<ui::Button>(b.id);
    add<ui::StaticText>(kFilterLabel);
    m_filterCombo = &add<ui::ComboBox>(kFilterCombo);
    add<ui::StaticText>(kLanguageLabel);
    m_languageCombo = &add<ui::ComboBox>(kLanguageCombo);
    add<ui::GroupBox>(kBasicGroup);
    add<ui::GroupBox>(kAttendanceGroup);
    add<ui::Button>(ui::IDOK).visible = false;  // the hidden default button
    showResourceTexts();

    size(735, 384);
    layout({
        ui::group("基础功能", {ui::row(idsOf(kBasicButtons)), ui::row(idsOf(kBasicSecondRow))}, kBasicGroup),
        ui::group("考勤机特色功能(带有考勤机的设备是拍照IPC)", {ui::row(idsOf(kAttendanceButtons))}, kAttendanceGroup),
        ui::row({kFilterLabel, kFilterCombo, kSearchButton, kRangesButton, ui::stretch(), kLanguageLabel, kLanguageCombo}),
        kDeviceList,
    });

    on(ui::Event::Init, [this] { onInit(); });
    on(ui::Event::Close, [this] { onClose(); });
    on(kSearchButton, ui::Event::Clicked, [this] { onSearch(); });
    on(kRangesButton, ui::Event::Clicked, [this] { onRanges(); });
    on(kLanguageCombo, ui::Event::SelectionChanged, [this] { onLanguageChange(); });
    on(kFilterCombo, ui::Event::SelectionChanged, [this] { onFilterChange(); });
    on(kDeviceList, ui::Event::DoubleClicked, [this] { onRowDoubleClick(); });
    // Built-in actions come first, then the attendance placeholders; a feature that later
    // registers one of these ids replaces the placeholder.
    for (auto& action : BuiltinActions()) registerAction(std::move(action));
    for (auto& action : AttendanceActionsAwaited()) registerAction(std::move(action));
    // rows come from the table, so that a host draws the list as a model of its own
    m_list->setSource(std::make_shared<DeviceListSource>(m_emptyTable, m_filter));
}

CVantrelDlg::~CVantrelDlg() = default;

void CVantrelDlg::onInit() {
    // the language controls stay in sight: a user switches there, and the choice is remembered
    m_languageCombo->setItems(kLanguageItems, 0);

    // Columns are rebuilt from kColumns, so the headers and widths are the starting ones on every
    // Init.
    m_list->columns.clear();
    for (const auto& c : kColumns) m_list->columns.push_back({c.startHeader, c.width});

    find(kAttendServerButton)->visible = false;
    find(kDeviceIdButton)->visible = false;

    m_filterCombo->setItems(kFilterItems, 0);
    // Matches the combo, which was just set to item 0.
    m_filter = 0;
    showResourceTexts();
    // a language chosen at start (settings file or locale) shows as the switch would show it;
    // with none the window keeps its resource texts
    ui::LanguageChoice start = ui::StartLanguage::Chosen();
    // Runs after showResourceTexts, so the chosen language is laid over the resource texts, just
    // as a switch would do it.
    if (start != ui::LanguageChoice::None) showLanguage(start == ui::LanguageChoice::English ? kEnglishItem : 0);

    // No search at start: the list stays empty until the user asks.
    m_search = std::make_unique<discovery::DeviceSearch>(m_settings);
    updateButtonStates();
    // A problem with the settings file is reported once, at Init; the search is already built with
    // whatever scan ranges m_settings holds.
    if (!m_settings.scanFileProblem.empty())
        host().messageBox(ui::tr("设置文件中的网段有误，未使用，请在“网段…”中重新设置：\n",
                                 "The settings file's ranges are wrong and not used; set them again with Ranges…:\n") +
                              m_settings.scanFileProblem,
                          "");
}

// Returns the empty table before Init and after close, so a source built from table() always has a
// table to point at.
const discovery::DeviceTable& CVantrelDlg::table() const { return m_search ? m_search->table() : m_emptyTable; }

void CVantrelDlg::onSearch() {
    if (!m_search) return;
    // the old rows point into the table the search refills
    m_list->setSource(std::make_shared<DeviceListSource>(m_emptyTable, m_filter));
    SearchDevices(host(), *m_search);
    // The new source is built over the refilled table with the current filter.
    refillList();
}

// Starts from the live search's ranges when there is one; the dialog saves to
// platform::UserSettingsPath(), whatever m_settingsPath holds.
void CVantrelDlg::onRanges() {
    CScanRangesDlg dialog(host(), m_search ? m_search->scanRanges() : m_settings.scan, platform::UserSettingsPath());
    // On Cancel, neither m_settings nor the search changes.
    if (dialog.runModal() != ui::IDOK) return;
    // Both copies are updated, so the existing search and anything built later from m_settings use
    // the new ranges.
    m_settings.scan = dialog.ranges();
    if (m_search) m_search->setScanRanges(dialog.ranges());
}

void CVantrelDlg::refillList() { m_list->setSource(std::make_shared<DeviceListSource>(table(), m_filter)); }

void CVantrelDlg::onLanguageChange() {
    showLanguage(m_languageCombo->selected);
    // With no settings path the language still changes; it is just not remembered.
    if (m_settingsPath.empty()) return;
    // Read after showLanguage has applied the item, so it matches what is now shown.
    auto choice = ui::chinese() ? ui::LanguageChoice::Chinese : ui::LanguageChoice::English;
    if (!ui::StartLanguage::Save(m_settingsPath, choice))
        platform::WriteLog(__FILE__, __LINE__, "cannot remember the language in %s", m_settingsPath.c_str());
}

// The order matters. Apply sets the language first, then the resource texts are restored, and then
// the English overlay, caption, filter items, control texts and headers are set on top of them.
// Columns whose chinese text is nullptr keep the startHeader that showResourceTexts wrote.
void CVantrelDlg::showLanguage(int languageItem) {
    m_languageCombo->select(languageItem);
    bool english = languageItem == kEnglishItem;
    ui::StartLanguage::Apply(english ? ui::LanguageChoice::English : ui::LanguageChoice::Chinese);
    showResourceTexts();
    if (english) showEnglishTexts();
    setCaption(ui::WindowText(kTitle) + ":" + kToolVersion);
    std::vector<std::string> filters;
    for (const auto& item : kFilterItems) filters.push_back(ui::WindowText(item));
    // Passing the combo's current selection keeps the filter the user chose while its texts
    // change.
    m_filterCombo->setItems(filters, m_filterCombo->selected);
    for (const auto& t : kLanguageTexts) find(t.id)->text = ui::tr(t.chinese, t.english);
    for (std::size_t i = 0; i < std::size(kColumns); ++i)
        if (kColumns[i].chinese) m_list->columns[i].header = ui::tr(kColumns[i].chinese, kColumns[i].english);
}

// Also called from the constructor, when the list has no columns yet; the header loop is bounded
// by both sizes, so it does nothing then.
void CVantrelDlg::showResourceTexts() {
    setCaption(std::string(kTitle) + ":" + kToolVersion);
    auto restore = [this](const auto& texts) {
        for (const auto& t : texts) find(t.id)->text = t.text;
    };
    restore(kResourceTexts);
    restore(kBasicButtons);
    restore(kBasicSecondRow);
    restore(kAttendanceButtons);
    for (std::size_t i = 0; i < m_list->columns.size() && i < std::size(kColumns); ++i) m_list->columns[i].header = kColumns[i].startHeader;
    m_filterCombo->setItems(kFilterItems, m_filterCombo->selected);
}

// The combo index is the filter; buttons are updated too because the attendance-only buttons
// depend on it.
void CVantrelDlg::onFilterChange() {
    m_filter = m_filterCombo->selected;
    refillList();
    updateButtonStates();
}

// An older action with the same id is erased first, so the click handler, which looks the id up at
// click time, always runs the newest action.
void CVantrelDlg::registerAction(DeviceAction action) {
    int id = action.buttonId;
    std::erase_if(m_actions, [id](const DeviceAction& a) { return a.buttonId == id; });
    m_actions.push_back(std::move(action));
    on(id, ui::Event::Clicked, [this, id] {
        for (const auto& a : m_actions)
            if (a.buttonId == id) return runAction(a);
    });
    // Re-run so a button gets enabled as soon as its action exists.
    updateButtonStates();
}

std::optional<ActionContext> CVantrelDlg::passChecks(ActionChecks checks) {
    // None skips every check: row -1, no cells, no address and port 0.
    if (checks == ActionChecks::None) return ActionContext{host(), *this, -1, {}, {}, 0, m_endpoint};
    int row = SelectTargetRow(*m_list, host());
    if (row < 0) return std::nullopt;
    // Recorded as soon as a row is chosen, even if a later check refuses the device.
    m_chosenRow = row;
    std::vector<std::string> cells;
    for (std::size_t c = 0; c < discovery::kDeviceColumns; ++c) cells.push_back(m_list->cell(static_cast<std::size_t>(row), c));
    std::string ip = cells.at(discovery::kColIpAddress);
    // The port is the leading number of the Http-port cell, not of the web-port cell.
    int port = platform::leadingNumber(cells.at(discovery::kColHttpPort));
    bool attendance = checks == ActionChecks::Attendance || checks == ActionChecks::AttendanceUsual;
    // The attendance check runs before the upgrade check, so a device without the function is
    // refused before the upgrade check runs.
    if (attendance && !HasAttendanceFunction(cells, host())) return std::nullopt;
    bool upgradeCheck = checks == ActionChecks::Usual || checks == ActionChecks::AttendanceUsual;
    if (upgradeCheck && IsDeviceUpgrading(m_endpoint, ip, port, host())) return std::nullopt;
    return ActionContext{host(), *this, row, std::move(cells), std::move(ip), port, m_endpoint};
}

void CVantrelDlg::runAction(const DeviceAction& action) {
    auto context = passChecks(action.checks);
    // When any check fails, the action is not run and nothing more is shown here.
    if (context) action.run(*context);
}

void CVantrelDlg::onRowDoubleClick() {
    int clicked = m_list->activatedRow;
    auto context = passChecks(ActionChecks::SelectOnly);
    // A stale or out-of-range activated row ends the double click without a message, after the
    // checks have run.
    if (!context || clicked < 0 || clicked >= static_cast<int>(m_list->rowCount())) return;
    // the address is the clicked row's; ports and channels are the chosen row's
    OpenDeviceView(*context, m_list->cell(static_cast<std::size_t>(clicked), discovery::kColIpAddress), true);
}

// The address is recorded before the question is asked, so a No also counts as asked; the list is
// kept for the life of the window.
ui::MessageAnswer CVantrelDlg::confirmSegmentOnce(const std::string& ip) {
    if (std::find(m_confirmedAddresses.begin(), m_confirmedAddresses.end(), ip) != m_confirmedAddresses.end())
        return ui::MessageAnswer::Yes;
    m_confirmedAddresses.push_back(ip);
    return host().messageBox(ui::tr("请确定设备的网段和PC端网段是否一样", "Please make sure the PC and device on the same network segment"),
                             ui::tr("网段", "Segment"), ui::MessageButtons::YesNo);
}

void CVantrelDlg::openVideoWindow(const std::string& ip, int port, int channels) {
    // Until a feature registers an opener, the video request only shows a message.
    if (!m_openVideo) {
        host().messageBox(ui::tr("视频窗口尚未提供", "The video window is not available yet"), "");
        return;
    }
    m_openVideo(host(), ip, port, channels);
}

// Search, Ranges and the hidden OK button are always available. Every other button needs a
// registered action, and the attendance-only buttons are also disabled under the monitoring
// filter. For example, kSpeakerButton is disabled under that filter even though its placeholder is
// registered.
void CVantrelDlg::updateButtonStates() {
    for (const auto& c : controls()) {
        if (c->kind() != ui::ControlKind::Button) continue;
        bool attendanceOnly = std::find(std::begin(kAttendanceOnlyButtons), std::end(kAttendanceOnlyButtons), c->id()) !=
                              std::end(kAttendanceOnlyButtons);
        // an action button whose feature is not registered yet cannot be pressed
        bool isAction = c->id() != kSearchButton && c->id() != kRangesButton && c->id() != ui::IDOK;
        bool available = !isAction || std::any_of(m_actions.begin(), m_actions.end(),
                                                  [&](const DeviceAction& a) { return a.buttonId == c->id(); });
        c->enabled = available && !(attendanceOnly && m_filter == discovery::kFilterMonitoring);
    }
}

// The order matters: the list leaves the search's table before the search, and the table it owns,
// is destroyed, and only then does the window end.
void CVantrelDlg::onClose() {
    // the search sockets close with the window, and the table the rows came from
    m_list->setSource(std::make_shared<DeviceListSource>(m_emptyTable, m_filter));
    m_search.reset();
    end(ui::IDCANCEL);
}

}  // namespace app
