/*
 * Helpers for video window tests: they build simulated cameras from a default settings state, read
 * back what each camera received from the simulator's journal, and drive controls through the
 * automation session. Sent commands come from the HTTP command list, with self-check polls and the
 * access key parameter left out; poll times come from raw journal requests instead. OpenVideo must
 * precede CloseVideo, which merges in the reply of the button that opened the window.
 */
#include "CameraLab.h"

#include <gtest/gtest.h>

#include <fstream>

namespace videotest {
namespace {

constexpr int kLocalVideoButton = 1049;
constexpr int kFirstPlayer = 3000;
constexpr const char* kAccessKeyName = "A31C7F20_5D9E_4b21_9F6A_C07B1E3D55";

// The cameras' starting settings: values whose conversions the tests check
// (colour 128 -> 50, 129 -> 51, 255 -> 100, gains / 100).
json cameraState() {
    return {{"defaults",
             {{"lightness", "128"}, {"contrast", "129"}, {"staturation", "255"}, {"hue", "0"}, {"shapness", "64"},
              {"expourse", "3000"}, {"AESwitch", "1"}, {"awbR", "3700"}, {"awbG", "1100"}, {"awbB", "2000"},
              {"mode", "6"}, {"autoawbtype", "1"}, {"vsize", "12"}, {"videoMode", "1"}, {"PWFreque", "60"},
              {"dsen", "100"}, {"nsen", "80"}, {"bitRate", "1024"}, {"frate", "25"}, {"keyframe", "50"},
              {"autoRate", "0"}, {"audiomark", "1"}}},
            {"pskeyvalue", "200"},
            {"sdcheck", {{"sdstatus", "yes"}, {"resetbtnstatus", "no"}, {"AlarmKey1", "no"}, {"AlarmKey2", "yes"}}}};
}

// Splits a query or form body into pairs. A leading '?' is skipped, pairs without '=' are dropped,
// only the first '=' splits, and a repeated name keeps its last value. For example "?a=1&b&c=2=3"
// gives a="1" and c="2=3"; an empty body gives an empty map.
Params formParams(const std::string& body) {
    Params out;
    std::size_t p = body.rfind('?', 0) == 0 ? 1 : 0;
    while (p < body.size()) {
        std::size_t amp = body.find('&', p);
        std::string pair = body.substr(p, amp == std::string::npos ? std::string::npos : amp - p);
        std::size_t eq = pair.find('=');
        // The access key parameter is never recorded, so tests compare parameters without it.
        if (eq != std::string::npos && pair.substr(0, eq) != kAccessKeyName) out[pair.substr(0, eq)] = pair.substr(eq + 1);
        if (amp == std::string::npos) break;
        p = amp + 1;
    }
    return out;
}

}  // namespace

LabDevice Camera(int channels, json camera, json replies, json command) {
    json state = cameraState();
    // Only "defaults" is merged key by key, so a test can change one setting and keep the rest;
    // any other key replaces its default whole.
    for (auto& [key, value] : camera.items()) {
        if (key == "defaults")
            state["defaults"].update(value);
        else
            state[key] = value;
    }
    // These are set after the caller's command is taken in, so they override any camera state or
    // replies it carried.
    command["state"]["camera"] = state;
    command["replies"] = replies;
    return {80, command, {{"videoChannels", channels}}};
}

json CameraJournal(const SettingsLab& lab, std::size_t camera) {
    json last;
    // Later entries overwrite earlier ones, so the result is the last camera state recorded, or
    // null if none has one.
    for (const auto& e : lab.journal(camera, "state")) {
        json s = json::parse(testsupport::FromHex(e.at("hex")));
        if (s.contains("camera")) last = s.at("camera");
    }
    return last;
}

std::vector<SentCommand> SentCommands(const SettingsLab& lab, std::size_t camera) {
    std::vector<SentCommand> out;
    for (const auto& c : lab.httpCommands(camera))
        if (c.name != "sdcheck" && c.name != "getUpdateKernelStatus") out.push_back({c.name, formParams(c.body)});
    return out;
}

std::vector<SentCommand> SentSince(const SettingsLab& lab, std::size_t camera, std::size_t from) {
    auto all = SentCommands(lab, camera);
    // from is clamped to the list size, so a from past the end yields an empty list rather than an
    // out-of-range iterator.
    return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
}

std::vector<std::string> Names(const std::vector<SentCommand>& commands) {
    std::vector<std::string> out;
    for (const auto& c : commands) out.push_back(c.name);
    return out;
}

std::vector<long long> SelfCheckPolls(const SettingsLab& lab, std::size_t camera) {
    std::vector<long long> out;
    for (const auto& e : lab.journal(camera, "http")) {
        std::string request = testsupport::FromHex(e.at("hex"));
        // The match includes the trailing space, so only the sdcheck path itself counts, not
        // longer names that begin with it.
        if (request.rfind("GET /goform/sdcheck ", 0) == 0) out.push_back(e.at("t_us").get<long long>());
    }
    return out;
}

LabDevice StreamingCamera(int channels, json rtsp) {
    LabDevice camera = Camera(channels);
    camera.rtsp = std::move(rtsp);
    return camera;
}

json PlayerStream(SettingsLab& lab, int player) { return lab.state(kFirstPlayer + player).at("stream"); }
// The null check comes first because at on a null value throws.
bool IsPlaying(const json& stream) { return !stream.is_null() && stream.at("state") == "playing"; }
bool IsFailed(const json& stream) { return !stream.is_null() && stream.at("state") == "failed"; }

testsupport::ProcessResult Snapshot(const std::vector<std::string>& args, double waits, double timeouts) {
    std::vector<std::string> argv = {testsupport::BinPath("devmgr"), "snapshot"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"--timing-scale", std::to_string(waits), "--timeout-scale", std::to_string(timeouts)});
    return testsupport::RunProcess(argv, {}, std::chrono::seconds(30));
}

