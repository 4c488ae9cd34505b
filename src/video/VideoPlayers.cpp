/*
 * Owns one player per grid panel plus a hidden player, and drives them through create, start,
 * stop, activate and the enlarge/restore pair. create must run first: it builds the hidden player,
 * takes the value that player shares, and hands that value to each visible player. The other
 * methods reach players only through slotOf, which returns null for a channel without one.
 * m_playing records whether any channel was started, and both stopAll and enlarge depend on it.
 * While a channel is enlarged, m_enlarged holds its number and the other slots carry paused, which
 * stopAll and restoreGrid read to skip or to restart exactly those.
 */
#include "video/VideoPlayers.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "platform/Log.h"
#include "platform/Timing.h"
#include "platform/ui/Control.h"
#include "video/CameraLink.h"
#include "video/VideoIds.h"

namespace video {

// The window takes none of the player's events; it listens only so that a
// player that needs a listener has one.
class IgnoredPlayerEvents : public platform::ui::PlayerEvents {};

// Per-panel state. The panel pointer is not owned here, while the player and its listener are.
struct VideoPlayers::Slot {
    platform::ui::PlayerPanel* panel = nullptr;
    std::unique_ptr<platform::ui::VideoPlayer> player;
    std::unique_ptr<IgnoredPlayerEvents> events;
    platform::ui::Rect gridRect;  // its place while another is enlarged
    bool paused = false;          // stopped while another is enlarged
};

// Only records the panels in the given order, so index i later becomes channel i. No player exists
// until create runs.
VideoPlayers::VideoPlayers(platform::ui::UiHost& host, std::vector<platform::ui::PlayerPanel*> panels,
                           platform::ui::PlayerPanel& hidden, int channelCount)
    : m_host(host), m_channelCount(channelCount) {
    for (auto* panel : panels) {
        m_slots.push_back(std::make_unique<Slot>());
        m_slots.back()->panel = panel;
    }
    m_hidden = std::make_unique<Slot>();
    m_hidden->panel = &hidden;
}

VideoPlayers::~VideoPlayers() = default;

// The listener is kept only if the player accepts it; otherwise it is freed at once and events
// stays null.
void VideoPlayers::subscribe(Slot& slot) {
    slot.events = std::make_unique<IgnoredPlayerEvents>();
    // a player that takes no listener still plays
    if (!slot.player->subscribe(slot.events.get())) slot.events.reset();
}

// The hidden player is made first because the value it shares, asked for with argument 1, goes to
// each visible player as that player is created. A grid of exactly one panel gets a 640 by 480
// picture size, and larger grids leave the size to the player. m_playing is reset because no
// channel has been started yet.
void VideoPlayers::create() {
    m_hidden->panel->visible = false;
    m_hidden->panel->channel = kHiddenPlayerChannel;
    m_hidden->player = m_host.createPlayer(*m_hidden->panel);
    subscribe(*m_hidden);
    m_sharedValue = m_hidden->player->shareValue(1);

    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        Slot& slot = *m_slots[i];
        slot.panel->channel = static_cast<int>(i);
        slot.player = m_host.createPlayer(*slot.panel);
        subscribe(slot);
        if (m_slots.size() == 1) slot.player->setPictureSize(640, 480);
        slot.player->setSharedValue(m_sharedValue);
        slot.panel->visible = true;
    }
    m_playing = false;
}

// Clamps the requested count into 0..slot count, so a count of 9 with 4 panels gives 4 and a
// negative count gives 0. Loops over channels therefore never index past m_slots.
int VideoPlayers::playableChannels() const { return std::clamp(m_channelCount, 0, static_cast<int>(m_slots.size())); }

// Returns null for a negative channel, for one past the last slot, or for a slot whose player was
// never created. Because of this, m_enlarged == -1 also maps to null.
VideoPlayers::Slot* VideoPlayers::slotOf(int channel) {
    if (channel < 0 || channel >= static_cast<int>(m_slots.size()) || !m_slots[static_cast<std::size_t>(channel)]->player)
        return nullptr;
    return m_slots[static_cast<std::size_t>(channel)].get();
}

