/*
 * Simulates an IP camera's command set over in-memory state. ParseCameraConfig checks a lab's
 * camera object against the factory key table and builds a CameraConfig. The Camera constructor
 * then layers factory values, lab defaults and per-channel starts. handle dispatches on the
 * command name: reads copy the channel keys listed in kReads, plain sets copy request keys by
 * kSets, selected sets route "setvalue" by a selector via kSelectedSets, and PTZ and the
 * self-check have methods of their own. Channels not seen before are made from m_defaults on first
 * use, and json() reports the whole state for the journal.
 */
#include "devsim/Camera.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace devsim {
namespace {

// Every reply carries one of these two results; a refusal is just {"result": "0"}.
constexpr const char* kOk = "10000";
constexpr const char* kRefused = "0";

constexpr const char* kChannel = "channel";
constexpr const char* kSetValue = "setvalue";
constexpr const char* kColourDefault = "setcolordefault";
// kByteMax and kPercentMax drive the percent-to-byte colour conversion, kPresetMax bounds preset
// numbers and kTracks bounds cruise track numbers.
constexpr int kByteMax = 255;
constexpr int kPercentMax = 100;
constexpr int kPresetMax = 255;
constexpr int kTracks = 16;

// setptzparam: ptztype
constexpr const char* kPtzZoom = "4";
constexpr const char* kPtzIris = "5";
constexpr const char* kPtzFocus = "6";
constexpr const char* kPtzMove = "7";
constexpr const char* kPtzPreset = "8";
// ptzsubtype of kPtzMove that stops every movement
constexpr const char* kPtzStop = "0";
// ptzsubtype of kPtzPreset
constexpr const char* kPresetAdd = "1";
constexpr const char* kPresetDelete = "2";
constexpr const char* kPresetGoTo = "3";
constexpr const char* kCruise = "4";
constexpr const char* kPresetDeleteAll = "5";

// Each key's factory value; its keys are also the only ones knownParams accepts from the lab.
const Params kFactory = {
    {"lightness", "128"}, {"contrast", "128"}, {"staturation", "128"}, {"hue", "128"}, {"shapness", "128"},
    {"expourse", "2500"}, {"AESwitch", "0"},   {"awbR", "2000"},       {"awbG", "1100"}, {"awbB", "2000"},
    {"mode", "2"},        {"autoawbtype", "1"}, {"vsize", "4"},        {"videoMode", "0"}, {"PWFreque", "50"},
    {"dsen", "150"},      {"nsen", "30"},      {"bitRate", "1024"},    {"frate", "25"},  {"keyframe", "50"},
    {"autoRate", "1"},    {"audiomark", "0"},
};

// Reads: the channel's keys each answers.
const std::map<std::string, std::vector<const char*>> kReads = {
    {"getvideoparam", {"vsize", "videoMode"}},
    {"getpwfreque", {"PWFreque"}},
    {"getvideocolparam", {"lightness", "contrast", "staturation", "hue", "shapness", "expourse", "AESwitch"}},
    {"getawbgain", {"awbR", "awbG", "awbB", "mode"}},
    {"getAutoAwbType", {"autoawbtype"}},
    {"getNDsen", {"dsen", "nsen"}},
    {"getBitRate", {"bitRate"}},
    {"getFrate", {"frate"}},
    {"getAutoRate", {"autoRate"}},
    {"getaudio", {"audiomark"}},
    {"getkeyframe", {"keyframe"}},
};
// Declared after kReads in the same unit, so kReads is initialised before this reference binds;
// these are the seven keys "setcolordefault" restores.
const std::vector<const char*>& kColourKeys = kReads.at("getvideocolparam");
// the colour values the device keeps in one byte
const std::set<std::string> kByteValued = {"lightness", "contrast", "staturation", "hue", "shapness"};

// Plain sets: request key -> the channel's key; every one must be there.
struct Stored {
    const char* request;
    const char* state;
};
// handle checks every listed request key before writing any, so setvideoparam without "vsize"
// refuses and leaves "videoMode" unchanged too.
const std::map<std::string, std::vector<Stored>> kSets = {
    {"setVideoSize", {{"vsize", "vsize"}}},
    {"setvideoparam", {{"videoMode", "videoMode"}, {"vsize", "vsize"}}},
    {"setAWBParm", {{"AWB", "mode"}}},
    {"setAutoAwbType", {{"autoawb", "autoawbtype"}}},
    {"setpwfreque", {{"PWFreque", "PWFreque"}}},
    {"setAutoRate", {{"autoRate", "autoRate"}}},
    {"setaudio", {{"audiomark", "audiomark"}}},
    {"setBitRate", {{"bitRate", "bitRate"}}},
    {"setFrate", {{"frate", "frate"}}},
    {"setkeyframe", {{"keyframe", "keyframe"}}},
};

// Sets of one of several keys: the selector's value picks the key "setvalue" goes to.
struct Selected {
    const char* selector;
    std::map<std::string, const char*> keys;
};
// The selector's text is looked up in keys; an unlisted selector, such as "awbtype" "3", is
// refused.
const std::map<std::string, Selected> kSelectedSets = {
    {"setcolorparm",
     {"setcolortype",
      {{"lightness", "lightness"},
       {"contrast", "contrast"},
       {"staturation", "staturation"},
       {"hue", "hue"},
       {"shapness", "shapness"},
       {"expouse", "expourse"},
       {"opencloseexpouse", "AESwitch"}}}},
    {"setAWBGain", {"awbtype", {{"0", "awbR"}, {"1", "awbG"}, {"2", "awbB"}}}},
    {"setNDsen", {"sentype", {{"0", "dsen"}, {"1", "nsen"}}}},
};

// Answers for self-check keys the lab leaves out; its keys are also the ones each poll reports.
const std::map<std::string, std::string> kSdcheckFactory = {
    {"sdstatus", "yes"}, {"resetbtnstatus", "no"}, {"AlarmKey1", "no"}, {"AlarmKey2", "no"}};

// A pointer rather than a copy tells an absent key (nullptr) from one present with an empty value.
const std::string* find(const Params& p, const char* key) {
    auto it = p.find(key);
    return it == p.end() ? nullptr : &it->second;
}

// A decimal number in [low, high], nothing else.
bool numberIn(const std::string& text, int low, int high) {
    // At most six digits keeps atoi inside int; signs, spaces and empty text fail, while leading
    // zeros pass ("050" is 50).
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    int n = std::atoi(text.c_str());
    return n >= low && n <= high;
}

Params reply(const char* result) { return {{"result", result}}; }

// get<std::string> throws a json type error on a non-string value, which ParseCameraConfig
// rewraps.
Params knownParams(const nlohmann::json& j, const std::string& where) {
    Params p;
    for (const auto& [key, value] : j.items()) {
        if (!kFactory.count(key)) throw std::runtime_error("unknown camera key in " + where + ": " + key);
        p[key] = value.get<std::string>();
    }
    return p;
}

}  // namespace

