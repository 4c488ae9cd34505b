/*
 * Builds and runs a modal camera window for one device: controls are created from text tables,
 * laid out and bound to handlers in the constructor. On Init the window reads every setting from
 * the camera through m_link, starts the status poll thread and the stream players. After that,
 * each slider, combo, check box or Enter in a numeric box sends one command for the channel picked
 * in the channel combo, often followed by a re-read that refills the controls. The alive flag
 * copied into the poll's posted callbacks, and the stop order in the destructor, keep late status
 * updates off a destroyed window.
 */
#include "video/CVideoPlaySdk.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <utility>

#include "platform/Text.h"
#include "platform/Timing.h"
#include "platform/ui/UiLanguage.h"
#include "video/CameraValues.h"
#include "video/PlayerGrid.h"
#include "video/PtzCommands.h"
#include "video/VideoIds.h"
#include "video/VideoTexts.h"

namespace video {
namespace {

using platform::ui::tr;

// A slider that sends its position when let go or stepped.
struct SliderMember {
    // Key used by sliderMember and by the event bindings in registerHandlers.
    int sliderId;
    int editId;
    int minimum, maximum;  // set as the window opens
    const char* format;    // how its edit shows the position
    // command, typeKey and typeValue make up the request onSliderSet sends; for example, the
    // contrast row sends setcolorparm with setcolortype=contrast plus setvalue set to the
    // position.
    const char* command;
    const char* typeKey;
    const char* typeValue;
    const char* what;  // the log's name of the member
};

// Both formats receive only the slider position; kPercent shows 50 as "50%".
constexpr const char* kPercent = "%d%%";
constexpr const char* kPlain = "%d";

// Each row binds one slider and edit pair to its range and request. addControls, registerHandlers,
// onInit and showSliderValues all walk the whole table. The speed slider has no row, so it gets no
// edit, no range from onInit and no slider handlers.
const SliderMember kSliderMembers[] = {
    {kBrightnessSlider, kBrightnessEdit, 0, 100, kPercent, "setcolorparm", "setcolortype", "lightness",
     "CustomdrawSliderLightness"},
    {kContrastSlider, kContrastEdit, 0, 100, kPercent, "setcolorparm", "setcolortype", "contrast",
     "ReleasedcaptureSliderContrast"},
    {kSaturationSlider, kSaturationEdit, 0, 100, kPercent, "setcolorparm", "setcolortype", "staturation",
     "ReleasedcaptureSliderSaturation"},
    {kHueSlider, kHueEdit, 0, 100, kPercent, "setcolorparm", "setcolortype", "hue", "ReleasedcaptureSliderHue"},
    {kSharpnessSlider, kSharpnessEdit, 0, 100, kPercent, "setcolorparm", "setcolortype", "shapness", "SetShapnessSdk"},
    {kExposureSlider, kExposureEdit, 100, 50000, kPlain, "setcolorparm", "setcolortype", "expouse",
     "ReleasedcaptureSliderExposure"},
    {kRedSlider, kRedEdit, 0, 100, kPercent, "setAWBGain", "awbtype", "0", "CustomdrawSliderLightness"},
    {kGreenSlider, kGreenEdit, 0, 100, kPercent, "setAWBGain", "awbtype", "1", "CustomdrawSliderLightness"},
    {kBlueSlider, kBlueEdit, 0, 100, kPercent, "setAWBGain", "awbtype", "2", "CustomdrawSliderLightness"},
    {kDaySlider, kDayEdit, 0, 500, kPlain, "setNDsen", "sentype", "0", "CustomdrawSliderLightness"},
    {kNightSlider, kNightEdit, 0, 500, kPlain, "setNDsen", "sentype", "1", "CustomdrawSliderLightness"},
};

// Linear search by slider id; nullptr when the id is not in the table.
const SliderMember* sliderMember(int id) {
    for (const auto& m : kSliderMembers)
        if (m.sliderId == id) return &m;
    return nullptr;
}

// A numeric box set with Enter.
struct EntryBox {
    int boxId;
    const char* command;
    const char* key;
    // When false, the request goes out with a null channel pointer.
    bool withChannel;
    // Inclusive bounds that onEntry checks before anything is sent.
    int minimum, maximum;
    texts::Choice rangeMessage;
};

// The numeric boxes set with Enter; onKeyPressed and onEntry match the box id against this table.
const EntryBox kEntryBoxes[] = {
    {kBitRateBox, "setBitRate", "bitRate", true, 1, 2000,
     {"输入的值小于1， 或大于2000， 请重新输入", "Value < 1 or Value > 2000,input again"}},
    {kFrameRateBox, "setFrate", "frate", true, 1, 30,
     {"输入的值小于1， 或大于30， 请重新输入", "Value < 1 or Value > 30,input again"}},
    {kPsKeyValueBox, "setPSKeyValue", "pskeyvalue", false, 1, 500,
     {"输入的值小于1， 或大于500， 请重新输入", "Value < 1 or Value > 500,input again"}},
    {kKeyFrameBox, "setkeyframe", "keyframe", true, 30, 128,
     {"输入的值小于30， 或大于128， 请重新输入", "Value < 30 or Value > 128,input again"}},
};

// Log name shared by every entry-box request.
constexpr const char* kEntryWhat = "ReleasedcaptureSliderExposure";
// The resolution entry that maps to vsize 4; any other selection sends 12.
constexpr const char* kVgaEntry = "VGA(640*480)";

// Takes the leading signed number of the value stored under key in a reply.
int numberOf(const CommandParams& reply, const char* key) {
    return platform::leadingSignedNumber(command::ValueOf(reply, key));
}

// Clamps into the slider's current range, so it must run after that range is set; for example,
// 60000 on the exposure slider (100..50000) becomes 50000.
void setPos(ui::Slider& slider, int pos) { slider.pos = std::clamp(pos, slider.minimum, slider.maximum); }

}  // namespace

// Controls, layout and handlers are built in this order: arrange and registerHandlers both walk
// m_panels, which addControls fills.
CVideoPlaySdk::CVideoPlaySdk(ui::UiHost& host, std::string ip, int httpPort, int channelCount)
    : Dialog(host, "CVideoPlaySdk", kVideoDialogId, texts::kCaption),
      m_ip(std::move(ip)),
      // a device's claim beyond what the window can show is cut to it: combo, players and starts alike
      m_channelCount(std::clamp(channelCount, 0, kMaxPlayers)),
      m_link(m_ip, httpPort) {
    size(758, 348);
    addControls();
    arrange();
    registerHandlers();
}

// Clearing the alive flag first makes status posts still queued on the host do nothing once the
// window is gone.
CVideoPlaySdk::~CVideoPlaySdk() {
    *m_alive = false;
    // the poll thread uses the window's endpoint and posts into its boxes: it goes first
    if (m_selfCheck) m_selfCheck->stop();
}

// Each accessor dereferences findAs without a check, so the id must have been added with that
// control type.
ui::Slider& CVideoPlaySdk::slider(int id) const { return *findAs<ui::Slider>(id); }
ui::Edit& CVideoPlaySdk::edit(int id) const { return *findAs<ui::Edit>(id); }
ui::ComboBox& CVideoPlaySdk::combo(int id) const { return *findAs<ui::ComboBox>(id); }
ui::CheckBox& CVideoPlaySdk::check(int id) const { return *findAs<ui::CheckBox>(id); }

// An editId of 0 means the slider has no readout edit, as with the speed slider.
void CVideoPlaySdk::addSlider(int sliderId, int editId) {
    // a trackbar's own range until the window's opening sets it
    auto& s = add<ui::Slider>(sliderId);
    s.minimum = 0;
    s.maximum = 100;
    s.pos = 0;
    if (editId) add<ui::Edit>(editId).readOnly = true;
}

// The control kind is chosen from the id; any id not listed as a group, check box or button
// becomes static text.
void CVideoPlaySdk::addControls() {
    // the resource's texts; English mode replaces them at initialisation
    for (const auto& t : texts::ControlTexts()) {
        int id = t.id;
        if (id == kVideoGroup || id == kAwbGroup || id == kExposureGroup || id == kPtzGroup || id == kPresetGroup)
            add<ui::GroupBox>(id, t.chinese);
        else if (id == kAutoRateCheck || id == kAudioCheck || id == kManualAwbCheck || id == kManualExposureCheck)
            add<ui::CheckBox>(id, t.chinese);
        else if (id == kDefaultsButton || PtzMoveOf(id) || PresetSubtypeOf(id))
            add<ui::Button>(id, t.chinese);
        else
            add<ui::StaticText>(id, t.chinese);
    }
    // Status boxes are read-only; only showStatus fills them.
    for (int box : {kSdBox, kResetBox, kAlarm1Box, kAlarm2Box}) add<ui::Edit>(box).readOnly = true;
    // The entry boxes take numbers; onEntry reads them when a key arrives while one has focus.
    for (int box : {kBitRateBox, kFrameRateBox, kKeyFrameBox, kPsKeyValueBox}) add<ui::Edit>(box).numeric = true;
    // The PS key value box stays hidden, but showReadings still fills it and onEntry still handles
    // it.
    find(kPsKeyValueBox)->visible = false;
    for (int c : {kChannelCombo, kResolutionCombo, kVideoModeCombo, kFrequencyCombo, kAwbModeCombo, kPresetCombo,
                  kTrackCombo})
        add<ui::ComboBox>(c);
    for (const auto& m : kSliderMembers) addSlider(m.sliderId, m.editId);
    addSlider(kSpeedSlider, 0);

    // One panel per channel from PlayerGrid, kept in m_panels in channel order; index i is channel
    // i in the double-click handler.
    for (const PlayerPlace& place : PlayerGrid(m_channelCount)) {
        auto& panel = add<ui::PlayerPanel>(place.controlId);
        panel.rect = place.rect;
        panel.visible = false;  // shown once its player exists
        m_panels.push_back(&panel);
    }
    // A further panel outside the grid, handed to VideoPlayers together with the channel panels.
    m_hiddenPanel = &add<ui::PlayerPanel>(kHiddenPlayerId);
    m_hiddenPanel->rect = kHiddenPlayerRect;
    m_hiddenPanel->visible = false;
}

void CVideoPlaySdk::arrange() {
    using ui::group;
    using ui::grid;
    using ui::label;
    using ui::row;
    using ui::column;

    auto status = grid({row({kSdLabel, kSdBox}), row({label("reset:"), kResetBox}), row({kAlarm1Label, kAlarm1Box}),
                        row({kAlarm2Label, kAlarm2Box})});
    auto encoding = grid({row({kRateLabel, kBitRateBox}), row({kFrameLabel, kFrameRateBox}),
                          row({kKeyFrameLabel, kKeyFrameBox}), row({label(""), label("(30-128)")}),
                          row({label(""), kAutoRateCheck}), row({label(""), kAudioCheck})});
    std::vector<ui::LayoutItem> playerRows;
    int columns = PlayerGridColumns(m_channelCount);
    // Panels are cut into rows of PlayerGridColumns each; for example, 5 panels with 2 columns
    // give rows of 2, 2 and 1.
    for (std::size_t i = 0; i < m_panels.size(); i += static_cast<std::size_t>(columns)) {
        std::vector<ui::LayoutItem> cells;
        for (std::size_t c = i; c < i + static_cast<std::size_t>(columns) && c < m_panels.size(); ++c)
            cells.push_back(m_panels[c]->id());
        playerRows.push_back(row(std::move(cells)));
    }
    auto thresholds = row({kDayLabel, kDaySlider, kDayEdit, kNightLabel, kNightSlider, kNightEdit, kPsKeyValueBox});
    auto videoParams = group(
        "设置视频参数",
        {grid({row({kChannelLabel, kChannelCombo}), row({kResolutionLabel, kResolutionCombo}),
               row({kVideoModeLabel, kVideoModeCombo}), row({kFrequencyLabel, kFrequencyCombo}),
               row({kAwbLabel, kAwbModeCombo})}),
         group("白平衡参数调节",
               {kManualAwbCheck, grid({row({label("R"), kRedSlider, kRedEdit}), row({label("G"), kGreenSlider, kGreenEdit}),
                                       row({label("B"), kBlueSlider, kBlueEdit})})},
               kAwbGroup),
         grid({row({kBrightnessLabel, kBrightnessSlider, kBrightnessEdit}),
               row({kContrastLabel, kContrastSlider, kContrastEdit}),
               row({kSaturationLabel, kSaturationSlider, kSaturationEdit}), row({kHueLabel, kHueSlider, kHueEdit}),
               row({kSharpnessLabel, kSharpnessSlider, kSharpnessEdit})}),
         group("曝光度", {row({kManualExposureCheck}), row({kExposureSlider, kExposureEdit})}, kExposureGroup),
         ui::buttons({kDefaultsButton})},
        kVideoGroup);
    auto ptz = group("云台控制",
                     {grid({row({label(""), kUpButton, label("")}), row({kLeftButton, label(""), kRightButton}),
                            row({label(""), kDownButton, label("")})}),
                      row({kSpeedLabel, kSpeedSlider, label("+")}),
                      grid({row({kZoomLabel, kZoomLongButton, kZoomShortButton}),
                            row({kFocusLabel, kFocusFarButton, kFocusNearButton}),
                            row({kIrisLabel, kIrisOpenButton, kIrisCloseButton})})},
                     kPtzGroup);
    auto presets = group("云台控制高级设置",
                         {grid({row({kPresetLabel, kPresetCombo}), row({kTrackLabel, kTrackCombo})}),
                          grid({row({kCruiseButton, kGotoPresetButton}), row({kAddPresetButton, kDeletePresetButton}),
                                row({kDeleteAllPresetsButton})})},
                         kPresetGroup);
    // Four columns side by side; with no channels, the player grid is replaced by an empty label.
    layout({row({column({status, encoding, ui::stretch()}),
                 column({playerRows.empty() ? label("") : grid(std::move(playerRows)), thresholds, ui::stretch()}),
                 column({videoParams}), column({ptz, presets, ui::stretch()})})});
}

// Every handler captures this. Moving a slider only refreshes the readouts, while releasing or
// stepping it sends the value.
void CVideoPlaySdk::registerHandlers() {
    on(ui::Event::Init, [this] { onInit(); });
    on(ui::Event::Close, [this] { closeWindow(); });
    onKey([this](ui::Key key, int focusId) { return onKeyPressed(key, focusId); });
    for (const auto& m : kSliderMembers) {
        int id = m.sliderId;
        on(id, ui::Event::SliderMoving, [this] { showSliderValues(); });
        on(id, ui::Event::SliderReleased, [this, id] { onSliderSet(id); });
        on(id, ui::Event::SliderStep, [this, id] { onSliderSet(id); });
    }
    on(kResolutionCombo, ui::Event::SelectionChanged, [this] { onResolution(); });
    on(kVideoModeCombo, ui::Event::SelectionChanged, [this] { onVideoMode(); });
    on(kAwbModeCombo, ui::Event::SelectionChanged, [this] { onAwbMode(); });
    on(kFrequencyCombo, ui::Event::SelectionChanged, [this] { onFrequency(); });
    on(kChannelCombo, ui::Event::SelectionChanged, [this] { onChannel(); });
    on(kManualAwbCheck, ui::Event::Clicked, [this] { onManualAwb(); });
    on(kManualExposureCheck, ui::Event::Clicked, [this] { onManualExposure(); });
    for (int c : {kAutoRateCheck, kAudioCheck}) on(c, ui::Event::Clicked, [this, c] { onCheckSetting(c); });
    on(kDefaultsButton, ui::Event::Clicked, [this] { onDefaults(); });
    // Each PTZ move button sends its move on press, and every release sends the same stop.
    for (const PtzMove* m = PtzMovesBegin(); m != PtzMovesEnd(); ++m) {
        int id = m->buttonId;
        on(id, ui::Event::MouseDown, [this, id] { onPtzDown(id); });
        on(id, ui::Event::MouseUp, [this] { onPtzUp(); });
    }
    for (int b : {kCruiseButton, kGotoPresetButton, kAddPresetButton, kDeletePresetButton, kDeleteAllPresetsButton})
        on(b, ui::Event::Clicked, [this, b] { onPreset(b); });
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        int channel = static_cast<int>(i);
        on(m_panels[i]->id(), ui::Event::DoubleClicked, [this, channel] { onPlayerDoubleClicked(channel); });
    }
}

