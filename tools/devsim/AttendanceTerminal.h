#pragma once
// The attendance terminal behind a simulated device: door and alarm, gate
// channel, servers, bindings, card reading, time periods and class speakers.
// What a write stores is what the next read answers. Its lab entry:
//
//   "command": {"state": {"attendance": {
//       "UnlockTime": "5", "AlarmType": "0", "addr": "1", "dire": "0",
//       "AttendIp": "0.0.0.0", "AttendPort": "", "AttendClientIp": "",
//       "photo_devicenos": "", "qr_devicenos": "", "readcount": "3", "readtime": "5",
//       "AttendType": "", "BeginTime": "", "EndTime": "",
//       "classids": "", "classnames": "", "audionos": "",
//       "audiotests": "0&0", "audiofreqs": "3", "volumes": {"0": "5"}}},
//     "attendance_refusals": {"5039": {"result": "5", "message": "A1:1"}, "5040:3": {"result": "0"}}}
//
// A refusal answers in place of the operation and changes nothing. "CODE:OP"
// names one handtype (handletype) of a code; "CODE" every operation of it but
// the read a dialog makes when it opens. An empty "audiotests" or
// "audiofreqs" is left out of the class reply, as older terminals do.
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace devsim {

using Params = std::map<std::string, std::string>;

struct AttendanceConfig {
    Params settings;                   // every text of "attendance" but the volumes
    Params volumes;                    // speaker number -> volume
    std::map<std::string, Params> refusals;
};

// Throws nlohmann::json exceptions on a malformed object.
AttendanceConfig ParseAttendanceConfig(const nlohmann::json& state, const nlohmann::json& refusals);

class AttendanceTerminal {
public:
    explicit AttendanceTerminal(const AttendanceConfig& config);

    // The reply to a code of the terminal, nothing for other codes. Not
    // thread-safe: the device's state lock is held around it.
    std::optional<Params> handle(const std::string& code, const Params& request);

    // The whole state, for the journal.
    nlohmann::json json() const;

private:
    const Params* refusalFor(const std::string& code, const Params& request) const;
    Params classes(const Params& request);

    Params m_settings;
    Params m_volumes;
    std::map<std::string, Params> m_refusals;
};

}  // namespace devsim
