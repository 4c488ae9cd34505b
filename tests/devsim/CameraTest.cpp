// The simulated camera over real sockets, driven with the tool's own HTTP
// client: per-channel settings, defaults, PTZ and presets, the self-check
// and its status fault, and what the journal shows of each.
#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <ostream>

#include "command/CommandParams.h"
#include "command/HttpCommand.h"
#include "command/CommandLab.h"
#include "devsim/Lab.h"
#include "platform/Timing.h"
#include "support/DevsimProcess.h"
#include "support/MessageRecorder.h"

namespace {

using command::CommandParams;
using commandtest::CommandLab;
using nlohmann::json;

// Port handed to every CommandLab in this file.
constexpr int kHttpPort = 8080;

class DevsimCamera : public testing::Test {
protected:
    void SetUp() override { platform::setTimingScale(commandtest::kTimingScale); }

    // A failed exchange is recorded by EXPECT_TRUE but the reply, possibly empty, is still
    // returned, so a loop over cases goes on to the next.
    static CommandParams send(CommandLab& lab, const std::string& name, CommandParams params) {
        auto endpoint = lab.endpoint();
        CommandParams reply;
        EXPECT_TRUE(command::ExchangeCommand(endpoint, params, reply, name)) << name;
        return reply;
    }
    // Each get used here takes only the channel as its parameter.
    static CommandParams read(CommandLab& lab, const std::string& name, const std::string& channel) {
        return send(lab, name, {{"channel", channel}});
    }
    // Each camera command the device received: its name and parameters.
    static std::vector<std::pair<std::string, json>> received(const CommandLab& lab) {
        std::vector<std::pair<std::string, json>> out;
        // Each camera journal entry names the command in "from" and holds its parameters
        // hex-encoded in "hex", decoded and parsed as JSON here.
        for (const json& e : lab.entries("camera"))
            out.emplace_back(e.at("from"), json::parse(testsupport::FromHex(e.at("hex"))));
        return out;
    }

    testsupport::MessageRecorder messages;
};

// set with params makes the write; get with key is the read that must then answer value.
struct SetCase {
    const char* set;
    CommandParams params;  // besides "channel"
    const char* get;
    const char* key;       // what the get answers
    const char* value;
};
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.set << " -> " << c.key; }

// The percentage p becomes p*255/100: 77 gives 196.35, so 196; 12 gives 30.6, so 31; 99 gives 252.
// Some keys differ between set and read: expouse comes back as expourse, opencloseexpouse as
// AESwitch, and awbtype 0, 1 and 2 as awbR, awbG and awbB.
const SetCase kSets[] = {
    // a colour is set as a percentage and read as its byte, rounded half up
    {"setcolorparm", {{"setcolortype", "lightness"}, {"setvalue", "77"}}, "getvideocolparam", "lightness", "196"},
    {"setcolorparm", {{"setcolortype", "contrast"}, {"setvalue", "0"}}, "getvideocolparam", "contrast", "0"},
    {"setcolorparm", {{"setcolortype", "staturation"}, {"setvalue", "100"}}, "getvideocolparam", "staturation", "255"},
    {"setcolorparm", {{"setcolortype", "hue"}, {"setvalue", "12"}}, "getvideocolparam", "hue", "31"},
    {"setcolorparm", {{"setcolortype", "shapness"}, {"setvalue", "99"}}, "getvideocolparam", "shapness", "252"},
    {"setcolorparm", {{"setcolortype", "expouse"}, {"setvalue", "40000"}}, "getvideocolparam", "expourse", "40000"},
    {"setcolorparm", {{"setcolortype", "opencloseexpouse"}, {"setvalue", "1"}}, "getvideocolparam", "AESwitch", "1"},
    {"setAWBGain", {{"awbtype", "0"}, {"setvalue", "100"}}, "getawbgain", "awbR", "100"},
    {"setAWBGain", {{"awbtype", "1"}, {"setvalue", "3700"}}, "getawbgain", "awbG", "3700"},
    {"setAWBGain", {{"awbtype", "2"}, {"setvalue", "10000"}}, "getawbgain", "awbB", "10000"},
    {"setAWBParm", {{"AWB", "6"}}, "getawbgain", "mode", "6"},
    {"setAutoAwbType", {{"autoawb", "0"}}, "getAutoAwbType", "autoawbtype", "0"},
    {"setpwfreque", {{"PWFreque", "60"}}, "getpwfreque", "PWFreque", "60"},
    {"setNDsen", {{"sentype", "0"}, {"setvalue", "140"}}, "getNDsen", "dsen", "140"},
    {"setNDsen", {{"sentype", "1"}, {"setvalue", "80"}}, "getNDsen", "nsen", "80"},
    {"setAutoRate", {{"autoRate", "0"}}, "getAutoRate", "autoRate", "0"},
    {"setaudio", {{"audiomark", "1"}}, "getaudio", "audiomark", "1"},
    {"setBitRate", {{"bitRate", "2000"}}, "getBitRate", "bitRate", "2000"},
    {"setFrate", {{"frate", "30"}}, "getFrate", "frate", "30"},
    {"setkeyframe", {{"keyframe", "128"}}, "getkeyframe", "keyframe", "128"},
    {"setVideoSize", {{"vsize", "12"}}, "getvideoparam", "vsize", "12"},
    {"setvideoparam", {{"videoMode", "3"}, {"vsize", "12"}}, "getvideoparam", "videoMode", "3"},
};

