#pragma once
// Pan, tilt, zoom, focus, iris and presets: each one setptzparam with
// ptztype, ptzsubtype and ptzspeed, and no channel.
#include <string>

#include "video/CameraLink.h"

namespace video {

struct PtzMove {
    int buttonId;
    const char* type;
    const char* subtype;
};

// The movement of a button held down; null for any other control.
const PtzMove* PtzMoveOf(int buttonId);
// The ten movement buttons.
const PtzMove* PtzMovesBegin();
const PtzMove* PtzMovesEnd();

// The preset subtype of a preset button; null for any other control.
const char* PresetSubtypeOf(int buttonId);
// The subtype whose speed value is a track number, not a preset.
inline constexpr const char* kCruiseSubtype = "4";

void SendPtzMove(CameraLink& link, const PtzMove& move, int sliderPosition);
void SendPtzStop(CameraLink& link);
void SendPreset(CameraLink& link, const char* subtype, const std::string& value);

}  // namespace video
