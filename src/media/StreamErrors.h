#pragma once
// FFmpeg's error codes in the words a user reads under a dark panel.
#include <chrono>
#include <string>

namespace media {

class StreamErrors {
public:
    // "connection refused", "no such stream", "stream ended", ... for an AVERROR code.
    static std::string describe(int averror);
    // A limit in words: "5 s", or "250 ms" where it is not whole seconds.
    // Inline: the command line words its own waits without loading the decoder.
    static std::string duration(std::chrono::milliseconds limit) {
        const auto count = limit.count();
        if (count % 1000 == 0) return std::to_string(count / 1000) + " s";
        return std::to_string(count) + " ms";
    }
};

}  // namespace media
