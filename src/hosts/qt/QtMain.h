#pragma once
#include <string>

#include "platform/DiscoverySettings.h"

namespace hosts::qt {

struct ScreenshotRequest {
    std::string path;     // empty: no screenshot, the window stays for the user
    bool search = false;  // press "搜索" first
    int openButton = 0;   // then choose a row and press this button: the picture shows its dialog
    std::string device;   // the row of this IP address; empty: the first row
    int thenButton = 0;   // in that dialog, choose the first row of its list and press this button
    int doubleClick = 0;  // or, delayMs after it opened, double-click this control (a video window's player)
    bool allDevices = false;  // every row instead (the upgrade buttons work on all selected)
    std::string file;         // the answer of the file dialog the button opens
    int delayMs = 500;        // how long after the press the picture is taken
    bool chinese = false;     // the language combo set to Chinese first
    bool answerYes = false;   // the first message box the press shows is answered Yes
};

// devmgr without arguments: the main window. Exits with status 1 when it closes,
// and when there is no display to show it on. With a screenshot request the
// window saves a PNG of itself once shown (after a search when asked) and closes.
int RunGui(const platform::CommonOptions& options, int& argc, char** argv, const ScreenshotRequest& screenshot = {});

}  // namespace hosts::qt
