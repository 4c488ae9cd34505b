/*
 * Validates a typed comma list of speaker numbers and tests whether a stored list holds one
 * number. Each check returns the first user-facing message that applies, and the checks run in a
 * fixed order, so the order decides which message a user sees for a list with several faults.
 */
#include "attendance/SpeakerList.h"

#include <algorithm>

#include "attendance/ListText.h"
#include "platform/Text.h"

namespace attendance {
namespace {

constexpr std::size_t kMaxSpeakers = 8;
constexpr int kMaxSpeakerNumber = 255;
constexpr char kSeparator = ',';
constexpr const char* kEmptySpeakerList = "音箱号不能为空，请重新输入";

}  // namespace

std::string SpeakerListRefusal(std::string_view text) {
    // The character check runs first, so "" passes it and gets the empty-list message next, not
    // the bad-input one.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == kSeparator; }))
        return "音箱号输入有误，请重新输入";
    if (text.empty()) return kEmptySpeakerList;
    // A trailing comma is refused before splitting; a leading or doubled comma leaves an empty
    // entry that the loop reports by its 1-based position.
    if (text.back() == kSeparator) return "音箱号格式输入有误，请重新输入";
    std::vector<std::string> speakers = SplitList(text, kSeparator);
    if (speakers.size() > kMaxSpeakers) return "每个班级最大可配置8个音箱";
    for (std::size_t n = 0; n < speakers.size(); ++n) {
        if (speakers[n].empty()) return "第" + std::to_string(n + 1) + "个音箱为空，请重新输入";
        // Entries hold digits only here, so leadingNumber reads the whole entry; "0" is accepted
        // and "256" is refused.
        if (platform::leadingNumber(speakers[n]) > kMaxSpeakerNumber)
            return "第" + std::to_string(n + 1) + "个音箱号超过255，请重新输入";
    }
    if (HasRepeatedEntry(speakers)) return "出现音箱号重复，请重新输入";
    return {};
}

bool ServesSpeaker(std::string_view speakers, int speaker) {
    std::vector<std::string> parts = SplitList(speakers, kSeparator);
    // Each part is compared as text with the decimal form of speaker, so "02" does not match 2.
    return std::find(parts.begin(), parts.end(), std::to_string(speaker)) != parts.end();
}

}  // namespace attendance
