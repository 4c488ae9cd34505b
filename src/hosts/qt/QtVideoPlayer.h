#pragma once
// The player the Qt host gives a window: it draws on its panel's widget what
// it is told, and records every call into the panel's model like any player.
#include <QPointer>
#include <memory>

#include "hosts/qt/PlayerWidget.h"
#include "platform/ui/RecordingPlayer.h"

namespace hosts::qt {

class QtVideoPlayer : public platform::ui::VideoPlayer {
public:
    // widget may be null (a hidden player has none); the model must outlive the player
    QtVideoPlayer(platform::ui::PlayerPanel& panel, PlayerWidget* widget);

    bool subscribe(platform::ui::PlayerEvents* events) override { return m_record.subscribe(events); }
    void setPictureSize(int width, int height) override { m_record.setPictureSize(width, height); }
    void setDeviceAddress(const std::string& ip) override;
    void setDeviceSerial(const std::string& serial) override { m_record.setDeviceSerial(serial); }
    void setVideoPort(int port) override;
    void setVideoPortText(const std::string& port) override { m_record.setVideoPortText(port); }
    void setServerAddress(const std::string& address) override { m_record.setServerAddress(address); }
    void setDeviceIdentifier(const std::string& identifier) override { m_record.setDeviceIdentifier(identifier); }
    void setExtraText(const std::string& text) override { m_record.setExtraText(text); }
    void setExtraFlag(std::uint8_t flag) override { m_record.setExtraFlag(flag); }
    void setExtraValue(int value) override { m_record.setExtraValue(value); }
    int shareValue(int kind) override { return m_record.shareValue(kind); }
    void setSharedValue(int value) override { m_record.setSharedValue(value); }
    int start() override;
    void stop() override;
    std::uint8_t activate() override;
    std::uint8_t deactivate() override;

private:
    platform::ui::RecordingPlayer m_record;
    // the window may go before the player
    QPointer<PlayerWidget> m_widget;
};

}  // namespace hosts::qt