// ---- opening and closing

void CVideoPlaySdk::onInit() {
    // English texts replace the resource's Chinese ones before anything else is filled.
    if (!ui::chinese()) showEnglishTexts();
    // The table's real ranges replace the 0..100 set in addSlider, then each position is clamped
    // into the new range.
    for (const auto& m : kSliderMembers) {
        ui::Slider& s = slider(m.sliderId);
        s.minimum = m.minimum;
        s.maximum = m.maximum;
        setPos(s, s.pos);
    }
    fillCombos();

    // Players are built from the channel panels, the hidden panel and the clamped channel count,
    // but streams start only after the first read, the settle pause and the self-check start.
    m_players = std::make_unique<VideoPlayers>(host(), m_panels, *m_hiddenPanel, m_channelCount);
    m_players->create();

    // The first read fills every control for the selected channel, which is the first channel
    // entry after fillCombos.
    showReadings(ReadAll(m_link, channelText(), ReadOrder::Opening));
    // A fixed pause from platform timing before the poll thread and the streams begin.
    std::this_thread::sleep_for(platform::timing().videoOpenSettle);
    startSelfCheck();
    preparePtz();
    m_players->startAll(m_ip, StreamDefaults{});
    // The selected channel text's leading number picks the active player.
    m_players->activate(platform::leadingNumber(channelText()));
    showSliderValues();
}

