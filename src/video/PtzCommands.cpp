/*
 * Two static tables map button ids to ptztype and ptzsubtype strings, and every send goes through
 * sendPtz as setptzparam without a channel. Movement sends carry the slider's speed. A release
 * sends the stop pair with speed 0. Preset sends carry the caller's value in the ptzspeed field.
 */
#include "video/PtzCommands.h"

#include <iterator>

#include "video/CameraValues.h"
#include "video/VideoIds.h"

namespace video {
namespace {

constexpr const char* kPtzCommand = "setptzparam";
// the release of any movement button
constexpr PtzMove kStop{0, "7", "0"};

constexpr PtzMove kMoves[] = {
    {kUpButton, "7", "1"},        {kDownButton, "7", "2"},       {kLeftButton, "7", "3"},
    {kRightButton, "7", "4"},     {kZoomLongButton, "4", "1"},   {kZoomShortButton, "4", "2"},
    {kFocusFarButton, "6", "1"},  {kFocusNearButton, "6", "2"},  {kIrisOpenButton, "5", "1"},
    {kIrisCloseButton, "5", "2"},
};

// every preset button sends type 8
constexpr PtzMove kPresets[] = {
    {kAddPresetButton, "8", "1"}, {kDeletePresetButton, "8", "2"}, {kGotoPresetButton, "8", "3"},
    {kCruiseButton, "8", kCruiseSubtype}, {kDeleteAllPresetsButton, "8", "5"},
};

void sendPtz(CameraLink& link, const char* type, const char* subtype, const std::string& speed, const char* what) {
    link.send(kPtzCommand, nullptr, {{"ptztype", type}, {"ptzsubtype", subtype}, {"ptzspeed", speed}}, what);
}

}  // namespace

// A linear scan; if an id appeared twice, the first entry would win.
const PtzMove* PtzMoveOf(int buttonId) {
    for (const PtzMove& m : kMoves)
        if (m.buttonId == buttonId) return &m;
    return nullptr;
}

const PtzMove* PtzMovesBegin() { return std::begin(kMoves); }
const PtzMove* PtzMovesEnd() { return std::end(kMoves); }

const char* PresetSubtypeOf(int buttonId) {
    for (const PtzMove& p : kPresets)
        if (p.buttonId == buttonId) return p.subtype;
    return nullptr;
}

void SendPtzMove(CameraLink& link, const PtzMove& move, int sliderPosition) {
    sendPtz(link, move.type, move.subtype, std::to_string(PtzSpeed(sliderPosition)), "ClickedButtonType");
}

void SendPtzStop(CameraLink& link) { sendPtz(link, kStop.type, kStop.subtype, "0", "ClickedButtonStopPtz"); }

void SendPreset(CameraLink& link, const char* subtype, const std::string& value) {
    // The type comes from the first preset entry, which every preset entry shares, so a preset or
    // track number rides in ptzspeed.
    sendPtz(link, kPresets[0].type, subtype, value, "ClickedButtonSetPreseting");
}

}  // namespace video
