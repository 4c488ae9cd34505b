/*
 * Plain integer ids that name controls for the window, the PTZ tables and the player grid, grouped
 * by where the controls sit. Controls are looked up by id, so every value here has to stay
 * distinct within the window.
 */
#pragma once
// The video browse window's resource ids.
namespace video {

inline constexpr int kVideoDialogId = 137;

// status column
inline constexpr int kSdLabel = 1221, kAlarm1Label = 1223, kAlarm2Label = 1224;
inline constexpr int kSdBox = 1110, kResetBox = 1112, kAlarm1Box = 1103, kAlarm2Box = 1114;
// encoding column
inline constexpr int kRateLabel = 1225, kFrameLabel = 1226, kKeyFrameLabel = 1227;
inline constexpr int kBitRateBox = 1117, kFrameRateBox = 1120, kKeyFrameBox = 1125;
inline constexpr int kAutoRateCheck = 1102, kAudioCheck = 1168;
// bottom strip
inline constexpr int kPsKeyValueBox = 1141;
inline constexpr int kDayLabel = 1228, kNightLabel = 1229;
inline constexpr int kDaySlider = 1094, kDayEdit = 1095, kNightSlider = 1097, kNightEdit = 1099;
// video parameters
inline constexpr int kVideoGroup = 1230;
inline constexpr int kChannelLabel = 1231, kResolutionLabel = 1232, kVideoModeLabel = 1233, kFrequencyLabel = 1234,
                     kAwbLabel = 1235;
inline constexpr int kChannelCombo = 1072, kResolutionCombo = 1061, kVideoModeCombo = 1063, kFrequencyCombo = 1092,
                     kAwbModeCombo = 1080;
inline constexpr int kAwbGroup = 1236, kManualAwbCheck = 1107;
inline constexpr int kRedSlider = 1078, kGreenSlider = 1082, kBlueSlider = 1084;
inline constexpr int kRedEdit = 1086, kGreenEdit = 1088, kBlueEdit = 1090;
inline constexpr int kBrightnessLabel = 1237, kContrastLabel = 1238, kSaturationLabel = 1239, kHueLabel = 1057,
                     kSharpnessLabel = 1059;
inline constexpr int kBrightnessSlider = 1064, kContrastSlider = 1066, kSaturationSlider = 1068, kHueSlider = 1070,
                     kSharpnessSlider = 1109;
inline constexpr int kBrightnessEdit = 1065, kContrastEdit = 1067, kSaturationEdit = 1069, kHueEdit = 1071,
                     kSharpnessEdit = 1167;
inline constexpr int kExposureGroup = 1240, kManualExposureCheck = 1075, kExposureSlider = 1073, kExposureEdit = 1074;
inline constexpr int kDefaultsButton = 1004;
// PTZ
inline constexpr int kPtzGroup = 1241;
// The ten movement ids, these four plus the zoom, focus and iris pairs below, are the keys of the
// movement table that PtzMoveOf searches.
inline constexpr int kUpButton = 1128, kDownButton = 1131, kLeftButton = 1136, kRightButton = 1134;
inline constexpr int kSpeedLabel = 1242, kSpeedSlider = 1138;
inline constexpr int kZoomLabel = 1243, kZoomLongButton = 1142, kZoomShortButton = 1144;
inline constexpr int kFocusLabel = 1244, kFocusFarButton = 1146, kFocusNearButton = 1148;
inline constexpr int kIrisLabel = 1245, kIrisOpenButton = 1150, kIrisCloseButton = 1153;
inline constexpr int kPresetGroup = 1246, kPresetLabel = 1247, kTrackLabel = 1248;
inline constexpr int kPresetCombo = 1156, kTrackCombo = 1158;
// These five are the keys of the preset table; the cruise button sends kCruiseSubtype, whose value
// is a track number.
inline constexpr int kCruiseButton = 1160, kGotoPresetButton = 1161, kAddPresetButton = 1164,
                     kDeletePresetButton = 1163, kDeleteAllPresetsButton = 1165;
// players
inline constexpr int kFirstPlayerId = 3000;
inline constexpr int kHiddenPlayerId = 3123;
inline constexpr int kHiddenPlayerChannel = 123;
// Sixteen matches the 4 x 4 grid, the largest one PlayerGrid builds.
inline constexpr int kMaxPlayers = 16;

}  // namespace video
