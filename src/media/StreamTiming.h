#pragma once
#include "media/StreamClient.h"

namespace media {

// The stream limits of the program's timing table (scaled with it for tests).
StreamLimits StreamTiming();

}  // namespace media