void OpenVideo(SettingsLab& lab, std::size_t camera) {
    auto opened = lab.press(kLocalVideoButton, camera);
    // A fatal assertion here ends only this helper; the calling test keeps running unless it
    // checks for failure.
    ASSERT_FALSE(opened.eventsOf("dialog").empty()) << opened.reply.dump();
    ASSERT_EQ(opened.eventsOf("dialog").back().at("class"), "CVideoPlaySdk");
}

testsupport::OpResult CloseVideo(SettingsLab& lab) {
    auto closed = lab.session().send({{"op", "close"}});
    auto opener = lab.session().openerReply();
    // The opener's events follow the close's and its reply replaces the close reply, so the result
    // reads as one operation.
    closed.events.insert(closed.events.end(), opener.events.begin(), opener.events.end());
    closed.reply = opener.reply;
    return closed;
}

void ChooseChinese(SettingsLab& lab) {
    lab.session().send({{"op", "select"}, {"id", 1203}, {"index", 0}, {"force", true}});
}

testsupport::OpResult Slide(SettingsLab& lab, int id, int pos, const std::string& event) {
    return lab.session().send({{"op", "slider"}, {"id", id}, {"pos", pos}, {"event", event}});
}

testsupport::OpResult Key(SettingsLab& lab, int id, const std::string& key) {
    return lab.session().send({{"op", "key"}, {"id", id}, {"key", key}});
}

testsupport::OpResult Mouse(SettingsLab& lab, int id, const std::string& action) {
    return lab.session().send({{"op", "mouse"}, {"id", id}, {"action", action}});
}

void Wait(SettingsLab& lab, int ms) { lab.session().send({{"op", "wait"}, {"ms", ms}}); }

std::size_t WaitForPolls(SettingsLab& lab, std::size_t camera, std::size_t count) {
    constexpr int kStepMs = 20, kLimitMs = 5000;
    // The journal is re-read every 20 ms step, for at most 250 steps; the returned count can fall
    // short of count when the limit runs out.
    for (int waited = 0; waited < kLimitMs && SelfCheckPolls(lab, camera).size() < count; waited += kStepMs)
        Wait(lab, kStepMs);
    Wait(lab, kStepMs);
    return SelfCheckPolls(lab, camera).size();
}

int LogCount(SettingsLab& lab, const std::string& text) {
    std::ifstream log(lab.session().dir().file("Log.txt"));
    int n = 0;
    for (std::string line; std::getline(log, line);)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace videotest
