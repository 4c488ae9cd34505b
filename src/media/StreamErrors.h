#pragma once
// FFmpeg's error codes in the words a user reads under a dark panel.
#include <string>

namespace media {

class StreamErrors {
public:
    // "connection refused", "no such stream", "stream ended", ... for an AVERROR code.
    static std::string describe(int averror);
};

}  // namespace media
