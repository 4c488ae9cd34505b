#pragma once
// A compound file ([MS-CFB], version 3 when written): a root storage holding
// streams. Written in one go by Close(); read defensively, every sector index,
// chain and size taken from a file checked before use.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ReplacingFile.h"

namespace xls {

namespace cfb {
inline constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};  // [MS-CFB] 2.2
inline constexpr std::uint32_t kMaxRegSect = 0xFFFFFFFA;  // 2.1
inline constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
inline constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
inline constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
inline constexpr std::size_t kHeaderDifatEntries = 109;
inline constexpr std::uint32_t kMiniStreamCutoff = 4096;
inline constexpr std::size_t kDirEntrySize = 128;          // 2.6
inline constexpr std::size_t kMaxNameLength = 31;          // characters, without the terminating zero
inline constexpr std::uint8_t kTypeUnused = 0, kTypeStorage = 1, kTypeStream = 2, kTypeRoot = 5;
inline constexpr std::uint8_t kRed = 0, kBlack = 1;
}  // namespace cfb

class CompoundDocument {
public:
    // Files larger than this are refused before anything is read.
    static constexpr std::uint64_t kMaxFileSize = std::uint64_t(1) << 31;

    struct Header {  // [MS-CFB] 2.2
        std::uint16_t minorVersion = 0x003B;
        std::uint16_t majorVersion = 3;
        std::uint16_t sectorShift = 9;
        std::uint16_t miniSectorShift = 6;
        std::uint32_t numFatSectors = 0;
        std::uint32_t firstDirectorySector = 1;
        std::uint32_t miniStreamCutoff = cfb::kMiniStreamCutoff;
        std::uint32_t firstMiniFatSector = cfb::kEndOfChain;
        std::uint32_t numMiniFatSectors = 0;
        std::uint32_t firstDifatSector = cfb::kEndOfChain;
        std::uint32_t numDifatSectors = 0;
        std::uint32_t difat[cfb::kHeaderDifatEntries];
    };

    struct DirectoryEntry {  // [MS-CFB] 2.6
        std::u16string name;
        std::uint8_t type = cfb::kTypeUnused;
        std::uint8_t color = cfb::kBlack;
        std::uint32_t left = cfb::kNoStream, right = cfb::kNoStream, child = cfb::kNoStream;
        std::uint32_t start = cfb::kEndOfChain;
        std::uint64_t size = 0;
    };

    CompoundDocument() = default;
    ~CompoundDocument();
    CompoundDocument(CompoundDocument&& other) noexcept;
    CompoundDocument& operator=(CompoundDocument&& other) noexcept;
    CompoundDocument(const CompoundDocument&) = delete;
    CompoundDocument& operator=(const CompoundDocument&) = delete;

    // Writing: the streams are written by Close, beside the path, and put in
    // its place only once the whole file is written; a file already there
    // stays as it was until then, and for good when writing fails.
    bool Create(const std::string& path);
    // false for an empty name, one longer than 31 characters, one with a
    // character [MS-CFB] forbids, a duplicate, or no room left in the directory sector.
    bool CreateStream(std::string_view name);
    // The bytes must stay valid until Close.
    bool WriteStream(std::string_view name, std::span<const std::uint8_t> data);
    // A stream of size bytes produced while Close writes the file, so that it
    // needs no buffer of its own: fill gets write, which takes the next bytes
    // (false once writing failed). Close fails when fill returns false or
    // hands over other than size bytes.
    using StreamWrite = std::function<bool(std::span<const std::uint8_t>)>;
    using StreamFill = std::function<bool(const StreamWrite& write)>;
    bool WriteStream(std::string_view name, std::uint64_t size, StreamFill fill);
    bool Close();
    // Why the file failed Create or Close ("No space left on device"); empty
    // when the file was not the cause.
    const std::string& WriteError() const { return m_writeError; }

    // Reading: header, FAT, mini FAT and directory; false for anything that is
    // not a well-formed compound file.
    bool Open(const std::string& path);
    bool OpenMemory(std::span<const std::uint8_t> bytes);  // bytes must outlive the reads
    // A stream directly under the root; false when absent or when its chain is damaged.
    bool ReadStream(std::string_view name, std::vector<std::uint8_t>& out) const;
    // Ends reading; the header and directory stay.
    void CloseSource();

    const Header& header() const { return m_header; }
    const std::vector<DirectoryEntry>& directory() const { return m_entries; }

private:
    struct PendingStream {
        std::u16string name;
        std::uint64_t size = 0;
        std::span<const std::uint8_t> data;  // when fill is empty
        StreamFill fill;
    };

    bool Load();
    bool ReadAt(std::uint64_t offset, std::uint8_t* dst, std::size_t n) const;
    bool ReadSector(std::uint32_t sector, std::vector<std::uint8_t>& out) const;
    bool ReadTable(const std::vector<std::uint32_t>& sectors, std::vector<std::uint32_t>& table) const;
    bool Chain(std::uint32_t start, const std::vector<std::uint32_t>& table, std::size_t limit, std::size_t count,
               std::vector<std::uint32_t>& out) const;
    int FindStream(std::u16string_view name) const;
    std::size_t sectorSize() const { return std::size_t(1) << m_header.sectorShift; }
    void Reset();

    Header m_header{};
    std::vector<DirectoryEntry> m_entries;
    std::vector<std::uint32_t> m_fat;
    std::vector<std::uint32_t> m_miniFat;
    std::vector<PendingStream> m_pending;

    std::unique_ptr<platform::ReplacingFile> m_writeFile;
    std::string m_writeError;
    int m_readFd = -1;
    std::span<const std::uint8_t> m_memory;
    std::uint64_t m_fileSize = 0;
    std::uint32_t m_sectorCount = 0;
};

}  // namespace xls
