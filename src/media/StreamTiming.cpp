/*
 * Builds StreamLimits from the platform timing table's open, lost, retry and picture waits.
 */
#include "media/StreamTiming.h"

#include "platform/Timing.h"

namespace media {

StreamLimits StreamTiming() {
    const auto& t = platform::timing();
    return StreamLimits{t.streamOpen, t.streamLost, t.streamRetry, t.streamPicture};
}

}  // namespace media
