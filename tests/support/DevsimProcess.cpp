/*
 * Runs devsim for one test on a lab written into a temp folder and reads its one-line JSON ready
 * report for the endpoints it listens on. It then reads devsim's JSONL journal back incrementally,
 * through two mutable members that carry what was parsed and how far across calls. Free functions
 * build lab JSON and convert bytes to and from the journal's hex form.
 */
#include "support/DevsimProcess.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace testsupport {

DevsimProcess::DevsimProcess(const nlohmann::json& lab, bool keepJournal) {
    WriteFile(m_dir.file("lab.json"), lab.dump());
    std::vector<std::string> argv{BinPath("devsim"), "--lab", m_dir.file("lab.json"), "--lifetime", "300"};
    if (keepJournal) argv.insert(argv.end(), {"--journal", m_dir.file("journal.jsonl")});
    m_process = std::make_unique<ChildProcess>(argv);
    std::string line;
    // Only the first line is read, within 10 seconds. parse throws on non-JSON, and at() throws
    // when "scan" or "hds" is missing, while "command" and "rtsp" default to empty.
    if (!m_process->readLine(line, std::chrono::seconds(10))) throw std::runtime_error("devsim did not come up");
    auto ready = nlohmann::json::parse(line);
    m_scan = ready.at("scan").get<std::vector<std::string>>();
    m_hds = ready.at("hds").get<std::vector<std::string>>();
    m_command = ready.value("command", std::vector<std::string>{});
    m_rtsp = ready.value("rtsp", std::vector<std::string>{});
}

std::vector<nlohmann::json> DevsimProcess::journal(const std::string& proto) const {
    // Only what was added since the last call is read and parsed: journals of
    // megabyte uploads are asked again and again by one test.
    std::ifstream in(m_dir.file("journal.jsonl"), std::ios::binary);
    // Starts where the last call stopped, so only bytes appended since then are read.
    in.seekg(static_cast<std::streamoff>(m_journalRead));
    std::string added((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t end = added.rfind('\n');  // a line still being written waits for the next call
    if (end != std::string::npos) {
        std::istringstream lines(added.substr(0, end + 1));
        for (std::string line; std::getline(lines, line);) m_journal.push_back(nlohmann::json::parse(line));
        // The offset advances only past whole lines, e.g. 30 new bytes ending in a 10-byte partial
        // line move it by 20.
        m_journalRead += end + 1;
    }
    std::vector<nlohmann::json> out;
    for (const auto& entry : m_journal)
        if (proto.empty() || entry.at("proto") == proto) out.push_back(entry);
    return out;
}

std::string AskedAt(std::string endpoint) {
    if (endpoint.starts_with("0.0.0.0:")) endpoint.replace(0, 7, "127.0.0.1");
    return endpoint;
}

nlohmann::json OwnHostsLab(nlohmann::json devices) {
    return {{"scan", {"0.0.0.0:0"}}, {"hds", {"0.0.0.0:0"}}, {"devices", std::move(devices)}};
}

nlohmann::json ScanDevice(const std::string& mac, const std::string& deviceNumber, const std::string& address) {
    return {{"address", address}, {"record", {{"mac", mac}, {"deviceNumber", deviceNumber}, {"version", "3.1.2-3.9.8761"}}}};
}

nlohmann::json CommandOnlyLab(const std::string& address, int httpPort, const nlohmann::json& command) {
    return {{"scan", nlohmann::json::array()},
            {"hds", nlohmann::json::array()},
            {"devices",
             {{{"address", address},
               {"answers", nlohmann::json::array()},
               {"record", {{"mac", "00A1B2C3D4E5"}, {"httpPort", httpPort}}},
               {"command", command}}}}};
}

std::string FromHex(const std::string& hex) {
    std::string out;
    // Reads two digits at a time, so "4a" gives the byte 0x4a and an odd trailing digit is
    // dropped; stoi throws when a pair starts with a non-hex character.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

std::string ToHex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    // High nibble first, in lowercase, so FromHex(ToHex(s)) gives back s.
    for (unsigned char b : bytes) out += {kDigits[b >> 4], kDigits[b & 15]};
    return out;
}

}  // namespace testsupport
