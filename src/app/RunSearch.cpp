#include "app/RunSearch.h"

namespace app {

std::vector<discovery::DeviceRow> RunSearch(platform::ui::UiHost& host, discovery::DeviceSearch& search, int filter) {
    host.runBusy(platform::ui::BusyMode::Search, [&search] { search.Run(); });
    return discovery::FillDeviceList(search.table().records(), filter);
}

}  // namespace app
