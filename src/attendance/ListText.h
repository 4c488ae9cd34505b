#pragma once
// The lists devices and users write as one text: channel numbers, period
// types and times joined by "&", speaker numbers joined by ",".
#include <string>
#include <string_view>
#include <vector>

namespace attendance {

inline constexpr char kListSeparator = '&';

// Splits at every separator: an empty text gives no entry, a trailing
// separator adds none, and two in a row give an empty entry between them.
std::vector<std::string> SplitList(std::string_view text, char separator = kListSeparator);

// The entries joined by the separator, with one after the last as well when
// trailing is set.
std::string JoinList(const std::vector<std::string>& entries, char separator = kListSeparator, bool trailing = false);

// Whether two entries are the same; empty entries never count (an unbound channel).
bool HasRepeatedEntry(const std::vector<std::string>& entries);

// Entry k of a split list, "" when the list is shorter.
const std::string& EntryOr(const std::vector<std::string>& entries, std::size_t k);

}  // namespace attendance