// Ids with no control are skipped.
void CVideoPlaySdk::showEnglishTexts() {
    for (const auto& t : texts::ControlTexts())
        if (ui::Control* c = find(t.id)) c->text = t.english;
    setCaption(texts::kCaptionEnglish);
}

// Every combo starts at its first entry; the channel list is built from the clamped channel count.
void CVideoPlaySdk::fillCombos() {
    combo(kResolutionCombo).setItems(texts::ResolutionEntries(), 0);
    combo(kVideoModeCombo).setItems(texts::VideoModeEntries(), 0);
    combo(kFrequencyCombo).setItems(texts::FrequencyEntries(), 0);
    combo(kAwbModeCombo).setItems(texts::AwbModeEntries(), 0);
    combo(kChannelCombo).setItems(texts::ChannelEntries(m_channelCount), 0);
}

// The speed slider has no table row, so its 0..63 range is set here; 40 is the starting speed sent
// with PTZ moves.
void CVideoPlaySdk::preparePtz() {
    auto& speed = slider(kSpeedSlider);
    speed.minimum = 0;
    speed.maximum = 63;
    speed.pos = 40;
    combo(kPresetCombo).setItems(texts::PresetEntries(), 0);
    combo(kTrackCombo).setItems(texts::TrackEntries(), 0);
}

