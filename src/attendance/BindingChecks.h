#pragma once
// The rules for binding photo IPCs or gate sign-in codes to channels 1 to 4.
#include <string>
#include <string_view>
#include <vector>

namespace attendance {

// The write form of the channels: each entry followed by "&", empty ones too.
std::string DeviceNumbersText(const std::vector<std::string>& channels);

// The first channel holding the list's separator "&", channels.size() when none.
std::size_t ChannelHoldingSeparator(const std::vector<std::string>& channels);

// Whether a channel holds the terminal's own number. An empty number is no
// number: it never matches the empty, unbound channels.
bool BindsOwnNumber(std::string_view ownNumber, const std::vector<std::string>& channels);

// A device's refusal ("A1:1&B2:2") as the user reads it: ":1" is an illegal
// entry, ":2" one bound elsewhere.
std::string RefusalText(std::string message);

}  // namespace attendance
