/*
 * Builds the two ExportTable descriptions that ExportWorkbooks consumes: each sets a sheet name,
 * header texts, a row count and a writeRow callback that reads the source by index and fills the
 * cells. The callbacks hold references, so the source must stay alive until the export finishes.
 */
#include "records/ExportTables.h"

#include "export/WideText.h"

namespace records {
namespace {

// Cards are 8-bit cells holding the terminal's bytes.
void putCard(xls::SpreadsheetFile& book, xls::SheetTable& sheet, std::uint32_t r, std::uint32_t c, std::string_view card) {
    book.CellAt(sheet, r, c)->SetText(std::string(card));
}

void putWide(xls::SpreadsheetFile& book, xls::SheetTable& sheet, std::uint32_t r, std::uint32_t c, std::string_view utf8) {
    book.CellAt(sheet, r, c)->SetWideText(xls::Utf8ToUtf16(utf8));
}

}  // namespace

ExportTable PersonnelTable(const std::vector<UserInfoRecord>& records) {
    ExportTable t;
    t.sheetName = u"用户信息表";
    t.headers = {u"序号", u"卡号", u"持卡人姓名"};
    t.rowCount = records.size();
    t.writeRow = [&records](std::size_t i, xls::SpreadsheetFile& book, xls::SheetTable& sheet, std::uint32_t r) {
        const UserInfoRecord& p = records[i];
        // Column 0 carries the number stored in the record itself, not the row's position in the
        // list.
        book.CellAt(sheet, r, 0)->SetInteger(p.number);
        putCard(book, sheet, r, 1, p.card);
        putWide(book, sheet, r, 2, p.name);
    };
    return t;
}

ExportTable AttendanceTable(const AttendResult& result) {
    ExportTable t;
    t.sheetName = u"打卡记录表";
    t.headers = {u"序号", u"卡号", u"持卡人", u"出勤状态", u"时间"};
    t.rowCount = result.size();
    t.writeRow = [&result](std::size_t i, xls::SpreadsheetFile& book, xls::SheetTable& sheet, std::uint32_t r) {
        // Here the number is the position plus one, so index 0 reads 1 and index 4 reads 5.
        book.CellAt(sheet, r, 0)->SetInteger(static_cast<std::int32_t>(i + 1));
        putCard(book, sheet, r, 1, result.card(i));
        putWide(book, sheet, r, 2, result.name(i));
        putWide(book, sheet, r, 3, result.state(i));
        book.CellAt(sheet, r, 4)->SetText(result.time(i));
    };
    return t;
}

}  // namespace records
