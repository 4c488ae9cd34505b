#pragma once
// How the window turns control positions into the camera's values and back.
#include <string>

namespace video {

// A device colour value (0..255) as a slider position (0..100), rounded half up.
int ColourPosition(int deviceValue);

// A white-balance gain position as sent: position x 100, with 0 sent as 100.
std::string GainValue(int position);
// A gain the device reports ("1100") as a slider position (11).
int GainPosition(const std::string& deviceValue);
// What the G-gain reset sends, whatever the slider shows.
inline constexpr const char* kGainReset = "1100";

// The day threshold stays this far above the night threshold.
inline constexpr int kThresholdGap = 60;
inline constexpr int kThresholdMax = 500;
// The day threshold after the day slider moved to day.
int CorrectedDay(int day, int night);
// The night threshold after the night slider moved to night.
int CorrectedNight(int day, int night);

// The PTZ speed as sent: the slider's position, 0 sent as 1.
int PtzSpeed(int position);

}  // namespace video
