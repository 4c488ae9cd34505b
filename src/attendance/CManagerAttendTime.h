/*
 * Declares the period dialog. m_table holds all periods from loading until sending. The four
 * control pointers are set in the constructor and used by the handlers to show and read the period
 * being edited.
 */
#pragma once
// The terminal's attendance periods: one edited at a time, all sent at once.
#include <string>

#include "attendance/AttendPeriodTable.h"
#include "command/DeviceEndpoint.h"
#include "platform/ui/Dialog.h"

namespace attendance {

namespace ui = platform::ui;

enum ManagerAttendTimeId : int {
    kManagerAttendTimeDialog = 163,
    kModifyPeriodButton = 1275,
    kEndPicker = 1286,
    kPeriodCombo = 1291,
    kTypeCombo = 1292,
    kBeginPicker = 1293,
};

class CManagerAttendTime : public ui::Dialog {
public:
    CManagerAttendTime(ui::UiHost& host, std::string ip, int httpPort);

private:
    void onInit();
    void showPeriod();
    void onModify();
    void onOk();

    command::DeviceEndpoint m_endpoint;
    AttendPeriodTable m_table;
    ui::ComboBox* m_period;
    ui::ComboBox* m_type;
    ui::TimePicker* m_begin;
    ui::TimePicker* m_end;
};

}  // namespace attendance
