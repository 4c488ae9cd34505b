/*
 * Turns the PC's local time into six date fields, sends them to the device as the setDate command,
 * and reports the outcome through the host. The clock is passed in so the time source can be
 * replaced; when none is given, localNow reads the system clock.
 */
#include "settings/CupdateDate.h"

#include "command/HttpCommand.h"
#include "platform/ui/UiLanguage.h"

namespace settings {
namespace {

using platform::ui::tr;

// strftime returns 0 when the text does not fit; the short formats used here fit in 16 bytes, and
// the returned length sizes the string exactly.
std::string formatted(const std::tm& time, const char* format) {
    char text[16];
    std::size_t n = std::strftime(text, sizeof text, format, &time);
    return {text, n};
}

std::tm localNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r is the thread-safe POSIX call; it fills local with the calendar fields of now.
    localtime_r(&now, &local);
    return local;
}

}  // namespace

command::CommandParams DateParams(const std::tm& local) {
    // Each field is formatted on its own, so a time of 9:05:07 gives hour "09", min "05" and sec
    // "07".
    return {{"year", formatted(local, "%Y")}, {"mon", formatted(local, "%m")}, {"day", formatted(local, "%d")},
            {"hour", formatted(local, "%H")}, {"min", formatted(local, "%M")}, {"sec", formatted(local, "%S")}};
}

CupdateDate::CupdateDate(platform::ui::UiHost& host, std::string ip, int httpPort, LocalClock clock)
    : m_host(host), m_endpoint(ip, httpPort), m_clock(clock ? std::move(clock) : LocalClock(localNow)) {}

void CupdateDate::SyncDeviceTime() {
    command::CommandParams params = DateParams(m_clock()), reply;
    bool ok = command::ExchangeCommand(m_endpoint, params, reply, "setDate");
    m_host.messageBox(ok ? tr("时间更新成功", "Sync Succ") : tr("时间更新失败", "Sync Fail"), "");
}

}  // namespace settings
