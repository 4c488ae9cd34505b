/*
 * Edits one class's speaker numbers. The id and name are shown read-only, and the speaker list is
 * prefilled from what the caller passed in. onSet checks the typed list with SpeakerListRefusal
 * before writing it with handtype 1. m_speakers takes the typed text only after a successful
 * write, so a caller reading speakers() after the dialog ends gets either the new list or the one
 * it passed in.
 */
#include "attendance/CHanldeClassAudio.h"

#include "attendance/SpeakerList.h"
#include "command/CommandCodes.h"
#include "command/TcpExchange.h"

namespace attendance {

CHanldeClassAudio::CHanldeClassAudio(ui::UiHost& host, std::string classId, std::string className,
                                     std::string speakers, std::string ip, int httpPort)
    : Dialog(host, "CHanldeClassAudio", kHanldeClassAudioDialog, "设置"),
      m_classId(std::move(classId)),
      m_className(std::move(className)),
      m_speakers(std::move(speakers)),
      m_endpoint(ip, httpPort) {
    add<ui::Edit>(kClassIdEdit).readOnly = true;
    add<ui::Edit>(kClassNameEdit).readOnly = true;
    add<ui::Edit>(kSpeakersEdit);
    // Per the hint, several speakers are separated by commas, and 255 as the first number means
    // broadcast.
    add<ui::StaticText>(kSpeakersHint, "【音箱号若设置多个请用逗号隔开,如1,2,3  广播请配置第一音箱号为255】");
    add<ui::Button>(ui::IDOK, "设置");
    add<ui::Button>(ui::IDCANCEL, "取消");
    layout({ui::grid({ui::row({ui::label("班级ID:"), kClassIdEdit}),
                      ui::row({ui::label("班级名称:"), kClassNameEdit}),
                      ui::row({ui::label("音箱号:"), kSpeakersEdit})}),
            kSpeakersHint, ui::buttons({ui::IDOK, ui::IDCANCEL})});
    on(ui::Event::Init, [this] { onInit(); });
    on(ui::IDOK, ui::Event::Clicked, [this] { onSet(); });
}

void CHanldeClassAudio::onInit() {
    find(kClassIdEdit)->text = m_classId;
    find(kClassNameEdit)->text = m_className;
    find(kSpeakersEdit)->text = m_speakers;
}

void CHanldeClassAudio::onSet() {
    const std::string typed = find(kSpeakersEdit)->text;
    // A non-empty refusal text is shown and nothing is sent to the device.
    if (std::string refused = SpeakerListRefusal(typed); !refused.empty()) {
        messageBox(refused);
        return;
    }
    command::CommandParams request{{"handtype", "1"}, {"classid", find(kClassIdEdit)->text}, {"audiono", typed}};
    if (command::ExchangeSucceeded(m_endpoint.tcp, request, command::kCodeClassSpeakers)) {
        messageBox("设置成功!");
        // The same copied text that was sent becomes the class's speakers, so speakers() matches
        // what the device accepted.
        m_speakers = typed;
        end(ui::IDOK);
    } else {
        messageBox("设置失败!");
    }
}

}  // namespace attendance
