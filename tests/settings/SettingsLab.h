#pragma once
// The settings dialogs end to end: devsim devices on loopback addresses of
// their own, devmgr --automation searching them, and the journal of what each
// device received.
#include <functional>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/AutomationSession.h"
#include "support/DevsimProcess.h"

namespace settingstest {

using nlohmann::json;

// The access-key pair every HTTP POST carries, written apart from the client's copy.
inline const std::string kAccessKey = "A31C7F20_5D9E_4b21_9F6A_C07B1E3D55=PAX_HORIZON_TUMBLEGATE";

struct LabDevice {
    int httpPort = 80;
    json command = json::object();  // devsim's "command" object: state, replies, faults
    json record = json::object();   // record fields beyond address, port and MAC
    json rtsp;                      // devsim's "rtsp" object: a camera serving streams (null: none)
};

// A received /goform/ command: its name and its body as sent.
struct FormCommand {
    std::string name;
    std::string body;
};

class SettingsLab {
public:
    // timingScale: every wait of devmgr scaled by it; timeoutScale, when given,
    // scales the time-outs for a device's answer apart from the waits.
    // options: further options of devmgr --automation.
    explicit SettingsLab(const std::vector<LabDevice>& devices, double timingScale = 0.02,
                         std::optional<double> timeoutScale = std::nullopt, std::vector<std::string> options = {});

    testsupport::AutomationSession& session() { return *m_session; }
    testsupport::DevsimProcess& simulator() { return *m_sim; }
    // The list row of device i (rows follow the lab's MACs, whatever order replies came in).
    int rowOf(std::size_t device);
    const std::string& ipOf(std::size_t device) const { return m_ips.at(device); }

    // Selects the device's row and presses the button; the result holds the
    // dialog's open event, or the button's reply when no dialog opened.
    testsupport::OpResult press(int buttonId, std::size_t device, bool force = false);
    testsupport::OpResult click(int id) { return m_session->send({{"op", "click"}, {"id", id}}); }
    void setText(int id, const std::string& text);
    testsupport::OpResult check(int id, bool checked);
    testsupport::OpResult select(int id, int index);
    json state(int id) { return m_session->state(id); }
    std::string caption();
    // Searches again and returns the rows.
    json search();
    // The discovery options that find this lab's devices (for a devmgr command of a test's own).
    std::vector<std::string> searchOptions() const;
    // Searches until done(rows) holds; see testsupport::SearchUntil.
    json searchUntil(const std::function<bool(const json& rows)>& done);

    // What device i received over HTTP (/goform/ commands only) and over TCP (the envelopes' XML).
    std::vector<FormCommand> httpCommands(std::size_t device) const;
    std::vector<std::string> tcpXml(std::size_t device) const;
    // Every frame device i received over TCP, as it came.
    std::vector<std::string> tcpFrames(std::size_t device) const;
    // Device i's settings as it journalled them after its last command.
    json lastState(std::size_t device) const;
    // Device i's journal entries of one protocol ("http", "tcp", "upgrade", ...).
    std::vector<json> journal(std::size_t device, const std::string& proto) const;

private:
    std::unique_ptr<testsupport::DevsimProcess> m_sim;
    std::unique_ptr<testsupport::AutomationSession> m_session;
    std::vector<std::string> m_ips;
    std::vector<std::string> m_macs;
};

}  // namespace settingstest
