/*
 * Keeps one simulated device's changeable settings and files, and answers its commands from them.
 * handle tries, in order, a canned reply from the configuration, the upgrade side, the built-in
 * commands under m_mutex, and then the attendance and camera handlers. Each command served from
 * state is followed by a journal entry holding the whole state. Uploads arrive either as an
 * announced TCP upload counted against its size or as HTTP image pieces grouped by tag; both end
 * in storeFile, which journals the file, informs the upgrade side and keeps the bytes by name.
 */
#include "devsim/DeviceState.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

namespace devsim {
namespace {

// What the device insists on in every HTTP POST; kept here apart from the
// client's copy so that a slip on either side shows.
constexpr const char* kAccessKeyName = "A31C7F20_5D9E_4b21_9F6A_C07B1E3D55";
// The result code most commands answer with on success.
constexpr const char* kOk = "10000";
// Data size of a full image piece; a piece with less data is the last of its image.
constexpr std::size_t kImagePiece = 921600;
// Bytes at the start of each image piece that say which image it belongs to.
constexpr std::size_t kImageTag = 8;
// Cap on what announceUpload reserves ahead (256 MiB), whatever size is announced.
constexpr std::size_t kUploadReserveMax = 256u << 20;

// "rovhsh_" + MD5 in lower-case hex, computed here apart from the client's copy.
std::string digestOf(const std::string& text) {
    // EVP_Digest sets length to the MD5 size of 16 bytes; each byte becomes two hex digits, giving
    // the prefix plus 32 characters.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string out = "rovhsh_";
    char hex[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", digest[i]);
        out += hex;
    }
    return out;
}

// What stands for a dropped file: its size as text.
std::string sizeOnly(std::size_t bytes) { return "dropped " + std::to_string(bytes) + " bytes"; }

// A missing parameter reads as 0, and atoi also gives 0 for text that is not a number.
int number(const Params& p, const char* key) {
    auto it = p.find(key);
    return it == p.end() ? 0 : std::atoi(it->second.c_str());
}

}  // namespace

// The fields that commands change start from the configured values; m_config keeps the originals.
DeviceState::DeviceState(const std::string& address, const CommandConfig& config, Journal& journal)
    : m_address(address),
      m_config(config),
      m_journal(journal),
      m_upgrade(address, config.upgrade, journal),
      m_net(config.net),
      m_name(config.name),
      m_number(config.number),
      m_model(config.model),
      m_password(config.password),
      m_ntp(config.ntp),
      m_serialType(config.serialType),
      m_kernelBusy(config.kernelBusy),
      m_attendance(config.attendance),
      m_camera(config.camera) {}

// A canned reply wins over any built-in behaviour and leaves state untouched, though camera
// commands are journalled even before that. An unknown name returns a default CommandAnswer of
// kind Unknown.
CommandAnswer DeviceState::handle(const std::string& name, const Params& request) {
    if (Camera::IsCameraCommand(name)) journalCameraCommand(name, request);
    if (auto canned = m_config.replies.find(name); canned != m_config.replies.end()) {
        const CannedReply& c = canned->second;
        return c.raw ? CommandAnswer{CommandAnswer::Raw, {}, c.text} : CommandAnswer{CommandAnswer::Answer, c.params, {}};
    }
    // Upgrade commands are answered before m_mutex is taken.
    if (auto upgrade = m_upgrade.handle(name, request)) return {CommandAnswer::Answer, *upgrade, {}};
    std::lock_guard lock(m_mutex);
    // Every built-in reply starts as result=10000; branches then add fields, replace the result,
    // or replace the whole table.
    Params reply{{"result", kOk}};
    auto value = [&request](const char* key) {
        auto it = request.find(key);
        return it == request.end() ? std::string() : it->second;
    };

    if (name == "getnetparam") {
        for (const auto& [k, v] : m_net) reply[k] = v;
    } else if (name == "setnetparam") {
        // Merges every parameter except the access key into the network settings, so a later
        // getnetparam returns them too.
        for (const auto& [k, v] : request)
            if (k != kAccessKeyName) m_net[k] = v;
    } else if (name == "modifyDevDevMaskMessage") {
        m_name = value("newDevMaskMessage");
    } else if (name == "CheckPasswd") {
        // The password may be sent as text or as its digest; either matches.
        reply["result"] = passwordMatches(value("passwd")) ? kOk : "PasswdErr";
    } else if (name == "ModifyPasswd") {
        // The change needs the old password right and both new copies equal; this command answers
        // OK rather than 10000.
        bool ok = passwordMatches(value("oldpasswd")) && value("newpasswd") == value("repeatpasswd");
        if (ok) m_password = value("newpasswd");
        reply["result"] = ok ? "OK" : "PasswdErr";
    } else if (name == "modifyDeviceNumber") {
        m_number = value("newDeviceNumber");
    } else if (name == "modifyProductModel") {
        m_model = value("productver");
    } else if (name == "setRebootParm") {
        for (const auto& [k, v] : request)
            if (k != kAccessKeyName) m_rebootParams[k] = v;
    } else if (name == "getRebootParm") {
        for (const auto& [k, v] : m_rebootParams) reply[k] = v;
    } else if (name == "getUpdateKernelStatus") {
        reply["updateStatus"] = m_kernelBusy ? "1" : "0";
    } else if (name == "httpRestart") {
        ++m_restarts;
    } else if (name == "checkallversion") {
        reply["checkresult"] = m_config.checkResult.value_or("0");
    } else if (name == "setDate") {
        // Only the offset from the host clock is kept. A date set one hour ahead stores +3600 s,
        // and stateJson's clock then runs an hour ahead. timegm reads the fields as UTC, and
        // missing ones read as 0.
        std::tm tm{};
        tm.tm_year = number(request, "year") - 1900;
        tm.tm_mon = number(request, "mon") - 1;
        tm.tm_mday = number(request, "day");
        tm.tm_hour = number(request, "hour");
        tm.tm_min = number(request, "min");
        tm.tm_sec = number(request, "sec");
        m_clockOffset = std::chrono::seconds(timegm(&tm) - std::time(nullptr));
    } else if (name == "5023") {
        // Successive queries for a FileType walk through its configured timestamps and then keep
        // returning the last one: with [a, b] the answers are a, b, b, and so on. A type with no
        // list or an empty list answers 0.
        auto it = m_config.timestamps.find(value("FileType"));
        if (it == m_config.timestamps.end() || it->second.empty()) {
            reply["TimeStamp"] = "0";
        } else {
            std::size_t& asked = m_stampQueries[it->first];
            reply["TimeStamp"] = it->second[std::min(asked++, it->second.size() - 1)];
        }
    } else if (name == "5024") {
        reply["setType"] = m_serialType;
    } else if (name == "5025") {
        m_serialType = value("setType");
    } else if (name == "5026") {
        // Replaces the NTP table rather than merging into it, leaving out any result field the
        // request carried.
        m_ntp.clear();
        for (const auto& [k, v] : request)
            if (k != "result") m_ntp[k] = v;
    } else if (name == "5027") {
        reply = m_ntp;  // the whole reply is the table
    } else if (auto attendance = m_attendance.handle(name, request)) {
        reply = std::move(*attendance);
    } else if (auto camera = m_camera.handle(name, request)) {
        reply = std::move(*camera);
    } else {
        // Unknown command: no journal entry, and a default answer of kind Unknown.
        return {};
    }
    // Not every setting has a read command; the journal shows them all.
    if (m_journal.enabled()) m_journal.record("state", m_address, name, "", stateJson());
    return {CommandAnswer::Answer, reply, {}};
}

// Logs the parameters without the access key; the replace handler keeps dump from throwing on
// bytes that are not valid UTF-8.
void DeviceState::journalCameraCommand(const std::string& name, const Params& request) {
    if (!m_journal.enabled()) return;
    Params received = request;
    received.erase(kAccessKeyName);
    m_journal.record("camera", m_address, name, "",
                     nlohmann::json(received).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string DeviceState::stateJson() const {
    // The device clock is host time plus the offset that setDate stored.
    std::time_t clock = std::time(nullptr) + m_clockOffset.count();
    nlohmann::json j = {{"net", m_net},           {"name", m_name},
                        {"number", m_number},     {"model", m_model},
                        {"password", m_password}, {"ntp", m_ntp},
                        {"serialType", m_serialType}, {"kernelBusy", m_kernelBusy},
                        {"rebootParams", m_rebootParams}, {"clock", static_cast<long long>(clock)},
                        {"restarts", m_restarts}, {"attendance", m_attendance.json()},
                        {"camera", m_camera.json()}};
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Starts a new announced upload and discards any partial one; a missing or non-numeric filesize
// reads as 0. The answer is the configured announce result, whatever was announced.
std::string DeviceState::announceUpload(const Params& request) {
    std::lock_guard lock(m_mutex);
    auto it = request.find("filesize");
    m_uploadSize = it == request.end() ? 0 : std::strtoul(it->second.c_str(), nullptr, 10);
    it = request.find("updatetype");
    m_uploadType = it == request.end() ? "" : it->second;
    m_upload.clear();
    m_uploadReceived = 0;
    // Growing packet by packet would make the simulator, not the client, the
    // slow end of a large upload; a flash device knows the size up front too.
    if (m_config.keepFiles) m_upload.reserve(std::min<std::size_t>(m_uploadSize, kUploadReserveMax));
    return m_config.uploadFault.announceResult;
}

// Counts every packet but keeps bytes only when keepFiles is set. The file is complete once the
// count reaches the announced size, and the counters then reset; with a size of 0, the first
// packet completes it. storeFile runs after the lock is released because it takes m_mutex itself.
void DeviceState::uploadData(std::string_view data) {
    std::string done;
    {
        std::lock_guard lock(m_mutex);
        m_uploadReceived += data.size();
        if (m_config.keepFiles) m_upload.append(data);
        if (m_uploadReceived < m_uploadSize) return;
        done = m_config.keepFiles ? std::move(m_upload) : sizeOnly(m_uploadReceived);
        m_upload.clear();
        m_uploadSize = 0;
        m_uploadReceived = 0;
    }
    // Update type 0 is stored as the kernel, any other type as the application.
    storeFile("tcp", m_uploadType == "0" ? "kernel" : "application", std::move(done));
}

// The journal and the upgrade side get the bytes before they move into m_files; image uploads and
// TCP kernel uploads pass true, all others false.
void DeviceState::storeFile(const std::string& source, const std::string& name, std::string bytes) {
    m_journal.record("file", m_address, source, name, bytes);
    m_upgrade.received(source, source == "image" || (source == "tcp" && name == "kernel"), bytes);
    std::lock_guard lock(m_mutex);
    m_files[name] = std::move(bytes);
}

// A new tag starts a new image and drops any partial one. Data is counted from length, since body
// may hold only the start of the piece. Pieces of 921600, 921600 and 100 data bytes make one image
// of 1843300 bytes, completed by the short one.
void DeviceState::imagePiece(const std::string& name, std::string_view body, std::size_t length) {
    std::string done;
    {
        std::lock_guard lock(m_mutex);
        std::string tag(body.substr(0, kImageTag));
        if (tag != m_imageTag) {
            m_imageTag = tag;
            m_image.clear();
            m_imageReceived = 0;
        }
        body.remove_prefix(tag.size());
        const std::size_t data = length - tag.size();
        m_imageReceived += data;
        if (m_config.keepFiles) m_image.append(body);
        if (data >= kImagePiece) return;
        done = m_config.keepFiles ? std::move(m_image) : sizeOnly(m_imageReceived);
        m_image.clear();
        m_imageTag.clear();
    }
    storeFile("image", name, std::move(done));
}

// Copies the view; exportView is the copy-free form.
bool DeviceState::exportFile(int kind, std::string& bytes) const {
    std::string_view view;
    if (!exportView(kind, view)) return false;
    bytes = view;
    return true;
}

// The view points into m_config, which lives as long as this object.
bool DeviceState::exportView(int kind, std::string_view& bytes) const {
    auto it = m_config.exports.find(kind);
    if (it == m_config.exports.end()) return false;
    bytes = it->second;
    return true;
}

// A configured log wins; otherwise the export of kind 2 is used, or an empty body when there is
// none.
std::string DeviceState::logBody() const {
    if (m_config.log) return *m_config.log;
    std::string bytes;
    exportFile(2, bytes);
    return bytes;
}

// exchange sets the flag and returns its old value, so only the caller that found it clear gets
// true; endExport clears it for the next export.
bool DeviceState::beginExport() { return !m_exporting.exchange(true); }
void DeviceState::endExport() { m_exporting = false; }

// Read under m_mutex, so a name changed by another connection is seen whole.
DeviceState::Identity DeviceState::identity() const {
    std::lock_guard lock(m_mutex);
    return {m_name, m_number, m_model, m_upgrade.version()};
}

bool DeviceState::passwordMatches(const std::string& given) const {
    // newer devices are sent a digest of the password instead of its text
    return given == m_password || given == digestOf(m_password);
}

// Number of httpRestart commands so far.
int DeviceState::restarts() const {
    std::lock_guard lock(m_mutex);
    return m_restarts;
}

}  // namespace devsim
