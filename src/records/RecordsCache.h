#pragma once
// The terminal's two files kept on disk: a file is fetched again only when
// the terminal reports a time stamp other than the one stored in Timer.ini
// for the copy on disk. A failed fetch keeps the copy and its stamp.
#include <cstdint>
#include <string>

#include "records/DeviceFiles.h"
#include "command/DeviceEndpoint.h"

namespace records {

enum class RecordsFile { Personnel, Attendance };

// The terminal's time stamp of the file; 0 when it did not answer with one.
std::int64_t QueryTimeStamp(const command::TcpEndpoint& endpoint, RecordsFile file);

class RecordsCache {
public:
    RecordsCache(command::TcpEndpoint endpoint, DeviceFiles files);

    const DeviceFiles& files() const { return m_files; }
    std::int64_t timeStamp(RecordsFile file) { return QueryTimeStamp(m_endpoint, file); }
    // Whether the copy on disk is missing or older than the stamp says.
    bool needsDownload(RecordsFile file, std::int64_t stamp) const;
    // Fetches the file into the device folder (the transfer shows its own
    // failures) and stores the stamp; false when the file did not arrive.
    bool download(RecordsFile file, std::int64_t stamp);

private:
    command::TcpEndpoint m_endpoint;
    DeviceFiles m_files;
};

}  // namespace records
