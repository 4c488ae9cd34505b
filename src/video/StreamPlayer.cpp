#include "video/StreamPlayer.h"

#include "media/Decoder.h"
#include "media/StreamAddress.h"
#include "media/StreamTiming.h"

namespace video {

StreamPlayer::StreamPlayer(platform::ui::PlayerPanel& panel, std::string urlTemplate, PanelStreams& streams)
    : m_panel(panel), m_recorder(panel), m_template(std::move(urlTemplate)), m_streams(streams) {}

StreamPlayer::~StreamPlayer() { closeStream(); }

int StreamPlayer::start() {
    const int result = m_recorder.start();
    closeStream();
    const std::string url = media::StreamAddress::expand(m_template, m_panel.deviceAddress, m_panel.channel);
    m_client = media::Decoder::openStream(url, media::StreamTiming());
    m_client->start();
    m_streams[&m_panel] = m_client;
    return result;
}

void StreamPlayer::stop() {
    m_recorder.stop();
    closeStream();
}

void StreamPlayer::closeStream() {
    if (!m_client) return;
    m_client->stop();
    m_client.reset();
    m_streams.erase(&m_panel);
}

}  // namespace video
