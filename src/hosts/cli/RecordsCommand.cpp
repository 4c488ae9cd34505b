/*
 * Exports a terminal's attendance records or its personnel list as workbooks. Options are taken
 * before the positionals. The personnel list is loaded through a RecordsCache over the program
 * folder's copies of the device's files. Then either the personnel table or the attendance records
 * of the chosen cards between --from and --to are written. Each file written is printed, even when
 * the export fails partway.
 */
#include "hosts/cli/RecordsCommand.h"

#include <chrono>
#include <cstdio>
#include <regex>
#include <set>

#include "records/ExportTables.h"
#include "attendance/ListText.h"
#include "records/RecordsSteps.h"
#include "hosts/cli/CliMain.h"
#include "hosts/cli/CommandArgs.h"
#include "platform/ProgramFolder.h"

namespace hosts::cli {
namespace {

// A day of the calendar as YYYY-MM-DD; the texts compare as the days do.
std::string date(CommandArgs& a, const std::string& option, const char* fallback) {
    std::string value = a.takeValue(option);
    // The fallbacks are not real days and are returned without checks, but as text they sort below
    // and above every valid date, so a missing bound lets every day through.
    if (value.empty()) return fallback;
    // The pattern checks only the shape. The calendar check below rejects a day such as
    // 2023-02-30.
    if (!std::regex_match(value, std::regex(R"(\d{4}-\d{2}-\d{2})"))) throw UsageError(option + " is YYYY-MM-DD");
    const int year = std::stoi(value.substr(0, 4));
    const std::chrono::year_month_day day{std::chrono::year(year),
                                          std::chrono::month(static_cast<unsigned>(std::stoi(value.substr(5, 2)))),
                                          std::chrono::day(static_cast<unsigned>(std::stoi(value.substr(8, 2))))};
    if (!day.ok()) throw UsageError(option + " " + value + " is no day of the calendar");
    return value;
}

}  // namespace

int RunRecordsCommand(const std::vector<std::string>& args, const platform::CommonOptions&, CliHost& host) {
    CommandArgs a(args);
    std::string mac = a.takeValue("--mac");
    std::string out = a.takeValue("--out");
    bool personnel = a.takeFlag("--personnel");
    std::string from = date(a, "--from", "0000-00-00");
    std::string to = date(a, "--to", "9999-99-99");
    // Dates of the same width compare as text in date order: "2024-01-31" < "2024-02-01".
    if (from > to) throw UsageError("--from " + from + " is after --to " + to);
    std::string cardList = a.takeValue("--cards");
    if (out.empty()) throw UsageError("--out PATH is required");
    auto files = records::DeviceFiles::ForMac(platform::ProgramFolder(), mac);
    // ForMac gives no value for a MAC it does not accept.
    if (!files) throw UsageError("--mac must be 12 hexadecimal digits");
    const auto& p = a.positional(2, 2);
    command::DeviceEndpoint device = ParseDevice(p[0], p[1]);

    records::RecordsCache cache(device.tcp, *files);
    // Both modes need the personnel list: it is either the table itself or the names matched to
    // cards.
    auto persons = records::LoadPersonnel(cache, cache.timeStamp(records::RecordsFile::Personnel), host);
    if (!persons) return kExitFailed;

    records::ExportOutcome written;
    if (personnel) {
        written = records::ExportWorkbooks(out, records::PersonnelTable(*persons));
    } else {
        // The persons of the cards named, in list order, as if ticked; all without --cards.
        std::vector<std::string> cards = attendance::SplitList(records::CardBytes(cardList), ',');
        // The set only tests membership. The ticked persons follow the order of *persons, and a
        // card named twice ticks its person once.
        std::set<std::string> wanted(cards.begin(), cards.end());
        std::vector<records::TickedPerson> ticked;
        for (const auto& person : *persons)
            if (cardList.empty() || wanted.count(person.card)) ticked.push_back({person.card, person.name});
        auto result = records::QueryRecords(cache, host, ticked, from, to);
        if (!result) return kExitFailed;
        written = records::ExportWorkbooks(out, records::AttendanceTable(*result));
    }
    for (const std::string& file : written.files) std::printf("%s\n", file.c_str());
    // The files already written have been listed above, before the message box reports the
    // failure.
    if (!written.ok) host.messageBox(records::ExportMessage(written), "", platform::ui::MessageButtons::Ok);
    return written.ok ? kExitOk : kExitFailed;
}

}  // namespace hosts::cli
