#pragma once
// The attendance dialogs end to end: simulated attendance terminals on
// loopback addresses, devmgr --automation driving the dialogs, and what each
// terminal received and now holds.
#include <map>
#include <string>
#include <vector>

#include "settings/SettingsLab.h"

namespace attendancetest {

using nlohmann::json;
using settingstest::LabDevice;
using settingstest::SettingsLab;
using Messages = std::vector<std::string>;

// One command a terminal received over TCP: its code and parameters.
struct SentCommand {
    int code = 0;
    std::map<std::string, std::string> params;
};

// An attendance terminal on the TCP protocol port: its starting attendance
// state, refusals and further "command" settings (faults).
LabDevice Terminal(json attendance = json::object(), json refusals = json::object(),
                   json command = json::object(), int attendanceKind = 1);

// Every TCP command device i received, in order, the upgrade question included.
std::vector<SentCommand> SentCommands(const SettingsLab& lab, std::size_t device);
// Those of one code.
std::vector<SentCommand> SentCommands(const SettingsLab& lab, std::size_t device, int code);

// Device i's attendance state after its last command.
json TerminalState(const SettingsLab& lab, std::size_t device);

}  // namespace attendancetest
