/*
 * Pure conversions, with no device access and no state.
 */
#include "video/CameraValues.h"

#include <algorithm>

#include "platform/Text.h"

namespace video {

int ColourPosition(int deviceValue) {
    double x = deviceValue * 100.0 / 255;
    int whole = static_cast<int>(x);
    // Rounds by the first decimal only: 127 gives 49.80, so 50; 128 gives 50.19, so 50.
    int firstDecimal = static_cast<int>((x - whole) * 10);
    return firstDecimal >= 5 ? whole + 1 : whole;
}

std::string GainValue(int position) { return std::to_string((position == 0 ? 1 : position) * 100); }

int GainPosition(const std::string& deviceValue) { return platform::leadingSignedNumber(deviceValue) / 100; }

// Day 300 with night 280 is only 20 apart, so day becomes 340; night 470 caps day at 500, a gap of
// just 30.
int CorrectedDay(int day, int night) { return day - night < kThresholdGap ? std::min(night + kThresholdGap, kThresholdMax) : day; }

int CorrectedNight(int day, int night) { return day - night < kThresholdGap ? std::max(day - kThresholdGap, 0) : night; }

int PtzSpeed(int position) { return position == 0 ? 1 : position; }

}  // namespace video
