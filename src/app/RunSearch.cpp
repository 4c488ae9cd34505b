/*
 * Runs the device search under the busy dialog, then reads the table it filled to build list rows;
 * the table is read only after the busy run returns.
 */
#include "app/RunSearch.h"

#include "platform/ui/UiLanguage.h"

namespace app {

using platform::ui::tr;

void SearchDevices(platform::ui::UiHost& host, discovery::DeviceSearch& search) {
    host.runBusy(platform::ui::BusyMode::Search, [&search] { search.Run(); },
                 [&search] {
                     const auto& p = search.sweepProgress();
                     // Both counters are loaded atomically each time the host polls, giving the
                     // dialog a snapshot of the sweep.
                     return platform::ui::BusyProgress{p.done.load(), p.total.load()};
                 });
    const auto& table = search.table();
    // The message appears only when more devices answered than the table kept; the English wording
    // needs no leading or trailing part, so those tr texts are empty.
    if (table.answered() > table.count())
        host.messageBox(tr("共有 ", "") + std::to_string(table.answered()) +
                            tr(" 台设备应答,列表只显示前 ", " devices answered; the list shows the first ") +
                            std::to_string(table.count()) + tr(" 台", ""),
                        "");
}

std::vector<discovery::DeviceRow> RunSearch(platform::ui::UiHost& host, discovery::DeviceSearch& search, int filter) {
    SearchDevices(host, search);
    return discovery::FillDeviceList(search.table().records(), filter);
}

}  // namespace app
