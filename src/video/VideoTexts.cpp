/*
 * Builds the video window's texts in two languages. A fixed table pairs each control id with its
 * Chinese and English text, and a set of functions return combo-box entries in index order.
 * Entries that differ by language go through tr at the moment of the call, so a list reflects the
 * language active when it was built and must be rebuilt after a switch. Fixed entries such as
 * resolutions, frequencies, tracks and presets are the same in both languages. IndexOf maps a
 * shown text back to its position in one of these lists.
 */
#include "video/VideoTexts.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/UiLanguage.h"
#include "video/VideoIds.h"

namespace video::texts {
namespace {

// Resolves each choice through tr on every call rather than once, so the result follows the
// language active at that moment.
std::vector<std::string> now(std::initializer_list<Choice> choices) {
    std::vector<std::string> out;
    for (const Choice& c : choices) out.push_back(platform::ui::tr(c.chinese, c.english));
    return out;
}

}  // namespace

// A function-local static, built on the first call and returned by reference on every later call;
// it stores only pointers to string literals.
const std::vector<ControlText>& ControlTexts() {
    static const std::vector<ControlText> kTexts = {
        {kSdLabel, "SD卡:", "SD:"},
        {kAlarm1Label, "报警1:", "Alarm1:"},
        {kAlarm2Label, "报警2:", "Alarm2:"},
        {kRateLabel, "码率:", "Rate:"},
        {kFrameLabel, "帧率:", "Frame:"},
        {kKeyFrameLabel, "关键帧间隔:", "KeyFrame:"},
        {kAutoRateCheck, "码流自适应", "AutoRate"},
        {kAudioCheck, "音频", "Audio"},
        {kDayLabel, "白天光敏阀值", "Day PS:"},
        {kNightLabel, "晚上光敏阀值", "Night PS:"},
        {kVideoGroup, "设置视频参数", "Video Param"},
        {kChannelLabel, "通  道  号", "CHN:"},
        {kResolutionLabel, "分  辨  率", "Resolution:"},
        {kVideoModeLabel, "视频效果", "Video:"},
        {kFrequencyLabel, "电源频率", "Frequency:"},
        {kAwbLabel, "白  平  衡", "AWB:"},
        {kAwbGroup, "白平衡参数调节", "AWB Model"},
        {kManualAwbCheck, "手动白平衡参数调节", "Auto AWB"},
        {kBrightnessLabel, "亮    度", "B:"},
        {kContrastLabel, "对比度", "Contra:"},
        {kSaturationLabel, "饱和度", "S:"},
        {kHueLabel, "色    度", "H:"},
        {kSharpnessLabel, "锐利度", "Share:"},
        {kExposureGroup, "曝光度", "Exposure"},
        {kManualExposureCheck, "手动曝光", "Auto Exposure"},
        {kDefaultsButton, "恢复默认值", "Reset"},
        {kPtzGroup, "云台控制", "PTZ Controller"},
        {kUpButton, "上", "U"},
        {kLeftButton, "左", "L"},
        {kRightButton, "右", "R"},
        {kDownButton, "下", "D"},
        {kSpeedLabel, "转速 -", "Speed-"},
        {kZoomLabel, "变倍", "Zoom"},
        {kFocusLabel, "焦距", "Focal"},
        {kIrisLabel, "光圈", "Iris"},
        {kZoomLongButton, "长", "L"},
        {kZoomShortButton, "短", "S"},
        {kFocusFarButton, "远", "F"},
        {kFocusNearButton, "近", "N"},
        {kIrisOpenButton, "大", "B"},
        {kIrisCloseButton, "小", "S"},
        {kPresetGroup, "云台控制高级设置", "PTZ Hight Controller"},
        {kTrackLabel, "轨    道:", "Track:"},
        {kPresetLabel, "预置位:", "Preset:"},
        {kCruiseButton, "巡航", "Cruise"},
        {kGotoPresetButton, "移置预置位", "MV Preset"},
        {kAddPresetButton, "添加预置位", "Add Preset"},
        {kDeletePresetButton, "删除预置位", "Del Preset"},
        {kDeleteAllPresetsButton, "删除所有预置位", "Del ALL Preset"},
    };
    return kTexts;
}

// Fixed labels that are identical in both languages; their position is the combo index.
std::vector<std::string> ResolutionEntries() { return {"VGA(640*480)", "720P(1280*720)"}; }

std::vector<std::string> VideoModeEntries() {
    return now({{"流畅优先", "Smooth First"}, {"质量优先", "Quality First"}, {"CBR", "CBR"}, {"VBR", "VBR"},
                {"ECBR", "ECBR"}, {"EVBR", "EVBR"}, {"NOTCARE", "NOTCARE"}});
}

std::vector<std::string> FrequencyEntries() { return {"50Hz", "60Hz"}; }

std::vector<std::string> AwbModeEntries() {
    return now({{"自动模式", "Auto Model"}, {"冷光模式", "Code Model"}, {"阳光模式", "Sun Model"},
                {"多云模式", "Cloudy Model"}, {"晴天模式", "Sunny Model"}});
}

// Sixteen tracks of 16 presets each, where track k covers 16k−15 to 16k, so track 1 is 1-16 and
// track 16 is 241-256. The text stays Chinese in either language. The longest entry is 17 bytes in
// UTF-8 and fits the 32-byte buffer.
std::vector<std::string> TrackEntries() {
    std::vector<std::string> out;
    for (int k = 1; k <= 16; ++k) {
        char text[32];
        std::snprintf(text, sizeof text, "轨道%d(%d-%d)", k, 16 * k - 15, 16 * k);
        out.emplace_back(text);
    }
    return out;
}

// Presets 1 through 255 as decimal text, so index i holds preset i+1.
std::vector<std::string> PresetEntries() {
    std::vector<std::string> out;
    for (int p = 1; p <= 255; ++p) out.push_back(std::to_string(p));
    return out;
}

// Channel numbers start at 0, and a count of zero or less gives an empty list.
std::vector<std::string> ChannelEntries(int channelCount) {
    std::vector<std::string> out;
    for (int c = 0; c < channelCount; ++c) out.push_back(std::to_string(c));
    return out;
}

// Exact, case-sensitive match. When entries repeat, the first index wins.
int IndexOf(const std::vector<std::string>& entries, const std::string& text) {
    auto it = std::find(entries.begin(), entries.end(), text);
    return it == entries.end() ? -1 : static_cast<int>(it - entries.begin());
}

}  // namespace video::texts
