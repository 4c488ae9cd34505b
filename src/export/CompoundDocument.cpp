/*
 * Writes and reads compound files. Writing goes Create, then CreateStream for each name, then
 * WriteStream with bytes or with a size and a fill callback, then Close. Close plans every sector,
 * builds the FAT, mini FAT, DIFAT, directory tree and header, writes the file front to back in one
 * pass and commits it. Reading goes Open or OpenMemory, then Load, which checks the header,
 * collects FAT sectors through the DIFAT, and reads the directory and mini FAT. ReadStream then
 * finds an entry and follows its chain, and every byte it reads goes through ReadAt. Both paths
 * share m_header, m_entries, m_fat and m_miniFat, and Reset clears them.
 */
#include "export/CompoundDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "export/ByteReader.h"
#include "export/ByteWriter.h"
#include "export/WideText.h"

namespace xls {
namespace {

constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kSectorSize = 512;                 // written files: version 3
constexpr std::size_t kMiniSectorSize = 64;
constexpr std::size_t kFatEntriesPerSector = kSectorSize / 4;
constexpr std::size_t kDifatEntriesPerSector = kFatEntriesPerSector - 1;  // the last one links the next
constexpr std::uint64_t kMaxStreamSize = 0x80000000;     // [MS-CFB] 2.6.3, version 3
constexpr std::uint16_t kByteOrder = 0xFFFE;

// Rounds up. For example, ceilDiv(1000, 512) = 2.
std::size_t ceilDiv(std::uint64_t a, std::size_t b) { return static_cast<std::size_t>((a + b - 1) / b); }

// [MS-CFB] 2.6.4: shorter names first, then by upper-case characters.
bool nameLess(const std::u16string& a, const std::u16string& b) {
    // Length decides first, so "Book" sorts before "Workbook" whatever the letters. Only ASCII a
    // to z is folded to upper case.
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = (a[i] >= u'a' && a[i] <= u'z') ? a[i] - 32 : a[i];
        char16_t y = (b[i] >= u'a' && b[i] <= u'z') ? b[i] - 32 : b[i];
        if (x != y) return x < y;
    }
    return false;
}

bool nameEqual(const std::u16string& a, std::u16string_view b) {
    // Two names are equal when neither sorts first, so "workbook" matches "Workbook".
    return !nameLess(a, std::u16string(b)) && !nameLess(std::u16string(b), a);
}

// Writes one 128-byte entry. The name is padded to 32 UTF-16 units, and its length counts bytes
// including the terminator, so "Root Entry" gives 22. The final u32 is the high half of the size,
// always 0 here.
void writeEntry(ByteWriter& out, const CompoundDocument::DirectoryEntry& e) {
    for (std::size_t i = 0; i < 32; ++i) out.u16(i < e.name.size() ? e.name[i] : 0);
    out.u16(static_cast<std::uint16_t>((e.name.size() + 1) * 2));
    out.u8(e.type);
    out.u8(e.color);
    out.u32(e.left);
    out.u32(e.right);
    out.u32(e.child);
    out.zeros(16 + 4 + 8 + 8);  // CLSID, state bits, creation and modification times
    out.u32(e.start);
    out.u32(static_cast<std::uint32_t>(e.size));
    out.u32(0);
}

}  // namespace

CompoundDocument::~CompoundDocument() { Reset(); }

// Delegates to move assignment, which resets this object before taking the other's state.
CompoundDocument::CompoundDocument(CompoundDocument&& other) noexcept { *this = std::move(other); }

CompoundDocument& CompoundDocument::operator=(CompoundDocument&& other) noexcept {
    if (this == &other) return *this;
    Reset();
    m_header = other.m_header;
    m_entries = std::move(other.m_entries);
    m_fat = std::move(other.m_fat);
    m_miniFat = std::move(other.m_miniFat);
    m_pending = std::move(other.m_pending);
    m_writeFile = std::move(other.m_writeFile);
    m_writeError = std::move(other.m_writeError);
    // The other object gives up its descriptor, so its destructor does not close the one now held
    // here.
    m_readFd = std::exchange(other.m_readFd, -1);
    m_memory = std::exchange(other.m_memory, {});
    m_fileSize = other.m_fileSize;
    m_sectorCount = other.m_sectorCount;
    return *this;
}

