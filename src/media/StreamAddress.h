#pragma once
// Where a camera's channel is streamed: a template holding {ip}, {channel}
// (0-based, the video window's numbering) and {channel1} (1-based), taken
// from the --stream-url option, else from the user's settings file, else the
// common camera default.
#include <string>

namespace media {

class StreamAddress {
public:
    static constexpr const char* kDefaultTemplate = "rtsp://{ip}:554/ch{channel}";
    static constexpr const char* kSettingsSection = "video";
    static constexpr const char* kSettingsKey = "stream_url";

    // The option when given, else stream_url in [video] of the settings file, else the default.
    static std::string chooseTemplate(const std::string& option);
    // $XDG_CONFIG_HOME/devmgr/devmgr.ini, ~/.config/devmgr/devmgr.ini without it.
    static std::string settingsPath();
    static std::string expand(const std::string& urlTemplate, const std::string& ip, int channel);
};

}  // namespace media
