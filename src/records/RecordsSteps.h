#pragma once
// The steps the dialogs and the command line share: the personnel list and
// an attendance query, each fetched first when its stamp changed, with the
// user told of every failure.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/AttendQuery.h"
#include "records/RecordsCache.h"
#include "records/UserInfoFile.h"
#include "platform/ui/UiHost.h"

namespace records {

// The persons of the personnel file, fetched first when the stamp says so;
// nothing, after telling the user, when there are none to show.
std::optional<std::vector<UserInfoRecord>> LoadPersonnel(RecordsCache& cache, std::int64_t stamp,
                                                         platform::ui::UiHost& host);

// The ticked persons' records within the dates; nothing, after telling the
// user, when no record matches or the attendance file could not be fetched.
std::optional<AttendResult> QueryRecords(RecordsCache& cache, platform::ui::UiHost& host,
                                         const std::vector<TickedPerson>& ticked, const std::string& begin,
                                         const std::string& end);

}  // namespace records