void CompoundDocument::Reset() {
    m_writeFile.reset();  // an unfinished file leaves the one at its path alone
    CloseSource();
    m_header = Header{};
    m_entries.clear();
    m_fat.clear();
    m_miniFat.clear();
    m_pending.clear();
}

void CompoundDocument::CloseSource() {
    if (m_readFd >= 0) ::close(m_readFd);
    m_readFd = -1;
    m_memory = {};
}

// ---- writing ----

bool CompoundDocument::Create(const std::string& path) {
    // Any open source or unfinished write is dropped first.
    Reset();
    m_writeError.clear();
    m_writeFile = std::make_unique<platform::ReplacingFile>(path);
    if (!m_writeFile->ok()) {
        m_writeError = m_writeFile->reason();
        m_writeFile.reset();
        return false;
    }
    // The root is always entry 0. Close fills in its start and size once the mini stream is laid
    // out.
    DirectoryEntry root;
    root.name = u"Root Entry";
    root.type = cfb::kTypeRoot;
    m_entries.push_back(root);
    return true;
}

bool CompoundDocument::CreateStream(std::string_view name) {
    if (!m_writeFile) return false;
    std::u16string wide = Utf8ToUtf16(name);
    if (wide.empty() || wide.size() > cfb::kMaxNameLength) return false;
    // Rejects empty names, names that are too long, and names containing these four characters,
    // before any name comparison.
    if (wide.find_first_of(u"/\\:!") != std::u16string::npos) return false;  // [MS-CFB] 2.6.1
    for (const PendingStream& s : m_pending)
        if (nameEqual(s.name, wide)) return false;
    // written files keep the whole directory in sector 1
    if (m_pending.size() + 2 > kSectorSize / cfb::kDirEntrySize) return false;
    m_pending.push_back({wide, 0, {}, {}});
    return true;
}

bool CompoundDocument::WriteStream(std::string_view name, std::span<const std::uint8_t> data) {
    // Only a view of data is stored. The bytes must stay valid until Close writes them.
    if (data.size() > kMaxStreamSize) return false;
    std::u16string wide = Utf8ToUtf16(name);
    for (PendingStream& s : m_pending) {
        if (nameEqual(s.name, wide)) {
            s.size = data.size();
            s.data = data;
            // A later WriteStream for the same name replaces the earlier data or fill.
            s.fill = nullptr;
            return true;
        }
    }
    return false;
}

bool CompoundDocument::WriteStream(std::string_view name, std::uint64_t size, StreamFill fill) {
    // fill runs during Close and must deliver exactly size bytes through the StreamWrite it is
    // given.
    if (size > kMaxStreamSize || !fill) return false;
    std::u16string wide = Utf8ToUtf16(name);
    for (PendingStream& s : m_pending) {
        if (nameEqual(s.name, wide)) {
            s.size = size;
            s.data = {};
            s.fill = std::move(fill);
            return true;
        }
    }
    return false;
}

