#pragma once
// Where a camera's channel is streamed: a template holding {ip}, {channel}
// (0-based, the video window's numbering) and {channel1} (1-based), taken
// from the --stream-url option, else from the user's settings file, else the
// common camera default; likewise the smaller sub-stream a grid of channels
// plays (--sub-stream-url, sub_stream_url), which has no default. Also what
// may be opened, and how an address is shown.
#include <string>

namespace media {

// A camera channel's two address templates; sub empty: grids play the main stream too.
struct StreamTemplates {
    std::string main;
    std::string sub;
};

// How RTSP carries the pictures: TCP first and UDP when the server refuses it, or only one.
enum class StreamTransport { Any, Tcp, Udp };

class StreamAddress {
public:
    static constexpr const char* kDefaultTemplate = "rtsp://{ip}:554/ch{channel}";
    static constexpr const char* kSettingsSection = "video";
    static constexpr const char* kSettingsKey = "stream_url";
    static constexpr const char* kSubSettingsKey = "sub_stream_url";
    // "tcp" or "udp": forces RTSP's transport for every address without a transport of its own.
    static constexpr const char* kTransportKey = "stream_transport";
    // The protocols a stream and everything it leads to may use (FFmpeg's protocol names).
    static constexpr const char* kNetworkProtocols = "rtsp,rtsps,rtp,udp,tcp,tls,http,https";

    // The option when given, else stream_url in [video] of the settings file, else the default;
    // with the file's stream_transport added as "transport=" where the template names none.
    static std::string chooseTemplate(const std::string& option);
    // Both templates so; the sub-stream's is empty when neither option nor file names one.
    static StreamTemplates chooseTemplates(const std::string& option, const std::string& subOption);
    // $XDG_CONFIG_HOME/devmgr/devmgr.ini, ~/.config/devmgr/devmgr.ini without it.
    static std::string settingsPath();
    static std::string expand(const std::string& urlTemplate, const std::string& ip, int channel);

    // The address as people see it (panels, messages, reports, logs): a password in it becomes "***".
    static std::string masked(const std::string& url);
    static bool isRtsp(const std::string& url);
    // Whether the address's scheme is one of the network protocols above (a file path has none).
    static bool isNetwork(const std::string& url);
    // Takes "transport=tcp|udp" out of an RTSP address's query; false (address unchanged)
    // when its value is neither. Other addresses keep their query as it is.
    static bool takeTransport(std::string& url, StreamTransport& transport);
};

}  // namespace media
