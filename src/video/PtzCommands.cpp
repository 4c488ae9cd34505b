#include "video/PtzCommands.h"

#include <iterator>

#include "video/CameraValues.h"
#include "video/VideoIds.h"

namespace video {
namespace {

constexpr const char* kPtzCommand = "setptzparam";
constexpr const char* kStopType = "7";
constexpr const char* kStopSubtype = "0";
constexpr const char* kPresetType = "8";

constexpr PtzMove kMoves[] = {
    {kUpButton, "7", "1"},        {kDownButton, "7", "2"},       {kLeftButton, "7", "3"},
    {kRightButton, "7", "4"},     {kZoomLongButton, "4", "1"},   {kZoomShortButton, "4", "2"},
    {kFocusFarButton, "6", "1"},  {kFocusNearButton, "6", "2"},  {kIrisOpenButton, "5", "1"},
    {kIrisCloseButton, "5", "2"},
};

struct PresetButton {
    int buttonId;
    const char* subtype;
};

constexpr PresetButton kPresets[] = {
    {kAddPresetButton, "1"}, {kDeletePresetButton, "2"}, {kGotoPresetButton, "3"},
    {kCruiseButton, kCruiseSubtype}, {kDeleteAllPresetsButton, "5"},
};

void sendPtz(CameraLink& link, const char* type, const char* subtype, const std::string& speed, const char* what) {
    link.send(kPtzCommand, nullptr, {{"ptztype", type}, {"ptzsubtype", subtype}, {"ptzspeed", speed}}, what);
}

}  // namespace

const PtzMove* PtzMoveOf(int buttonId) {
    for (const PtzMove& m : kMoves)
        if (m.buttonId == buttonId) return &m;
    return nullptr;
}

const PtzMove* PtzMovesBegin() { return std::begin(kMoves); }
const PtzMove* PtzMovesEnd() { return std::end(kMoves); }

const char* PresetSubtypeOf(int buttonId) {
    for (const PresetButton& p : kPresets)
        if (p.buttonId == buttonId) return p.subtype;
    return nullptr;
}

void SendPtzMove(CameraLink& link, const PtzMove& move, int sliderPosition) {
    sendPtz(link, move.type, move.subtype, std::to_string(PtzSpeed(sliderPosition)), "ClickedButtonType");
}

void SendPtzStop(CameraLink& link) { sendPtz(link, kStopType, kStopSubtype, "0", "ClickedButtonStopPtz"); }

void SendPreset(CameraLink& link, const char* subtype, const std::string& value) {
    sendPtz(link, kPresetType, subtype, value, "ClickedButtonSetPreseting");
}

}  // namespace video
