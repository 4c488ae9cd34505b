/*
 * Runs the terminal's parameter dialog over TCP. On opening it reads the door parameters and
 * closes if that fails; OK writes the unlock time and alarm switch back. Each gate button sends
 * one gate-channel request, and its handtype picks the operation. The current-address field links
 * the gate buttons: get-address fills it from the device, while set-address, direction and
 * green-light send whatever it holds.
 */
#include "attendance/CAttendAlarm.h"

#include "attendance/TypedNumber.h"
#include "command/CommandCodes.h"
#include "command/TcpExchange.h"

namespace attendance {
namespace {

constexpr int kMaxUnlockSeconds = 254;
constexpr int kMaxChannelAddress = 7;
constexpr int kMaxDirection = 1;

// These are the handtype values of the single gate-channel command; each gate handler sends
// exactly one of them.
enum GateOperation { kSetAddress = 1, kGreenLightOff = 2, kGetAddress = 3, kSetDirection = 4 };

}  // namespace

CAttendAlarm::CAttendAlarm(ui::UiHost& host, std::string ip, int httpPort)
    : Dialog(host, "CAttendAlarm", kAttendAlarmDialog, "考勤机参数设置"), m_endpoint(ip, httpPort) {
    add<ui::Edit>(kUnlockTimeEdit);
    // Only the alarm combo is kept as a pointer; the edits are looked up by id with find each time
    // they are read or written.
    m_alarm = &add<ui::ComboBox>(kAlarmCombo);
    add<ui::Button>(ui::IDOK, "设置");
    add<ui::Button>(ui::IDCANCEL, "取消");
    add<ui::Edit>(kCurrentAddressEdit);
    add<ui::Edit>(kNewAddressEdit);
    add<ui::Edit>(kDirectionEdit);
    add<ui::Button>(kGetAddressButton, "获取地址");
    add<ui::Button>(kSetAddressButton, "设置地址");
    add<ui::Button>(kGreenLightButton, "关闭绿灯提示");
    add<ui::Button>(kSetDirectionButton, "设置方向");
    layout({
        ui::group("门禁设置:", {ui::row({ui::label("开锁后自动锁门时间："), kUnlockTimeEdit, ui::label("(限制0-254秒)")})}),
        ui::group("TF卡报警开关设置:", {ui::row({ui::label("报警开关状态："), kAlarmCombo})}),
        ui::buttons({ui::IDOK, ui::IDCANCEL}),
        ui::group("闸机",
                  {ui::group("通道", {ui::row({ui::label("当前通道地址:"), kCurrentAddressEdit, kGetAddressButton})}),
                   ui::group("修改地址绿灯和方向",
                             {ui::grid({ui::row({ui::label("当前通道新的地址:"), kNewAddressEdit,
                                                 ui::label("(范围:0-7)"), kSetAddressButton}),
                                        ui::row({ui::label("通道方向："), kDirectionEdit, ui::label("(值:0或1)"),
                                                 kSetDirectionButton}),
                                        ui::row({kGreenLightButton})})})}),
    });
    on(ui::Event::Init, [this] { onInit(); });
    on(ui::IDOK, ui::Event::Clicked, [this] { onSet(); });
    on(kSetAddressButton, ui::Event::Clicked, [this] { onSetAddress(); });
    on(kGreenLightButton, ui::Event::Clicked, [this] { onGreenLight(); });
    on(kGetAddressButton, ui::Event::Clicked, [this] { onGetAddress(); });
    on(kSetDirectionButton, ui::Event::Clicked, [this] { onSetDirection(); });
}

void CAttendAlarm::onInit() {
    // The items must exist before the selection below indexes into them. Index 0 is off and 1 is
    // on, matching the AlarmType value onSet sends.
    m_alarm->setItems({"关", "开"});
    command::CommandParams reply;
    // without the terminal's values "设置" would write defaults over them
    if (!command::TcpExchange(m_endpoint.tcp, {}, reply, command::kCodeGetDoorParams)) {
        // Ending with cancel means the dialog never shows values it could not read.
        end(ui::IDCANCEL);
        return;
    }
    // anything but "0" shows the alarm as on
    m_alarm->selected = reply["AlarmType"] == "0" ? 0 : 1;
    m_alarm->text = m_alarm->selectedText();
    // The unlock time is shown as the device wrote it; only onSet checks its range.
    find(kUnlockTimeEdit)->text = reply["UnlockTime"];
}

void CAttendAlarm::onSet() {
    const std::string& unlockTime = find(kUnlockTimeEdit)->text;
    // This is only the 0..254 range check; unlike the gate handlers, no separate empty check comes
    // first.
    if (!TypedNumberWithin(unlockTime, kMaxUnlockSeconds)) {
        messageBox("输入开锁时间有误,参数范围需在0-254内");
        return;
    }
    // AlarmType is sent as the combo index, so it is always 0 or 1, whatever the device had
    // reported.
    command::CommandParams request{{"AlarmType", std::to_string(m_alarm->selected)}, {"UnlockTime", unlockTime}};
    messageBox(command::ExchangeSucceeded(m_endpoint.tcp, request, command::kCodeSetDoorParams) ? "设置成功" : "设置失败");
    // The dialog closes after either outcome; the message has already told the user which one.
    end(ui::IDOK);
}

bool CAttendAlarm::gateOperation(command::CommandParams request, command::CommandParams& reply) {
    // All gate buttons share this one command code, and the request's handtype tells them apart;
    // reply lets callers read fields such as addr.
    return command::ExchangeSucceeded(m_endpoint.tcp, request, command::kCodeGateChannels, &reply);
}

void CAttendAlarm::onSetAddress() {
    const std::string& newAddress = find(kNewAddressEdit)->text;
    // The new address must be 0..7; for example, "8" is refused before any request is sent.
    if (newAddress.empty() || !TypedNumberWithin(newAddress, kMaxChannelAddress)) {
        messageBox("输入有误,参数范围需在0-7内");
        return;
    }
    command::CommandParams reply;
    // iAddr takes the current-address field as it stands, whether or not get-address was pressed
    // first.
    bool ok = gateOperation({{"handtype", std::to_string(kSetAddress)},
                             {"iAddr", find(kCurrentAddressEdit)->text},
                             {"newId", newAddress}},
                            reply);
    // the field shows what the device now answers to, not what was typed
    if (ok) find(kCurrentAddressEdit)->text = reply["addr"];
    // Any failed exchange is reported as a timeout, whatever its cause.
    messageBox(ok ? "设置成功" : "设置超时");
}

void CAttendAlarm::onGreenLight() {
    const std::string& address = find(kCurrentAddressEdit)->text;
    // This is the only gate handler that requires an address before sending.
    if (address.empty()) {
        messageBox("请先获取地址");
        return;
    }
    command::CommandParams reply;
    // The request always carries ledSw "0"; this dialog sends no other value for it.
    bool ok = gateOperation({{"handtype", std::to_string(kGreenLightOff)}, {"ledSw", "0"}, {"iAddr", address}}, reply);
    messageBox(ok ? "关闭成功" : "关闭超时");
}

void CAttendAlarm::onGetAddress() {
    command::CommandParams reply;
    // Only the handtype is sent; on success the field takes the device's addr, and on failure it
    // keeps its old text.
    if (gateOperation({{"handtype", std::to_string(kGetAddress)}}, reply))
        find(kCurrentAddressEdit)->text = reply["addr"];
    else
        messageBox("获取超时");
}

void CAttendAlarm::onSetDirection() {
    const std::string& direction = find(kDirectionEdit)->text;
    // The direction must be 0 or 1; an empty field is refused before the range check.
    if (direction.empty() || !TypedNumberWithin(direction, kMaxDirection)) {
        messageBox("输入有误,参数为0或1");
        return;
    }
    command::CommandParams reply;
    // Like set-address, this names the channel by the current-address field as it stands.
    bool ok = gateOperation({{"handtype", std::to_string(kSetDirection)},
                             {"iAddr", find(kCurrentAddressEdit)->text},
                             {"dire", direction}},
                            reply);
    messageBox(ok ? "设置成功" : "设置超时");
}

}  // namespace attendance