void CVideoPlaySdk::startSelfCheck() {
    // The status boxes show the starting texts until the first poll result arrives.
    showStatus(StartingStatusTexts());
    // The callback runs on the poll thread, so it only posts to the host; the post carries copies
    // of the alive flag and the texts, and shows them only while the window still lives.
    m_selfCheck = std::make_unique<SelfCheck>(m_link.endpoint(), [this, alive = m_alive, &host = host()](const StatusTexts& t) {
        host.post([this, alive, t] {
            if (*alive) showStatus(t);
        });
    });
    m_selfCheck->start();
}

void CVideoPlaySdk::showStatus(const StatusTexts& t) {
    edit(kSdBox).text = t.sdCard;
    edit(kResetBox).text = t.resetKey;
    edit(kAlarm1Box).text = t.alarm1;
    edit(kAlarm2Box).text = t.alarm2;
}

// Streams stop before the dialog ends with IDCANCEL; both the close box and Escape come here.
void CVideoPlaySdk::closeWindow() {
    if (m_players) m_players->stopAll();
    end(ui::IDCANCEL);
}

// While any player is enlarged, a double click on any panel restores the grid.
void CVideoPlaySdk::onPlayerDoubleClicked(int channel) {
    if (!m_players) return;
    if (m_players->enlarged() >= 0)
        m_players->restoreGrid();
    else
        m_players->enlarge(channel, EnlargedPlayerRect(m_channelCount));
}

