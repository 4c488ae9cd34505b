/*
 * Checks the table of waits: its defaults, scaled() multiplying every wait with one millisecond as
 * the floor, a second factor applied to time-outs for an answer apart from plain waits, and the
 * process-wide table that setTimingScale replaces.
 */
#include <gtest/gtest.h>

#include "platform/Timing.h"

namespace {

using platform::Millis;

TEST(Timing, DefaultsAreTheDevicesOwnWaits) {
    platform::Timing t;
    EXPECT_EQ(t.searchPassWait, Millis(500));
    EXPECT_EQ(t.hdsReplyWait, Millis(200));
    EXPECT_EQ(t.busyTick, Millis(100));
    EXPECT_EQ(t.tcpReply, Millis(10000));
    EXPECT_EQ(t.tcpTransfer, Millis(60000));
    EXPECT_EQ(t.httpConnect, Millis(20000));
}

TEST(Timing, ScaleMultipliesEveryWaitAndNeverReachesZero) {
    platform::Timing t = platform::Timing{}.scaled(0.01);
    EXPECT_EQ(t.searchPassWait, Millis(5));
    EXPECT_EQ(t.hdsReplyWait, Millis(2));
    EXPECT_EQ(t.tcpReply, Millis(100));
    EXPECT_EQ(t.kernelRebootWait, Millis(1800));
    EXPECT_EQ(platform::Timing{}.scaled(0.0001).playerStop, Millis(1));
}

TEST(Timing, TimeOutsForAnAnswerCanScaleApartFromTheWaits) {
    // searchPassWait 500 ms times 0.001 is 0.5 ms, held at 1. httpConnect 20000 ms takes the
    // answer factor 0.1 and becomes 2000.
    platform::Timing t = platform::Timing{}.scaled(0.001, 0.1);
    EXPECT_EQ(t.kernelRebootWait, Millis(180));
    EXPECT_EQ(t.kernelWritePoll, Millis(1));
    EXPECT_EQ(t.searchPassWait, Millis(1));
    EXPECT_EQ(t.httpConnect, Millis(2000));
    EXPECT_EQ(t.httpReply, Millis(3000));
    EXPECT_EQ(t.uploadImageConnect, Millis(500));
    EXPECT_EQ(t.tcpReply, Millis(1000));
}

TEST(Timing, ProcessTableFollowsTheScale) {
    platform::setTimingScale(0.1);
    EXPECT_EQ(platform::timing().searchPassWait, Millis(50));
    // The scale is put back to 1.0 so later tests see the default table.
    platform::setTimingScale(1.0);
    EXPECT_EQ(platform::timing().searchPassWait, Millis(500));
}

}  // namespace
