/*
 * Holds the text rules for channel binding. It joins channels for writing, finds a channel that
 * would break the "&" list, detects the terminal binding itself, and rewords a device's refusal
 * codes.
 */
#include "attendance/BindingChecks.h"

#include "attendance/ListText.h"

namespace attendance {
namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement containing the pattern is not
    // scanned again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string DeviceNumbersText(const std::vector<std::string>& channels) {
    return JoinList(channels, kListSeparator, true);
}

std::size_t ChannelHoldingSeparator(const std::vector<std::string>& channels) {
    for (std::size_t k = 0; k < channels.size(); ++k)
        if (channels[k].find(kListSeparator) != std::string::npos) return k;
    return channels.size();
}

bool BindsOwnNumber(std::string_view ownNumber, const std::vector<std::string>& channels) {
    if (ownNumber.empty()) return false;
    for (const auto& c : channels)
        if (c == ownNumber) return true;
    return false;
}

std::string RefusalText(std::string message) {
    // For example, "A1:1&B2:2" becomes "A1:非法&B2:已绑定" followed by the closing request.
    replaceAll(message, ":1", ":非法");
    replaceAll(message, ":2", ":已绑定");
    return message + ",请重新设置!";
}

}  // namespace attendance
