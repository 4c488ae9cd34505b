/*
 * Lists the terminal's classes with their bound speakers and controls per-speaker volume, the RF
 * band and a speaker test. Every request uses the class-speaker command, with handtype choosing
 * the operation. onInit reads everything once with handtype 0 and fills the list, combos and
 * sliders. After that, each control sends its own operation at once through classOperation.
 * Choosing a speaker lists the classes bound to it and reads its volume; releasing a slider or
 * toggling the test sends the new value. 绑定 opens CHanldeClassAudio for the selected class and
 * copies the resulting speakers back into its row.
 */
#include "attendance/CShowClassInfo.h"

#include <algorithm>
#include <vector>

#include "attendance/CHanldeClassAudio.h"
#include "attendance/ListText.h"
#include "attendance/SpeakerList.h"
#include "command/CommandCodes.h"
#include "command/TcpExchange.h"
#include "platform/Text.h"

namespace attendance {
namespace {

// Column indices in the list. The class id column is given width 0 in onInit, so ids are kept for
// 绑定 but are not seen.
enum ClassColumn : std::size_t { kColNumber = 0, kColClassId = 1, kColClassName = 2, kColSpeakers = 3 };
// handtype values sent with kCodeClassSpeakers. CHanldeClassAudio sends handtype 1 with the same
// command to write a class's speakers.
enum ClassOperation { kReadAll = 0, kSetVolume = 2, kReadVolume = 3, kSetBand = 4, kSetTest = 5 };

constexpr int kSpeakerNumbers = 255;      // 0 to 254
constexpr int kTestSpeakerNumbers = 256;  // 0 to 255
constexpr int kMaxVolume = 10;
constexpr int kMaxBand = 15;

// A device's number for a slider: non-numeric reads as 0, and the thumb
// stays within its range.
int sliderPosition(const std::string& text, int maximum) {
    // For example, "12" with maximum 10 gives 10, and "-3" gives 0.
    return std::clamp(platform::leadingSignedNumber(text), 0, maximum);
}

}  // namespace

CShowClassInfo::CShowClassInfo(ui::UiHost& host, std::string ip, int httpPort)
    : Dialog(host, "CShowClassInfo", kShowClassInfoDialog, "绑定音箱号和设置频段通道"), m_endpoint(ip, httpPort) {
    m_classes = &add<ui::ListView>(kClassList);
    add<ui::Button>(ui::IDOK, "绑定");
    m_speaker = &add<ui::ComboBox>(kSpeakerCombo);
    m_volume = &add<ui::Slider>(kVolumeSlider);
    add<ui::Edit>(kVolumeEdit).readOnly = true;
    auto& related = add<ui::Edit>(kRelatedClassesEdit);
    related.readOnly = true;
    related.multiLine = true;
    m_band = &add<ui::Slider>(kBandSlider);
    add<ui::Edit>(kBandEdit).readOnly = true;
    m_testSpeaker = &add<ui::ComboBox>(kTestSpeakerCombo);
    m_test = &add<ui::CheckBox>(kTestCheck, "调试");
    m_test->pushLike = true;
    m_volume->maximum = kMaxVolume;
    m_band->maximum = kMaxBand;
    layout({kClassList,
            ui::grid({ui::row({ui::label("音箱号:"), kSpeakerCombo}),
                      ui::row({ui::label("音    量:"), kVolumeSlider, kVolumeEdit}),
                      ui::row({ui::label("关联班级:"), kRelatedClassesEdit}),
                      ui::row({ui::label("RF频段："), kBandSlider, kBandEdit}),
                      ui::row({ui::label(""), kTestSpeakerCombo, kTestCheck})}),
            ui::buttons({ui::IDOK})});
    size(400, 260);  // room for the list's three columns
    on(ui::Event::Init, [this] { onInit(); });
    on(kSpeakerCombo, ui::Event::SelectionChanged, [this] { onSpeaker(); });
    for (int slider : {kVolumeSlider, kBandSlider}) on(slider, ui::Event::SliderMoving, [this] { showSliderValues(); });
    // a key step ends at once, as a release does
    for (ui::Event e : {ui::Event::SliderReleased, ui::Event::SliderStep}) {
        on(kVolumeSlider, e, [this] { onVolumeReleased(); });
        on(kBandSlider, e, [this] { onBandReleased(); });
    }
    on(kTestCheck, ui::Event::Clicked, [this] { onTest(); });
    on(ui::IDOK, ui::Event::Clicked, [this] { onBind(); });
}

command::CommandParams CShowClassInfo::classOperation(command::CommandParams request) {
    command::CommandParams reply;
    // The exchange's return value is not used; callers judge the operation by the reply's contents
    // alone.
    command::TcpExchange(m_endpoint.tcp, request, reply, command::kCodeClassSpeakers);
    return reply;
}

void CShowClassInfo::onInit() {
    m_classes->columns = {{"序列", 40}, {"班级ID", 0}, {"班级名称", 200}, {"绑定音箱号", 200}};
    command::CommandParams reply;
    // If the read fails the list stays empty, but the controls below are still set up from
    // whatever the reply holds.
    if (command::TcpExchange(m_endpoint.tcp, {{"handtype", std::to_string(kReadAll)}}, reply,
                             command::kCodeClassSpeakers))
        fillClasses(reply);
    m_speaker->setItems(ui::NumberItems(kSpeakerNumbers), 0);

    const std::string& tests = reply["audiotests"];
    bool haveTest = !tests.empty();
    if (haveTest) {
        // [switch, speaker under test]; a missing or unknown speaker shows as 0
        std::vector<std::string> entries = SplitList(tests);
        // For example, "1&7" checks the test and selects speaker 7, while "0&300" shows speaker 0
        // unchecked.
        int speaker = platform::leadingSignedNumber(EntryOr(entries, 1));
        m_testSpeaker->setItems(ui::NumberItems(kTestSpeakerNumbers),
                                speaker >= 0 && speaker < kTestSpeakerNumbers ? speaker : 0);
        m_test->checked = EntryOr(entries, 0) == "1";
    }
    // Without an audiotests value, the test combo and check box stay disabled.
    m_testSpeaker->enabled = haveTest;
    m_test->enabled = haveTest;

    // Volume is always set; a missing value reads as 0.
    m_volume->pos = sliderPosition(reply["volume"], kMaxVolume);
    const std::string& band = reply["audiofreqs"];
    bool haveBand = !band.empty();
    // The band slider moves only when a band is reported. Otherwise it stays disabled, and
    // showSliderValues leaves its edit blank.
    if (haveBand) m_band->pos = sliderPosition(band, kMaxBand);
    m_band->enabled = haveBand;
    find(kBandEdit)->enabled = haveBand;
    showSliderValues();
}

void CShowClassInfo::fillClasses(command::CommandParams& reply) {
    m_classes->clearRows();
    std::vector<std::string> ids = SplitList(reply["classids"]);
    std::vector<std::string> names = SplitList(reply["classnames"]);
    std::vector<std::string> speakers = SplitList(reply["audionos"]);
    // a class whose name or speakers the lists lack shows those cells empty
    for (std::size_t k = 0; k < ids.size(); ++k)
        m_classes->addRow({std::to_string(k + 1), ids[k], EntryOr(names, k), EntryOr(speakers, k)});
}

void CShowClassInfo::showSliderValues() {
    find(kVolumeEdit)->text = std::to_string(m_volume->pos);
    // a band the device did not report stays blank
    find(kBandEdit)->text = m_band->enabled ? std::to_string(m_band->pos) : "";
}

void CShowClassInfo::onSpeaker() {
    int speaker = m_speaker->selected;
    if (speaker < 0) return;
    std::string related;
    for (std::size_t r = 0; r < m_classes->rows.size(); ++r)
        if (ServesSpeaker(m_classes->cell(r, kColSpeakers), speaker)) related += m_classes->cell(r, kColClassName) + "  ";
    find(kRelatedClassesEdit)->text = related;

    command::CommandParams reply =
        classOperation({{"handtype", std::to_string(kReadVolume)}, {"volaudiono", std::to_string(speaker)}});
    // A failed read leaves the volume slider and its edit where they were.
    if (reply["result"] != command::kResultSucceeded) return;
    m_volume->pos = sliderPosition(reply["volume"], kMaxVolume);
    showSliderValues();
}

void CShowClassInfo::onVolumeReleased() {
    showSliderValues();
    // The volume goes to the speaker chosen in the speaker combo, not the one in the test combo.
    classOperation({{"handtype", std::to_string(kSetVolume)},
                    {"volaudiono", std::to_string(m_speaker->selected)},
                    {"volume", std::to_string(m_volume->pos)}});
}

void CShowClassInfo::onBandReleased() {
    showSliderValues();
    // The band is sent as a single value with no speaker number.
    classOperation({{"handtype", std::to_string(kSetBand)}, {"audiofreq", std::to_string(m_band->pos)}});
}

void CShowClassInfo::onTest() {
    // The test uses its own speaker combo, whose range also includes 255.
    classOperation({{"handtype", std::to_string(kSetTest)},
                    {"volaudiono", std::to_string(m_testSpeaker->selected)},
                    {"audiotestsw", m_test->checked ? "1" : "0"}});
}

void CShowClassInfo::onBind() {
    int row = m_classes->firstSelected();
    if (row < 0) {
        messageBox("请在类表中单击选择要配置的班级");
        return;
    }
    // Narrows a multiple selection to the first selected row, which is the one being edited.
    m_classes->selectOnly(row);
    auto r = static_cast<std::size_t>(row);
    CHanldeClassAudio edit(host(), m_classes->cell(r, kColClassId), m_classes->cell(r, kColClassName),
                           m_classes->cell(r, kColSpeakers), m_endpoint.host, m_endpoint.port);
    // runModal returns only when the edit dialog ends. The row then takes speakers(), which is
    // still the old list if nothing was written.
    edit.runModal();
    m_classes->setCell(r, kColSpeakers, edit.speakers());
}

}  // namespace attendance
