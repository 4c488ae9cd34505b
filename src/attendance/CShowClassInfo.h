#pragma once
// The terminal's classes with their speakers; a speaker's volume, test mode
// and related classes, and the speakers' RF band. Each change is sent at once.
#include <string>

#include "command/CommandParams.h"
#include "command/DeviceEndpoint.h"
#include "platform/ui/Dialog.h"

namespace attendance {

namespace ui = platform::ui;

enum ShowClassInfoId : int {
    kShowClassInfoDialog = 166,
    kClassList = 1274,
    kRelatedClassesEdit = 1299,
    kSpeakerCombo = 1300,
    kVolumeSlider = 1301,
    kVolumeEdit = 1302,
    kBandSlider = 1309,
    kBandEdit = 1310,
    kTestSpeakerCombo = 1311,
    kTestCheck = 1313,
};

class CShowClassInfo : public ui::Dialog {
public:
    CShowClassInfo(ui::UiHost& host, std::string ip, int httpPort);

private:
    void onInit();
    void fillClasses(command::CommandParams& reply);
    void onSpeaker();
    void onVolumeReleased();
    void onBandReleased();
    void onTest();
    void onBind();
    // The value edits follow their sliders while they move.
    void showSliderValues();
    // One class and speaker operation; what the device answered.
    command::CommandParams classOperation(command::CommandParams request);

    command::DeviceEndpoint m_endpoint;
    ui::ListView* m_classes;
    ui::ComboBox* m_speaker;
    ui::Slider* m_volume;
    ui::Slider* m_band;
    ui::ComboBox* m_testSpeaker;
    ui::CheckBox* m_test;
};

}  // namespace attendance
