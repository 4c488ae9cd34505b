/*
 * Builds the binary personnel and attendance files a device serves, either from given rows or
 * generated from a JSON spec. Each file is a zero-filled string with little-endian words and
 * fixed-width fields. Personnel is a 4-byte version followed by 100-byte person records.
 * Attendance is a 12-byte header whose second word holds the block length, then a zero block of
 * that length, then 60-byte swipes.
 */
#include "devsim/RecordFiles.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/Text.h"

namespace devsim {
namespace {

// A person holds its number at 0, a 40-byte card at 4 and a 30-byte name at 44. A swipe holds its
// time at 0, its card at 4 and a state byte at 44; the rest stays zero.
constexpr std::size_t kPersonSize = 100, kCardSize = 40, kNameSize = 30;
constexpr std::size_t kSwipeSize = 60;

void putU32(std::string& out, std::size_t at, std::uint32_t v) {
    // Byte i takes bits 8i..8i+7, so 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
}

void putField(std::string& out, std::size_t at, const std::string& text, std::size_t width) {
    // Text longer than width is cut with no terminator. Shorter text leaves the zeros the string
    // was created with.
    std::memcpy(&out[at], text.data(), std::min(text.size(), width));
}

// The header (its block length in the second word) and the block, with room for the swipes.
std::string attendInfoFrame(std::size_t block, std::size_t swipes) {
    // For block 16 and 2 swipes this gives 12 + 16 + 120 = 148 bytes.
    std::string out(12 + block + swipes * kSwipeSize, '\0');
    putU32(out, 4, static_cast<std::uint32_t>(block));
    return out;
}

void putSwipe(std::string& out, std::size_t block, std::size_t j, std::uint32_t time, const std::string& card,
              int state) {
    // For block 16 and j 1 the swipe starts at 12 + 16 + 60 = 88.
    std::size_t at = 12 + block + j * kSwipeSize;
    putU32(out, at, time);
    putField(out, at + 4, card, kCardSize);
    out[at + 44] = static_cast<char>(state);
}

std::size_t count(const nlohmann::json& spec, const char* name, std::size_t fallback) {
    // The value is read signed so that a negative count is rejected as invalid_argument instead of
    // wrapping to a huge size.
    std::int64_t v = spec.value(name, static_cast<std::int64_t>(fallback));
    if (v < 0) throw std::invalid_argument(std::string(name) + " must not be negative");
    return static_cast<std::size_t>(v);
}

}  // namespace

std::string UserInfoBytes(const std::vector<PersonRow>& persons, std::uint32_t version) {
    std::string out(4 + persons.size() * kPersonSize, '\0');
    putU32(out, 0, version);
    for (std::size_t i = 0; i < persons.size(); ++i) {
        std::size_t at = 4 + i * kPersonSize;
        putU32(out, at, static_cast<std::uint32_t>(persons[i].number));
        putField(out, at + 4, persons[i].card, kCardSize);
        putField(out, at + 44, persons[i].nameBytes, kNameSize);
    }
    return out;
}

std::string AttendInfoBytes(const std::vector<SwipeRow>& swipes, std::uint32_t block) {
    std::string out = attendInfoFrame(block, swipes.size());
    for (std::size_t j = 0; j < swipes.size(); ++j)
        putSwipe(out, block, j, static_cast<std::uint32_t>(swipes[j].time), swipes[j].card, swipes[j].state);
    return out;
}

std::string GeneratedCard(std::size_t i) {
    char card[24];
    // The number is 1-based and zero-padded to nine digits, so i 0 gives "C000000001".
    std::snprintf(card, sizeof card, "C%09zu", i + 1);
    return card;
}

std::string GeneratedPersonnel(const nlohmann::json& spec) {
    std::size_t persons = count(spec, "persons", 10);
    std::size_t emptyEvery = count(spec, "empty_card_every", 0);
    std::vector<PersonRow> rows(persons);
    for (std::size_t i = 0; i < persons; ++i) {
        PersonRow& p = rows[i];
        p.number = static_cast<std::int32_t>(i + 1);
        // With empty_card_every 3, persons 3, 6, 9 and so on keep an empty card; 0 gives every
        // person a card.
        if (emptyEvery == 0 || (i + 1) % emptyEvery != 0) p.card = GeneratedCard(i);
        std::string n = std::to_string(i + 1);
        // Names cycle through three forms: the literal's own bytes, the same kind of name
        // converted to GBK, and plain ASCII.
        if (i % 3 == 0) p.nameBytes = "张三" + n;
        else if (i % 3 == 1) p.nameBytes = platform::utf8ToGbk("李四" + n);
        else p.nameBytes = "Person " + n;
    }
    return UserInfoBytes(rows);
}

std::string GeneratedAttendance(const nlohmann::json& spec) {
    std::size_t persons = count(spec, "persons", 10);
    std::size_t swipes = count(spec, "swipes", 100);
    // "recent": the last swipe now, so that today's query finds the latest ones
    std::int64_t step = spec.value("step", std::int64_t{60});
    // With "recent", start is set so that the last swipe, at start + (swipes - 1) * step, falls on
    // the current time plus 28800. Otherwise "start" is read as a number.
    std::int64_t start = spec.contains("start") && spec.at("start") == "recent"
                             ? std::time(nullptr) + 28800 - (static_cast<std::int64_t>(swipes) - 1) * step
                             : spec.value("start", std::int64_t{1525132800});
    std::size_t zeroEvery = count(spec, "zero_time_every", 0);
    std::size_t block = count(spec, "block", 16);
    // This guard keeps j % persons below from dividing by zero.
    if (persons == 0 && swipes > 0) throw std::invalid_argument("swipes need persons");
    // written in place: a million swipes are never held as rows first
    std::string out = attendInfoFrame(block, swipes);
    for (std::size_t j = 0; j < swipes; ++j) {
        // With zero_time_every n, every nth swipe (1-based) gets time 0. Card j % persons cycles
        // over the persons, and the state cycles through 0..3.
        bool zero = zeroEvery != 0 && (j + 1) % zeroEvery == 0;
        auto time = zero ? 0 : static_cast<std::uint32_t>(start + static_cast<std::int64_t>(j) * step);
        putSwipe(out, block, j, time, GeneratedCard(j % persons), static_cast<int>(j % 4));
    }
    return out;
}

}  // namespace devsim
