/*
 * Hosts the settings pages: the constructor creates each page hidden and lays it out, Init runs
 * every page's InitPage and selects page 0, selecting a page loads its get command's reply into
 * it, and Save collects the selected page's parameters and sends its set command. m_endpoint is
 * set only in onInit, so the exchanges rely on that having run first.
 */
#include "settings/CConfigManagerDLG.h"

#include "command/HttpCommand.h"
#include "platform/ui/UiLanguage.h"
#include "settings/CNetParam.h"

namespace settings {
namespace {

using platform::ui::tr;

// Only when m_httpPort equals this value does the save message announce a reboot.
constexpr int kRestartingPort = 80;

}  // namespace

CConfigManagerDLG::CConfigManagerDLG(ui::UiHost& host, std::string ip, int httpPort)
    : Dialog(host, "CConfigManagerDLG", kConfigManagerDialog, "网络参数设置"), m_ip(std::move(ip)), m_httpPort(httpPort) {
    m_pageList = &add<ui::ComboBox>(kPageList, true);
    // With a single page the list stays hidden; pages are still chosen by its index.
    m_pageList->visible = false;
    add<ui::GroupBox>(kPageFrame);
    add<ui::Button>(kSaveButton, "保存");
    add<ui::Button>(kCancelButton, "取消");

    // Pages are made here so that the layout can place them; their own
    // initialisation and loading run when the dialog opens.
    auto page = std::make_unique<CNetParam>(host);
    page->SetSetCommand("setnetparam");
    page->SetGetCommand("getnetparam");
    addSettingsPage(std::move(page));

    std::vector<ui::LayoutItem> pageLayouts;
    for (const auto& p : m_pages) pageLayouts.push_back(p->layoutRoot());
    layout({ui::group("", std::move(pageLayouts), kPageFrame), ui::buttons({kSaveButton, kCancelButton})});

    on(ui::Event::Init, [this] { onInit(); });
    on(kSaveButton, ui::Event::Clicked, [this] { onSave(); });
    on(kCancelButton, ui::Event::Clicked, [this] { end(ui::IDCANCEL); });
    on(kPageList, ui::Event::SelectionChanged, [this] { selectPage(m_pageList->selected); });
}

CConfigManagerDLG::~CConfigManagerDLG() = default;

void CConfigManagerDLG::addSettingsPage(std::unique_ptr<CBasicDiaglog> page) {
    // The index is the page's position before it is stored, so the first page gets 0, matching
    // selectPage(0) in onInit.
    page->SetPageIndex(static_cast<int>(m_pages.size()));
    // a page stays out of sight until it is selected and loaded
    page->ShowPage(false);
    addPage(*page);
    m_pages.push_back(std::move(page));
}

void CConfigManagerDLG::onInit() {
    m_pageList->setItems({"网络参数"});
    for (const auto& p : m_pages) p->InitPage();
    if (!platform::ui::chinese()) {
        find(kSaveButton)->text = "OK";
        find(kCancelButton)->text = "Cancel";
        setCaption("Set Network");
    }
    m_endpoint.set(m_ip, m_httpPort);
    selectPage(0);
}

void CConfigManagerDLG::selectPage(int index) {
    for (const auto& p : m_pages) {
        if (p->GetPageIndex() != index) {
            p->ShowPage(false);
            continue;
        }
        if (!p->GetGetCommand().empty()) {
            command::CommandParams reply;
            // what the device did not answer reads as empty: the page shows its defaults
            command::QueryCommand(m_endpoint, reply, p->GetGetCommand());
            // SetHttpPort runs before LoadParams, so a page that depends on the port already has
            // it when filling its controls.
            p->SetHttpPort(m_httpPort);
            p->LoadParams(reply);
        }
        p->ShowPage(true);
    }
}

void CConfigManagerDLG::onSave() {
    // With no selection (-1) the first page is saved; page() uses at(), which throws for an index
    // outside m_pages.
    int index = m_pageList->selected < 0 ? 0 : m_pageList->selected;
    CBasicDiaglog& p = page(static_cast<std::size_t>(index));
    command::CommandParams params, reply;
    if (p.CollectParams(params) && command::ExchangeCommand(m_endpoint, params, reply, p.GetSetCommand())) {
        messageBox(m_httpPort == kRestartingPort ? tr("保存成功，设备即将重启", "Save Succ,System Rebooting...")
                                                 : tr("保存成功", "Save Succ"));
        end(ui::IDOK);
        return;
    }
    // Both a refused CollectParams and a failed exchange land here, and the dialog stays open for
    // another try.
    messageBox(tr("保存失败", "Save Fail"));
}

}  // namespace settings
