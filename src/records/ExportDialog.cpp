/*
 * Runs one export end to end: the save dialog picks the base path, ExportWorkbooks writes under
 * the busy dialog, and a message box reports the outcome.
 */
#include "records/ExportDialog.h"

namespace records {

void ExportWithDialog(platform::ui::UiHost& host, const ExportTable& table) {
    auto path = host.fileDialog(platform::ui::FileDialogKind::Save, kExportFilter);
    if (!path) return;
    ExportOutcome outcome;
    host.runBusy(platform::ui::BusyMode::Import, [&] { outcome = ExportWorkbooks(*path, table); });
    host.messageBox(ExportMessage(outcome), "");
}

}  // namespace records
