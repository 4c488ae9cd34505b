#pragma once
// A player that plays nothing and writes down every call into its panel's
// model, where hosts, tests and the automation port read it.
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/VideoPlayer.h"

namespace platform::ui {

class RecordingPlayer : public VideoPlayer {
public:
    // The panel must outlive the player.
    explicit RecordingPlayer(PlayerPanel& panel, bool takesEvents = true);

    bool subscribe(PlayerEvents* events) override;
    void setPictureSize(int width, int height) override;
    void setDeviceAddress(const std::string& ip) override;
    void setDeviceSerial(const std::string& serial) override;
    void setVideoPort(int port) override;
    void setVideoPortText(const std::string& port) override;
    void setServerAddress(const std::string& address) override;
    void setDeviceIdentifier(const std::string& identifier) override;
    void setExtraText(const std::string& text) override;
    void setExtraFlag(std::uint8_t flag) override;
    void setExtraValue(int value) override;
    int shareValue(int kind) override;
    void setSharedValue(int value) override;
    void chooseStream(StreamKind kind) override;
    int start() override;
    void stop() override;
    std::uint8_t activate() override;
    std::uint8_t deactivate() override;

private:
    void record(std::string call);

    PlayerPanel& m_panel;
    bool m_takesEvents;
};

}  // namespace platform::ui
