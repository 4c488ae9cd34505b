#pragma once
// The window's texts in both languages.
#include <string>
#include <vector>

namespace video::texts {

struct ControlText {
    int id;
    const char* chinese;  // the resource's text
    const char* english;
};

// Every control whose text changes in English mode.
const std::vector<ControlText>& ControlTexts();

inline constexpr const char* kCaption = "视频浏览";
inline constexpr const char* kCaptionEnglish = "Video Scan";

struct Choice {
    const char* chinese;
    const char* english;
};

// Combo entries, in order, as the current language shows them.
std::vector<std::string> ResolutionEntries();
std::vector<std::string> VideoModeEntries();
std::vector<std::string> FrequencyEntries();
std::vector<std::string> AwbModeEntries();
// "轨道1(1-16)" .. "轨道16(241-256)", in both languages.
std::vector<std::string> TrackEntries();
std::vector<std::string> PresetEntries();
std::vector<std::string> ChannelEntries(int channelCount);

// The entry's index among entries, -1 when it is none of them.
int IndexOf(const std::vector<std::string>& entries, const std::string& text);

inline constexpr Choice kSetSucceeded{"设置成功!", "Set Succ"};
inline constexpr Choice kSetFailed{"设置失败!", "Set Fail"};

}  // namespace video::texts
