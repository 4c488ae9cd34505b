#pragma once
// One class's speaker numbers, checked and written to the terminal.
#include <string>

#include "command/DeviceEndpoint.h"
#include "platform/ui/Dialog.h"

namespace attendance {

namespace ui = platform::ui;

enum HanldeClassAudioId : int {
    kHanldeClassAudioDialog = 167,
    kClassIdEdit = 1297,
    kClassNameEdit = 1298,
    kSpeakersEdit = 1299,
    kSpeakersHint = 1500,  // a label without an id of its own in the resource
};

class CHanldeClassAudio : public ui::Dialog {
public:
    CHanldeClassAudio(ui::UiHost& host, std::string classId, std::string className, std::string speakers,
                      std::string ip, int httpPort);

    // The speakers the class has now: what was written, or what it came with.
    const std::string& speakers() const { return m_speakers; }

private:
    void onInit();
    void onSet();

    std::string m_classId;
    std::string m_className;
    std::string m_speakers;
    command::DeviceEndpoint m_endpoint;
};

}  // namespace attendance