bool CompoundDocument::Close() {
    if (!m_writeFile) return false;
    // Taking the file out makes any later Close return false, whatever happens below.
    std::unique_ptr<platform::ReplacingFile> file = std::move(m_writeFile);

    // Placement: FAT sector 0, directory sector 1, the regular streams, the
    // mini stream, the mini FAT, further FAT sectors, DIFAT sectors.
    const std::size_t n = m_pending.size();
    // Regular streams get a sector index and small streams a mini sector index. Empty streams keep
    // ENDOFCHAIN.
    std::vector<std::uint32_t> starts(n, cfb::kEndOfChain);
    // Sectors 0 and 1 are already taken by FAT sector 0 and the directory.
    std::uint32_t next = 2;
    std::uint32_t miniNext = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t size = m_pending[i].size;
        // Each stream is laid out contiguously. For example, a 5000-byte regular stream takes 10
        // sectors and a 100-byte small one takes 2 mini sectors.
        if (size >= cfb::kMiniStreamCutoff) {
            starts[i] = next;
            next += static_cast<std::uint32_t>(ceilDiv(size, kSectorSize));
        } else if (size > 0) {
            starts[i] = miniNext;
            miniNext += static_cast<std::uint32_t>(ceilDiv(size, kMiniSectorSize));
        }
    }
    // The mini container holds whole sectors. For example, 9 mini sectors are 576 bytes, which
    // need 2 sectors.
    const std::uint32_t miniContainerSectors = static_cast<std::uint32_t>(ceilDiv(miniNext * kMiniSectorSize, kSectorSize));
    const std::uint32_t miniContainerStart = miniContainerSectors ? next : cfb::kEndOfChain;
    next += miniContainerSectors;
    // One mini FAT entry per mini sector, 128 entries per sector.
    const std::uint32_t miniFatSectors = static_cast<std::uint32_t>(ceilDiv(miniNext, kFatEntriesPerSector));
    const std::uint32_t miniFatStart = miniFatSectors ? next : cfb::kEndOfChain;
    next += miniFatSectors;

    // Iterates to a fixed point because the FAT must also map its own sectors and the DIFAT
    // sectors, which it needs more of as it grows. The term fatSectors - 1 is there because sector
    // 0 is already counted in next. For example, next = 200 gives 2 FAT sectors on the first pass,
    // and 201 sectors still need 2, so the loop stops.
    std::uint32_t fatSectors = 1, difatSectors = 0;
    for (;;) {
        std::size_t total = next + (fatSectors - 1) + difatSectors;
        std::uint32_t f = static_cast<std::uint32_t>(ceilDiv(total, kFatEntriesPerSector));
        std::uint32_t d = f > cfb::kHeaderDifatEntries
                              ? static_cast<std::uint32_t>(ceilDiv(f - cfb::kHeaderDifatEntries, kDifatEntriesPerSector))
                              : 0;
        if (f == fatSectors && d == difatSectors) break;
        fatSectors = f;
        difatSectors = d;
    }
    // FAT sector 0 is sector 0, and FAT sectors from 1 on follow all content.
    auto fatSector = [&](std::uint32_t k) { return k == 0 ? 0u : next + k - 1; };
    const std::uint32_t difatStart = next + fatSectors - 1;

    std::vector<std::uint32_t> fat(std::size_t(fatSectors) * kFatEntriesPerSector, cfb::kFreeSect);
    // Links consecutive entries because each stream was placed in one contiguous run.
    auto chain = [](std::vector<std::uint32_t>& table, std::uint32_t start, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k)
            table[start + k] = k + 1 < count ? static_cast<std::uint32_t>(start + k + 1) : cfb::kEndOfChain;
    };
    // The directory is a one-sector chain.
    fat[1] = cfb::kEndOfChain;
    // Sectors holding the FAT and DIFAT are marked as such rather than chained.
    for (std::uint32_t k = 0; k < fatSectors; ++k) fat[fatSector(k)] = cfb::kFatSect;
    for (std::uint32_t k = 0; k < difatSectors; ++k) fat[difatStart + k] = cfb::kDifSect;
    std::vector<std::uint32_t> miniFat(std::size_t(miniFatSectors) * kFatEntriesPerSector, cfb::kFreeSect);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t size = m_pending[i].size;
        if (size >= cfb::kMiniStreamCutoff)
            chain(fat, starts[i], ceilDiv(size, kSectorSize));
        else if (size > 0)
            chain(miniFat, starts[i], ceilDiv(size, kMiniSectorSize));
    }
    if (miniContainerSectors) chain(fat, miniContainerStart, miniContainerSectors);
    if (miniFatSectors) chain(fat, miniFatStart, miniFatSectors);

    // Directory: the streams form a red-black tree under the root ([MS-CFB] 2.6.4):
    // a balanced tree, its deepest level red when that level is not full.
    m_entries.resize(1);
    // The root's stream is the mini container, sized in whole sectors.
    m_entries[0].start = miniContainerStart;
    m_entries[0].size = std::uint64_t(miniContainerSectors) * kSectorSize;
    for (std::size_t i = 0; i < n; ++i) {
        DirectoryEntry e;
        e.name = m_pending[i].name;
        e.type = cfb::kTypeStream;
        e.start = starts[i];
        e.size = m_pending[i].size;
        m_entries.push_back(e);
    }
    // Holds entry indices 1..n in name order. build takes the middle each time, so the tree is a
    // balanced search tree under nameLess.
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i + 1);
    std::sort(order.begin(), order.end(), [&](auto a, auto b) { return nameLess(m_entries[a].name, m_entries[b].name); });
    int depth = 0;
    while ((std::size_t(1) << (depth + 1)) - 1 < n) ++depth;
    bool perfect = (std::size_t(1) << (depth + 1)) - 1 == n;
    std::function<std::uint32_t(std::size_t, std::size_t, int)> build = [&](std::size_t lo, std::size_t hi, int level) {
        if (lo >= hi) return cfb::kNoStream;
        std::size_t mid = (lo + hi) / 2;
        DirectoryEntry& e = m_entries[order[mid]];
        // Red only on an incomplete bottom level keeps the same number of black entries on every
        // path.
        e.color = (!perfect && level == depth) ? cfb::kRed : cfb::kBlack;
        e.left = build(lo, mid, level + 1);
        e.right = build(mid + 1, hi, level + 1);
        return order[mid];
    };
    // With no streams the root's child is NOSTREAM.
    m_entries[0].child = build(0, n, 0);

    // Header
    m_header = Header{};
    // Fields not set here keep Header's defaults, which the writes below put into the file.
    m_header.numFatSectors = fatSectors;
    m_header.firstMiniFatSector = miniFatStart;
    m_header.numMiniFatSectors = miniFatSectors;
    m_header.firstDifatSector = difatSectors ? difatStart : cfb::kEndOfChain;
    m_header.numDifatSectors = difatSectors;
    // The header holds the first FAT locations; unused slots are FREESECT.
    for (std::size_t i = 0; i < cfb::kHeaderDifatEntries; ++i)
        m_header.difat[i] = i < fatSectors ? fatSector(static_cast<std::uint32_t>(i)) : cfb::kFreeSect;

    // buf holds the header, FAT sector 0 and directory sector 1: 1536 bytes, written first.
    std::vector<std::uint8_t> buf;
    buf.reserve(kHeaderSize + 2 * kSectorSize);
    ByteWriter out(buf);
    out.bytes(std::span<const std::uint8_t>(cfb::kSignature));
    out.zeros(16);
    out.u16(m_header.minorVersion);
    out.u16(m_header.majorVersion);
    out.u16(kByteOrder);
    out.u16(m_header.sectorShift);
    out.u16(m_header.miniSectorShift);
    out.zeros(6);
    out.u32(0);  // directory sectors: always 0 in version 3
    out.u32(m_header.numFatSectors);
    out.u32(m_header.firstDirectorySector);
    out.u32(0);  // transaction signature
    out.u32(m_header.miniStreamCutoff);
    out.u32(m_header.firstMiniFatSector);
    out.u32(m_header.numMiniFatSectors);
    out.u32(m_header.firstDifatSector);
    out.u32(m_header.numDifatSectors);
    for (std::uint32_t d : m_header.difat) out.u32(d);
    // Only FAT sector 0 is written here. The other FAT sectors come later, at the positions
    // planned for them.
    for (std::size_t k = 0; k < kFatEntriesPerSector; ++k) out.u32(fat[k]);
    for (const DirectoryEntry& e : m_entries) writeEntry(out, e);
    // Pads the directory to a full sector.
    out.zeros(kHeaderSize + 2 * kSectorSize - buf.size());

    bool ok = file->write(buf.data(), buf.size());
    static const std::uint8_t kZeros[kSectorSize] = {};
    auto pad = [&](std::uint64_t size, std::size_t unit) {
        // For example, size 5000 with unit 512 writes 120 zero bytes.
        std::size_t n = (unit - size % unit) % unit;
        ok = ok && file->write(kZeros, n);
    };
    auto writePadded = [&](std::span<const std::uint8_t> data, std::size_t unit) {
        ok = ok && file->write(data.data(), data.size());
        pad(data.size(), unit);
    };
    // Stored bytes are written as they are. A fill may write only up to the declared size, and any
    // shortfall fails the whole Close.
    auto writeStream = [&](const PendingStream& s, std::size_t unit) {
        if (!s.fill) return writePadded(s.data, unit);
        if (!ok) return;
        std::uint64_t written = 0;
        const StreamWrite write = [&](std::span<const std::uint8_t> bytes) {
            // never past the size the sectors were laid out for
            if (!ok || bytes.size() > s.size - written) return ok = false;
            written += bytes.size();
            return ok = file->write(bytes.data(), bytes.size());
        };
        // Fails if the fill returns false, any write failed, or fewer than size bytes arrived,
        // because later sectors were placed assuming exactly size.
        ok = s.fill(write) && ok && written == s.size;
        pad(s.size, unit);
    };
    // The write order must match the plan: regular streams in m_pending order, then small streams
    // in the same order that miniNext assigned them.
    for (const PendingStream& s : m_pending)
        if (s.size >= cfb::kMiniStreamCutoff) writeStream(s, kSectorSize);
    std::size_t miniBytes = 0;
    for (const PendingStream& s : m_pending) {
        if (s.size == 0 || s.size >= cfb::kMiniStreamCutoff) continue;
        writeStream(s, kMiniSectorSize);
        miniBytes += ceilDiv(s.size, kMiniSectorSize) * kMiniSectorSize;
    }
    // Completes the mini container to whole sectors, matching miniContainerSectors.
    std::size_t miniPad = (kSectorSize - miniBytes % kSectorSize) % kSectorSize;
    ok = ok && file->write(kZeros, miniPad);

    // After the mini container come, in planned order, the mini FAT, then FAT sectors 1 onward,
    // then the DIFAT sectors.
    buf.clear();
    ByteWriter tail(buf);
    for (std::uint32_t e : miniFat) tail.u32(e);
    for (std::size_t k = kFatEntriesPerSector; k < fat.size(); ++k) tail.u32(fat[k]);
    for (std::uint32_t d = 0; d < difatSectors; ++d) {
        for (std::size_t k = 0; k < kDifatEntriesPerSector; ++k) {
            // DIFAT sector d lists the FAT sectors that follow those named in the header.
            std::size_t f = cfb::kHeaderDifatEntries + d * kDifatEntriesPerSector + k;
            tail.u32(f < fatSectors ? fatSector(static_cast<std::uint32_t>(f)) : cfb::kFreeSect);
        }
        // The last entry of each DIFAT sector links the next one.
        tail.u32(d + 1 < difatSectors ? difatStart + d + 1 : cfb::kEndOfChain);
    }
    writePadded(buf, kSectorSize);
    ok = ok && file->commit();
    if (file->error() != 0) m_writeError = file->reason();
    // The views of stream data are dropped, so their bytes are no longer needed.
    m_pending.clear();
    return ok;
}

