#pragma once
// Upgrades end to end: devsim devices on loopback addresses of their own,
// found by devmgr --automation, upgraded through the main window's buttons,
// with the package files the tests write and the journal of what each
// device received.
#include <string>
#include <vector>

#include "../settings/SettingsLab.h"
#include "support/TempDir.h"

namespace upgradetest {

using nlohmann::json;
using settingstest::LabDevice;

enum : int { kAppButton = 1012, kKernelButton = 1047, kDeviceList = 1000, kProgressList = 1162 };
enum : int { kColVersion = 1, kColIp = 4, kColStatus = 5, kColPort = 6 };

// The upgrade waits, scaled: 60 s -> 600 ms, 180 s -> 1.8 s, polls 10 ms apart.
inline constexpr double kTimingScale = 0.01;
// The time-outs for an answer stay long: no test here waits one out (an
// unreachable device refuses at once), and a sanitizer's slowness must not
// turn a slow answer into a failure.
inline constexpr double kTimeoutScale = 1.0;

// A device on port with the version text its search reply carries; upgrade
// is devsim's "upgrade" object, state its "state".
LabDevice Device(int port, const std::string& version, json upgrade = json::object(), json state = json::object());

// Bytes no two packages share by accident.
std::string PackageBytes(std::size_t size, unsigned seed);

class UpgradeLab : public settingstest::SettingsLab {
public:
    explicit UpgradeLab(const std::vector<LabDevice>& devices);

    // Writes a package file with this name; returns its path.
    std::string writePackage(const std::string& name, std::size_t size, unsigned seed = 1);

    // Selects the devices' rows, presses the button and chooses path.
    testsupport::OpResult press(int button, const std::vector<std::size_t>& devices, const std::string& path);
    // Lets the workers run until the close box is available again; false on time-out.
    bool waitForWorkers(int timeoutMs = 20000);
    bool closeBoxEnabled();
    // Every message box shown during press, waitForWorkers and close.
    const std::vector<std::string>& messagesSeen() const { return m_messages; }
    // The status text of device i's row in the progress list.
    std::string statusOf(std::size_t device);
    // Closes the progress dialog; the reply of the button that opened it.
    testsupport::OpResult close();

    // /goform/ command names device i received, in order.
    std::vector<std::string> commandNames(std::size_t device) const;
    // What device i's upgrade side judged of every package it received.
    std::vector<json> received(std::size_t device) const;

    // The program's log as written so far.
    std::string log();

private:
    testsupport::OpResult keep(testsupport::OpResult r);

    testsupport::TempDir m_files;
    std::vector<std::string> m_messages;
};

}  // namespace upgradetest
