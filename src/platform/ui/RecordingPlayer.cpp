/*
 * A VideoPlayer that writes each call it receives as one text line into its panel's calls. It also
 * copies address, port, stream, shared value and the playing and active flags into the panel's
 * fields. A test can therefore read both the order of the calls and the resulting state.
 */
#include "platform/ui/RecordingPlayer.h"

#include <atomic>

#include "platform/ui/UiHost.h"

namespace platform::ui {
namespace {

// Distinct per hand-out, so a test sees the value travel from one player to the others.
std::atomic<int> g_nextSharedValue{0x5100};

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

RecordingPlayer::RecordingPlayer(PlayerPanel& panel, bool takesEvents) : m_panel(panel), m_takesEvents(takesEvents) {}

void RecordingPlayer::record(std::string call) { m_panel.calls.push_back(std::move(call)); }

// The call is recorded even when refused; it returns true only when this player takes events and a
// receiver was given.
bool RecordingPlayer::subscribe(PlayerEvents* events) {
    record("subscribe");
    return m_takesEvents && events != nullptr;
}

void RecordingPlayer::setPictureSize(int width, int height) {
    record("size " + std::to_string(width) + " " + std::to_string(height));
}

void RecordingPlayer::setDeviceAddress(const std::string& ip) {
    m_panel.deviceAddress = ip;
    record("address " + quoted(ip));
}

void RecordingPlayer::setDeviceSerial(const std::string& serial) { record("serial " + quoted(serial)); }

void RecordingPlayer::setVideoPort(int port) {
    m_panel.videoPort = port;
    record("port " + std::to_string(port));
}

void RecordingPlayer::setVideoPortText(const std::string& port) { record("port_text " + quoted(port)); }

void RecordingPlayer::setServerAddress(const std::string& address) { record("server " + quoted(address)); }

void RecordingPlayer::setDeviceIdentifier(const std::string& identifier) { record("identifier " + quoted(identifier)); }

void RecordingPlayer::setExtraText(const std::string& text) { record("extra_text " + quoted(text)); }

// std::to_string sees the byte promoted to int, so flag 7 is recorded as "extra_flag 7", not as a
// character.
void RecordingPlayer::setExtraFlag(std::uint8_t flag) { record("extra_flag " + std::to_string(flag)); }

void RecordingPlayer::setExtraValue(int value) { record("extra_value " + std::to_string(value)); }

// Each call takes the next counter value atomically, so values stay distinct across players and
// threads; the kind is only recorded.
int RecordingPlayer::shareValue(int kind) {
    record("share " + std::to_string(kind));
    return g_nextSharedValue++;
}

void RecordingPlayer::setSharedValue(int value) {
    m_panel.sharedValue = value;
    record("shared " + std::to_string(value));
}

void RecordingPlayer::chooseStream(StreamKind kind) {
    m_panel.stream = kind;
    record(std::string("stream ") + StreamKindName(kind));
}

// Always reports 0 and marks the panel playing; stop clears the flag again, and stateName reads
// it.
int RecordingPlayer::start() {
    m_panel.playing = true;
    record("start");
    return 0;
}

void RecordingPlayer::stop() {
    m_panel.playing = false;
    record("stop");
}

std::uint8_t RecordingPlayer::activate() {
    m_panel.active = true;
    record("activate");
    return 1;
}

std::uint8_t RecordingPlayer::deactivate() {
    m_panel.active = false;
    record("deactivate");
    return 1;
}

// The host's player factory: each panel it is given gets a RecordingPlayer writing into that
// panel.
std::unique_ptr<VideoPlayer> UiHost::createPlayer(PlayerPanel& panel) { return std::make_unique<RecordingPlayer>(panel); }

}  // namespace platform::ui
