#pragma once
// The video window's player: records every call into its panel's model as
// the recording player does, and while started decodes the channel's stream
// from the device's address: the sub-stream unless told otherwise, when the
// camera has one.
#include <map>
#include <memory>
#include <string>

#include "media/StreamAddress.h"
#include "media/VideoStream.h"
#include "platform/ui/Control.h"
#include "platform/ui/RecordingPlayer.h"

namespace video {

// The streams of started players by panel, where hosts find what to draw and report.
using PanelStreams = std::map<const platform::ui::PlayerPanel*, std::shared_ptr<const media::VideoStream>>;

class StreamPlayer : public platform::ui::VideoPlayer {
public:
    // The panel and the map must outlive the player; both are touched on the UI thread only.
    StreamPlayer(platform::ui::PlayerPanel& panel, media::StreamTemplates templates, PanelStreams& streams);
    ~StreamPlayer() override;

    bool subscribe(platform::ui::PlayerEvents* events) override { return m_recorder.subscribe(events); }
    void setPictureSize(int width, int height) override { m_recorder.setPictureSize(width, height); }
    void setDeviceAddress(const std::string& ip) override { m_recorder.setDeviceAddress(ip); }
    void setDeviceSerial(const std::string& serial) override { m_recorder.setDeviceSerial(serial); }
    void setVideoPort(int port) override { m_recorder.setVideoPort(port); }
    void setVideoPortText(const std::string& port) override { m_recorder.setVideoPortText(port); }
    void setServerAddress(const std::string& address) override { m_recorder.setServerAddress(address); }
    void setDeviceIdentifier(const std::string& identifier) override { m_recorder.setDeviceIdentifier(identifier); }
    void setExtraText(const std::string& text) override { m_recorder.setExtraText(text); }
    void setExtraFlag(std::uint8_t flag) override { m_recorder.setExtraFlag(flag); }
    void setExtraValue(int value) override { m_recorder.setExtraValue(value); }
    int shareValue(int kind) override { return m_recorder.shareValue(kind); }
    void setSharedValue(int value) override { m_recorder.setSharedValue(value); }
    void chooseStream(platform::ui::StreamKind kind) override;
    int start() override;
    void stop() override;
    std::uint8_t activate() override { return m_recorder.activate(); }
    std::uint8_t deactivate() override { return m_recorder.deactivate(); }

private:
    void closeStream();

    platform::ui::PlayerPanel& m_panel;
    platform::ui::RecordingPlayer m_recorder;
    media::StreamTemplates m_templates;
    platform::ui::StreamKind m_wanted = platform::ui::StreamKind::Sub;
    PanelStreams& m_streams;
    std::shared_ptr<media::VideoStream> m_client;
};

}  // namespace video
