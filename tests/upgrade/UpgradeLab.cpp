/*
 * Drives upgrade tests through an automation session. It builds simulated devices and repeatable
 * package files, selects device rows and presses an upgrade button with a file answer queued, then
 * polls until the close box is enabled again. It then reads back statuses, commands and journals.
 * Every reply that passes through keep adds its message boxes to m_messages, so messagesSeen lists
 * them in call order. close expects a dialog opened by press.
 */
#include "UpgradeLab.h"

#include <chrono>
#include <stdexcept>

#include "support/DevsimProcess.h"

namespace upgradetest {

LabDevice Device(int port, const std::string& version, json upgrade, json state) {
    LabDevice d;
    d.httpPort = port;
    d.record = {{"version", version}};
    d.command = {{"upgrade", upgrade}, {"state", state}};
    return d;
}

// Each byte is the low 8 bits of an xorshift state seeded from seed, so the same size and seed
// always give the same bytes.
std::string PackageBytes(std::size_t size, unsigned seed) {
    std::string out(size, '\0');
    std::uint32_t x = 2463534242u ^ seed;
    for (auto& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return out;
}

UpgradeLab::UpgradeLab(const std::vector<LabDevice>& devices) : SettingsLab(devices, kTimingScale, kTimeoutScale) {}

std::string UpgradeLab::writePackage(const std::string& name, std::size_t size, unsigned seed) {
    std::string path = m_files.file(name);
    testsupport::WriteFile(path, PackageBytes(size, seed));
    return path;
}

testsupport::OpResult UpgradeLab::press(int button, const std::vector<std::size_t>& devices, const std::string& path) {
    json rows = json::array();
    for (std::size_t d : devices) rows.push_back(rowOf(d));
    session().send({{"op", "select_rows"}, {"id", kDeviceList}, {"rows", rows}});
    // The file answer is queued before the click, so the file chooser that the button opens takes
    // path without anyone present.
    session().send({{"op", "answers"}, {"file", {path}}});
    return keep(session().sendOpening({{"op", "click"}, {"id", button}}));
}

testsupport::OpResult UpgradeLab::keep(testsupport::OpResult r) {
    for (auto& m : r.messages()) m_messages.push_back(m);
    return r;
}

bool UpgradeLab::closeBoxEnabled() {
    return keep(session().send({{"op", "dialog"}})).reply.value("close_enabled", false);
}

// The deadline runs on the test's own clock. Each round checks the close box and then lets the
// program run 50 ms, so 20000 ms allows about 400 rounds.
bool UpgradeLab::waitForWorkers(int timeoutMs) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        if (closeBoxEnabled()) return true;
        keep(session().send({{"op", "wait"}, {"ms", 50}}));
    }
    return false;
}

std::string UpgradeLab::statusOf(std::size_t device) {
    json list = state(kProgressList);
    for (const auto& row : list.at("rows"))
        if (row.at(kColIp) == ipOf(device)) return row.at(kColStatus);
    // The whole list goes into the error, so a failing test shows which rows did exist.
    throw std::runtime_error("no progress row for " + ipOf(device) + " in " + list.dump());
}

testsupport::OpResult UpgradeLab::close() {
    auto closed = keep(session().send({{"op", "close"}}));
    // Only after an accepted close does it collect the reply of the button that opened the dialog.
    if (!closed.reply.value("ok", false)) throw std::runtime_error("close refused: " + closed.reply.dump());
    return keep(session().openerReply());
}

std::vector<std::string> UpgradeLab::commandNames(std::size_t device) const {
    std::vector<std::string> names;
    for (const auto& c : httpCommands(device)) names.push_back(c.name);
    return names;
}

std::vector<json> UpgradeLab::received(std::size_t device) const {
    std::vector<json> out;
    // Each entry holds hex text that is decoded and parsed as JSON; an entry that is not valid
    // JSON makes this throw.
    for (const auto& e : journal(device, "upgrade")) out.push_back(json::parse(testsupport::FromHex(e.at("hex"))));
    return out;
}

std::string UpgradeLab::log() { return testsupport::ReadFile(session().dir().file("Log.txt")); }

}  // namespace upgradetest
