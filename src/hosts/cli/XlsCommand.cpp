/*
 * Writes an old-format spreadsheet from tab-separated lines on standard input, or dumps a
 * workbook's sheets back in that same line format. Each field names its type with a prefix: i: for
 * a 32-bit integer, f: for a finite number, s: for text stored narrow, w: for text stored wide,
 * and an empty field leaves the cell empty. Text is unescaped on the way in and escaped on the way
 * out, so dump output can be fed back to write. write fills only the first sheet, while dump
 * prints every sheet, each under a "# sheet" line.
 */
#include "hosts/cli/XlsCommand.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>

#include "export/SpreadsheetFile.h"
#include "export/WideText.h"
#include "hosts/cli/CliMain.h"
#include "hosts/cli/CommandArgs.h"
#include "hosts/cli/FieldEscape.h"
#include "platform/Text.h"

namespace hosts::cli {
namespace {

// Row and column are 0-based, and the message counts both from 1.
std::string where(std::size_t row, std::size_t column) {
    return "line " + std::to_string(row + 1) + ", field " + std::to_string(column + 1);
}

std::string unescape(std::string_view text, const std::string& at) {
    std::optional<std::string> out = UnescapeField(text);
    if (!out) throw UsageError(at + ": the escapes are \\t, \\n, \\r, \\\\ and \\xHH");
    return *out;
}

void setField(xls::SheetCell& cell, std::string_view field, const std::string& at) {
    // The two-character prefix is removed before the value is parsed.
    std::string_view value = field.substr(2);
    if (field.starts_with("i:")) {
        std::int32_t v = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        // A partial parse is rejected: for "i:12x" the end pointer stops at 'x', and "i:" has no
        // value at all.
        if (ec != std::errc() || end != value.data() + value.size() || value.empty())
            throw UsageError(at + ": '" + std::string(value) + "' is not a 32-bit integer");
        cell.SetInteger(v);
    } else if (field.starts_with("f:")) {
        double v = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        // from_chars also reads "inf" and "nan", which the finiteness test then refuses.
        if (ec != std::errc() || end != value.data() + value.size() || value.empty() || !std::isfinite(v))
            throw UsageError(at + ": '" + std::string(value) + "' is not a finite number");
        cell.SetFloat(v);
    } else if (field.starts_with("s:")) {
        // s: text is converted from UTF-8 to GBK and stored narrow, while w: text is stored as
        // UTF-16.
        cell.SetText(platform::utf8ToGbk(unescape(value, at)));
    } else if (field.starts_with("w:")) {
        cell.SetWideText(xls::Utf8ToUtf16(unescape(value, at)));
    } else {
        throw UsageError(at + ": a field is i:, f:, s:, w: or empty");
    }
}

int write(const std::string& out, const std::string& sheetName) {
    xls::SpreadsheetFile book;
    book.CreateNew();
    // With no --sheet the new workbook's first sheet keeps its default name.
    if (!sheetName.empty() && !book.RenameFirstSheet(xls::Utf8ToUtf16(sheetName)))
        throw UsageError("'" + sheetName + "' cannot be a sheet name (1 to 31 characters, none of : \\ / ? * [ ])");
    xls::SheetTable& sheet = *book.FirstSheet();

    // All of standard input is read before any row is written.
    std::string input(std::istreambuf_iterator<char>(std::cin), {});
    std::vector<std::string_view> lines;
    // A final newline adds no row: "a\nb\n" gives two rows, while "a\n\nb" gives three with an
    // empty middle one.
    for (std::size_t start = 0; start < input.size();) {
        std::size_t end = std::min(input.find('\n', start), input.size());
        lines.emplace_back(input.data() + start, end - start);
        start = end + 1;
    }
    if (lines.size() > xls::biff::kMaxRows) throw UsageError("a sheet holds at most 65536 rows");
    for (std::size_t row = 0; row < lines.size(); ++row) {
        std::string_view line = lines[row];
        // Grows the sheet for every line, so empty lines still take up their rows.
        sheet.Enlarge(static_cast<std::uint32_t>(row + 1), 0);
        std::size_t column = 0;
        // Every field, even an empty one, advances the column, so "\ti:1" puts 1 in the second
        // column; with <= an empty line still runs once.
        for (std::size_t f = 0; f <= line.size(); ++column) {
            std::size_t tab = std::min(line.find('\t', f), line.size());
            std::string_view field = line.substr(f, tab - f);
            f = tab + 1;
            if (field.empty()) continue;
            xls::SheetCell* cell = book.CellAt(sheet, static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column));
            // A null cell means the column lies past the sheet's limit.
            if (!cell) throw UsageError(where(row, column) + ": a sheet holds at most 256 columns");
            setField(*cell, field, where(row, column));
        }
    }
    if (!book.SaveToFile(out)) {
        std::fprintf(stderr, "devmgr xls: cannot write %s: %s\n", out.c_str(), book.SaveError().c_str());
        return kExitFailed;
    }
    return kExitOk;
}

std::string fieldText(const xls::SheetCell& cell) {
    switch (cell.kind()) {
        case xls::SheetCell::Kind::Empty: return "";
        case xls::SheetCell::Kind::Integer: return "i:" + std::to_string(cell.integer());
        case xls::SheetCell::Kind::Float: {
            char buf[64];
            // std::to_chars writes the shortest text that reads back as the same double.
            auto r = std::to_chars(buf, buf + sizeof buf, cell.number());
            return "f:" + std::string(buf, r.ptr);
        }
        case xls::SheetCell::Kind::Text: return "s:" + EscapeField(platform::gbkToUtf8(cell.storedText()));
        case xls::SheetCell::Kind::WideText: return "w:" + EscapeField(xls::Utf16ToUtf8(cell.wideText()));
    }
    return "";
}

std::string nameText(const xls::StoredText& name) {
    // Wide names are stored as little-endian byte pairs; an odd last byte is dropped.
    if (!name.wide) return platform::gbkToUtf8(name.bytes);
    std::u16string units;
    for (std::size_t i = 0; i + 1 < name.bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(name.bytes[i]) |
                                              static_cast<unsigned char>(name.bytes[i + 1]) << 8));
    return xls::Utf16ToUtf8(units);
}