// The cases run in order on one lab and only channel 2 is written, so channel 0's read before each
// set is both the untouched value the set must differ from and the control for the channel-only
// rule.
TEST_F(DevsimCamera, ASetChangesTheNextReadOfItsChannelOnly) {
    CommandLab lab(kHttpPort);
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(testing::PrintToString(c));
        const std::string before = read(lab, c.get, "0")[c.key];
        CommandParams params = c.params;
        params["channel"] = "2";
        // "10000" is the device's success result; a refusal answers "0", as the refusal test
        // shows.
        EXPECT_EQ(send(lab, c.set, params)["result"], "10000");
        CommandParams after = read(lab, c.get, "2");
        EXPECT_EQ(after[c.key], c.value);
        EXPECT_EQ(after["result"], "10000");
        EXPECT_NE(before, c.value) << "the case must change something";
        EXPECT_EQ(read(lab, c.get, "0")[c.key], before) << "another channel keeps its value";
    }
    // the light-sensor switch value is the device's own: its set names no channel
    EXPECT_EQ(read(lab, "getPSKeyValue", "0")["pskeyvalue"], "250");
    EXPECT_EQ(send(lab, "setPSKeyValue", {{"pskeyvalue", "321"}})["result"], "10000");
    for (const char* channel : {"0", "2"}) EXPECT_EQ(read(lab, "getPSKeyValue", channel)["pskeyvalue"], "321");
    EXPECT_TRUE(messages.texts().empty());
}