// ---- reading ----

bool CompoundDocument::Open(const std::string& path) {
    Reset();
    m_readFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_readFd < 0) return false;
    struct stat st {};
    // Only a regular file is accepted, since its size bounds every read.
    if (::fstat(m_readFd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Reset();
        return false;
    }
    m_fileSize = static_cast<std::uint64_t>(st.st_size);
    if (!Load()) {
        Reset();
        return false;
    }
    return true;
}

bool CompoundDocument::OpenMemory(std::span<const std::uint8_t> bytes) {
    Reset();
    // Reads take bytes from this view instead of a descriptor.
    m_memory = bytes;
    m_fileSize = bytes.size();
    if (!Load()) {
        Reset();
        return false;
    }
    return true;
}

// Only bytes inside the file: a sector cut short by the file's end gives
// false, never zeros in place of data.
bool CompoundDocument::ReadAt(std::uint64_t offset, std::uint8_t* dst, std::size_t n) const {
    // Written so that offset + n cannot overflow.
    if (offset > m_fileSize || n > m_fileSize - offset) return false;
    if (n == 0) return true;
    if (m_readFd < 0) {
        std::memcpy(dst, m_memory.data() + offset, n);
        return true;
    }
    for (std::size_t done = 0; done < n;) {
        // Loops over short reads. End of file or an error gives false.
        ssize_t r = ::pread(m_readFd, dst + done, n - done, static_cast<off_t>(offset + done));
        if (r <= 0) return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

bool CompoundDocument::ReadSector(std::uint32_t sector, std::vector<std::uint8_t>& out) const {
    if (sector >= m_sectorCount) return false;
    out.resize(sectorSize());
    // Sector k starts one sector past the file start because the header fills the first sector
    // slot. For example, sector 0 is at 512 in version 3 and at 4096 in version 4.
    return ReadAt((std::uint64_t(sector) + 1) << m_header.sectorShift, out.data(), out.size());
}

bool CompoundDocument::ReadTable(const std::vector<std::uint32_t>& sectors, std::vector<std::uint32_t>& table) const {
    table.clear();
    // Concatenates the little-endian entries of the listed sectors in order.
    table.reserve(sectors.size() * (sectorSize() / 4));
    std::vector<std::uint8_t> buf;
    for (std::uint32_t s : sectors) {
        if (!ReadSector(s, buf)) return false;
        ByteReader in(buf);
        while (in.remaining() >= 4) table.push_back(in.u32());
    }
    return true;
}

// Follows a chain from start: count sectors exactly, or up to ENDOFCHAIN when
// count is 0. Fails on an index past limit or the table, a sector met twice,
// or a chain that ends early.
bool CompoundDocument::Chain(std::uint32_t start, const std::vector<std::uint32_t>& table, std::size_t limit,
                             std::size_t count, std::vector<std::uint32_t>& out) const {
    out.clear();
    // The seen array stops loops. For example, a chain 3, 5, 3 fails at the second 3.
    std::vector<bool> seen(limit, false);
    for (std::uint32_t s = start; count == 0 || out.size() < count; s = table[s]) {
        // With a fixed count, reaching ENDOFCHAIN early fails the bounds check because it lies
        // above every valid index.
        if (s == cfb::kEndOfChain && count == 0) return true;
        if (s >= limit || s >= table.size() || seen[s]) return false;
        seen[s] = true;
        out.push_back(s);
    }
    return true;
}

bool CompoundDocument::Load() {
    std::uint8_t raw[kHeaderSize];
    if (m_fileSize < kHeaderSize || m_fileSize > kMaxFileSize || !ReadAt(0, raw, sizeof raw)) return false;
    if (std::memcmp(raw, cfb::kSignature, sizeof cfb::kSignature) != 0) return false;
    ByteReader in(std::span<const std::uint8_t>(raw, sizeof raw));
    // Skips the signature and the CLSID.
    in.skip(8 + 16);
    Header& h = m_header;
    h.minorVersion = in.u16();
    h.majorVersion = in.u16();
    std::uint16_t byteOrder = in.u16();
    h.sectorShift = in.u16();
    h.miniSectorShift = in.u16();
    // Skips the reserved bytes and the directory sector count.
    in.skip(6 + 4);
    h.numFatSectors = in.u32();
    h.firstDirectorySector = in.u32();
    // Skips the transaction signature.
    in.skip(4);
    h.miniStreamCutoff = in.u32();
    h.firstMiniFatSector = in.u32();
    h.numMiniFatSectors = in.u32();
    h.firstDifatSector = in.u32();
    h.numDifatSectors = in.u32();
    for (std::uint32_t& d : h.difat) d = in.u32();
    if (byteOrder != kByteOrder) return false;
    // version 3: 512-byte sectors; version 4: 4096-byte sectors
    if (!((h.majorVersion == 3 && h.sectorShift == 9) || (h.majorVersion == 4 && h.sectorShift == 12))) return false;
    if (h.miniSectorShift != 6) return false;
    const std::size_t size = sectorSize();
    if (m_fileSize < size) return false;
    // A partial last sector still counts, and ReadAt refuses its missing bytes. For example, a
    // 2560-byte version-3 file has 4 sectors.
    m_sectorCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(ceilDiv(m_fileSize - size, size), cfb::kMaxRegSect));
    if (h.numFatSectors > m_sectorCount) return false;

    // FAT sectors: the header's DIFAT array, then the DIFAT chain
    std::vector<std::uint32_t> fatSectors;
    for (std::size_t i = 0; i < std::min<std::size_t>(h.numFatSectors, cfb::kHeaderDifatEntries); ++i)
        fatSectors.push_back(h.difat[i]);
    std::vector<bool> seen(m_sectorCount, false);
    std::vector<std::uint8_t> buf;
    // Each DIFAT sector adds size/4 - 1 entries, and its last u32 links the next sector. The loop
    // stops once numFatSectors are known, and the seen array stops loops.
    for (std::uint32_t d = h.firstDifatSector; fatSectors.size() < h.numFatSectors;) {
        if (d >= m_sectorCount || seen[d] || !ReadSector(d, buf)) return false;
        seen[d] = true;
        ByteReader difat(buf);
        for (std::size_t k = 0; k + 1 < size / 4 && fatSectors.size() < h.numFatSectors; ++k) fatSectors.push_back(difat.u32());
        d = ByteReader(std::span(buf).subspan(size - 4)).u32();
    }
    // Every FAT sector must exist before any is read.
    for (std::uint32_t f : fatSectors)
        if (f >= m_sectorCount) return false;
    if (!ReadTable(fatSectors, m_fat)) return false;

    std::vector<std::uint32_t> sectors;
    // The directory chain runs to ENDOFCHAIN and must not be empty.
    if (!Chain(h.firstDirectorySector, m_fat, m_sectorCount, 0, sectors) || sectors.empty()) return false;
    for (std::uint32_t s : sectors) {
        if (!ReadSector(s, buf)) return false;
        for (std::size_t at = 0; at + cfb::kDirEntrySize <= buf.size(); at += cfb::kDirEntrySize) {
            ByteReader e{std::span<const std::uint8_t>(buf).subspan(at, cfb::kDirEntrySize)};
            auto nameBytes = e.bytes(64);
            std::uint16_t nameLength = e.u16();
            DirectoryEntry entry;
            // The length counts bytes including the terminator, which is dropped, so 22 gives 10
            // units. An invalid length leaves the name empty.
            if (nameLength >= 2 && nameLength <= 64 && nameLength % 2 == 0)
                for (std::size_t i = 0; i + 1 < nameLength / 2u; ++i)
                    entry.name.push_back(static_cast<char16_t>(nameBytes[2 * i] | nameBytes[2 * i + 1] << 8));
            entry.type = e.u8();
            entry.color = e.u8();
            entry.left = e.u32();
            entry.right = e.u32();
            entry.child = e.u32();
            e.skip(16 + 4 + 8 + 8);
            entry.start = e.u32();
            entry.size = e.u32();
            std::uint32_t high = e.u32();
            if (h.majorVersion == 4) entry.size |= std::uint64_t(high) << 32;  // version 3 ignores the high half
            m_entries.push_back(std::move(entry));
        }
    }
    // Entry 0 must be the root, because ReadStream and FindStream start there.
    if (m_entries.empty() || m_entries[0].type != cfb::kTypeRoot) return false;

    // A file without small streams has no mini FAT.
    if (h.numMiniFatSectors > 0 && h.firstMiniFatSector != cfb::kEndOfChain) {
        if (h.numMiniFatSectors > m_sectorCount) return false;
        if (!Chain(h.firstMiniFatSector, m_fat, m_sectorCount, h.numMiniFatSectors, sectors)) return false;
        if (!ReadTable(sectors, m_miniFat)) return false;
    }
    return true;
}

// Walks the root's children depth first through left and right links without relying on name
// order, so an unordered tree is still searched fully. The seen array stops cycles, and NOSTREAM
// or out-of-range links are skipped. Children of storages are not visited.
int CompoundDocument::FindStream(std::u16string_view name) const {
    // the root's children form a tree through their sibling links
    std::vector<bool> seen(m_entries.size(), false);
    std::vector<std::uint32_t> todo{m_entries[0].child};
    while (!todo.empty()) {
        std::uint32_t i = todo.back();
        todo.pop_back();
        if (i >= m_entries.size() || seen[i]) continue;
        seen[i] = true;
        const DirectoryEntry& e = m_entries[i];
        if (e.type == cfb::kTypeStream && nameEqual(e.name, name)) return static_cast<int>(i);
        todo.push_back(e.left);
        todo.push_back(e.right);
    }
    return -1;
}

bool CompoundDocument::ReadStream(std::string_view name, std::vector<std::uint8_t>& out) const {
    out.clear();
    // Fails when nothing is open.
    if (m_entries.empty() || (m_readFd < 0 && m_memory.empty())) return false;
    int index = FindStream(Utf8ToUtf16(name));
    if (index < 0) return false;
    const DirectoryEntry& e = m_entries[index];
    const std::size_t size = sectorSize();
    // no stream can be larger than the file that holds it
    if (e.size > std::uint64_t(m_sectorCount) * size) return false;
    if (e.size == 0) return true;
    std::vector<std::uint32_t> sectors;

    // Uses the cutoff from the file's own header.
    if (e.size >= m_header.miniStreamCutoff) {
        if (!Chain(e.start, m_fat, m_sectorCount, ceilDiv(e.size, size), sectors)) return false;
        out.resize(e.size);
        // consecutive sectors are read in one go
        for (std::size_t k = 0; k < sectors.size();) {
            // For example, the sectors 4, 5, 6, 9 take one ReadAt for 4 to 6 and one for 9.
            std::size_t run = 1;
            while (k + run < sectors.size() && sectors[k + run] == sectors[k] + run) ++run;
            std::size_t at = k * size;
            // The last run stops at the stream's size.
            std::size_t n = std::min<std::size_t>(run * size, out.size() - at);
            if (!ReadAt((std::uint64_t(sectors[k]) + 1) * size, out.data() + at, n)) return false;
            k += run;
        }
        return true;
    }

    // in the mini stream, which is the root entry's stream
    const DirectoryEntry& root = m_entries[0];
    if (root.size > std::uint64_t(m_sectorCount) * size) return false;
    std::vector<std::uint32_t> container;
    if (!Chain(root.start, m_fat, m_sectorCount, ceilDiv(root.size, size), container)) return false;
    // The limit of the mini chain is the container's size, so mini sectors cannot point past it.
    std::size_t miniSectors = static_cast<std::size_t>(root.size / kMiniSectorSize);
    if (!Chain(e.start, m_miniFat, miniSectors, ceilDiv(e.size, kMiniSectorSize), sectors)) return false;
    out.resize(e.size);
    for (std::size_t k = 0; k < sectors.size(); ++k) {
        std::uint64_t at = std::uint64_t(sectors[k]) * kMiniSectorSize;
        // For example, with 512-byte sectors mini sector 10 is byte 640 of the container: offset
        // 128 inside container sector 1.
        std::uint64_t fileOffset = (std::uint64_t(container[at / size]) + 1) * size + at % size;
        std::size_t n = std::min<std::size_t>(kMiniSectorSize, out.size() - k * kMiniSectorSize);
        if (!ReadAt(fileOffset, out.data() + k * kMiniSectorSize, n)) return false;
    }
    return true;
}

}  // namespace xls
