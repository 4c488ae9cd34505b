/*
 * Reads which device the RS-485 port serves when the dialog opens, and writes the user's choice
 * back over the endpoint's TCP part. onInit fills the combo in the same order as SerialType, so
 * the selected index is also the value sent as setType.
 */
#include "settings/CSetComType.h"

#include "command/CommandCodes.h"
#include "command/TcpExchange.h"

namespace settings {
namespace {

// The values match the combo's item order: index 0 is the attendance machine and index 1 the
// pan-tilt head.
enum SerialType { kAttendanceMachine = 0, kPanTiltHead = 1 };

}  // namespace

CSetComType::CSetComType(ui::UiHost& host, std::string ip, int httpPort)
    : Dialog(host, "CSetComType", kSetComTypeDialog, "485串口配置"),
      m_endpoint(ip, httpPort) {
    m_type = &add<ui::ComboBox>(kComTypeCombo);
    add<ui::Button>(ui::IDOK, "确定");
    add<ui::Button>(ui::IDCANCEL, "取消");
    layout({ui::row({ui::label("485串口配置："), kComTypeCombo}), ui::buttons({ui::IDOK, ui::IDCANCEL})});
    on(ui::Event::Init, [this] { onInit(); });
    on(ui::IDOK, ui::Event::Clicked, [this] { onOk(); });
}

void CSetComType::onInit() {
    m_type->setItems({"考勤机", "云台"});
    command::CommandParams reply;
    // The exchange's outcome is not checked; only the reply's setType value is read.
    command::TcpExchange(m_endpoint.tcp, {}, reply, command::kCodeGetSerialType);
    // anything but an attendance machine, silence included, reads as the pan-tilt head
    m_type->selected = reply["setType"] == "0" ? kAttendanceMachine : kPanTiltHead;
    m_type->text = m_type->selectedText();
}

void CSetComType::onOk() {
    // The combo index goes out as number text, so the pan-tilt head is sent as "1".
    command::CommandParams request{{"setType", std::to_string(m_type->selected)}};
    bool set = command::ExchangeSucceeded(m_endpoint.tcp, request, command::kCodeSetSerialType);
    messageBox(set ? "设置成功,请重启设备！" : "设置失败");
    // The dialog closes after either message.
    end(ui::IDOK);
}

}  // namespace settings
