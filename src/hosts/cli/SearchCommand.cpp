#include "hosts/cli/SearchCommand.h"

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/RunSearch.h"
#include "discovery/SearchLock.h"
#include "hosts/cli/CliMain.h"
#include "hosts/cli/FieldEscape.h"

namespace hosts::cli {
namespace {

// The keys of --json=objects, in column order: stable words for scripts, whatever
// language the window's headers are in.
constexpr std::array<const char*, discovery::kDeviceColumns> kColumnKeys = {
    "row",    "attendance", "name",    "device_number", "attendance_number", "register_account", "server_link",
    "rs485",  "tf_card",    "ip",      "mask",          "gateway",           "mac",              "web_port",
    "device_type", "video_channels", "version", "http_port", "product_model"};

}  // namespace

int RunSearchCommand(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost& host) {
    enum class Output { Lines, Arrays, Objects } output = Output::Lines;
    for (const std::string& a : args) {
        if (a == "--json") {
            output = Output::Arrays;
        } else if (a == "--json=objects") {
            output = Output::Objects;
        } else {
            std::fprintf(stderr, "devmgr search: unexpected argument '%s'\n", a.c_str());
            return kExitUsage;
        }
    }

    discovery::SearchLock lock(options.discovery, [](unsigned short port) {
        std::fprintf(stderr, "devmgr search: another search is using port %u; waiting for it to end\n", port);
    });
    discovery::DeviceSearch search(options.discovery);
    const std::vector<std::string> problems = search.problems();
    for (const std::string& problem : problems) std::fprintf(stderr, "devmgr search: %s\n", problem.c_str());
    auto rows = app::RunSearch(host, search, discovery::kFilterAll);

    if (output != Output::Lines) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& row : rows) {
            if (output == Output::Arrays) {
                out.push_back(row);
                continue;
            }
            nlohmann::json device = nlohmann::json::object();
            for (std::size_t i = 0; i < row.size(); ++i) device[kColumnKeys[i]] = row[i];
            out.push_back(device);
        }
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
    // what the other sockets found is listed all the same
    return problems.empty() ? kExitOk : kExitFailed;
}

}  // namespace hosts::cli
