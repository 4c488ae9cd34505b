#pragma once
// The reads that fill the window's settings controls. They only talk to the
// camera (so they can run off the UI thread, inside the busy dialog); the
// window shows what they bring back.
#include <optional>
#include <string>

#include "video/CameraLink.h"

namespace video {

struct VideoParamReading {
    CommandParams video;                   // getvideoparam
    std::optional<CommandParams> frequency;  // getpwfreque, asked only after a non-empty video reply
};

struct WhiteBalanceReading {
    CommandParams gain;                    // getawbgain
    std::optional<CommandParams> autoType;   // getAutoAwbType, asked only after a non-empty gain reply
};

// One read of every group, in the order the window asked for them.
struct CameraReadings {
    VideoParamReading video;
    CommandParams colour;
    WhiteBalanceReading whiteBalance;
    CommandParams thresholds, bitRate, frameRate, autoRate, audio, psKeyValue, keyFrame;
};

enum class ReadOrder {
    Opening,  // video parameters first, colour second
    Reread,   // colour first, video parameters second
};

VideoParamReading ReadVideoParams(CameraLink& link, const std::string& channel);
CommandParams ReadColour(CameraLink& link, const std::string& channel);
// A mode outside the list forces automatic white balance on the device.
WhiteBalanceReading ReadWhiteBalance(CameraLink& link, const std::string& channel);
CommandParams ReadBitRate(CameraLink& link, const std::string& channel);
CommandParams ReadFrameRate(CameraLink& link, const std::string& channel);
CameraReadings ReadAll(CameraLink& link, const std::string& channel, ReadOrder order);

}  // namespace video