CameraConfig ParseCameraConfig(const nlohmann::json& camera) {
    CameraConfig c;
    try {
        // held here: items() of a temporary would outlive it
        const nlohmann::json channels = camera.value("channels", nlohmann::json::object());
        const nlohmann::json sdcheck = camera.value("sdcheck", nlohmann::json::object());
        c.defaults = knownParams(camera.value("defaults", nlohmann::json::object()), "defaults");
        for (const auto& [channel, values] : channels.items())
            c.channels[channel] = knownParams(values, "channel " + channel);
        // An absent "pskeyvalue" keeps the struct's initial value.
        c.psKeyValue = camera.value("pskeyvalue", c.psKeyValue);
        // Each preset must be decimal text 1-255; duplicates collapse in the set.
        for (const auto& preset : camera.value("presets", std::vector<std::string>{})) {
            if (!numberIn(preset, 1, kPresetMax)) throw std::runtime_error("camera preset out of range: " + preset);
            c.presets.insert(std::atoi(preset.c_str()));
        }
        for (const auto& [key, answers] : sdcheck.items()) {
            if (!kSdcheckFactory.count(key)) throw std::runtime_error("unknown sdcheck key: " + key);
            auto& list = c.sdcheck[key];
            // A lone value is wrapped into a one-entry list, so "no" and ["no"] behave alike; a
            // null entry becomes nullopt.
            for (const auto& a : answers.is_array() ? answers : nlohmann::json::array({answers}))
                list.push_back(a.is_null() ? std::nullopt : std::optional(a.get<std::string>()));
            if (list.empty()) throw std::runtime_error("sdcheck " + key + " needs an answer");
        }
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("bad camera object: ") + e.what());
    }
    return c;
}

