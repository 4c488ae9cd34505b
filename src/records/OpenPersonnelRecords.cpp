/*
 * Opens the personnel dialog for the clicked row: it takes the endpoint and MAC from the action
 * context, rejects an empty or malformed MAC, loads the personnel list through a RecordsCache, and
 * runs CUserInfoDlg modally with the cache and the list.
 */
#include "records/OpenPersonnelRecords.h"

#include "records/CUserInfoDlg.h"
#include "records/RecordsSteps.h"
#include "discovery/DeviceRow.h"
#include "platform/ProgramFolder.h"

namespace records {

void OpenPersonnelRecords(app::ActionContext& c) {
    auto say = [&c](const char* text) { c.host.messageBox(text, ""); };
    command::TcpEndpoint endpoint{c.ip, static_cast<std::uint16_t>(c.port)};
    const std::string& mac = c.cells.at(discovery::kColMac);
    std::int64_t stamp = QueryTimeStamp(endpoint, RecordsFile::Personnel);
    if (mac.empty()) return say("MAC地址为空，无法操作");
    std::optional<DeviceFiles> files = DeviceFiles::ForMac(platform::ProgramFolder(), mac);
    if (!files) return say("MAC地址格式错误，无法操作");

    RecordsCache cache(endpoint, *files);
    auto persons = LoadPersonnel(cache, stamp, c.host);
    // LoadPersonnel has already told the user why nothing came back.
    if (!persons) return;
    CUserInfoDlg dialog(c.host, cache, std::move(*persons));
    dialog.runModal();
}

}  // namespace records
