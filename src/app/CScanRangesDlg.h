#pragma once
// The ranges dialog beside "搜索": lists the address ranges the search sweeps,
// adds and removes them (each checked as the command line checks --scan), and
// saves them to the user's settings file.
#include <string>

#include "platform/ScanRanges.h"
#include "platform/ui/Dialog.h"

namespace app {

enum ScanRangesId : int {
    kScanRangesDialog = 190,
    kRangeList = 1601,
    kRangeEdit = 1602,
    kAddRangeButton = 1603,
    kRemoveRangeButton = 1604,
    kRangeHint = 1605,
};

class CScanRangesDlg : public platform::ui::Dialog {
public:
    CScanRangesDlg(platform::ui::UiHost& host, platform::ScanRanges ranges, std::string settingsPath);

    // The list as it stands (after OK: as saved).
    const platform::ScanRanges& ranges() const { return m_ranges; }

private:
    void onAdd();
    void onRemove();
    void onSave();
    void showList(int select);

    platform::ScanRanges m_ranges;
    std::string m_settingsPath;
    platform::ui::ComboBox* m_list = nullptr;
    platform::ui::Edit* m_edit = nullptr;
};

}  // namespace app