Camera::Camera(const CameraConfig& config)
    : m_defaults(kFactory), m_psKeyValue(config.psKeyValue), m_presets(config.presets), m_sdcheck(config.sdcheck) {
    // Order matters: lab defaults over factory values, then each named channel copies the result
    // and overlays its own. With defaults lightness "130" and channel "0" {"lightness": "129"},
    // channel 0 starts at 129 and any other channel at 130.
    for (const auto& [k, v] : config.defaults) m_defaults[k] = v;
    for (const auto& [channel, values] : config.channels) {
        Params& state = m_channels[channel] = m_defaults;
        for (const auto& [k, v] : values) state[k] = v;
    }
    // After this every self-check key has a list of at least one answer, which sdcheck relies on
    // for at() and size() - 1.
    for (const auto& [key, answer] : kSdcheckFactory)
        if (!m_sdcheck.count(key)) m_sdcheck[key] = {answer};
}

// Exactly the names handle answers; for any other name handle returns nullopt.
bool Camera::IsCameraCommand(const std::string& name) {
    return kReads.count(name) || kSets.count(name) || kSelectedSets.count(name) || name == "getPSKeyValue" ||
           name == "setPSKeyValue" || name == "setptzparam" || name == "sdcheck";
}

Params& Camera::channel(const Params& request) {
    const std::string* text = find(request, kChannel);
    // A request without "channel" uses the empty text as its channel; a new entry is filled from
    // m_defaults.
    auto [it, added] = m_channels.try_emplace(text ? *text : std::string());
    if (added) it->second = m_defaults;
    return it->second;
}

std::optional<Params> Camera::handle(const std::string& name, const Params& request) {
    if (name == "sdcheck") return sdcheck();
    if (name == "setptzparam") return ptz(request);
    if (name == "getPSKeyValue") return Params{{"result", kOk}, {"pskeyvalue", m_psKeyValue}};
    if (name == "setPSKeyValue") {
        const std::string* value = find(request, "pskeyvalue");
        if (!value) return reply(kRefused);
        m_psKeyValue = *value;
        return reply(kOk);
    }
    if (auto read = kReads.find(name); read != kReads.end()) {
        Params& state = channel(request);
        Params out = reply(kOk);
        // Every read key is present, because each channel starts as a copy of m_defaults, which
        // holds all factory keys.
        for (const char* key : read->second) out[key] = state[key];
        return out;
    }
    if (auto set = kSets.find(name); set != kSets.end()) {
        // The check runs before channel(), so a refused plain set neither writes nor creates a
        // channel.
        for (const Stored& s : set->second)
            if (!find(request, s.request)) return reply(kRefused);
        Params& state = channel(request);
        for (const Stored& s : set->second) state[s.state] = *find(request, s.request);
        return reply(kOk);
    }
    if (auto set = kSelectedSets.find(name); set != kSelectedSets.end()) {
        // The channel is fetched before validation, so even a refused selected set can add that
        // channel, at its defaults, to the state.
        Params& state = channel(request);
        const std::string* selector = find(request, set->second.selector);
        // Only setcolorparm has this selector; it restores the seven colour keys whatever
        // "setvalue" holds.
        if (name == "setcolorparm" && selector && *selector == kColourDefault) {
            for (const char* key : kColourKeys) state[key] = m_defaults[key];
            return reply(kOk);
        }
        const std::string* value = find(request, kSetValue);
        auto key = selector ? set->second.keys.find(*selector) : set->second.keys.end();
        if (!value || key == set->second.keys.end()) return reply(kRefused);
        if (kByteValued.count(key->second)) {
            // a colour is set as a percentage and kept (and reported) as a byte
            if (!numberIn(*value, 0, kPercentMax)) return reply(kRefused);
            // Rounded scaling (n * 255 + 50) / 100: 50 gives 128, 1 gives 3, 100 gives 255.
            state[key->second] = std::to_string((std::atoi(value->c_str()) * kByteMax + kPercentMax / 2) / kPercentMax);
            return reply(kOk);
        }
        // Keys outside kByteValued (expourse, AESwitch, white gains, sensitivities) are stored
        // verbatim, without a range check.
        state[key->second] = *value;
        return reply(kOk);
    }
    return std::nullopt;
}

