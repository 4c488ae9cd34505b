/*
 * Every player call reaches the recorder first, so its model sees the call. Start then opens a
 * fresh decoder for the chosen stream and publishes it in the shared map. Stop or destruction
 * closes the decoder and removes that entry.
 */
#include "video/StreamPlayer.h"

#include "media/Decoder.h"
#include "media/StreamAddress.h"
#include "media/StreamTiming.h"

namespace video {

StreamPlayer::StreamPlayer(platform::ui::PlayerPanel& panel, media::StreamTemplates templates, PanelStreams& streams)
    : m_panel(panel), m_recorder(panel), m_templates(std::move(templates)), m_streams(streams) {}

StreamPlayer::~StreamPlayer() { closeStream(); }

void StreamPlayer::chooseStream(platform::ui::StreamKind kind) {
    m_recorder.chooseStream(kind);
    m_wanted = kind;
}

int StreamPlayer::start() {
    const int result = m_recorder.start();
    // Closing first makes a repeated start replace the panel's decoder, instead of leaving the old
    // one running and mapped.
    closeStream();
    // Wanting Sub with an empty sub template falls back to Main, and the panel records the kind
    // actually opened.
    const bool sub = m_wanted == platform::ui::StreamKind::Sub && !m_templates.sub.empty();
    m_panel.stream = sub ? platform::ui::StreamKind::Sub : platform::ui::StreamKind::Main;
    const std::string url = media::StreamAddress::expand(sub ? m_templates.sub : m_templates.main, m_panel.deviceAddress,
                                                         m_panel.channel);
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
