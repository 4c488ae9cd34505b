#pragma once
// The upgrade progress dialog: one row per selected device of the main list,
// one worker per row, all running at once. It cannot be closed (close box,
// Enter, Escape) until the watcher has seen every worker end.
#include <memory>
#include <vector>

#include "platform/ui/Dialog.h"
#include "upgrade/UpgradeBoard.h"
#include "upgrade/UpgradeRun.h"

namespace upgrade {

namespace ui = platform::ui;

enum UpdateRateId : int {
    kUpdateRateDialog = 139,
    kProgressList = 1162,
};

// The progress list's columns.
enum ProgressColumn : int {
    kColSequence = 0,
    kColVersion = 1,
    kColName = 2,
    kColDeviceNumber = 3,
    kColIp = 4,
    kColStatus = 5,
    kColHttpPort = 6,
};

class CUpdateRateDlg : public ui::Dialog, private UpgradeBoard {
public:
    // deviceList: the main window's list, whose selected rows are upgraded.
    CUpdateRateDlg(ui::UiHost& host, const ui::ListView& deviceList, Package package);
    ~CUpdateRateDlg() override;

private:
    void onInit();
    void startWorkers();
    // Close box, Enter and Escape: nothing until every worker has ended.
    void onCloseRequest(int result);

    void showStatus(int row, const std::string& text) override;
    void showProgress(int row, int percent) override;
    void rowEnded(int, bool) override {}
    void allEnded() override;

    const ui::ListView& m_deviceList;
    const Package m_package;
    ui::ListView* m_list;
    std::unique_ptr<UpgradeRun> m_run;
    // the start posted at initialisation finds the dialog gone when a host quits first
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_workersEnded = false;
};

}  // namespace upgrade
