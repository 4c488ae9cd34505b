#pragma once
// The settings container: it reads each page's settings from the device, lets
// the page check and collect them, and writes them back. It knows nothing of
// what the pages hold.
#include <memory>
#include <string>
#include <vector>

#include "command/DeviceEndpoint.h"
#include "settings/CBasicDiaglog.h"

namespace settings {

enum ConfigManagerId : int {
    kConfigManagerDialog = 130,
    kSaveButton = 1002,
    kPageList = 1014,
    kCancelButton = 1016,
    kPageFrame = 1017,
};

class CConfigManagerDLG : public ui::Dialog {
public:
    CConfigManagerDLG(ui::UiHost& host, std::string ip, int httpPort);
    ~CConfigManagerDLG() override;

    CBasicDiaglog& page(std::size_t index) { return *m_pages.at(index); }

private:
    void onInit();
    void addSettingsPage(std::unique_ptr<CBasicDiaglog> page);
    void selectPage(int index);
    void onSave();

    std::string m_ip;
    int m_httpPort;
    command::DeviceEndpoint m_endpoint;
    std::vector<std::unique_ptr<CBasicDiaglog>> m_pages;
    ui::ComboBox* m_pageList;
};

}  // namespace settings
