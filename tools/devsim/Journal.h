#pragma once
// What the simulated devices received, one JSON object a line, so tests can
// assert on the exact bytes.
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace devsim {

class Journal {
public:
    // An empty path keeps no journal.
    explicit Journal(const std::string& path);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // False without a journal file: callers can skip gathering what they would record.
    bool enabled() const { return m_file != nullptr; }

    // proto: "scan", "hds", ...; device: the device's address or "" when the
    // entry belongs to no single device.
    void record(std::string_view proto, std::string_view device, std::string_view from, std::string_view to,
                std::string_view bytes);

private:
    std::FILE* m_file = nullptr;
    std::mutex m_mutex;
};

std::string toHex(std::string_view bytes);

}  // namespace devsim
