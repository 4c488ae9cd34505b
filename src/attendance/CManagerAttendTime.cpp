/*
 * Edits the terminal's attendance periods in a local AttendPeriodTable and sends the whole table
 * at once. onInit loads the table from the device, closing the dialog if that read fails, and
 * fills the period and type combos. Choosing a period shows its type and times. 修改 checks the
 * edited period and stores it only in the table. 确定 writes every period to the device through
 * wireForm, so several periods can be edited before anything is sent.
 */
#include "attendance/CManagerAttendTime.h"

#include <vector>

#include "command/CommandCodes.h"
#include "command/TcpExchange.h"

namespace attendance {
namespace {

// The pickers hold "HH:MM:SS"; periods are kept to the minute.
std::string pickerMinutes(const ui::TimePicker& picker) {
    // Takes the first five characters, so "08:30:00" gives "08:30". Text that does not parse
    // becomes the default HourMinute.
    auto time = ParseHourMinute(std::string_view(picker.text).substr(0, 5));
    return HourMinuteText(time.value_or(HourMinute{}));
}

void showTime(ui::TimePicker& picker, const std::string& stored) {
    // The stored device time is shown with ":00" appended. A time that does not parse shows as the
    // default HourMinute.
    picker.text = HourMinuteText(ParseDeviceTime(stored).value_or(HourMinute{})) + ":00";
}

std::string stateName(int type) {
    switch (type) {
        case kSignIn: return "签到状态";
        case kSignOut: return "签退状态";
        // Any type other than sign-in or sign-out, not-in-use included, is named 无效状态.
        default: return "无效状态";
    }
}

}  // namespace

CManagerAttendTime::CManagerAttendTime(ui::UiHost& host, std::string ip, int httpPort)
    : Dialog(host, "CManagerAttendTime", kManagerAttendTimeDialog, "设置考勤机考勤时间"), m_endpoint(ip, httpPort) {
    m_period = &add<ui::ComboBox>(kPeriodCombo);
    m_type = &add<ui::ComboBox>(kTypeCombo);
    m_begin = &add<ui::TimePicker>(kBeginPicker);
    m_end = &add<ui::TimePicker>(kEndPicker);
    m_begin->seconds = false;  // "HH:mm"
    m_end->seconds = false;
    add<ui::Button>(kModifyPeriodButton, "修改");
    add<ui::Button>(ui::IDOK, "确定");
    add<ui::Button>(ui::IDCANCEL, "取消");
    layout({ui::grid({ui::row({ui::label("请选择时间段:"), kPeriodCombo}),
                      ui::row({ui::label("出勤类型:"), kTypeCombo}),
                      ui::row({ui::label("签到时间:"), kBeginPicker}),
                      ui::row({ui::label("签退时间:"), kEndPicker, kModifyPeriodButton})}),
            ui::buttons({ui::IDOK, ui::IDCANCEL})});
    on(ui::Event::Init, [this] { onInit(); });
    on(kPeriodCombo, ui::Event::SelectionChanged, [this] { showPeriod(); });
    on(kModifyPeriodButton, ui::Event::Clicked, [this] { onModify(); });
    on(ui::IDOK, ui::Event::Clicked, [this] { onOk(); });
}

void CManagerAttendTime::onInit() {
    command::CommandParams reply;
    // without the terminal's periods "确定" would write unused ones over them
    if (!command::TcpExchange(m_endpoint.tcp, {}, reply, command::kCodeGetAttendancePeriods)) {
        end(ui::IDCANCEL);
        return;
    }
    m_table.load(reply);
    // showPeriod uses a period's type value as the index into the type list, so this order must
    // match the type numbering.
    m_period->setItems(ui::NumberItems(static_cast<int>(AttendPeriodTable::kPeriods)), 0);
    m_type->setItems({"无效", "签到", "签退"});
    showPeriod();
}

void CManagerAttendTime::showPeriod() {
    // -1 means no period is selected, and nothing is shown.
    if (m_period->selected < 0) return;
    const AttendPeriod& p = m_table.period(static_cast<std::size_t>(m_period->selected));
    m_type->selected = p.type;
    m_type->text = m_type->selectedText();
    showTime(*m_begin, p.begin);
    showTime(*m_end, p.end);
}

void CManagerAttendTime::onModify() {
    int n = m_period->selected;
    int type = m_type->selected;
    // A type combo with nothing chosen (-1) is refused here, before the period selection is looked
    // at.
    if (type != kNotInUse && type != kSignIn && type != kSignOut) {
        messageBox("出勤类型不正确");
        return;
    }
    if (n < 0) return;
    std::string begin = pickerMinutes(*m_begin);
    std::string end = pickerMinutes(*m_end);
    if (std::string refused = m_table.editRefusal(static_cast<std::size_t>(n), begin, end); !refused.empty()) {
        messageBox(refused);
        return;
    }
    // The change is stored only in the table; the device sees it when 确定 sends the whole table.
    m_table.store(static_cast<std::size_t>(n), {type, begin, end});
    messageBox("修改时间段" + std::to_string(n) + "的时间" + begin + "-" + end + "为" + stateName(type));
}

void CManagerAttendTime::onOk() {
    messageBox(command::ExchangeSucceeded(m_endpoint.tcp, m_table.wireForm(), command::kCodeSetAttendancePeriods) ? "设置成功!"
                                                                                                        : "设置失败!");
}

}  // namespace attendance
