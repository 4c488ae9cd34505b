/*
 * Sets up and drives an end-to-end lab. The constructor leases a loopback address per device,
 * describes each device to a simulator process, starts an automation session that discovers them,
 * and searches until every device is listed. Test actions are sent to the session as JSON ops,
 * always reaching a device through its list row, which is found by the lab's MAC rather than by
 * reply order. What a device received is read back from the simulator's journal, filtered by the
 * device's leased address and decoded from hex. Every per-device view relies on m_ips and m_macs
 * staying in device order.
 */
#include "SettingsLab.h"

#include <stdexcept>

#include "support/LoopbackLease.h"

namespace settingstest {

SettingsLab::SettingsLab(const std::vector<LabDevice>& devices, double timingScale,
                         std::optional<double> timeoutScale, std::vector<std::string> extraOptions) {
    json list = json::array();
    for (std::size_t i = 0; i < devices.size(); ++i) {
        m_ips.push_back(testsupport::LeaseLoopbackAddress());
        // The index is padded to two digits below 10, so device 3 gets "00A1B2C3D403" and device
        // 12 gets "00A1B2C3D412".
        m_macs.push_back("00A1B2C3D4" + std::string(i < 10 ? "0" : "") + std::to_string(i));
        json record = {{"mac", m_macs.back()}, {"deviceNumber", "N00" + std::to_string(i)},
                       {"httpPort", devices[i].httpPort}, {"ipAddress", m_ips.back()},
                       {"gateway", "192.168.1.1"}, {"version", "3.1.2-3.9.8761"}};
        // update lets a LabDevice replace any default above, such as version or deviceName.
        record.update(devices[i].record);
        list.push_back({{"address", m_ips.back()}, {"record", record}, {"command", devices[i].command}});
        // The rtsp object is added only when the device has one.
        if (!devices[i].rtsp.is_null()) list.back()["rtsp"] = devices[i].rtsp;
    }
    m_sim = std::make_unique<testsupport::DevsimProcess>(
        json{{"scan", {"127.0.0.1:0"}}, {"hds", {"127.0.0.1:0"}}, {"devices", list}});
    auto options = testsupport::LoopbackSearchOptions(*m_sim, timingScale);
    // The time-out option is added only when a scale is given; otherwise the session's own
    // time-outs apply.
    if (timeoutScale) options.insert(options.end(), {"--timeout-scale", std::to_string(*timeoutScale)});
    options.insert(options.end(), extraOptions.begin(), extraOptions.end());
    m_session = std::make_unique<testsupport::AutomationSession>(options);
    // The search stops once the row count matches the device count. Fewer rows throw, so no test
    // starts with a missing device.
    std::size_t found = searchUntil([&](const json& rows) { return rows.size() == devices.size(); }).size();
    if (found != devices.size())
        throw std::runtime_error("the search found " + std::to_string(found) + " of " + std::to_string(devices.size()) +
                                 " devices");
}

json SettingsLab::search() {
    // Control 1001 starts a search, and the rows are then read from list 1000.
    m_session->send({{"op", "click"}, {"id", 1001}});
    return m_session->state(1000).at("rows");
}

json SettingsLab::searchUntil(const std::function<bool(const json& rows)>& done) {
    return testsupport::SearchUntil(*m_session, done);
}

std::vector<std::string> SettingsLab::searchOptions() const {
    auto options = testsupport::LoopbackSearchOptions(*m_sim, 1.0);
    // Assumes the last two entries are the timing option and its value.
    options.resize(options.size() - 2);  // the caller chooses its timing
    return options;
}

int SettingsLab::rowOf(std::size_t device) {
    json rows = m_session->state(1000).at("rows");
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r][12] == m_macs.at(device)) return static_cast<int>(r);
    throw std::runtime_error("device " + std::to_string(device) + " is not in the list");
}

testsupport::OpResult SettingsLab::press(int buttonId, std::size_t device, bool force) {
    // The row is selected first so the button acts on that device.
    m_session->send({{"op", "select_rows"}, {"id", 1000}, {"rows", {rowOf(device)}}});
    return m_session->sendOpening({{"op", "click"}, {"id", buttonId}, {"force", force}});
}

void SettingsLab::setText(int id, const std::string& text) {
    auto r = m_session->send({{"op", "set_text"}, {"id", id}, {"text", text}});
    // Any reply that is not ok throws, so a failed edit stops the test at once.
    if (!r.reply.value("ok", false)) throw std::runtime_error("set_text failed: " + r.reply.dump());
}

testsupport::OpResult SettingsLab::check(int id, bool checked) {
    return m_session->send({{"op", "check"}, {"id", id}, {"checked", checked}});
}

testsupport::OpResult SettingsLab::select(int id, int index) {
    return m_session->send({{"op", "select"}, {"id", id}, {"index", index}});
}

std::string SettingsLab::caption() { return m_session->send({{"op", "dialog"}}).reply.value("caption", ""); }

std::vector<FormCommand> SettingsLab::httpCommands(std::size_t device) const {
    std::vector<FormCommand> out;
    for (const auto& e : m_sim->journal("http")) {
        // Entries of other devices are skipped.
        if (e.at("device") != m_ips.at(device)) continue;
        std::string request = testsupport::FromHex(e.at("hex"));
        auto start = request.find("/goform/");
        if (start == std::string::npos) continue;
        // The name runs from just after "/goform/" (8 characters) to the first space or '?'. For
        // "POST /goform/setDate HTTP/1.1", that gives "setDate".
        auto end = request.find_first_of(" ?", start);
        auto bodyAt = request.find("\r\n\r\n");
        // The body is everything after the first blank line, or empty when there is none.
        out.push_back({request.substr(start + 8, end - start - 8),
                       bodyAt == std::string::npos ? std::string() : request.substr(bodyAt + 4)});
    }
    return out;
}

std::vector<std::string> SettingsLab::tcpFrames(std::size_t device) const {
    std::vector<std::string> out;
    for (const auto& e : m_sim->journal("tcp"))
        if (e.at("device") == m_ips.at(device)) out.push_back(testsupport::FromHex(e.at("hex")));
    return out;
}

std::vector<std::string> SettingsLab::tcpXml(std::size_t device) const {
    std::vector<std::string> out;
    for (const std::string& frame : tcpFrames(device)) {
        // length (4), type (1), the XML, a closing zero
        if (frame.size() > 6) out.push_back(frame.substr(5, frame.size() - 6));
    }
    return out;
}

}  // namespace settingstest

namespace settingstest {

std::vector<json> SettingsLab::journal(std::size_t device, const std::string& proto) const {
    std::vector<json> out;
    for (auto& e : m_sim->journal(proto))
        if (e.at("device") == m_ips.at(device)) out.push_back(std::move(e));
    return out;
}

json SettingsLab::lastState(std::size_t device) const {
    json last;
    for (const auto& e : m_sim->journal("state"))
        if (e.at("device") == m_ips.at(device)) last = json::parse(testsupport::FromHex(e.at("hex")));
    return last;
}

}  // namespace settingstest