bool CVideoPlaySdk::onKeyPressed(ui::Key key, int focusId) {
    if (key == ui::Key::Escape && m_players && m_players->enlarged() >= 0) {
        // out of the one channel first; the next Escape leaves the window
        m_players->restoreGrid();
        return true;
    }
    if (key == ui::Key::Escape) {
        // Escape leaves as the close box does: the channels are stopped first
        closeWindow();
        return true;
    }
    // Any other key reaching here calls onEntry when the focused control is one of the entry
    // boxes.
    for (const auto& box : kEntryBoxes)
        if (box.boxId == focusId) onEntry(focusId);
    // Enter never closes the window
    return true;
}

// ---- the settings

std::string CVideoPlaySdk::channelText() const { return combo(kChannelCombo).selectedText(); }

// Writes each table slider's position into its edit using the row's format; the speed slider is
// not shown.
void CVideoPlaySdk::showSliderValues() {
    for (const auto& m : kSliderMembers) {
        char text[32];
        std::snprintf(text, sizeof text, m.format, slider(m.sliderId).pos);
        edit(m.editId).text = text;
    }
}

// Builds the value for one slider. White balance gains go through GainValue. The day and night
// thresholds are first corrected against each other, and the corrected position is written back
// before the readouts refresh.
void CVideoPlaySdk::onSliderSet(int sliderId) {
    const SliderMember& m = *sliderMember(sliderId);
    int pos = slider(sliderId).pos;
    std::string value = std::to_string(pos);
    if (m.command == std::string("setAWBGain")) {
        value = GainValue(pos);
    } else if (sliderId == kDaySlider) {
        pos = CorrectedDay(pos, slider(kNightSlider).pos);
        slider(kDaySlider).pos = pos;
        value = std::to_string(pos);
    } else if (sliderId == kNightSlider) {
        pos = CorrectedNight(slider(kDaySlider).pos, pos);
        slider(kNightSlider).pos = pos;
        value = std::to_string(pos);
    }
    showSliderValues();
    std::string channel = channelText();
    // The request carries the row's type key and value plus setvalue, for the selected channel.
    m_link.send(m.command, &channel, {{m.typeKey, m.typeValue}, {"setvalue", value}}, m.what);
}

