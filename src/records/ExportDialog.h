#pragma once
// What both export buttons do: ask where, write the workbooks, say how it went.
#include "records/RecordsExport.h"
#include "platform/ui/UiHost.h"

namespace records {

// Nothing happens when the user cancels the save dialog. The writing runs
// under the busy dialog, as a million rows take seconds.
void ExportWithDialog(platform::ui::UiHost& host, const ExportTable& table);

}  // namespace records