// The lab's defaults change lightness to 100 for every channel, and channel 2 also starts with its
// own lightness, contrast and bit rate.
TEST_F(DevsimCamera, StartsFromTheLabAndRestoresColourDefaults) {
    json camera = {{"defaults", {{"lightness", "100"}}},
                   {"channels", {{"2", {{"lightness", "129"}, {"contrast", "255"}, {"bitRate", "2000"}}}}}};
    CommandLab lab(kHttpPort, {{"state", {{"camera", camera}}}});
    const CommandParams factoryColour{{"AESwitch", "0"}, {"contrast", "128"}, {"expourse", "2500"},
                                      {"hue", "128"},    {"lightness", "100"}, {"result", "10000"},
                                      {"shapness", "128"}, {"staturation", "128"}};
    // a channel the lab does not name, the empty one of a device without channels included
    for (const char* channel : {"", "16"}) EXPECT_EQ(read(lab, "getvideocolparam", channel), factoryColour);
    // Channel 2 starts from its own entries, while unnamed channels get the defaults, lightness
    // 100 included.
    CommandParams start = read(lab, "getvideocolparam", "2");
    EXPECT_EQ(start["lightness"], "129");
    EXPECT_EQ(start["contrast"], "255");

    const CommandParams changes{{"hue", "3"}, {"expouse", "400"}, {"opencloseexpouse", "1"}};
    for (const auto& [type, value] : changes)
        send(lab, "setcolorparm", {{"channel", "2"}, {"setcolortype", type}, {"setvalue", value}});
    send(lab, "setAWBGain", {{"channel", "2"}, {"awbtype", "0"}, {"setvalue", "500"}});
    // setcolordefault needs no setvalue and resets channel 2's colour to factoryColour, the lab's
    // defaults rather than the channel's starting 129 and 255; white balance and bit rate keep
    // their values.
    EXPECT_EQ(send(lab, "setcolorparm", {{"channel", "2"}, {"setcolortype", "setcolordefault"}})["result"], "10000");

    EXPECT_EQ(read(lab, "getvideocolparam", "2"), factoryColour);
    EXPECT_EQ(read(lab, "getawbgain", "2")["awbR"], "500") << "white balance is no colour setting";
    EXPECT_EQ(read(lab, "getBitRate", "2")["bitRate"], "2000");
}

// Each refusal answers "0": an unknown colour type, lightness over 100, a missing setvalue,
// awbtype 3, setvideoparam without vsize, and the PTZ cases; afterwards colour and video must read
// as they did before.
TEST_F(DevsimCamera, RefusesWhatItCannotStoreAndKeepsItsState) {
    CommandLab lab(kHttpPort);
    struct Refused {
        const char* name;
        CommandParams params;
    };
    const Refused refused[] = {
        {"setcolorparm", {{"setcolortype", "brightness"}, {"setvalue", "5"}}},
        {"setcolorparm", {{"setcolortype", "lightness"}, {"setvalue", "101"}}},
        {"setcolorparm", {{"setcolortype", "lightness"}}},
        {"setAWBGain", {{"awbtype", "3"}, {"setvalue", "100"}}},
        {"setvideoparam", {{"videoMode", "1"}}},
        {"setptzparam", {{"ptztype", "8"}, {"ptzsubtype", "3"}, {"ptzspeed", "9"}}},  // no such preset
        {"setptzparam", {{"ptztype", "8"}, {"ptzsubtype", "4"}, {"ptzspeed", "17"}}}, // no such track
        {"setptzparam", {{"ptztype", "4"}, {"ptzsubtype", "3"}, {"ptzspeed", "40"}}},
    };
    const CommandParams colour = read(lab, "getvideocolparam", "0");
    const CommandParams video = read(lab, "getvideoparam", "0");
    for (const Refused& r : refused) {
        CommandParams params = r.params;
        params["channel"] = "0";
        EXPECT_EQ(send(lab, r.name, params)["result"], "0") << r.name << " " << testing::PrintToString(r.params);
    }
    EXPECT_EQ(read(lab, "getvideocolparam", "0"), colour);
    EXPECT_EQ(read(lab, "getvideoparam", "0"), video);
    // No refused PTZ command may leave a preset behind.
    EXPECT_EQ(lab.lastState()["camera"]["presets"], json::array());
}

