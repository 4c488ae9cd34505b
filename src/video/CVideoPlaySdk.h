#pragma once
// The video browse window: a camera's players in a grid, its image and
// encoding settings, PTZ and presets, and the self-check status column.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "video/CameraLink.h"
#include "video/CameraReads.h"
#include "video/SelfCheck.h"
#include "video/VideoPlayers.h"

namespace video {

namespace ui = platform::ui;

class CVideoPlaySdk : public ui::Dialog {
public:
    CVideoPlaySdk(ui::UiHost& host, std::string ip, int httpPort, int channelCount);
    ~CVideoPlaySdk() override;

private:
    // controls and layout
    void addControls();
    void addSlider(int sliderId, int editId);
    void arrange();
    void registerHandlers();

    // opening and closing
    void onInit();
    void showEnglishTexts();
    void fillCombos();
    void preparePtz();
    void startSelfCheck();
    void closeWindow();
    bool onKeyPressed(ui::Key key, int focusId);
    // A double-click on a player (or its menu's Enlarge): that channel alone, or back to the grid.
    void onPlayerDoubleClicked(int channel);

    // the settings
    std::string channelText() const;
    void showSliderValues();
    void onSliderSet(int sliderId);
    void onResolution();
    void onVideoMode();
    void onAwbMode();
    void onManualAwb();
    void onFrequency();
    void onManualExposure();
    void onCheckSetting(int checkId);
    void onDefaults();
    void onChannel();
    void onEntry(int boxId);
    void sendGainReset(const std::string& channel, const char* what);
    void rereadEncoding();

    // what the reads brought back
    void showReadings(const CameraReadings& r);
    void showVideoParams(const VideoParamReading& r);
    void showColour(const CommandParams& r);
    void showWhiteBalance(const WhiteBalanceReading& r);
    void showThresholds(const CommandParams& r);
    void showBitRate(const CommandParams& r);
    void showFrameRate(const CommandParams& r);
    void showStatus(const StatusTexts& texts);

    // PTZ
    void onPtzDown(int buttonId);
    void onPtzUp();
    void onPreset(int buttonId);

    ui::Slider& slider(int id) const;
    ui::Edit& edit(int id) const;
    ui::ComboBox& combo(int id) const;
    ui::CheckBox& check(int id) const;

    std::string m_ip;
    int m_channelCount;
    CameraLink m_link;
    std::vector<ui::PlayerPanel*> m_panels;
    ui::PlayerPanel* m_hiddenPanel = nullptr;
    std::unique_ptr<VideoPlayers> m_players;
    std::unique_ptr<SelfCheck> m_selfCheck;
    // posted status texts arrive only while the window is there
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Builds, runs and destroys the window for the device.
void OpenVideoWindow(ui::UiHost& host, const std::string& ip, int httpPort, int channelCount);

}  // namespace video
