#pragma once
// The program's log: one process-wide "Log.txt", appended, one line per entry.
#include <string>

namespace platform {

// Opens the log file for appending; false when it cannot be opened, with the
// system's reason in `reason` when given.
bool OpenLog(const std::string& path, std::string* reason = nullptr);

// Appends "YYYY-MM-DD HH:MM:SS FILE :<source> , LINE :<line> , Log:<message> ||end"
// and a CR LF, the time local.
// The message keeps at most 1023 bytes. Safe from several threads: each entry
// goes to the file in one write, so entries never interleave. Never reports
// a failure.
void WriteLog(const char* source, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

inline constexpr std::size_t kLogMessageMax = 1023;

}  // namespace platform
