#pragma once
// The attendance terminal's two export files, built from their rows or
// generated, for the simulator, the tests and the benchmarks:
//
//   "exports": {"4": {"personnel": {"persons": 100, "empty_card_every": 0}},
//               "5": {"attendance": {"persons": 100, "swipes": 1000, "start": 1525132800,
//                                    "step": 60, "zero_time_every": 0, "block": 16}},
//               "4": {"path": "/some/userinfo"}}
//
// Generated person i (from 0) has number i + 1, card "C" and 9 digits of
// i + 1, and a name in UTF-8 (i % 3 == 0), GBK (1) or ASCII (2). Swipe j is
// person j % persons's, at start + j * step (0 for every zero_time_every-th),
// with state j % 4 (0 and 3: neither sign-in nor sign-out). A start of
// "recent" puts the last swipe at the moment the lab is read.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace devsim {

struct PersonRow {
    std::int32_t number = 0;
    std::string card;       // bytes as stored
    std::string nameBytes;  // as stored: GBK or UTF-8, cut to the field
};

struct SwipeRow {
    std::int32_t time = 0;
    std::string card;
    std::uint8_t state = 0;
};

std::string UserInfoBytes(const std::vector<PersonRow>& persons, std::uint32_t version = 1);
// block: the length of the block between the header and the records.
std::string AttendInfoBytes(const std::vector<SwipeRow>& swipes, std::uint32_t block = 0);

// From the lab's description above; throws std::invalid_argument on a bad one.
std::string GeneratedPersonnel(const nlohmann::json& spec);
std::string GeneratedAttendance(const nlohmann::json& spec);

// The card generated person i carries.
std::string GeneratedCard(std::size_t i);

}  // namespace devsim