// Pushes the device address and every default into the player before start. Any std::exception
// from a setter or from start is logged and swallowed, and m_playing is then left unchanged, so it
// turns true once any one channel starts.
void VideoPlayers::startChannel(Slot& slot, const std::string& deviceIp, const StreamDefaults& d) {
    try {
        auto& p = *slot.player;
        p.setDeviceAddress(deviceIp);
        p.setVideoPort(d.videoPort);
        p.setServerAddress(d.serverAddress);
        p.setExtraFlag(d.extraFlag);
        p.setExtraValue(d.extraValue);
        p.setDeviceIdentifier(d.deviceIdentifier);
        p.setExtraText(d.extraText);
        p.setDeviceSerial(d.deviceSerial);
        p.setVideoPortText(d.videoPortText);
        p.start();
        platform::WriteLog(kLogSource, __LINE__, "Start Video SUCC!!");
        m_playing = true;
    } catch (const std::exception&) {
        LogVideoFailure("Start");
    }
}

// Starts channels 0 up to playableChannels() in order; a failure on one channel does not keep the
// later ones from starting.
void VideoPlayers::startAll(const std::string& deviceIp, const StreamDefaults& defaults) {
    for (int c = 0; c < playableChannels(); ++c)
        if (Slot* slot = slotOf(c)) startChannel(*slot, deviceIp, defaults);
}

// Deactivates before stopping, then sleeps for the platform's playerStop interval, so each stopped
// channel blocks the caller for that long.
void VideoPlayers::stopChannel(Slot& slot) {
    try {
        slot.player->deactivate();
        slot.player->stop();
        std::this_thread::sleep_for(platform::timing().playerStop);
        platform::WriteLog(kLogSource, __LINE__, "StopPlay SUCC!!");
    } catch (const std::exception&) {
        LogVideoFailure("Stop");
    }
}

// A channel whose stop throws is still counted as stopped, because m_playing turns false
// regardless.
void VideoPlayers::stopAll() {
    if (!m_playing) return;
    // a channel paused for an enlarged one is stopped already
    for (int c = 0; c < playableChannels(); ++c)
        if (Slot* slot = slotOf(c); slot && !slot->paused) stopChannel(*slot);
    m_playing = false;
}

// Either side may lack a player and is then skipped. m_active still takes the new value, so a
// later call has nothing to deactivate for it.
void VideoPlayers::activate(int channel) {
    if (Slot* old = slotOf(m_active)) old->player->deactivate();
    if (Slot* now = slotOf(channel)) now->player->activate();
    m_active = channel;
}

// Stops, switches the stream kind, and starts again. A failure at any step is logged under "Start"
// and leaves the player wherever it stopped.
void VideoPlayers::restart(Slot& slot, platform::ui::StreamKind kind) {
    try {
        slot.player->stop();
        slot.player->chooseStream(kind);
        slot.player->start();
    } catch (const std::exception&) {
        LogVideoFailure("Start");
    }
}

// Refuses, changing nothing, when the channel is outside the playable range or has no player, when
// another channel is already enlarged, when nothing was started, or when its panel does not report
// playing.
bool VideoPlayers::enlarge(int channel, const platform::ui::Rect& area) {
    Slot* big = channel < playableChannels() ? slotOf(channel) : nullptr;
    if (!big || m_enlarged >= 0 || !m_playing || !big->panel->playing) return false;
    // the others stop first, so that the main stream does not share the machine with them
    for (auto& slot : m_slots) {
        if (slot.get() == big) continue;
        slot->panel->visible = false;
        if (!slot->player || !slot->panel->playing) continue;
        try {
            slot->player->stop();
        } catch (const std::exception&) {
            LogVideoFailure("Stop");
        }
        slot->paused = true;
    }
    // The grid place is saved before the panel moves, so restoreGrid can put it back.
    big->gridRect = big->panel->rect;
    big->panel->rect = area;
    big->panel->enlarged = true;
    m_enlarged = channel;
    restart(*big, platform::ui::StreamKind::Main);
    return true;
}

// Does nothing while no channel is enlarged. Otherwise it moves the panel back and clears
// m_enlarged before restarting on the sub-stream. It then shows every panel that has a player and
// starts only the paused ones, clearing each flag first so that a failed start is not retried.
void VideoPlayers::restoreGrid() {
    Slot* big = slotOf(m_enlarged);
    if (!big) return;
    big->panel->rect = big->gridRect;
    big->panel->enlarged = false;
    m_enlarged = -1;
    restart(*big, platform::ui::StreamKind::Sub);
    for (auto& slot : m_slots) {
        slot->panel->visible = slot->player != nullptr;
        if (!slot->paused) continue;
        slot->paused = false;
        try {
            slot->player->start();
        } catch (const std::exception&) {
            LogVideoFailure("Start");
        }
    }
}

}  // namespace video
