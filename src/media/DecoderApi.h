#pragma once
// What the decoder module (devmgr-decoder.so) hands the program: the one
// symbol it exports returns this table. Module and program come from one
// build; the version guards against a stray module of another.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/VideoStream.h"

namespace media {

inline constexpr int kDecoderApiVersion = 2;
// In a folder of its own: a shared object right in /usr/lib/devmgr would have the
// package run ldconfig for a library no other program links.
inline constexpr const char* kDecoderModule = "modules/devmgr-decoder.so";
inline constexpr const char* kDecoderEntry = "devmgr_decoder_api";

struct DecoderApi {
    int version;
    std::unique_ptr<VideoStream> (*openStream)(const std::string& url, const StreamLimits& limits);
    std::vector<std::uint8_t> (*encodePng)(const Frame& frame, std::string& error);
};

using DecoderEntry = const DecoderApi* (*)();

}  // namespace media
