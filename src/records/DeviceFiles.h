#pragma once
// Where the copies of one terminal's files live: a folder named by its MAC
// inside the program folder, and its section of Timer.ini beside them.
#include <optional>
#include <string>

namespace records {

inline constexpr std::size_t kMacDigits = 12;

// Exactly twelve hexadecimal digits: anything else never becomes a path.
bool IsMacText(const std::string& mac);

class DeviceFiles {
public:
    // Nothing when the MAC is not a MAC text; small letters name the same
    // device as capitals.
    static std::optional<DeviceFiles> ForMac(const std::string& programFolder, const std::string& mac);

    const std::string& mac() const { return m_mac; }
    std::string userInfoPath() const { return m_folder + "/userinfo"; }
    std::string attendInfoPath() const { return m_folder + "/attendinfo"; }
    const std::string& timerIniPath() const { return m_timerIni; }
    // Makes the device folder and its parents when missing; a failure shows
    // when the file is written into it.
    void makeFolder() const;

private:
    DeviceFiles(std::string mac, std::string folder, std::string timerIni)
        : m_mac(std::move(mac)), m_folder(std::move(folder)), m_timerIni(std::move(timerIni)) {}

    std::string m_mac;
    std::string m_folder;
    std::string m_timerIni;
};

}  // namespace records
