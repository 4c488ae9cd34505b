#include "records/RecordsCache.h"

#include <cstdlib>
#include <filesystem>

#include "command/CommandCodes.h"
#include "command/CommandParams.h"
#include "command/TcpExchange.h"
#include "command/TcpExport.h"
#include "command/TcpFrames.h"
#include "platform/Log.h"
#include "platform/ProfileFile.h"

namespace records {
namespace {

// What differs between the two files.
struct FileFacts {
    const char* fileType;    // of the stamp query
    std::int64_t leastStamp; // below it the terminal cannot tell, and the copy on disk is used
    const char* stampKey;    // in Timer.ini
    std::uint8_t exportKind;
    std::string (DeviceFiles::*path)() const;
};

// The personnel list is fetched even at stamp 0; the attendance copy is used then.
constexpr FileFacts kPersonnelFacts{"0", 0, "UserTime", command::tcp::kExportPersonnel, &DeviceFiles::userInfoPath};
constexpr FileFacts kAttendanceFacts{"1", 1, "AttendTime", command::tcp::kExportAttendance,
                                     &DeviceFiles::attendInfoPath};

const FileFacts& factsOf(RecordsFile file) {
    return file == RecordsFile::Personnel ? kPersonnelFacts : kAttendanceFacts;
}

std::int64_t decimal(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

}  // namespace

RecordsCache::RecordsCache(command::TcpEndpoint endpoint, DeviceFiles files)
    : m_endpoint(std::move(endpoint)), m_files(std::move(files)) {}

std::int64_t QueryTimeStamp(const command::TcpEndpoint& endpoint, RecordsFile file) {
    command::CommandParams request, reply;
    request["FileType"] = factsOf(file).fileType;
    if (!command::TcpExchange(endpoint, request, reply, command::kCodeFileTimeStamps)) return 0;
    return decimal(reply["TimeStamp"]);
}

bool RecordsCache::needsDownload(RecordsFile file, std::int64_t stamp) const {
    // a copy gone from the folder is no copy, whatever Timer.ini says of it
    if (!std::filesystem::exists((m_files.*factsOf(file).path)())) return true;
    if (stamp < factsOf(file).leastStamp) return false;
    auto stored = platform::ProfileFile::Load(m_files.timerIniPath()).get(m_files.mac(), factsOf(file).stampKey);
    return !stored || stored->empty() || decimal(*stored) != stamp;
}

bool RecordsCache::download(RecordsFile file, std::int64_t stamp) {
    const FileFacts& facts = factsOf(file);
    m_files.makeFolder();
    if (!command::TcpExport(m_endpoint, (m_files.*facts.path)(), facts.exportKind, {}, platform::OutputPath::ProgramOwn))
        return false;
    if (stamp >= 0) {
        auto profile = platform::ProfileFile::Load(m_files.timerIniPath());
        if (!profile.set(m_files.mac(), facts.stampKey, std::to_string(stamp)) || !profile.save(m_files.timerIniPath()))
            platform::WriteLog("records\\RecordsCache", __LINE__, "Timer.ini not written: %s", m_files.timerIniPath().c_str());
    }
    return true;
}

}  // namespace records
