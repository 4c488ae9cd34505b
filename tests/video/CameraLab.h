#pragma once
// The video window end to end: simulated cameras on loopback addresses of
// their own, devmgr --automation opening the window with the local-video
// button, and what each camera received.
#include <map>
#include <string>
#include <vector>

#include "settings/SettingsLab.h"
#include "support/Process.h"

namespace videotest {

using nlohmann::json;
using settingstest::LabDevice;
using settingstest::SettingsLab;
using Params = std::map<std::string, std::string>;
using Messages = std::vector<std::string>;

// A command a camera received: its name and its parameters (the access key left out).
struct SentCommand {
    std::string name;
    Params params;
};

// A camera with channels video channels; camera adds to or overrides devsim's
// camera state ("defaults", "channels", "sdcheck", ...), replies answer by
// command name instead of the camera (canned replies), command adds further
// "command" settings (faults).
LabDevice Camera(int channels, json camera = json::object(), json replies = json::object(),
                 json command = json::object());
// The camera's settings after the last command it took.
json CameraJournal(const SettingsLab& lab, std::size_t camera);

// Every /goform/ command camera i received, in order, the self-check's polls left out.
std::vector<SentCommand> SentCommands(const SettingsLab& lab, std::size_t camera);
// Those sent since the first `from` commands.
std::vector<SentCommand> SentSince(const SettingsLab& lab, std::size_t camera, std::size_t from);
// The names only.
std::vector<std::string> Names(const std::vector<SentCommand>& commands);
// The self-check's polls of camera i, with the simulator's time of each in microseconds.
std::vector<long long> SelfCheckPolls(const SettingsLab& lab, std::size_t camera);

// A camera whose channels stream: rtsp is devsim's "rtsp" object for it.
LabDevice StreamingCamera(int channels, json rtsp = json::object());
// The stream object of the video window's player (0-based); null while it is stopped.
json PlayerStream(SettingsLab& lab, int player);
bool IsPlaying(const json& stream);
bool IsFailed(const json& stream);
// devmgr snapshot ARGS with devmgr's waits and its time-outs scaled apart.
testsupport::ProcessResult Snapshot(const std::vector<std::string>& args, double waits, double timeouts);

// Opens the video window of camera i; fails the test when it does not open.
void OpenVideo(SettingsLab& lab, std::size_t camera);
// Closes it with its close box; the message boxes shown meanwhile.
testsupport::OpResult CloseVideo(SettingsLab& lab);
void ChooseChinese(SettingsLab& lab);
// Moves a slider and fires its event ("release", "step", "move").
testsupport::OpResult Slide(SettingsLab& lab, int id, int pos, const std::string& event = "release");
testsupport::OpResult Key(SettingsLab& lab, int id, const std::string& key = "enter");
testsupport::OpResult Mouse(SettingsLab& lab, int id, const std::string& action);
void Wait(SettingsLab& lab, int ms);
// Lets devmgr run until camera i has seen count polls (at most 5 s, so a loaded
// machine does not fail the test); then once more briefly, so what the last
// poll posted is shown. Returns the polls seen.
std::size_t WaitForPolls(SettingsLab& lab, std::size_t camera, std::size_t count);
// How many entries of devmgr's log hold text.
int LogCount(SettingsLab& lab, const std::string& text);

}  // namespace videotest
