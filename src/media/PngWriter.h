#pragma once
// A decoded frame as the bytes of a PNG file (lossless, at the frame's own size).
#include <cstdint>
#include <string>
#include <vector>

#include "media/StreamClient.h"

namespace media {

class PngWriter {
public:
    // Empty when the frame could not be encoded; `error` then says why.
    static std::vector<std::uint8_t> encode(const Frame& frame, std::string& error);
};

}  // namespace media
