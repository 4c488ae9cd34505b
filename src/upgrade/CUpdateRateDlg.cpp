/*
 * Implements the upgrade progress dialog. It copies the main list's selected rows into its own
 * list, builds one UpgradeTarget per row, and hands the targets and the package to an UpgradeRun,
 * which reports back through the dialog's UpgradeBoard overrides. The workers start from a message
 * posted during initialisation rather than inside onInit. m_alive makes that message do nothing if
 * the dialog is already gone. Close requests are ignored until allEnded sets m_workersEnded and
 * re-enables the close box.
 */
#include "upgrade/CUpdateRateDlg.h"

#include "discovery/DeviceRow.h"
#include "platform/Text.h"
#include "platform/ui/UiLanguage.h"

namespace upgrade {
namespace {

// One header text in each language and a width per progress-list column.
struct ColumnTexts {
    const char* chinese;
    const char* english;
    int width;
};

// Entries are indexed by the ProgressColumn values, so their order must match that enum. The
// HttpPort column has width 0: the port is kept in each row but the column takes no width.
constexpr ColumnTexts kColumns[] = {
    {"序列", "Num", 40},           {"版本号", "Version", 160},  {"设备名", "Device Name", 200},
    {"设备编号", "Device ID", 130}, {"IP地址", "IPAddress", 120}, {"状态", "Status", 390},
    {"Http端口", "HttpPort", 0},
};

}  // namespace

CUpdateRateDlg::CUpdateRateDlg(ui::UiHost& host, const ui::ListView& deviceList, Package package)
    : Dialog(host, "CUpdateRateDlg", kUpdateRateDialog, "升级进度"), m_deviceList(deviceList), m_package(std::move(package)) {
    // m_list points at a control that the dialog owns through add.
    m_list = &add<ui::ListView>(kProgressList);
    size(697, 205);
    layout({kProgressList});
    on(ui::Event::Init, [this] { onInit(); });
    on(ui::Event::Close, [this] { onCloseRequest(ui::IDCANCEL); });
    on(ui::IDOK, ui::Event::Clicked, [this] { onCloseRequest(ui::IDOK); });
    on(ui::IDCANCEL, ui::Event::Clicked, [this] { onCloseRequest(ui::IDCANCEL); });
}

// The run's destructor stops the workers' waits and joins them, should the
// host end the dialog early (a quitting automation session).
CUpdateRateDlg::~CUpdateRateDlg() { *m_alive = false; }

void CUpdateRateDlg::onInit() {
    m_list->columns.clear();
    for (const auto& c : kColumns) m_list->columns.push_back({ui::tr(c.chinese, c.english), c.width});
    m_list->multiSelect = false;
    // The progress that showProgress sets for a row appears in the status column.
    m_list->progressColumn = kColStatus;
    if (!ui::chinese()) setCaption("Update Progressing");
    // The close box stays disabled until allEnded turns it back on.
    enableCloseBox(false);
    // as the start message posted to itself: the workers start once the dialog is up
    host().post([this, alive = m_alive] {
        if (*alive) startWorkers();
    });
}

void CUpdateRateDlg::startWorkers() {
    // A second start message, if one arrives, does nothing once a run exists.
    if (m_run) return;
    namespace main = discovery;
    std::vector<UpgradeTarget> targets;
    // The loop is bounded by both the row count and the selection vector. Rows are numbered from 1
    // by target count, so progress-list row i is always target i.
    for (std::size_t r = 0; r < m_deviceList.rowCount() && r < m_deviceList.selectedRows.size(); ++r) {
        if (!m_deviceList.selectedRows[r]) continue;
        std::vector<std::string> row(std::size(kColumns));
        row[kColSequence] = std::to_string(targets.size() + 1);
        row[kColVersion] = m_deviceList.cell(r, main::kColVersion);
        row[kColName] = m_deviceList.cell(r, main::kColName);
        row[kColDeviceNumber] = m_deviceList.cell(r, main::kColDeviceNumber);
        row[kColIp] = m_deviceList.cell(r, main::kColIpAddress);
        row[kColHttpPort] = m_deviceList.cell(r, main::kColHttpPort);
        m_list->addRow(row);
        // The port is the leading number of the HttpPort cell. versionKnown keeps its default of
        // true, so old devices found by their version skip the version check.
        targets.push_back({row[kColIp], platform::leadingNumber(row[kColHttpPort]), row[kColDeviceNumber], row[kColVersion]});
    }
    // The cast gives the run this dialog's private UpgradeBoard base. Member order puts m_run
    // after the list pointer, so the run, which joins the workers, is destroyed while the rest of
    // the dialog is still intact.
    m_run = std::make_unique<UpgradeRun>(host(), static_cast<UpgradeBoard&>(*this), m_package, std::move(targets));
    m_run->start();
}

void CUpdateRateDlg::onCloseRequest(int result) {
    // Close box, Enter and Escape are ignored outright until the workers have ended.
    if (!m_workersEnded) return;
    end(result);
}

void CUpdateRateDlg::showStatus(int row, const std::string& text) {
    m_list->setCell(static_cast<std::size_t>(row), kColStatus, text);
}

void CUpdateRateDlg::showProgress(int row, int percent) { m_list->setProgress(static_cast<std::size_t>(row), percent); }

// This is reached only through the run's post, on the UI thread, after the last worker has ended.
void CUpdateRateDlg::allEnded() {
    m_workersEnded = true;
    enableCloseBox(true);
}

}  // namespace upgrade
