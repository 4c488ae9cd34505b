#pragma once
// The two exported tables: the personnel list and a query's result, with the
// columns, headers and sheet names the office's workbooks carry.
#include <vector>

#include "records/AttendQuery.h"
#include "records/RecordsExport.h"
#include "records/UserInfoFile.h"

namespace records {

// Every person of the file, ticked or not; the records must outlive the table.
ExportTable PersonnelTable(const std::vector<UserInfoRecord>& records);

// The result in list order, numbered from 1 across all files.
ExportTable AttendanceTable(const AttendResult& result);

}  // namespace records