// Refills the bit rate and frame rate boxes for the selected channel; empty replies leave them
// unchanged.
void CVideoPlaySdk::rereadEncoding() {
    std::string channel = channelText();
    showBitRate(ReadBitRate(m_link, channel));
    showFrameRate(ReadFrameRate(m_link, channel));
}

void CVideoPlaySdk::onResolution() {
    std::string channel = channelText();
    // VGA sends vsize 4 and any other resolution sends 12; onVideoMode sends the same size along
    // with the mode.
    std::string size = combo(kResolutionCombo).selectedText() == kVgaEntry ? "4" : "12";
    m_link.send("setVideoSize", &channel, {{"vsize", size}}, "CbnSelchangeComboFb");
    rereadEncoding();
}

void CVideoPlaySdk::onVideoMode() {
    // The mode sent is the entry's index in the mode list; a text not in the list sends nothing.
    int mode = texts::IndexOf(texts::VideoModeEntries(), combo(kVideoModeCombo).selectedText());
    if (mode < 0) return;
    std::string channel = channelText();
    std::string size = combo(kResolutionCombo).selectedText() == kVgaEntry ? "4" : "12";
    m_link.send("setvideoparam", &channel, {{"videoMode", std::to_string(mode)}, {"vsize", size}}, "CbnSelchangeComboFb");
    rereadEncoding();
}

// Sends the fixed kGainReset value with awbtype 1 for the given channel.
void CVideoPlaySdk::sendGainReset(const std::string& channel, const char* what) {
    m_link.send("setAWBGain", &channel, {{"awbtype", "1"}, {"setvalue", kGainReset}}, what);
}

void CVideoPlaySdk::onAwbMode() {
    int mode = texts::IndexOf(texts::AwbModeEntries(), combo(kAwbModeCombo).selectedText());
    if (mode < 0) return;
    std::string channel = channelText();
    sendGainReset(channel, "CbnSelchangeComboQpcons");
    // The mode is sent as index plus 2, so the first entry sends 2; showWhiteBalance maps device
    // modes 2..6 back to entries 0..4.
    m_link.send("setAWBParm", &channel, {{"AWB", std::to_string(mode + 2)}}, "CbnSelchangeComboQpcons");
    showWhiteBalance(ReadWhiteBalance(m_link, channel));
}

// Going back to automatic first resets the gains. The RGB sliders are enabled only in manual mode,
// which sends autoawb 0.
void CVideoPlaySdk::onManualAwb() {
    std::string channel = channelText();
    bool manual = check(kManualAwbCheck).checked;
    if (!manual) sendGainReset(channel, "ClickedCheckAutoawb");
    for (int id : {kRedSlider, kGreenSlider, kBlueSlider}) slider(id).enabled = manual;
    m_link.send("setAutoAwbType", &channel, {{"autoawb", manual ? "0" : "1"}}, "ClickedCheckAutoawb");
    showWhiteBalance(ReadWhiteBalance(m_link, channel));
}

void CVideoPlaySdk::onFrequency() {
    std::string text = combo(kFrequencyCombo).selectedText();
    int index = texts::IndexOf(texts::FrequencyEntries(), text);
    if (index < 0) return;
    std::string channel = channelText();
    // The first frequency entry sends 50 and any other sends 60.
    m_link.send("setpwfreque", &channel, {{"PWFreque", index == 0 ? "50" : "60"}}, "CbnSelchangeComboQpcons");
}

void CVideoPlaySdk::onManualExposure() {
    bool manual = check(kManualExposureCheck).checked;
    std::string channel = channelText();
    m_link.send("setcolorparm", &channel, {{"setcolortype", "opencloseexpouse"}, {"setvalue", manual ? "1" : "0"}},
                "ClickedCheckExpourse");
    // The exposure slider is usable only while manual exposure is checked.
    slider(kExposureSlider).enabled = manual;
}

void CVideoPlaySdk::onCheckSetting(int checkId) {
    bool on = check(checkId).checked;
    std::string channel = channelText();
    // Only two check boxes are bound here: auto rate, or audio for any other id.
    if (checkId == kAutoRateCheck)
        m_link.send("setAutoRate", &channel, {{"autoRate", on ? "1" : "0"}}, "setAutoRate");
    else
        m_link.send("setaudio", &channel, {{"audiomark", on ? "1" : "0"}}, "setaudio");
}

