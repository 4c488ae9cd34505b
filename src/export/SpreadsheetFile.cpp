/*
 * Keeps a workbook as its globals plus one Worksheet record group and one SheetTable per sheet,
 * matched by index, and moves it to and from a compound file's "Workbook" stream. Saving runs in
 * stages: every sheet is laid out against a freshly filled shared-string table, each is given its
 * stream offset, and only then is the stream serialized through a fixed window and checked against
 * the laid-out size. Loading reads the whole stream, hands it to WorkbookLoader, and keeps
 * whatever it produced.
 */
#include "export/SpreadsheetFile.h"

#include <memory>

#include "export/WorkbookLoader.h"

namespace xls {
namespace {

constexpr std::string_view kStreamName = "Workbook";
constexpr std::uint64_t kMaxStreamSize = 0x80000000;  // [MS-CFB] 2.6.3, version 3
constexpr std::size_t kStreamWindow = std::size_t(512) << 10;
constexpr const char* kTooLarge = "a text is longer than 65535 characters, or the workbook would pass 2 GiB";
constexpr const char* kNotLaidOut = "the workbook came out other than laid out";

// Writes each UTF-16 unit as two bytes, low byte first, which is how wide names are stored and
// compared; "ab" becomes 61 00 62 00.
std::string wideBytes(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

}  // namespace

void SpreadsheetFile::CreateNew() {
    m_workbook.SetDefault();
    m_worksheets.assign(1, Worksheet{});
    m_tables.assign(1, SheetTable{});
}

bool SpreadsheetFile::RenameFirstSheet(std::u16string_view name) {
    if (m_tables.empty() || name.empty() || name.size() > kMaxSheetName) return false;
    if (name.find_first_of(u":\\/?*[]") != std::u16string_view::npos) return false;
    // FindSheet compares only against wide names, so an 8-bit "Sheet1" does not stop the first
    // sheet from being renamed to a wide "Sheet1".
    if (FindSheet(name)) return false;
    m_workbook.boundSheets[0].stName = {true, wideBytes(name)};
    return true;
}

SheetTable* SpreadsheetFile::FindSheet(std::u16string_view name) {
    const std::string bytes = wideBytes(name);
    // Loops over m_tables but reads boundSheets at the same index, so the two must be kept the
    // same length.
    for (std::size_t i = 0; i < m_tables.size(); ++i) {
        const StoredText& n = m_workbook.boundSheets[i].stName;
        if (n.wide && n.bytes == bytes) return &m_tables[i];
    }
    return nullptr;
}

SheetTable* SpreadsheetFile::FirstSheet() { return m_tables.empty() ? nullptr : &m_tables[0]; }

SheetCell* SpreadsheetFile::CellAt(SheetTable& sheet, std::uint32_t row, std::uint32_t column) {
    return sheet.CellAt(row, column);
}

bool SpreadsheetFile::SaveToFile(const std::string& path) {
    // lay everything out first: a workbook that cannot be written leaves the file alone
    SharedStringTable& sst = m_workbook.sst;
    // However SaveToFile returns, every sheet drops its list of text entries, which is needed only
    // between Rebuild and SerializeTo.
    struct Release {
        std::vector<Worksheet>& sheets;
        ~Release() {
            for (Worksheet& w : sheets) w.ReleaseLayout();
        }
    } release{m_worksheets};
    // The shared strings are rebuilt from the cells on every save, with room for all texts
    // reserved up front.
    sst.Clear();
    std::size_t texts = 0, textBytes = 0;
    for (const SheetTable& table : m_tables)
        for (const SheetTable::Entry& e : table.Cells())
            if (e.cell.isText()) {
                ++texts;
                textBytes += e.cell.storedText().size();
            }
    sst.Reserve(texts, textBytes);
    // Set before layout so that any false returned below reports a format limit; it is cleared
    // only once layout has succeeded, before the file is touched.
    m_saveError = kTooLarge;
    for (std::size_t i = 0; i < m_tables.size(); ++i)
        if (!m_worksheets[i].Rebuild(m_tables[i], i == 0, sst)) return false;
    // Each sheet starts where the one before it ended: globals of 1200 bytes and a first sheet of
    // 800 bytes put the second sheet at 2000.
    std::uint64_t pos = m_workbook.ComputeSize();
    for (std::size_t i = 0; i < m_tables.size(); ++i) {
        // Each start must lie below the limit to fit lbPlyPos; the stream's end may reach the
        // limit exactly, which is why the final check uses >.
        if (pos >= kMaxStreamSize) return false;
        m_workbook.boundSheets[i].lbPlyPos = static_cast<std::uint32_t>(pos);
        m_worksheets[i].Place(static_cast<std::uint32_t>(pos));
        pos += m_worksheets[i].size();
    }
    if (pos > kMaxStreamSize) return false;

    // The stream goes to the file through a window emptied at record
    // boundaries; the most written between two of them is a block of 32 rows
    // of 256 cells (about 150 KiB), under half the window.
    CompoundDocument document;
    auto window = std::make_unique_for_overwrite<std::uint8_t[]>(kStreamWindow);
    // WriteStream calls this with its sink, and it succeeds only when every sheet matched its
    // layout, the total equals the pos promised to WriteStream, and the window never overflowed.
    auto fill = [&](const CompoundDocument::StreamWrite& write) {
        ByteWriter out(std::span<std::uint8_t>(window.get(), kStreamWindow), write);
        m_workbook.SerializeTo(out);
        bool laidOut = true;
        for (std::size_t i = 0; i < m_tables.size() && laidOut; ++i)
            laidOut = m_worksheets[i].SerializeTo(out, m_tables[i]);
        out.flush();
        return laidOut && out.size() == pos && !out.overflowed();
    };
    m_saveError.clear();
    if (!document.Create(path) || !document.CreateStream(kStreamName) || !document.WriteStream(kStreamName, pos, fill)) {
        m_saveError = document.WriteError();
        return false;
    }
    // Close can fail after a stream that did not match its layout; when the file gives no error of
    // its own, the failure is put down to the layout.
    bool written = document.Close();
    if (!written) m_saveError = document.WriteError().empty() ? kNotLaidOut : document.WriteError();
    // The document is kept even when Close failed, so container() reflects the last attempted
    // save.
    m_container = std::move(document);
    return written;
}

bool SpreadsheetFile::LoadFile(const std::string& path) {
    CompoundDocument document;
    if (!document.Open(path)) return false;
    return LoadContainer(std::move(document));
}

bool SpreadsheetFile::LoadMemory(std::span<const std::uint8_t> bytes) {
    CompoundDocument document;
    if (!document.OpenMemory(bytes)) return false;
    return LoadContainer(std::move(document));
}

// The source is closed once the stream is read; a missing stream returns here and leaves the
// current workbook untouched.
bool SpreadsheetFile::LoadContainer(CompoundDocument&& document) {
    std::vector<std::uint8_t> stream;
    bool read = document.ReadStream(kStreamName, stream);
    document.CloseSource();
    if (!read) return false;

    Workbook globals;
    std::vector<Worksheet> sheets;
    std::vector<SheetTable> tables;
    // Everything is loaded into locals and then moved in, so the workbook is replaced even when
    // Load reports damage, keeping what was read before it.
    bool whole = WorkbookLoader(stream).Load(globals, sheets, tables);
    m_workbook = std::move(globals);
    m_worksheets = std::move(sheets);
    m_tables = std::move(tables);
    m_container = std::move(document);
    return whole;
}

}  // namespace xls
