#include "hosts/cli/SearchCommand.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/RunSearch.h"
#include "hosts/cli/CliMain.h"
#include "hosts/cli/FieldEscape.h"

namespace hosts::cli {

int RunSearchCommand(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost& host) {
    bool json = false;
    for (const std::string& a : args) {
        if (a == "--json") {
            json = true;
        } else {
            std::fprintf(stderr, "devmgr search: unexpected argument '%s'\n", a.c_str());
            return kExitUsage;
        }
    }

    discovery::DeviceSearch search(options.discovery);
    auto rows = app::RunSearch(host, search, discovery::kFilterAll);

    if (json) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& row : rows) out.push_back(row);
        std::printf("%s\n", out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    } else {
        // A device names itself: its texts are escaped so that each device is one line of
        // tab-separated cells and nothing it sends reaches the terminal as a control.
        for (const auto& row : rows) {
            std::string line;
            for (std::size_t i = 0; i < row.size(); ++i) line += (i ? "\t" : "") + EscapeField(row[i]);
            std::printf("%s\n", line.c_str());
        }
    }
    return kExitOk;
}

}  // namespace hosts::cli
