/*
 * Parses the personnel file: ReadUserInfoFile loads at most kUserInfoFileMax bytes and hands them
 * to ReadUserInfo, which skips the version word and cuts the rest into 100-byte records,
 * converting names to UTF-8 and keeping cards as raw bytes.
 */
#include "records/UserInfoFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "records/RecordBytes.h"
#include "platform/Text.h"

namespace records {
std::string PersonnelName(std::string_view field) {
    std::string_view bytes = platform::fieldText(field.data(), std::min(field.size(), kUserNameSize));
    // Kept whole even where GBK cannot hold a character: the workbook stores
    // names as wide text.
    if (platform::isValidUtf8(bytes)) return std::string(bytes);
    return platform::gbkToUtf8(bytes);
}

std::string CardText(std::string_view card) { return platform::gbkToUtf8(card); }

std::string CardBytes(std::string_view typed) { return platform::utf8ToGbk(typed); }

UserInfoList ReadUserInfo(std::string_view bytes) {
    UserInfoList list;
    if (bytes.size() < kUserInfoVersionSize) return list;
    list.hasVersion = true;
    bytes.remove_prefix(kUserInfoVersionSize);
    // The +1 leaves room for a short last piece.
    list.records.reserve(bytes.size() / kUserInfoRecordSize + 1);
    while (!bytes.empty()) {
        char record[kUserInfoRecordSize] = {};
        std::size_t n = std::min(bytes.size(), kUserInfoRecordSize);
        std::memcpy(record, bytes.data(), n);
        bytes.remove_prefix(n);
        std::string_view card = platform::fieldText(record + kUserCardOffset, kUserCardSize);
        // The piece has already been consumed, so skipping it still moves the loop forward.
        if (card.empty()) continue;
        list.records.push_back({static_cast<std::int32_t>(U32At(record)), std::string(card),
                                PersonnelName({record + kUserNameOffset, kUserNameSize})});
    }
    return list;
}

std::optional<UserInfoList> ReadUserInfoFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0);
    // tellg gives -1 on failure, which the clamp turns into 0; a 70 MiB copy is read as its first
    // 64 MiB only.
    std::string bytes(static_cast<std::size_t>(std::clamp<std::streamoff>(size, 0, kUserInfoFileMax)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // gcount keeps only the bytes actually read, should the file have shrunk since its size was
    // taken.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return ReadUserInfo(bytes);
}

}  // namespace records
