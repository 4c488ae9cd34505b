/*
 * Keeps local copies of a device's personnel and attendance exports in step with the terminal.
 * QueryTimeStamp asks the device over TCP for a file's stamp. needsDownload compares that stamp
 * with the one saved in the timer profile, under a section named by the device's MAC. download
 * exports the file and only afterwards records the stamp. Callers query, check and then download
 * with the same stamp; because a stamp is written only after a successful export, a failed export
 * leaves the old stamp and the next check asks again.
 */
#include "attendance/RecordsCache.h"

#include <cstdlib>

#include "command/CommandCodes.h"
#include "command/CommandParams.h"
#include "command/TcpExchange.h"
#include "command/TcpExport.h"
#include "command/TcpFrames.h"
#include "platform/Log.h"
#include "platform/ProfileFile.h"

namespace attendance {
namespace {

// The profile key that holds each file's last downloaded stamp, inside the device's MAC section.
const char* keyOf(RecordsFile file) { return file == RecordsFile::Personnel ? "UserTime" : "AttendTime"; }

// strtoll reads only leading digits, so text without any, "" included, gives 0.
std::int64_t decimal(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

}  // namespace

RecordsCache::RecordsCache(command::TcpEndpoint endpoint, DeviceFiles files)
    : m_endpoint(std::move(endpoint)), m_files(std::move(files)) {}

std::int64_t QueryTimeStamp(const command::TcpEndpoint& endpoint, RecordsFile file) {
    command::CommandParams request, reply;
    request["FileType"] = file == RecordsFile::Personnel ? "0" : "1";
    // A failed exchange gives 0, and so does a reply without TimeStamp (operator[] inserts "");
    // needsDownload reads 0 as a terminal that cannot tell.
    if (!command::TcpExchange(endpoint, request, reply, command::kCodeFileTimeStamps)) return 0;
    return decimal(reply["TimeStamp"]);
}

bool RecordsCache::needsDownload(RecordsFile file, std::int64_t stamp) const {
    // The personnel list is fetched even at stamp 0 (a terminal that cannot
    // tell); the attendance copy on disk is used then.
    if (stamp < (file == RecordsFile::Personnel ? 0 : 1)) return false;
    // The profile is read again on each call, so a stamp saved by download is seen by the next
    // check.
    auto stored = platform::ProfileFile::Load(m_files.timerIniPath()).get(m_files.mac(), keyOf(file));
    // A missing or empty stored value always asks for a download; otherwise only a different
    // number does, e.g. stored "1700" against stamp 1700 gives false.
    return !stored || stored->empty() || decimal(*stored) != stamp;
}

bool RecordsCache::download(RecordsFile file, std::int64_t stamp) {
    bool personnel = file == RecordsFile::Personnel;
    std::string path = personnel ? m_files.userInfoPath() : m_files.attendInfoPath();
    m_files.makeFolder();  // a failure shows as the export's own
    if (!command::TcpExport(m_endpoint, path, personnel ? command::tcp::kExportPersonnel : command::tcp::kExportAttendance)) return false;
    // A negative stamp still exports the file but records nothing, so the next check compares
    // against the older value.
    if (stamp >= 0) {
        auto profile = platform::ProfileFile::Load(m_files.timerIniPath());
        if (!profile.set(m_files.mac(), keyOf(file), std::to_string(stamp)) || !profile.save(m_files.timerIniPath()))
            platform::WriteLog("attendance\\RecordsCache", __LINE__, "Timer.ini not written: %s", m_files.timerIniPath().c_str());
    }
    return true;
}

}  // namespace attendance
