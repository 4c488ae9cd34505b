#pragma once
// The video player a window hosts in a player panel. The player itself (its
// decoding, its network protocol to the camera, its drawing) is not ours:
// this is the set of calls a window makes on it and the events it may raise,
// so that any player accepting them can take the place of another.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace platform::ui {

// The player's events. A window that does not care implements them empty.
class PlayerEvents {
public:
    virtual ~PlayerEvents() = default;
    virtual void netBroken() {}
    virtual void panelSelected() {}
    virtual void leftButtonUp() {}
    virtual void mouseMoved() {}
    virtual void pictureInPictureDrawn() {}
    virtual void pictureInPictureChanged() {}
    virtual void fullScreenEntered() {}
    virtual void fullScreenLeft() {}
    virtual void controlStopped() {}
    virtual void dataArrived(std::uint8_t /*kind*/, std::int32_t /*a*/, std::int32_t /*b*/, const char* /*data*/,
                             std::int32_t /*length*/) {}
    virtual void talkEnabled() {}
    virtual void talkDisabled() {}
    virtual void talkElsewhere() {}
    virtual void errorRaised(std::int8_t /*code*/, const char* /*title*/, const char* /*text*/) {}
};

class VideoPlayer {
public:
    virtual ~VideoPlayer() = default;

    // False when the player takes no subscriber; it then plays without events.
    virtual bool subscribe(PlayerEvents* events) = 0;

    virtual void setPictureSize(int width, int height) = 0;
    virtual void setDeviceAddress(const std::string& ip) = 0;
    virtual void setDeviceSerial(const std::string& serial) = 0;
    virtual void setVideoPort(int port) = 0;
    virtual void setVideoPortText(const std::string& port) = 0;
    virtual void setServerAddress(const std::string& address) = 0;
    virtual void setDeviceIdentifier(const std::string& identifier) = 0;
    // Three settings whose meaning is the player's own; the window passes fixed values.
    virtual void setExtraText(const std::string& text) = 0;
    virtual void setExtraFlag(std::uint8_t flag) = 0;
    virtual void setExtraValue(int value) = 0;
    // The value the players of one window share: one player hands it out
    // (kind 1), the others are given it.
    virtual int shareValue(int kind) = 0;
    virtual void setSharedValue(int value) = 0;

    // Which of the camera's streams the next start plays; a player whose camera
    // has no sub-stream plays the main one.
    virtual void chooseStream(StreamKind kind) = 0;
    virtual int start() = 0;
    virtual void stop() = 0;
    virtual std::uint8_t activate() = 0;
    virtual std::uint8_t deactivate() = 0;
};

}  // namespace platform::ui
