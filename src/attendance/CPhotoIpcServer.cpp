/*
 * Reads and writes the address of the photo-IPC server. The port edit is created hidden and is
 * neither filled nor sent. onInit fills the address from the device's AttendClientIp. onOk refuses
 * an empty address before WriteClosingOnSuccess sends it.
 */
#include "attendance/CPhotoIpcServer.h"

#include "attendance/SettingWrite.h"
#include "command/CommandCodes.h"
#include "command/TcpExchange.h"

namespace attendance {

CPhotoIpcServer::CPhotoIpcServer(ui::UiHost& host, std::string ip, int httpPort)
    : Dialog(host, "CPhotoIpcServer", kPhotoIpcServerDialog, "设置拍照IPC服务器地址"), m_endpoint(ip, httpPort) {
    add<ui::Edit>(kPhotoServerIpEdit);
    add<ui::Edit>(kPhotoServerPortEdit).visible = false;
    add<ui::Button>(ui::IDOK, "确定");
    add<ui::Button>(ui::IDCANCEL, "取消");
    layout({ui::row({ui::label("IP地址："), kPhotoServerIpEdit, kPhotoServerPortEdit}),
            ui::buttons({ui::IDOK, ui::IDCANCEL})});
    on(ui::Event::Init, [this] { onInit(); });
    on(ui::IDOK, ui::Event::Clicked, [this] { onOk(); });
}

void CPhotoIpcServer::onInit() {
    command::CommandParams reply;
    // A failed read does not close this dialog; the edit takes whatever the reply holds for
    // AttendClientIp.
    command::TcpExchange(m_endpoint.tcp, {}, reply, command::kCodeGetPhotoServer);
    find(kPhotoServerIpEdit)->text = reply["AttendClientIp"];
}

void CPhotoIpcServer::onOk() {
    const std::string& address = find(kPhotoServerIpEdit)->text;
    if (address.empty()) {
        messageBox("IP为空，请重新输入");
        return;
    }
    WriteClosingOnSuccess(*this, m_endpoint.tcp, {{"AttendClientIp", address}}, command::kCodeSetPhotoServer);
}

}  // namespace attendance
