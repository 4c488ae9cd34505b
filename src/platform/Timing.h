#pragma once
// Every wait the program makes, in one place. The defaults are the devices'
// and the protocol's own values; tests, demos and benchmarks scale them all
// with one factor (--timing-scale) so that nothing sleeps through a real wait.
#include <chrono>

namespace platform {

using Millis = std::chrono::milliseconds;

struct Timing {
    // discovery
    Millis searchPassWait{500};        // a broadcast pass ends this long after the last reply
    Millis hdsReplyWait{200};          // the HDS collect ends this long after the last reply
    Millis sweepEndWait{500};          // a range sweep ends this long after its last request or reply
    // busy dialog
    Millis busyTick{100};              // progress step and the retry of start/end requests
    // HTTP transport
    Millis httpConnect{20000};
    Millis httpConnectBackoff{1000};
    Millis uploadFileConnect{50000};
    Millis uploadImageConnect{5000};
    Millis httpReceive{100000};        // image upload and log download
    Millis httpReply{30000};           // a command's reply once connected (the client's default)
    // TCP transport
    Millis tcpConnect{20000};          // each of the three connects (the system's connect wait)
    Millis tcpReply{10000};            // each of the three waits of a command exchange
    Millis tcpTransfer{60000};         // upload acknowledgements and export packets
    Millis tcpLinger{5000};
    // upgrade
    Millis kernelWriteFirstPoll{60000};
    Millis kernelWritePoll{1000};
    Millis kernelRebootWait{180000};
    // video window
    Millis videoOpenSettle{500};
    Millis playerStop{50};
    Millis selfCheckPoll{300};
    // live video streams
    Millis streamOpen{5000};           // without any packet, from connecting to the first frame
    Millis streamPicture{12000};       // while packets arrive, to the first decodable picture (a key-frame cycle)
    Millis streamLost{5000};           // without a frame, a stream is lost
    Millis streamRetry{5000};          // from a failed stream to the next attempt

    Timing scaled(double factor) const { return scaled(factor, factor); }
    // waits by one factor, the time-outs for a device's answer by another
    Timing scaled(double waits, double timeouts) const;
};

// The process-wide table; set once at start-up from the command-line options.
const Timing& timing();
void setTimingScale(double factor);
void setTimingScale(double waits, double timeouts);

}  // namespace platform
