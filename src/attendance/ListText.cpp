/*
 * Splits and joins the separator-delimited lists exchanged with devices, and reads entries by
 * index without going past the end.
 */
#include "attendance/ListText.h"

namespace attendance {

std::vector<std::string> SplitList(std::string_view text, char separator) {
    std::vector<std::string> entries;
    while (!text.empty()) {
        std::size_t at = text.find(separator);
        // With no separator left, substr(0, npos) takes the rest. For example, "a&&b&" gives "a",
        // "", "b", and the loop then ends on the empty remainder.
        entries.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return entries;
}

std::string JoinList(const std::vector<std::string>& entries, char separator, bool trailing) {
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) text += separator;
        text += entries[i];
    }
    // For example, {"1","2"} with trailing gives "1&2&", while an empty vector gives "" even with
    // trailing set.
    if (trailing && !entries.empty()) text += separator;
    return text;
}

const std::string& EntryOr(const std::vector<std::string>& entries, std::size_t k) {
    // The empty string is static so that the returned reference stays valid after the call.
    static const std::string kNone;
    return k < entries.size() ? entries[k] : kNone;
}

bool HasRepeatedEntry(const std::vector<std::string>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (std::size_t j = i + 1; j < entries.size(); ++j)
            if (!entries[i].empty() && entries[i] == entries[j]) return true;
    return false;
}

}  // namespace attendance