Params Camera::ptz(const Params& request) {
    const std::string* type = find(request, "ptztype");
    const std::string* subtype = find(request, "ptzsubtype");
    const std::string* speed = find(request, "ptzspeed");
    // All three parameters are required, even for stop and delete-all, which ignore the others'
    // values.
    if (!type || !subtype || !speed) return reply(kRefused);
    if (*type == kPtzMove && *subtype == kPtzStop) {
        m_moving.clear();
        return reply(kOk);
    }
    // Subtypes 1 and 2 are accepted for zoom, iris and focus; move also accepts 3 and 4. A new
    // movement replaces m_moving.
    bool twoWays = *subtype == "1" || *subtype == "2";
    if (*type == kPtzZoom || *type == kPtzIris || *type == kPtzFocus || *type == kPtzMove) {
        if (!twoWays && !(*type == kPtzMove && (*subtype == "3" || *subtype == "4"))) return reply(kRefused);
        m_moving = {{"ptztype", *type}, {"ptzsubtype", *subtype}, {"ptzspeed", *speed}};
        return reply(kOk);
    }
    if (*type != kPtzPreset) return reply(kRefused);
    if (*subtype == kPresetDeleteAll) {
        m_presets.clear();
        return reply(kOk);
    }
    // For a cruise, ptzspeed holds the track number 1-16, stored as sent ("05" stays "05").
    if (*subtype == kCruise) {
        if (!numberIn(*speed, 1, kTracks)) return reply(kRefused);
        m_cruise = *speed;
        return reply(kOk);
    }
    // For add, delete and go-to, ptzspeed carries the preset number.
    if (!numberIn(*speed, 1, kPresetMax)) return reply(kRefused);
    int preset = std::atoi(speed->c_str());
    if (*subtype == kPresetAdd) {
        m_presets.insert(preset);
    } else if (*subtype == kPresetDelete) {
        // Deleting a preset that is not set is refused.
        if (!m_presets.erase(preset)) return reply(kRefused);
    } else if (*subtype == kPresetGoTo) {
        if (!m_presets.count(preset)) return reply(kRefused);
        // Going to a preset ends any cruise but leaves m_moving as it was.
        m_position = std::to_string(preset);
        m_cruise.clear();
    } else {
        return reply(kRefused);
    }
    return reply(kOk);
}

Params Camera::sdcheck() {
    Params out = reply(kOk);
    for (const auto& [key, factory] : kSdcheckFactory) {
        const auto& answers = m_sdcheck.at(key);
        // The poll count picks the entry, clamped to the last: ["no", "yes"] answers "no" on the
        // first poll and "yes" from then on.
        const auto& answer = answers[std::min(m_polls, answers.size() - 1)];
        // A nullopt entry leaves that key out of this reply.
        if (answer) out[key] = *answer;
    }
    ++m_polls;
    return out;
}

nlohmann::json Camera::json() const {
    std::vector<std::string> presets;
    // Presets become decimal text in ascending order, the std::set order; "sdchecks" is the number
    // of polls so far.
    for (int p : m_presets) presets.push_back(std::to_string(p));
    return {{"channels", m_channels}, {"pskeyvalue", m_psKeyValue}, {"presets", presets},
            {"moving", m_moving},     {"position", m_position},     {"cruise", m_cruise},
            {"sdchecks", m_polls}};
}

}  // namespace devsim
