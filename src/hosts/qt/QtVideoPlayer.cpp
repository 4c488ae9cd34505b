/*
 * Forwards each player call to m_record and then mirrors the new channel, address, port, playing
 * or active state onto the widget when one was given. m_record's results are returned unchanged.
 */
#include "hosts/qt/QtVideoPlayer.h"

namespace hosts::qt {

QtVideoPlayer::QtVideoPlayer(platform::ui::PlayerPanel& panel, PlayerWidget* widget) : m_record(panel), m_widget(widget) {
    if (m_widget) m_widget->setChannel(panel.channel);
}

void QtVideoPlayer::setDeviceAddress(const std::string& ip) {
    m_record.setDeviceAddress(ip);
    if (m_widget) m_widget->setAddress(ip);
}

void QtVideoPlayer::setVideoPort(int port) {
    m_record.setVideoPort(port);
    if (m_widget) m_widget->setVideoPort(port);
}

int QtVideoPlayer::start() {
    int result = m_record.start();
    // The widget is marked playing whatever start returned.
    if (m_widget) m_widget->setPlaying(true);
    return result;
}

void QtVideoPlayer::stop() {
    m_record.stop();
    if (m_widget) m_widget->setPlaying(false);
}

std::uint8_t QtVideoPlayer::activate() {
    auto result = m_record.activate();
    // The widget is marked active whatever activate returned.
    if (m_widget) m_widget->setActive(true);
    return result;
}

std::uint8_t QtVideoPlayer::deactivate() {
    auto result = m_record.deactivate();
    if (m_widget) m_widget->setActive(false);
    return result;
}

}  // namespace hosts::qt
