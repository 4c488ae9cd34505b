/*
 * Simulates an attendance terminal's configuration exchanges. Each request is a code plus string
 * parameters, and handle does one of three things: it returns nullopt for codes it does not serve,
 * returns a configured refusal, or reads and writes a settings map. That map is seeded from
 * kDefaults and then overridden by the parsed config. Speaker volumes live in their own map. Reads
 * copy stored values into a reply whose result is "10000", writes store request values, and code
 * 5040 is routed to classes. json() dumps the settings with the volumes nested under "volumes".
 */
#include "devsim/AttendanceTerminal.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace devsim {
namespace {

constexpr const char* kOk = "10000";

// The terminal's own reading of an "&" list, kept apart from the client's.
std::vector<std::string> splitAmp(const std::string& text) {
    // Empty text gives no entries and a trailing "&" adds no empty last entry, but inner gaps do:
    // "1&2&" gives {"1","2"} and "&a" gives {"","a"}.
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t next = text.find('&', at);
        if (next == std::string::npos) next = text.size();
        out.push_back(text.substr(at, next - at));
        at = next + 1;
    }
    return out;
}

std::string joinAmp(const std::vector<std::string>& entries) {
    std::string out;
    for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? "&" : "") + entries[i];
    return out;
}

// Seeds every key the handlers copy, so a read of a value nobody has stored still answers with
// these, e.g. readcount "3".
const Params kDefaults = {
    {"UnlockTime", "5"},  {"AlarmType", "0"},  {"addr", "1"},        {"dire", "0"},       {"ledSw", "1"},
    {"AttendIp", "0.0.0.0"}, {"AttendPort", ""}, {"AttendClientIp", ""}, {"photo_devicenos", ""},
    {"qr_devicenos", ""}, {"readcount", "3"},  {"readtime", "5"},    {"AttendType", ""}, {"BeginTime", ""},
    {"EndTime", ""},      {"classids", ""},    {"classnames", ""},   {"audionos", ""},   {"audiotests", "0&0"},
    {"audiofreqs", "3"},
};

// The reads the dialogs make on opening, which a refusal of the whole code spares.
const std::set<std::string> kOpeningReads = {"5039:0", "5040:0", "5042:0", "5043:0"};

// The first key present wins. With neither key the operation is "", so refusal keys then end in
// ":".
std::string operationOf(const Params& request) {
    for (const char* key : {"handtype", "handletype"})
        if (auto it = request.find(key); it != request.end()) return it->second;
    return "";
}

}  // namespace

// Every value, including each volume, must be a JSON string; get<std::string> throws otherwise.
AttendanceConfig ParseAttendanceConfig(const nlohmann::json& state, const nlohmann::json& refusals) {
    AttendanceConfig c;
    for (const auto& [key, value] : state.items()) {
        if (key == "volumes") {
            for (const auto& [speaker, volume] : value.items()) c.volumes[speaker] = volume.get<std::string>();
        } else {
            c.settings[key] = value.get<std::string>();
        }
    }
    for (const auto& [key, reply] : refusals.items())
        for (const auto& [k, v] : reply.items()) c.refusals[key][k] = v.get<std::string>();
    return c;
}

// Config settings are applied over the defaults one by one, so keys the config leaves out keep
// their default values.
AttendanceTerminal::AttendanceTerminal(const AttendanceConfig& config)
    : m_settings(kDefaults), m_volumes(config.volumes), m_refusals(config.refusals) {
    for (const auto& [k, v] : config.settings) m_settings[k] = v;
}

// The lookup order matters. An exact "code:operation" refusal wins first. The opening reads are
// exempt from a code-wide refusal. Only then is the code-wide refusal used. Example: with only
// "5039" refused, a 5039 with handtype 0 is answered normally, but handtype 1 is refused.
const Params* AttendanceTerminal::refusalFor(const std::string& code, const Params& request) const {
    std::string operation = code + ":" + operationOf(request);
    if (auto it = m_refusals.find(operation); it != m_refusals.end()) return &it->second;
    if (kOpeningReads.count(operation)) return nullptr;
    auto it = m_refusals.find(code);
    return it == m_refusals.end() ? nullptr : &it->second;
}

