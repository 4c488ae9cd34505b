// Cards and names as the terminal holds them, through the two dialogs and
// their exports: a card is its bytes in the terminal's code page (shown as
// that code page reads them, grouped, ordered, searched and exported by its
// bytes), a name in UTF-8 is shown and exported exactly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "devsim/RecordFiles.h"
#include "export/SpreadsheetFile.h"
#include "platform/Text.h"
#include "records/AttendQuery.h"
#include "records/CAttendInfoDlg.h"
#include "records/CUserInfoDlg.h"
#include "records/UserInfoFile.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

using namespace records;
namespace ui = platform::ui;

constexpr std::int32_t kMay1 = 1525132800 + 28800;
const std::string kYi = "\xD2\xBB";  // GBK "一"; as UTF-8 it would spell "һ"
const std::string kA = "\xB0\xA1";   // GBK "啊"; not UTF-8

// The only workbook a dialog's export wrote into dir.
void loadExported(const testsupport::TempDir& dir, xls::SpreadsheetFile& book) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().extension() == ".xls") files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    ASSERT_TRUE(book.LoadFile(files[0]));
}

class CardBytes : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    std::vector<UserInfoRecord> persons = ReadUserInfo(devsim::UserInfoBytes({
        {1, kYi, "王䶮"}, {2, "A1", "Zoë Li"}, {3, kA, platform::utf8ToGbk("张三")}})).records;
    testsupport::TestHost host;
    testsupport::TempDir dir;
};

TEST_F(CardBytes, PersonnelListShowsSearchesAndExportsTheTerminalsCards) {
    auto files = DeviceFiles::ForMac(dir.path(), "00A1B2C3D4E5");
    RecordsCache cache({"127.0.0.1", 9}, *files);
    CUserInfoDlg dialog(host, cache, persons);
    dialog.dispatch(0, ui::Event::Init);
    auto* list = dialog.findAs<ui::ListView>(kPersonnelList);
    ASSERT_EQ(list->rowCount(), 3u);
    const char* shown[][2] = {{"一", "王䶮"}, {"A1", "Zoë Li"}, {"啊", "张三"}};
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(list->cell(r, 2), shown[r][0]) << r;
        EXPECT_EQ(list->cell(r, 3), shown[r][1]) << r;
    }

    // the card typed as the list shows it finds the terminal's bytes
    dialog.find(kCardSearchEdit)->text = "一";
    dialog.dispatch(kCardSearchButton, ui::Event::Clicked);
    EXPECT_EQ(list->checkedRows, (std::vector<bool>{true, false, false}));

    host.files.push_back(dir.file("people"));
    dialog.dispatch(kPersonnelExportButton, ui::Event::Clicked);
    xls::SpreadsheetFile book;
    loadExported(dir, book);
    xls::SheetTable* sheet = book.FirstSheet();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->RowCount(), 4u);
    EXPECT_EQ(book.CellAt(*sheet, 1, 1)->storedText(), kYi);
    EXPECT_EQ(book.CellAt(*sheet, 1, 2)->wideText(), u"王䶮");
    EXPECT_EQ(book.CellAt(*sheet, 2, 2)->wideText(), u"Zoë Li");
    EXPECT_EQ(book.CellAt(*sheet, 3, 1)->storedText(), kA);
}

TEST_F(CardBytes, ResultGroupsInByteOrderAndExportsTheBytes) {
    std::vector<TickedPerson> ticked;
    for (const auto& p : persons) ticked.push_back({p.card, p.name});
    AttendQuery query(ticked, "2018-05-01", "2018-05-01");
    ReadAttendInfo(devsim::AttendInfoBytes({{kMay1 + 1, kYi, 1}, {kMay1 + 2, "A1", 1}, {kMay1 + 3, kA, 2}}),
                   [&query](const AttendFileRecord& r) { query.add(r); });
    CAttendInfoDlg dialog(host, query.finish());
    dialog.dispatch(0, ui::Event::Init);
    auto* list = dialog.findAs<ui::ListView>(kAttendResultList);
    ASSERT_EQ(list->rowCount(), 3u);
    // "A1" < B0 A1 < D2 BB
    const char* shown[][2] = {{"A1", "Zoë Li"}, {"啊", "张三"}, {"一", "王䶮"}};
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(list->cell(r, 2), shown[r][0]) << r;
        EXPECT_EQ(list->cell(r, 3), shown[r][1]) << r;
    }

    host.files.push_back(dir.file("records"));
    dialog.dispatch(kAttendExportButton, ui::Event::Clicked);
    xls::SpreadsheetFile book;
    loadExported(dir, book);
    xls::SheetTable* sheet = book.FirstSheet();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->RowCount(), 4u);
    EXPECT_EQ(book.CellAt(*sheet, 2, 1)->storedText(), kA);
    EXPECT_EQ(book.CellAt(*sheet, 3, 1)->storedText(), kYi);
    EXPECT_EQ(book.CellAt(*sheet, 3, 2)->wideText(), u"王䶮");
}

}  // namespace
