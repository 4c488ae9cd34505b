/*
 * Builds scaled copies of the default wait table and holds the one process-wide table that
 * timing() returns. Each setTimingScale call starts again from Timing{}, so two calls in a row do
 * not multiply their factors.
 */
#include "platform/Timing.h"

#include <cmath>

namespace platform {
namespace {

Millis scale(Millis value, double factor) {
    auto ms = static_cast<long long>(std::llround(static_cast<double>(value.count()) * factor));
    return Millis{ms < 1 && value.count() > 0 ? 1 : ms};
}

Timing g_timing;

}  // namespace

Timing Timing::scaled(double waits, double timeouts) const {
    Timing t = *this;
    // The two lists together name all 24 fields; a field added to Timing but to neither list is
    // never scaled.
    for (Millis* m : {&t.searchPassWait, &t.hdsReplyWait, &t.sweepEndWait, &t.busyTick, &t.httpConnectBackoff, &t.kernelWriteFirstPoll,
                      &t.kernelWritePoll, &t.kernelRebootWait, &t.videoOpenSettle, &t.playerStop, &t.selfCheckPoll,
                      &t.streamRetry})
        *m = scale(*m, waits);
    for (Millis* m : {&t.httpConnect, &t.uploadFileConnect, &t.uploadImageConnect, &t.httpReceive, &t.httpReply,
                      &t.tcpConnect, &t.tcpReply, &t.tcpTransfer, &t.tcpLinger, &t.streamOpen, &t.streamPicture,
                      &t.streamLost})
        *m = scale(*m, timeouts);
    return t;
}

const Timing& timing() { return g_timing; }

void setTimingScale(double factor) { g_timing = Timing{}.scaled(factor); }
void setTimingScale(double waits, double timeouts) { g_timing = Timing{}.scaled(waits, timeouts); }

}  // namespace platform
