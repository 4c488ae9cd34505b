/*
 * Turns a lab's JSON into a Lab: the listen endpoints and groups of both searches, and for each
 * device its address, discovery record, which searches it answers, reply faults and optional
 * command and stream configs. ParseLab rewraps nlohmann errors as runtime_error, and LoadLab adds
 * the path for unreadable or unparsable files. KeepHost and ListenOnLoopback then rewrite a loaded
 * lab in place. ListenOnLoopback moves devices to 127.x.y.z and updates the copies of the old
 * address kept in the record and the command config.
 */
#include "devsim/Lab.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/Text.h"

namespace devsim {
namespace {

using nlohmann::json;

// Reads key as a list of "host:port" texts, or uses the single fallback text when key is absent. A
// text that parseEndpoint rejects throws runtime_error naming both key and text.
std::vector<platform::Endpoint> endpoints(const json& j, const char* key, const char* fallback) {
    std::vector<platform::Endpoint> out;
    std::vector<std::string> texts = j.contains(key) ? j.at(key).get<std::vector<std::string>>()
                                                     : std::vector<std::string>{fallback};
    for (const std::string& t : texts) {
        platform::Endpoint e;
        if (!platform::parseEndpoint(t, e)) throw std::runtime_error(std::string("bad endpoint in ") + key + ": " + t);
        out.push_back(e);
    }
    return out;
}

// N comes from the array field itself, so every fixed-size text field of the record shares this
// one helper.
template <std::size_t N>
void text(const json& r, const char* key, char (&field)[N], const std::string& fallback = {}) {
    discovery::SetFieldText(field, r.value(key, fallback));
}

// A key that is present but holds the wrong JSON type throws json::exception from value, which
// ParseLab turns into a "bad lab file" error.
void number(const json& r, const char* key, std::int32_t& field, std::int32_t fallback) {
    field = r.value(key, fallback);
}

discovery::DeviceRecord parseRecord(const json& r, const std::string& address) {
    discovery::DeviceRecord rec;
    text(r, "mac", rec.mac);
    // ipAddress defaults to the device's own address, so a record without one still reports where
    // the device lives.
    text(r, "ipAddress", rec.ipAddress, address);
    text(r, "subnetMask", rec.subnetMask, "255.255.255.0");
    text(r, "gateway", rec.gateway);
    number(r, "httpPort", rec.httpPort, 80);
    number(r, "deviceType", rec.deviceType, 0);
    text(r, "version", rec.version);
    text(r, "deviceNumber", rec.deviceNumber);
    text(r, "registerAccount", rec.registerAccount);
    // This runs after httpPort is read, because the choice between GBK and UTF-8 depends on it.
    std::string name = r.value("deviceName", std::string());
    discovery::SetFieldText(rec.deviceName,
                            rec.httpPort == discovery::kTcpProtocolPort ? platform::utf8ToGbk(name) : name);
    number(r, "videoChannels", rec.videoChannels, 1);
    number(r, "spareCount1", rec.spareCount1, 0);
    number(r, "spareCount2", rec.spareCount2, 0);
    text(r, "productModel", rec.productModel);
    number(r, "tfStatus", rec.tfStatus, 0);
    number(r, "webPort", rec.webPort, 0);
    text(r, "versionPrefix", rec.versionPrefix);
    number(r, "rs485Status", rec.rs485Status, 0);
    number(r, "serverLinkStatus", rec.serverLinkStatus, 0);
    text(r, "attendanceNumber", rec.attendanceNumber);
    number(r, "attendanceKind", rec.attendanceKind, 0);
    return rec;
}

// An absent key yields a default ReplyFault. Absent fields mean not silent, no delay, size -1, one
// reply and no interval. A negative size passes the check; repeat must lie in 0..10000.
ReplyFault parseFault(const json& d, const char* key) {
    ReplyFault f;
    if (!d.contains(key)) return f;
    const json& j = d.at(key);
    f.silent = j.value("silent", false);
    f.delayMs = j.value("delay_ms", 0);
    f.size = j.value("size", -1);
    f.repeat = j.value("repeat", 1);
    f.intervalMs = j.value("interval_ms", 0);
    if (f.repeat < 0 || f.repeat > 10000 || f.delayMs < 0 || f.intervalMs < 0 || f.size > 65507)
        throw std::runtime_error(std::string("fault out of range: ") + key);
    return f;
}

}  // namespace

Lab ParseLab(const json& j) {
    Lab lab;
    // Only json::exception is rewrapped here; the runtime_errors thrown by endpoints and
    // parseFault pass through with their own messages.
    try {
        lab.scanListen = endpoints(j, "scan", "0.0.0.0:60003");
        lab.scanGroups = j.value("scan_groups", std::vector<std::string>{});
        lab.hdsListen = endpoints(j, "hds", "0.0.0.0:8002");
        lab.hdsGroups = j.value("hds_groups", std::vector<std::string>{});
        for (const json& d : j.value("devices", json::array())) {
            SimDevice dev;
            dev.address = d.value("address", std::string("127.0.0.1"));
            dev.record = parseRecord(d.value("record", json::object()), dev.address);
            // Without "answers" a device answers only the scan search; entries other than "scan"
            // and "hds" are ignored.
            auto answers = d.value("answers", std::vector<std::string>{"scan"});
            dev.answersScan = std::find(answers.begin(), answers.end(), "scan") != answers.end();
            dev.answersHds = std::find(answers.begin(), answers.end(), "hds") != answers.end();
            dev.hdsReply = d.value("hds_reply", std::string());
            dev.scanFault = parseFault(d, "scan_fault");
            dev.hdsFault = parseFault(d, "hds_fault");
            // The record and address are parsed first because ParseCommandConfig takes both.
            if (d.contains("command")) dev.command = ParseCommandConfig(d.at("command"), dev.record, dev.address);
            if (d.contains("rtsp")) dev.stream = ParseStreamConfig(d.at("rtsp"));
            lab.devices.push_back(std::move(dev));
        }
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("bad lab file: ") + e.what());
    }
    return lab;
}