void CVideoPlaySdk::onDefaults() {
    std::string channel = channelText();
    // Manual exposure is switched off in the controls only; the defaults request that follows is
    // the only command sent.
    if (check(kManualExposureCheck).checked) {
        check(kManualExposureCheck).checked = false;
        slider(kExposureSlider).enabled = false;
    }
    CameraReadings readings;
    // the camera's work runs inside the busy dialog; the controls are filled after it
    host().runBusy(ui::BusyMode::SetDefault, [&] {
        m_link.send("setcolorparm", &channel, {{"setcolortype", "setcolordefault"}}, "BnClickedButtonSetdefault");
        readings = ReadAll(m_link, channel, ReadOrder::Reread);
    });
    showReadings(readings);
}

void CVideoPlaySdk::onChannel() {
    // Re-reads every setting for the newly selected channel, then makes that channel's player
    // active.
    showReadings(ReadAll(m_link, channelText(), ReadOrder::Reread));
    m_players->activate(platform::leadingNumber(channelText()));
}

void CVideoPlaySdk::onEntry(int boxId) {
    for (const auto& box : kEntryBoxes) {
        if (box.boxId != boxId) continue;
        // typedNumber reads the box text. A value outside the box's inclusive range shows the
        // range message and sends nothing; for example, 35 in the frame rate box (1..30).
        int value = platform::typedNumber(edit(boxId).text);
        if (value < box.minimum || value > box.maximum) {
            messageBox(tr(box.rangeMessage.chinese, box.rangeMessage.english));
            return;
        }
        std::string channel = channelText();
        // the checked number, never the rest of what was typed
        CommandParams reply;
        // The reply is kept so that Accepted can judge it together with whether the send
        // completed; either outcome is shown in a message box.
        bool completed = m_link.send(box.command, box.withChannel ? &channel : nullptr, {{box.key, std::to_string(value)}},
                                     reply, kEntryWhat);
        const texts::Choice& outcome = CameraLink::Accepted(completed, reply) ? texts::kSetSucceeded : texts::kSetFailed;
        messageBox(tr(outcome.chinese, outcome.english));
        return;
    }
}

// ---- what the reads brought back

void CVideoPlaySdk::showReadings(const CameraReadings& r) {
    // Each part is shown separately, so an empty reply for one setting leaves or defaults only its
    // own controls.
    showVideoParams(r.video);
    showColour(r.colour);
    showWhiteBalance(r.whiteBalance);
    showThresholds(r.thresholds);
    showBitRate(r.bitRate);
    showFrameRate(r.frameRate);
    // An empty reply leaves the check as it is; a reply with 1, or without the key, checks it, and
    // 0 clears it.
    if (!r.autoRate.empty()) {
        std::string v = command::ValueOf(r.autoRate, "autoRate");
        if (v == "1" || v.empty()) check(kAutoRateCheck).checked = true;
        if (v == "0") check(kAutoRateCheck).checked = false;
    }
    if (!r.audio.empty()) {
        std::string v = command::ValueOf(r.audio, "audiomark");
        if (v == "1" || v.empty()) check(kAudioCheck).checked = true;
        if (v == "0") check(kAudioCheck).checked = false;
    }
    std::string ps = command::ValueOf(r.psKeyValue, "pskeyvalue");
    // Missing values show 250 and 128.
    edit(kPsKeyValueBox).text = ps.empty() ? "250" : ps;
    std::string keyFrame = command::ValueOf(r.keyFrame, "keyframe");
    edit(kKeyFrameBox).text = keyFrame.empty() ? "128" : keyFrame;
    showSliderValues();
}

void CVideoPlaySdk::showVideoParams(const VideoParamReading& r) {
    // Without a video reply nothing changes. vsize 4 selects the first resolution and any other
    // non-empty size selects the second; the frequency is looked at only when its optional reply
    // is present.
    if (r.video.empty()) return;
    std::string size = command::ValueOf(r.video, "vsize");
    if (!size.empty()) combo(kResolutionCombo).select(size == "4" ? 0 : 1);
    std::string mode = command::ValueOf(r.video, "videoMode");
    if (mode == "0" || mode == "1") combo(kVideoModeCombo).select(mode == "0" ? 0 : 1);
    if (!r.frequency) return;
    std::string frequency = command::ValueOf(*r.frequency, "PWFreque");
    if (frequency == "50" || frequency == "60") combo(kFrequencyCombo).select(frequency == "50" ? 0 : 1);
}

