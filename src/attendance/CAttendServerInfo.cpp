#include "attendance/CAttendServerInfo.h"

#include "command/CommandCodes.h"
#include "command/TcpExchange.h"
#include "platform/Text.h"

namespace attendance {
namespace {

constexpr const char* kNoServer = "0.0.0.0";
// The limit is counted in bytes as measured by platform::gbkLength, not in characters, so a
// 31-byte address is refused even if it has fewer characters.
constexpr std::size_t kMaxAddressBytes = 30;

}  // namespace

CAttendServerInfo::CAttendServerInfo(ui::UiHost& host, std::string ip, int httpPort)
    : Dialog(host, "CAttendServerInfo", kAttendServerInfoDialog, "配置考勤服务器地址"), m_endpoint(ip, httpPort) {
    m_ownServer = &add<ui::CheckBox>(kOwnServerCheck, "是否使用自架服务器");
    add<ui::Edit>(kServerIpEdit);
    add<ui::Edit>(kServerPortEdit);
    add<ui::Button>(ui::IDOK, "设置");
    add<ui::Button>(ui::IDCANCEL, "取消");
    layout({kOwnServerCheck,
            ui::grid({ui::row({ui::label("考勤服务器IP:"), kServerIpEdit}),
                      ui::row({ui::label("考勤服务器端口："), kServerPortEdit})}),
            ui::buttons({ui::IDOK, ui::IDCANCEL})});
    on(ui::Event::Init, [this] { onInit(); });
    on(kOwnServerCheck, ui::Event::Clicked, [this] { onOwnServer(); });
    on(ui::IDOK, ui::Event::Clicked, [this] { onSet(); });
}

void CAttendServerInfo::enableServerFields(bool enabled) {
    find(kServerIpEdit)->enabled = enabled;
    find(kServerPortEdit)->enabled = enabled;
}

void CAttendServerInfo::onInit() {
    command::CommandParams reply;
    // without the terminal's address "设置" would write an empty one over it
    if (!command::TcpExchange(m_endpoint.tcp, {}, reply, command::kCodeGetAttendanceServer)) {
        end(ui::IDCANCEL);
        return;
    }
    find(kServerIpEdit)->text = reply["AttendIp"];
    find(kServerPortEdit)->text = reply["AttendPort"];
    m_ownServer->checked = reply["AttendIp"] != kNoServer;
    enableServerFields(m_ownServer->checked);
}

void CAttendServerInfo::onOwnServer() {
    if (!m_ownServer->checked) {
        find(kServerIpEdit)->text = kNoServer;
        find(kServerPortEdit)->text.clear();
    }
    enableServerFields(m_ownServer->checked);
}

void CAttendServerInfo::onSet() {
    const std::string& address = find(kServerIpEdit)->text;
    if (platform::gbkLength(address) > kMaxAddressBytes) {
        messageBox("输入的IP太长，请重新输入");
        return;
    }
    command::CommandParams request{{"AttendIp", address}, {"AttendPort", find(kServerPortEdit)->text}}, reply;
    // An exchange that fails to answer reports 设置失败 whatever the reply holds.
    bool answered = command::TcpExchange(m_endpoint.tcp, request, reply, command::kCodeSetAttendanceServer);
    // Devices answer this write without a result; one that sends a result
    // other than success has refused it and is not told it succeeded.
    auto result = reply.find("result");
    bool refused = result != reply.end() && result->second != command::kResultSucceeded;
    messageBox(answered && !refused ? "设置成功" : "设置失败");
    // The dialog closes with IDOK whether the write succeeded or failed.
    end(ui::IDOK);
}

}  // namespace attendance
