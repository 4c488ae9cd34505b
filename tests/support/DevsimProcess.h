#pragma once
// A devsim process serving a lab on loopback for one test, with its journal.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/Process.h"
#include "support/TempDir.h"

namespace testsupport {

class DevsimProcess {
public:
    // Starts devsim with the lab and waits until it is ready; throws when it
    // does not come up. Benchmarks of bulk transfers go without the journal,
    // whose hex copy of every byte would be what they measured.
    explicit DevsimProcess(const nlohmann::json& lab, bool keepJournal = true);

    const std::vector<std::string>& scanEndpoints() const { return m_scan; }
    const std::vector<std::string>& hdsEndpoints() const { return m_hds; }
    // Where each device with a command channel listens, in lab order.
    const std::vector<std::string>& commandEndpoints() const { return m_command; }
    // Where each camera serves its streams, in lab order.
    const std::vector<std::string>& rtspEndpoints() const { return m_rtsp; }

    // Every journal entry so far, optionally only those of one protocol.
    std::vector<nlohmann::json> journal(const std::string& proto = {}) const;

    void stop() { m_process->stop(); }
    int pid() const { return m_process->pid(); }

private:
    TempDir m_dir;
    std::unique_ptr<ChildProcess> m_process;
    std::vector<std::string> m_scan;
    std::vector<std::string> m_hds;
    std::vector<std::string> m_command;
    std::vector<std::string> m_rtsp;
    mutable std::vector<nlohmann::json> m_journal;  // parsed so far
    mutable std::size_t m_journalRead = 0;          // bytes of the file parsed so far
};

// A lab whose devices each hear on their own address, as on hosts of their
// own: a sweep of their addresses finds them, a search of 127.0.0.1 does not.
nlohmann::json OwnHostsLab(nlohmann::json devices);

// Where a search asks an endpoint devsim reported: one on 0.0.0.0 on 127.0.0.1
// (no device lives there, so only a sweep of the devices' addresses finds them).
std::string AskedAt(std::string endpoint);

// A device of a lab file with the given MAC and device number, answering "pc scan".
nlohmann::json ScanDevice(const std::string& mac, const std::string& deviceNumber, const std::string& address = "127.0.0.1");

// A lab of one device at address that answers no search, only its command
// channel on httpPort (devsim's "command" object).
nlohmann::json CommandOnlyLab(const std::string& address, int httpPort, const nlohmann::json& command = nlohmann::json::object());

// Bytes as devsim's journal and lab files carry them: two small hex digits a byte.
std::string FromHex(const std::string& hex);
std::string ToHex(const std::string& bytes);

}  // namespace testsupport
