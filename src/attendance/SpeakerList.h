#pragma once
// A class's speaker numbers as typed ("1,2,3") and the classes a speaker serves.
#include <string>
#include <string_view>
#include <vector>

namespace attendance {

// Why the typed speaker list may not be sent, "" when it may: other
// characters, empty, a trailing comma, more than 8 entries, an empty entry or
// one above 255, the same entry twice (as text: 1 and 01 differ).
std::string SpeakerListRefusal(std::string_view text);

// Whether the comma list holds the speaker's number exactly ("12" does not hold "2").
bool ServesSpeaker(std::string_view speakers, int speaker);

}  // namespace attendance
