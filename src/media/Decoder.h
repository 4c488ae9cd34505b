#pragma once
// The video decoder, loaded from its module at the first use: windows and
// commands that show no video never map FFmpeg.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/VideoStream.h"

namespace media {

class Decoder {
public:
    // A stream of the address, not yet started. Without a decoder module the
    // stream is failed from the start, its error saying why.
    static std::unique_ptr<VideoStream> openStream(const std::string& url, const StreamLimits& limits);
    // The frame as PNG bytes; empty with `error` when it cannot be encoded.
    static std::vector<std::uint8_t> encodePng(const Frame& frame, std::string& error);
};

}  // namespace media
