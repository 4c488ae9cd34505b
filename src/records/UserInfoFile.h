#pragma once
// The terminal's personnel list ("userinfo"), little-endian: a 4-byte version,
// then 100-byte records up to the end of the file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

inline constexpr std::size_t kUserInfoVersionSize = 4;
inline constexpr std::size_t kUserInfoRecordSize = 100;
inline constexpr std::size_t kUserCardOffset = 4;
inline constexpr std::size_t kUserCardSize = 40;
inline constexpr std::size_t kUserNameOffset = 44;
inline constexpr std::size_t kUserNameSize = 30;
// A copy on disk larger than any export the terminal may send is read this far only.
inline constexpr std::size_t kUserInfoFileMax = 64u << 20;

struct UserInfoRecord {
    std::int32_t number = 0;
    std::string card;  // the terminal's bytes (its code page, GBK)
    std::string name;  // UTF-8
};

// A card as the user reads it: its bytes in the terminal's code page.
std::string CardText(std::string_view card);
// A card the user typed, as the terminal's bytes.
std::string CardBytes(std::string_view typed);

struct UserInfoList {
    bool hasVersion = false;
    std::vector<UserInfoRecord> records;  // file order, records without a card left out
};

// Any bytes: a record without card number is skipped, a short last piece is
// read as if padded with zero bytes.
UserInfoList ReadUserInfo(std::string_view bytes);

// The card holder's name field (up to its first zero): UTF-8 when it is valid
// UTF-8, else GBK; returned as UTF-8.
std::string PersonnelName(std::string_view field);

// The file at path; nothing when it cannot be opened.
std::optional<UserInfoList> ReadUserInfoFile(const std::string& path);

}  // namespace records