void CVideoPlaySdk::showColour(const CommandParams& r) {
    const std::pair<int, const char*> colours[] = {{kBrightnessSlider, "lightness"}, {kContrastSlider, "contrast"},
                                                   {kSaturationSlider, "staturation"}, {kHueSlider, "hue"},
                                                   {kSharpnessSlider, "shapness"}};
    bool manual = false;
    // An empty reply puts the colours at 50 and exposure at 2500, and turns manual exposure off.
    if (r.empty()) {
        for (const auto& [id, key] : colours) setPos(slider(id), 50);
        setPos(slider(kExposureSlider), 2500);
    } else {
        // Colour values go through ColourPosition, while exposure is taken as read; AESwitch 1
        // means manual.
        for (const auto& [id, key] : colours) setPos(slider(id), ColourPosition(numberOf(r, key)));
        setPos(slider(kExposureSlider), numberOf(r, "expourse"));
        manual = command::ValueOf(r, "AESwitch") == "1";
    }
    check(kManualExposureCheck).checked = manual;
    slider(kExposureSlider).enabled = manual;
}

void CVideoPlaySdk::showWhiteBalance(const WhiteBalanceReading& r) {
    // Without a gain reply, all three gains show 20, and the mode combo and the manual check are
    // left untouched.
    if (r.gain.empty()) {
        for (int id : {kRedSlider, kGreenSlider, kBlueSlider}) setPos(slider(id), 20);
        showSliderValues();
        return;
    }
    setPos(slider(kRedSlider), GainPosition(command::ValueOf(r.gain, "awbR")));
    setPos(slider(kGreenSlider), GainPosition(command::ValueOf(r.gain, "awbG")));
    setPos(slider(kBlueSlider), GainPosition(command::ValueOf(r.gain, "awbB")));
    int mode = numberOf(r.gain, "mode");
    // Modes 2..6 select entries 0..4, other non-negative modes select the first entry, and
    // negative ones clear the selection; for example, mode 4 selects entry 2.
    if (mode >= 2 && mode <= 6)
        combo(kAwbModeCombo).select(mode - 2);
    else if (mode >= 0)
        combo(kAwbModeCombo).select(0);
    else
        combo(kAwbModeCombo).select(-1);
    // Manual only when the optional auto-type reply says 0; then the RGB sliders are enabled and
    // the mode combo is disabled.
    bool manual = r.autoType && command::ValueOf(*r.autoType, "autoawbtype") == "0";
    check(kManualAwbCheck).checked = manual;
    for (int id : {kRedSlider, kGreenSlider, kBlueSlider}) slider(id).enabled = manual;
    combo(kAwbModeCombo).enabled = !manual;
    showSliderValues();
}

void CVideoPlaySdk::showThresholds(const CommandParams& r) {
    // An empty reply gives day 150 and night 30; the readouts are refreshed by the caller,
    // showReadings.
    setPos(slider(kDaySlider), r.empty() ? 150 : numberOf(r, "dsen"));
    setPos(slider(kNightSlider), r.empty() ? 30 : numberOf(r, "nsen"));
}

void CVideoPlaySdk::showBitRate(const CommandParams& r) {
    // An empty reply keeps the box as it is; a reply without bitRate shows 300.
    if (r.empty()) return;
    std::string v = command::ValueOf(r, "bitRate");
    edit(kBitRateBox).text = v.empty() ? "300" : v;
}

void CVideoPlaySdk::showFrameRate(const CommandParams& r) {
    // An empty reply keeps the box as it is; a reply without frate shows 15.
    if (r.empty()) return;
    std::string v = command::ValueOf(r, "frate");
    edit(kFrameRateBox).text = v.empty() ? "15" : v;
}

// ---- PTZ

void CVideoPlaySdk::onPtzDown(int buttonId) {
    // Unknown button ids send nothing; the speed is the speed slider's position.
    if (const PtzMove* move = PtzMoveOf(buttonId)) SendPtzMove(m_link, *move, slider(kSpeedSlider).pos);
}

void CVideoPlaySdk::onPtzUp() { SendPtzStop(m_link); }

void CVideoPlaySdk::onPreset(int buttonId) {
    const char* subtype = PresetSubtypeOf(buttonId);
    if (!subtype) return;
    // Cruise sends the track's 1-based number, so the first track sends 1; every other preset
    // action sends the preset combo's text.
    std::string value = subtype == std::string(kCruiseSubtype) ? std::to_string(combo(kTrackCombo).selected + 1)
                                                               : combo(kPresetCombo).selectedText();
    SendPreset(m_link, subtype, value);
}

// Blocks until the window ends; the window is destroyed on return, and its destructor stops the
// poll thread.
void OpenVideoWindow(ui::UiHost& host, const std::string& ip, int httpPort, int channelCount) {
    CVideoPlaySdk window(host, ip, httpPort, channelCount);
    window.runModal();
}

}  // namespace video
