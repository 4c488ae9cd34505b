/*
 * Builds a device's CommandConfig from its "command" JSON object and its search record. Defaults
 * come from the record first, and the "state" object then overrides them. Canned replies, export
 * files, the log body, the four fault sets and the upgrade settings are read next, each by its own
 * helper from a sub-object. Helpers use j.value with defaults, so an absent key keeps the struct's
 * default. JSON errors and std::invalid_argument are rewrapped as "bad command object"
 * runtime_errors, while range checks and unreadable paths throw their own runtime_error unchanged.
 */
#include "devsim/CommandConfig.h"

#include "devsim/RecordFiles.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace devsim {
namespace {

using nlohmann::json;

// Upper bound for export_packet, 262130 bytes; values of 0 or above it are rejected.
constexpr std::size_t kExportPacketMax = 262144 - 14;
// A streamed log stays a bounded load on the machine that runs the test.
constexpr std::uint64_t kLogStreamMax = std::uint64_t(1) << 30;

// Every value must be a JSON string; a number or object makes get<std::string> throw a json
// exception, which ParseCommandConfig rewraps.
Params paramsOf(const json& j) {
    Params p;
    for (auto it = j.begin(); it != j.end(); ++it) p[it.key()] = it.value().get<std::string>();
    return p;
}

// Two hex digits per byte, e.g. "0aff" gives bytes 0x0a and 0xff; an odd length throws, and a
// non-hex pair makes stoi throw invalid_argument.
std::string fromHex(const std::string& hex) {
    if (hex.size() % 2) throw std::runtime_error("odd hex length");
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// {"text": ...} | {"hex": ...} | {"size": n}
std::string fileBytes(const json& j) {
    // Keys are tried in this order and the first present wins, so an object with both "text" and
    // "hex" yields the text.
    if (j.contains("text")) return j.at("text").get<std::string>();
    if (j.contains("hex")) return fromHex(j.at("hex").get<std::string>());
    if (j.contains("size")) return PatternBytes(j.at("size").get<std::size_t>());
    if (j.contains("personnel")) return GeneratedPersonnel(j.at("personnel"));
    if (j.contains("attendance")) return GeneratedAttendance(j.at("attendance"));
    if (j.contains("path")) {
        // Read as binary so the file's bytes come back unchanged.
        std::ifstream in(j.at("path").get<std::string>(), std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + j.at("path").get<std::string>());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    throw std::runtime_error("a file needs text, hex, size, personnel, attendance or path");
}

HttpFault httpFault(const json& j) {
    HttpFault f;
    f.status = j.value("status", 0);
    f.silent = j.value("silent", false);
    f.close = j.value("close", false);
    f.delayMs = j.value("delay_ms", 0);
    // The -1L literal makes value() return long to match the field's type.
    f.disconnectAfterBytes = j.value("disconnect_after_bytes", -1L);
    f.only = j.value("only", std::vector<std::string>{});
    f.times = j.value("times", -1);
    f.after = j.value("after", 0);
    return f;
}

// pieces is bounded to 1..10000, since the reply is split into that many writes.
TcpFault tcpFault(const json& j) {
    TcpFault f;
    f.silent = j.value("silent", false);
    f.close = j.value("close", false);
    f.pieces = j.value("pieces", 1);
    f.pieceDelayMs = j.value("piece_delay_ms", 0);
    f.delayMs = j.value("delay_ms", 0);
    f.length = j.value("length", -1L);
    f.codes = j.value("codes", std::vector<int>{});
    f.times = j.value("times", -1);
    f.after = j.value("after", 0);
    if (f.pieces < 1 || f.pieces > 10000) throw std::runtime_error("tcp_fault.pieces out of range");
    return f;
}

// Defaults mirror UploadFault's own: a "10000" announce result and ack status 1.
UploadFault uploadFault(const json& j) {
    UploadFault f;
    f.announceResult = j.value("announce_result", std::string("10000"));
    f.ackStatus = j.value("ack_status", 1);
    f.disconnectAfter = j.value("disconnect_after", -1);
    f.slowMs = j.value("slow_ms", 0);
    return f;
}

UpgradeConfig upgradeConfig(const json& j, const discovery::DeviceRecord& record) {
    UpgradeConfig u;
    // versions stays empty unless the object is given; a missing hardware, kernel or application
    // field becomes an empty string.
    if (j.contains("versions")) {
        const json& v = j.at("versions");
        u.versions = UpgradeConfig::Versions{v.value("hardware", std::string()), v.value("kernel", std::string()),
                                             v.value("application", std::string())};
    }
    u.versionCheck = j.value("version_check", true);
    u.updateKernelResult = j.value("update_kernel", std::string("10000"));
    u.writePolls = j.value("write_polls", 1);
    u.pollWithoutResult = j.value("poll_without_result", false);
    // Taken from the record's port, not the "port" override: a record on 8080 gives true, one on
    // 80 false.
    u.rebootsWithoutPolls = record.httpPort != 80;
    u.package = j.value("package", std::string());
    return u;
}

ExportFault exportFault(const json& j) {
    ExportFault f;
    f.status = j.value("status", 0);
    f.kind = j.value("kind", -1);
    f.fileSize = j.value("file_size", -1L);
    f.dataLength = j.value("data_length", -1L);
    f.disconnectAfter = j.value("disconnect_after", -1);
    f.silentAfter = j.value("silent_after", -1);
    f.noStartReply = j.value("no_start_reply", false);
    f.startLength = j.value("start_length", 11);
    // Thrown as invalid_argument, which ParseCommandConfig turns into a "bad command object"
    // error.
    if (f.startLength < 0 || f.startLength > 11) throw std::invalid_argument("start_length is 0 to 11");
    f.packetCount = j.value("packet_count", -1L);
    f.numbers = j.value("numbers", std::vector<std::uint32_t>{});
    f.numbersRepeat = j.value("numbers_repeat", 1);
    return f;
}

}  // namespace

// A linear congruential sequence from a fixed seed, keeping each step's top 8 bits. Byte i does
// not depend on size, so PatternBytes(10) equals the first 10 bytes of PatternBytes(20).
std::string PatternBytes(std::size_t size) {
    std::string out(size, '\0');
    std::uint32_t x = 0x12345678;
    for (std::size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = static_cast<char>(x >> 24);
    }
    return out;
}

CommandConfig ParseCommandConfig(const json& c, const discovery::DeviceRecord& record, const std::string& address) {
    using discovery::FieldText;
    CommandConfig cfg;
    try {
        // Without "port" the device listens on its search record's HTTP port.
        cfg.port = c.value("port", static_cast<int>(record.httpPort));
        // The state a device starts with follows its search record.
        cfg.net = {{"ipaddress", address},
                   {"subnetmaskaddress", std::string(FieldText(record.subnetMask))},
                   {"gateway", std::string(FieldText(record.gateway))},
                   {"dnsaddress", ""},
                   {"macaddress", std::string(FieldText(record.mac))},
                   {"AutoIp", "no"},
                   {"Open3G", "no"},
                   {"MasterIp", "0.0.0.0"},
                   {"MasterPort", "8006"}};
        cfg.number = FieldText(record.deviceNumber);
        cfg.model = FieldText(record.productModel);
        const json state = c.value("state", json::object());
        for (const auto& [k, v] : paramsOf(state.value("net", json::object()))) cfg.net[k] = v;
        // The record's device name, converted to UTF-8, is the fallback when the state names none.
        cfg.name = state.value("name", platform::deviceTextToUtf8(FieldText(record.deviceName)));
        // Falls back to the record's number and model set just above.
        cfg.number = state.value("number", cfg.number);
        cfg.model = state.value("model", cfg.model);
        cfg.password = state.value("password", std::string("admin"));
        cfg.ntp = paramsOf(state.value("ntp", json::object()));
        cfg.serialType = state.value("serialType", std::string("0"));
        cfg.kernelBusy = state.value("kernelBusy", false);
        if (state.contains("checkresult")) cfg.checkResult = state.at("checkresult").get<std::string>();
        const json timestamps = state.value("timestamps", json::object());
        // A single string becomes a one-element list: "0": "1700000000" gives ["1700000000"].
        for (const auto& [type, stamps] : timestamps.items())
            cfg.timestamps[type] = stamps.is_array() ? stamps.get<std::vector<std::string>>()
                                                     : std::vector<std::string>{stamps.get<std::string>()};
        cfg.attendance = ParseAttendanceConfig(state.value("attendance", json::object()),
                                               c.value("attendance_refusals", json::object()));
        cfg.camera = ParseCameraConfig(state.value("camera", json::object()));

        const json replies = c.value("replies", json::object());
        for (const auto& [name, reply] : replies.items()) {
            CannedReply r;
            // A string reply is sent as a raw body; an object reply becomes parameters, each value
            // a string.
            if (reply.is_string()) {
                r.raw = true;
                r.text = reply.get<std::string>();
            } else {
                r.params = paramsOf(reply);
            }
            cfg.replies[name] = r;
        }
        const json exports = c.value("exports", json::object());
        for (const auto& [kind, file] : exports.items())
            cfg.exports[std::stoi(kind)] = fileBytes(file);
        cfg.exportPacket = c.value("export_packet", std::size_t{65536});
        if (cfg.exportPacket == 0 || cfg.exportPacket > kExportPacketMax)
            throw std::runtime_error("export_packet out of range");
        // {"stream": N} takes precedence over a file body; N must be 1 to 2^30 bytes. Without
        // "log", both log and logStream stay unset.
        if (c.contains("log") && c.at("log").contains("stream")) {
            cfg.logStream = c.at("log").at("stream").get<std::uint64_t>();
            if (cfg.logStream == 0 || cfg.logStream > kLogStreamMax) throw std::runtime_error("log stream out of range");
        } else if (c.contains("log")) {
            cfg.log = fileBytes(c.at("log"));
        }
        cfg.httpFault = httpFault(c.value("http_fault", json::object()));
        cfg.tcpFault = tcpFault(c.value("tcp_fault", json::object()));
        cfg.uploadFault = uploadFault(c.value("upload_fault", json::object()));
        cfg.exportFault = exportFault(c.value("export_fault", json::object()));
        // The record is passed so the upgrade settings can tell whether the device is polled.
        cfg.upgrade = upgradeConfig(c.value("upgrade", json::object()), record);
        cfg.keepFiles = c.value("keep_files", true);
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("bad command object: ") + e.what());
    } catch (const std::invalid_argument& e) {
        throw std::runtime_error(std::string("bad command object: ") + e.what());
    }
    return cfg;
}

}  // namespace devsim
