#pragma once
// A pre-encoded H.264 clip held in memory, one buffer per access unit, so
// that a stream server sends it without encoding anything.
#include <memory>
#include <string>
#include <vector>

typedef struct _GstBuffer GstBuffer;

namespace devsim {

class StreamClip {
public:
    // Reads the whole file through GStreamer's parsers (Annex B, MP4,
    // Matroska...); throws std::runtime_error when it holds no H.264 frames.
    explicit StreamClip(const std::string& path);
    ~StreamClip();
    StreamClip(const StreamClip&) = delete;
    StreamClip& operator=(const StreamClip&) = delete;

    std::size_t size() const { return m_frames.size(); }
    // A new reference to frame i (byte-stream, one access unit), its memory shared.
    GstBuffer* frame(std::size_t i) const;

private:
    std::vector<GstBuffer*> m_frames;
};

}  // namespace devsim