int dump(const std::string& file) {
    xls::SpreadsheetFile book;
    bool whole = book.LoadFile(file);
    // A workbook that loads only partly is still dumped, as long as at least one sheet was read.
    if (!whole && book.SheetCount() == 0) {
        std::fprintf(stderr, "devmgr xls: cannot read %s as a workbook\n", file.c_str());
        return kExitFailed;
    }
    for (std::size_t s = 0; s < book.SheetCount(); ++s) {
        std::printf("# sheet %s\n", EscapeField(nameText(book.SheetName(s))).c_str());
        const xls::SheetTable& sheet = book.Sheet(s);
        xls::SheetTable::RowCursor rows(sheet);
        for (std::uint32_t r = 0; r < sheet.RowCount(); ++r) {
            auto cells = rows.Row(r);
            std::size_t last = cells.size();
            while (last > 0 && cells[last - 1].cell.empty()) --last;
            // the fields of the cells not stored are empty: one tab each
            std::string line;
            // The tabs before a cell equal the gap in columns: cells at columns 0 and 3 give
            // "i:1\t\t\ti:2".
            std::uint32_t column = 0;
            for (std::size_t c = 0; c < last; ++c) {
                line.append(cells[c].column() - column, '\t');
                line += fieldText(cells[c].cell);
                column = cells[c].column();
            }
            std::printf("%s\n", line.c_str());
        }
    }
    // The partial output stays printed, but the exit code reports failure.
    if (!whole) {
        std::fprintf(stderr, "devmgr xls: %s is damaged; the rows above are what could be read\n", file.c_str());
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

int RunXlsCommand(const std::vector<std::string>& args, const platform::CommonOptions&, CliHost&) {
    CommandArgs a(args);
    std::string sheetName = a.takeValue("--sheet");
    const auto& p = a.positional(2, 2);
    if (p[0] == "write") return write(p[1], sheetName);
    // --sheet applies only to write; dump with --sheet falls through to the usage error.
    if (p[0] == "dump" && sheetName.empty()) return dump(p[1]);
    throw UsageError("write OUT [--sheet NAME] or dump FILE");
}

}  // namespace hosts::cli