TEST_F(DevsimCamera, JournalsPtzAndPresetsAsReceived) {
    // The lab starts with preset 5, which the type-8 commands replace with 17.
    CommandLab lab(kHttpPort, {{"state", {{"camera", {{"presets", {"5"}}}}}}});
    using Ptz = std::array<const char*, 3>;
    const Ptz sent[] = {{"7", "1", "1"}, {"7", "0", "0"}, {"5", "1", "40"}, {"7", "0", "0"},
                        {"8", "1", "17"}, {"8", "4", "3"}, {"8", "3", "17"}, {"8", "2", "5"}};
    for (const Ptz& p : sent)
        EXPECT_EQ(send(lab, "setptzparam", {{"ptztype", p[0]}, {"ptzsubtype", p[1]}, {"ptzspeed", p[2]}})["result"],
                  "10000");

    // One journal entry per command, in the order sent.
    auto got = received(lab);
    ASSERT_EQ(got.size(), std::size(sent));
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, "setptzparam");
        EXPECT_EQ(got[i].second, (json{{"ptztype", sent[i][0]}, {"ptzsubtype", sent[i][1]}, {"ptzspeed", sent[i][2]}}))
            << "entry " << i << ": exactly what was sent, without the access key";
    }
    json state = lab.lastState()["camera"];
    EXPECT_EQ(state["presets"], json::array({"17"}));
    EXPECT_EQ(state["position"], "17");
    EXPECT_EQ(state["cruise"], "") << "going to a preset ends the cruise";
    EXPECT_EQ(state["moving"], json::object());

    // Subtype 5 empties the preset list; the type-6 command then stays recorded as the current
    // movement.
    send(lab, "setptzparam", {{"ptztype", "8"}, {"ptzsubtype", "5"}, {"ptzspeed", "1"}});
    send(lab, "setptzparam", {{"ptztype", "6"}, {"ptzsubtype", "2"}, {"ptzspeed", "63"}});
    state = lab.lastState()["camera"];
    EXPECT_EQ(state["presets"], json::array());
    EXPECT_EQ(state["moving"], (json{{"ptztype", "6"}, {"ptzsubtype", "2"}, {"ptzspeed", "63"}}));
}

// A canned empty reply makes the read return no parameters, not even result, yet the request is
// journalled with its channel; other commands keep their built-in answers.
TEST_F(DevsimCamera, AReadAnsweredWithoutParametersIsJournalledToo) {
    CommandLab lab(kHttpPort, {{"replies", {{"getkeyframe", json::object()}}}});
    EXPECT_EQ(read(lab, "getkeyframe", "1"), CommandParams{});
    EXPECT_EQ(read(lab, "getPSKeyValue", "1")["pskeyvalue"], "250");
    auto got = received(lab);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (std::pair<std::string, json>{"getkeyframe", {{"channel", "1"}}}));
    EXPECT_EQ(got[1].first, "getPSKeyValue");
}

struct SdcheckCase {
    const char* name;
    json command;                       // the device's "command" object
    std::vector<CommandParams> polls;   // each poll's reply; an empty one: the poll fails
    std::vector<std::string> journal;   // camera commands journalled, in order
};
void PrintTo(const SdcheckCase& c, std::ostream* os) { *os << c.name; }

class DevsimCameraSdcheck : public DevsimCamera, public testing::WithParamInterface<SdcheckCase> {};

TEST_P(DevsimCameraSdcheck, AnswersEachPoll) {
    const SdcheckCase& c = GetParam();
    CommandLab lab(kHttpPort, c.command);
    auto endpoint = lab.endpoint();
    for (std::size_t i = 0; i < c.polls.size(); ++i) {
        CommandParams reply;
        // A poll whose expected reply is empty must return false and leave the reply empty.
        EXPECT_EQ(command::QueryCommand(endpoint, reply, "sdcheck"), !c.polls[i].empty()) << "poll " << i;
        EXPECT_EQ(reply, c.polls[i]) << "poll " << i;
    }
    CommandParams other;
    // In the fault cases "only" limits the HTTP status to sdcheck, so getBitRate still answers
    // after the polls fail.
    EXPECT_TRUE(command::QueryCommand(endpoint, other, "getBitRate")) << "the other commands still answer";
    std::vector<std::string> names;
    for (const auto& [name, params] : received(lab)) names.push_back(name);
    // Polls answered with an error status are not journalled; only the answered ones appear.
    EXPECT_EQ(names, c.journal);
    EXPECT_TRUE(messages.texts().empty());
}