std::optional<Params> AttendanceTerminal::handle(const std::string& code, const Params& request) {
    static const std::set<std::string> kCodes = {"5019", "5020", "5021", "5022", "5035", "5036", "5037", "5038",
                                                 "5039", "5040", "5041", "5042", "5043"};
    if (!kCodes.count(code)) return std::nullopt;
    // The refusal replaces the whole reply, including its result.
    if (const Params* refusal = refusalFor(code, request)) return *refusal;

    auto value = [&request](const char* key) {
        auto it = request.find(key);
        return it == request.end() ? std::string() : it->second;
    };
    auto copy = [this](Params& reply, std::initializer_list<const char*> keys) {
        for (const char* k : keys) reply[k] = m_settings[k];
    };
    auto store = [this, &request](std::initializer_list<const char*> keys) {
        for (const char* k : keys)
            if (auto it = request.find(k); it != request.end()) m_settings[k] = it->second;
    };
    Params reply{{"result", kOk}};
    const std::string op = operationOf(request);
    if (code == "5022") {
        copy(reply, {"AlarmType", "UnlockTime"});
    } else if (code == "5021") {
        store({"AlarmType", "UnlockTime"});
    } else if (code == "5041") {
        if (op == "1") {
            // the channel keeps the number it was given, as a number
            m_settings["addr"] = std::to_string(std::atoi(value("newId").c_str()));
            copy(reply, {"addr"});
        } else if (op == "2") {
            m_settings["ledSw"] = value("ledSw");
        } else if (op == "3") {
            copy(reply, {"addr"});
        } else if (op == "4") {
            m_settings["dire"] = value("dire");
        } else {
            // Operations other than 1 to 4 are answered with result "0" and change nothing.
            reply["result"] = "0";
        }
    } else if (code == "5020") {
        copy(reply, {"AttendIp", "AttendPort"});
    } else if (code == "5019") {
        store({"AttendIp", "AttendPort"});
    } else if (code == "5037") {
        copy(reply, {"AttendClientIp"});
    } else if (code == "5038") {
        store({"AttendClientIp"});
    } else if (code == "5039" || code == "5042") {
        // A reference into the settings, so operation 1 overwrites the stored list in place and
        // any other operation reads it.
        std::string& numbers = m_settings[code == "5039" ? "photo_devicenos" : "qr_devicenos"];
        if (op == "1")
            numbers = value("devicenos");
        else
            reply["devicenos"] = numbers;
    } else if (code == "5043") {
        if (op == "1")
            store({"readcount", "readtime"});
        else
            copy(reply, {"readcount", "readtime"});
    } else if (code == "5036") {
        copy(reply, {"AttendType", "BeginTime", "EndTime"});
    } else if (code == "5035") {
        store({"AttendType", "BeginTime", "EndTime"});
    } else {
        // Only 5040 is left at this point, since kCodes filtered everything else.
        return classes(request);
    }
    return reply;
}

Params AttendanceTerminal::classes(const Params& request) {
    auto value = [&request](const char* key) {
        auto it = request.find(key);
        return it == request.end() ? std::string() : it->second;
    };
    Params reply{{"result", kOk}};
    const std::string op = operationOf(request);
    if (op == "0") {
        for (const char* k : {"classids", "classnames", "audionos"}) reply[k] = m_settings[k];
        // These two are left out of the reply when they are stored empty.
        for (const char* k : {"audiotests", "audiofreqs"})
            if (!m_settings[k].empty()) reply[k] = m_settings[k];
        // Speaker "0"'s volume, or "5" when none was ever set.
        reply["volume"] = m_volumes.count("0") ? m_volumes["0"] : "5";
    } else if (op == "1") {
        std::vector<std::string> ids = splitAmp(m_settings["classids"]);
        std::vector<std::string> speakers = splitAmp(m_settings["audionos"]);
        // Speakers are padded with empty entries to the class count. With classids "1&2&3" and
        // audionos "4", setting class 3 to speaker 9 stores "4&&9". Every duplicate id matching
        // classid is updated.
        speakers.resize(std::max(speakers.size(), ids.size()));
        bool found = false;
        for (std::size_t k = 0; k < ids.size(); ++k)
            if (ids[k] == value("classid")) {
                speakers[k] = value("audiono");
                found = true;
            }
        if (found)
            m_settings["audionos"] = joinAmp(speakers);
        else
            reply["result"] = "0";
    } else if (op == "2") {
        // Any speaker name is accepted, including an empty one when volaudiono is missing.
        m_volumes[value("volaudiono")] = value("volume");
    } else if (op == "3") {
        std::string speaker = value("volaudiono");
        reply["volume"] = m_volumes.count(speaker) ? m_volumes[speaker] : "5";
    } else if (op == "4") {
        m_settings["audiofreqs"] = value("audiofreq");
    } else if (op == "5") {
        // Stored as "switch&speaker", the same form as the "0&0" default.
        m_settings["audiotests"] = value("audiotestsw") + "&" + value("volaudiono");
    } else {
        reply["result"] = "0";
    }
    return reply;
}

nlohmann::json AttendanceTerminal::json() const {
    nlohmann::json j = m_settings;
    j["volumes"] = m_volumes;
    return j;
}

}  // namespace devsim
