/*
 * Turns an FFmpeg error code into a short phrase for the user. Known network, HTTP, protocol and
 * decoder codes get fixed wordings, and several codes share one phrase; any other code falls back
 * to FFmpeg's own text from av_strerror.
 */
#include "media/StreamErrors.h"

#include <cerrno>

extern "C" {
#include <libavutil/error.h>
}

namespace media {

std::string StreamErrors::describe(int averror) {
    switch (averror) {
    case AVERROR(ECONNREFUSED): return "connection refused";
    case AVERROR(ECONNRESET): return "connection reset";
    case AVERROR(EHOSTUNREACH): return "host unreachable";
    case AVERROR(ENETUNREACH): return "network unreachable";
    case AVERROR(ETIMEDOUT): return "connection timed out";
    // A missing HTTP resource and a missing stream read the same to the user.
    case AVERROR_HTTP_NOT_FOUND:
    case AVERROR_STREAM_NOT_FOUND: return "no such stream";
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_FORBIDDEN: return "access denied";
    case AVERROR_HTTP_BAD_REQUEST:
    case AVERROR_HTTP_OTHER_4XX:
    case AVERROR_HTTP_SERVER_ERROR: return "the server refused the stream";
    case AVERROR_PROTOCOL_NOT_FOUND: return "unsupported address";
    case AVERROR(EPROTONOSUPPORT): return "the server refused the transport";
    case AVERROR_DECODER_NOT_FOUND: return "unsupported video format";
    case AVERROR_EOF: return "stream ended";
    default: break;
    }
    // The buffer is sized by FFmpeg's own maximum and zero-filled, and returning it copies the
    // text up to its first NUL into the std::string.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, text, sizeof text);
    return text;
}

}  // namespace media