// The self-check reply of a device whose lab sets nothing for it.
const CommandParams kFactoryCheck{
    {"AlarmKey1", "no"}, {"AlarmKey2", "no"}, {"resetbtnstatus", "no"}, {"result", "10000"}, {"sdstatus", "yes"}};

// An array gives one value per poll and its last value repeats for later polls; null leaves the
// key out, so AlarmKey1 first appears on the second poll and AlarmKey2 never. With "after": 2 the
// first two polls are answered and the status applies from the third on.
INSTANTIATE_TEST_SUITE_P(
    Camera, DevsimCameraSdcheck,
    testing::Values(
        SdcheckCase{"factory", json::object(), {kFactoryCheck}, {"sdcheck", "getBitRate"}},
        SdcheckCase{"per_poll_and_left_out",
                    {{"state",
                      {{"camera",
                        {{"sdcheck",
                          {{"sdstatus", {"no", "yes"}},
                           {"resetbtnstatus", "yes"},
                           {"AlarmKey1", {nullptr, "broken"}},
                           {"AlarmKey2", nullptr}}}}}}}},
                    {{{"resetbtnstatus", "yes"}, {"result", "10000"}, {"sdstatus", "no"}},
                     {{"AlarmKey1", "broken"}, {"resetbtnstatus", "yes"}, {"result", "10000"}, {"sdstatus", "yes"}},
                     {{"AlarmKey1", "broken"}, {"resetbtnstatus", "yes"}, {"result", "10000"}, {"sdstatus", "yes"}}},
                    {"sdcheck", "sdcheck", "sdcheck", "getBitRate"}},
        SdcheckCase{"status_after_two_polls",
                    {{"http_fault", {{"status", 500}, {"only", {"sdcheck"}}, {"after", 2}}}},
                    {kFactoryCheck, kFactoryCheck, {}, {}},
                    {"sdcheck", "sdcheck", "getBitRate"}},
        SdcheckCase{"status_from_the_first_poll",
                    {{"http_fault", {{"status", 404}, {"only", {"sdcheck"}}}}},
                    {{}, {}},
                    {"getBitRate"}}),
    [](const testing::TestParamInfo<SdcheckCase>& info) { return info.param.name; });

// ParseLab throws on an unknown colour key, on the set-side name expouse where the stored key is
// expourse, on an unknown self-check key and on preset 256.
TEST(DevsimCameraLab, RefusesUnknownKeysAndCarriesAnyChannelCount) {
    // Builds a one-device lab from the given discovery record and camera state.
    auto lab = [](const json& record, const json& camera) {
        return json{{"devices", {{{"address", "127.0.0.1"}, {"record", record}, {"command", {{"state", {{"camera", camera}}}}}}}}};
    };
    EXPECT_THROW(devsim::ParseLab(lab(json::object(), {{"defaults", {{"brightness", "5"}}}})), std::runtime_error);
    EXPECT_THROW(devsim::ParseLab(lab(json::object(), {{"channels", {{"0", {{"expouse", "5"}}}}}})), std::runtime_error);
    EXPECT_THROW(devsim::ParseLab(lab(json::object(), {{"sdcheck", {{"sd", "yes"}}}})), std::runtime_error);
    EXPECT_THROW(devsim::ParseLab(lab(json::object(), {{"presets", {"256"}}})), std::runtime_error);
    // Each channel count, 0 and 17 included, must survive the trip through the device's scan reply
    // bytes and DeviceRecord::Parse unchanged.
    for (int channels : {0, 1, 3, 9, 10, 16, 17}) {
        devsim::Lab parsed = devsim::ParseLab(lab({{"videoChannels", channels}}, json::object()));
        std::string bytes = parsed.devices.at(0).scanReplyBytes();
        auto record = discovery::DeviceRecord::Parse(reinterpret_cast<const std::uint8_t*>(bytes.data()));
        EXPECT_EQ(record.videoChannels, channels);
    }
}

}  // namespace
