#pragma once
// Where the upgrade's log entries say they come from: the source file and
// lines the tool's log has always named for them.
namespace upgrade {

inline constexpr const char* kLogSource = "vantrel\\UpdateRateDlg";
inline constexpr int kLogLineCheckAllVersion = 38;
inline constexpr int kLogLineUpdateKernel = 196;
inline constexpr int kLogLinePoll = 262;

}  // namespace upgrade
