#pragma once
// Rows as the attendance export writes them, for tests and benchmarks:
// running number, card (8-bit), name (wide), state (wide), time (8-bit).
#include <cstdint>
#include <cstdio>
#include <string>

#include "export/SpreadsheetFile.h"

namespace xlstest {

inline const char16_t* const kAttendanceHeader[] = {u"序号", u"卡号", u"持卡人", u"出勤状态", u"时间"};

inline void WriteAttendanceHeader(xls::SpreadsheetFile& book, xls::SheetTable& sheet) {
    for (std::uint32_t c = 0; c < 5; ++c) book.CellAt(sheet, 0, c)->SetWideText(kAttendanceHeader[c]);
}

// Record n of the export, written at row: a thousand people, a unique time each.
inline void WriteAttendanceRow(xls::SpreadsheetFile& book, xls::SheetTable& sheet, std::uint32_t row, std::uint32_t n) {
    static const char16_t kSurnames[] = u"张王李赵刘陈杨黄周吴徐孙胡朱高林何郭马罗";
    static const char16_t kGiven[] = u"伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰萍红梅建国志文宁辉鹏飞俊峰燕雪琳晶慧颖欣怡嘉浩然";
    const std::uint32_t person = n % 1000;
    char card[16], time[32];
    std::snprintf(card, sizeof card, "%08u", 10000000u + person);
    std::snprintf(time, sizeof time, "2024-%02u-%02u %02u:%02u:%02u", 1 + n / 2678400 % 12, 1 + n / 86400 % 28,
                  n / 3600 % 24, n / 60 % 60, n % 60);
    const char16_t name[] = {kSurnames[person % 20], kGiven[person / 20 % 50], kGiven[person % 50], u'\0'};
    book.CellAt(sheet, row, 0)->SetInteger(static_cast<std::int32_t>(n + 1));
    book.CellAt(sheet, row, 1)->SetText(card);
    book.CellAt(sheet, row, 2)->SetWideText(name);
    book.CellAt(sheet, row, 3)->SetWideText(n % 2 ? u"签退" : u"签到");
    book.CellAt(sheet, row, 4)->SetText(time);
}

}  // namespace xlstest