Lab LoadLab(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open lab file " + path);
    json j;
    try {
        j = json::parse(in);
    } catch (const json::exception& e) {
        throw std::runtime_error("bad lab file " + path + ": " + e.what());
    }
    return ParseLab(j);
}

void KeepHost(Lab& lab, const std::string& address) {
    // Compares the address texts exactly, so a device whose address is written differently from
    // the given text is removed.
    std::erase_if(lab.devices, [&](const SimDevice& d) { return d.address != address; });
}

void ListenOnLoopback(Lab& lab) {
    lab.scanListen = {{"127.0.0.1", 0}};
    lab.hdsListen = {{"127.0.0.1", 0}};
    lab.scanGroups.clear();
    lab.hdsGroups.clear();
    // A device keeps its host part on loopback (192.0.2.11 -> 127.0.2.11), so
    // that its command channel can listen and the tool reaches it where its
    // record says it is.
    for (SimDevice& d : lab.devices) {
        std::size_t firstDot = d.address.find('.');
        if (d.address.rfind("127.", 0) == 0 || firstDot == std::string::npos) continue;
        std::string moved = "127" + d.address.substr(firstDot);
        // Both copies change only when they equal the old address, so an ipaddress set
        // deliberately apart from it is kept. d.address is overwritten last because both
        // comparisons need its old value.
        if (discovery::FieldText(d.record.ipAddress) == d.address) discovery::SetFieldText(d.record.ipAddress, moved);
        if (d.command) {
            auto ip = d.command->net.find("ipaddress");
            if (ip != d.command->net.end() && ip->second == d.address) ip->second = moved;
        }
        d.address = moved;
    }
}

}  // namespace devsim
