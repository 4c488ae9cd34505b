#pragma once
// The players of the video window: one per grid place plus a hidden one that
// hands out the value the others share; starting, stopping and activating
// channels touch only players that exist. One channel may be shown alone
// from its main stream while the others stop; the grid plays sub-streams.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UiHost.h"
#include "platform/ui/VideoPlayer.h"

namespace video {

// What every player is told before it starts.
struct StreamDefaults {
    int videoPort = 9886;
    std::string videoPortText = "9886";
    // a documentation address: the players of this program never reach it
    std::string serverAddress = "203.0.113.10";
    std::string deviceIdentifier = "10000000000001";
    std::string deviceSerial = "S0000000001";
    std::string extraText;
    std::uint8_t extraFlag = 0;
    int extraValue = 500;
};

class VideoPlayers {
public:
    // panels: the visible panels in grid order (index = channel); hidden: the sharing one.
    VideoPlayers(platform::ui::UiHost& host, std::vector<platform::ui::PlayerPanel*> panels,
                 platform::ui::PlayerPanel& hidden, int channelCount);
    ~VideoPlayers();

    // The hidden player, then the visible ones, shown.
    void create();
    void startAll(const std::string& deviceIp, const StreamDefaults& defaults);
    // Each started channel is stopped once; later calls stop nothing.
    void stopAll();
    // Deactivates the active channel's player and activates channel's.
    void activate(int channel);

    // Shows a playing channel alone in area, from its main stream, and stops the
    // others; false (nothing changes) when the channel does not play or one is enlarged.
    bool enlarge(int channel, const platform::ui::Rect& area);
    // The enlarged channel back to its place and its sub-stream, the others playing again.
    void restoreGrid();
    // The channel shown alone, -1 while the grid shows.
    int enlarged() const { return m_enlarged; }

private:
    struct Slot;
    Slot* slotOf(int channel);
    void subscribe(Slot& slot);
    void startChannel(Slot& slot, const std::string& deviceIp, const StreamDefaults& defaults);
    void stopChannel(Slot& slot);
    // Stops and starts a started player on the stream kind.
    void restart(Slot& slot, platform::ui::StreamKind kind);
    // Channels that have a player and are below the channel count.
    int playableChannels() const;

    platform::ui::UiHost& m_host;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::unique_ptr<Slot> m_hidden;
    int m_channelCount;
    int m_sharedValue = 0;
    int m_active = 0;
    int m_enlarged = -1;
    bool m_playing = false;
};

}  // namespace video
