/*
 * Edits the device's NTP server list one entry at a time. onInit fetches the list over TCP into
 * m_table and shows the first entry. Choosing an entry in the combo shows it, Modify writes the
 * two edits back into the table for the selected entry, and OK sends the whole table. Edits not
 * stored with Modify are lost on switching entries, because showServer overwrites the edits from
 * the table.
 */
#include "settings/CSetNtpServer.h"

#include "command/CommandCodes.h"
#include "command/TcpExchange.h"

namespace settings {
namespace {

// The number of entries the combo offers.
constexpr int kServers = 5;

// An entry is stored under keys built from its index, so index 2 gives NtpServer2 and NtpPort2.
std::string serverKey(int n) { return "NtpServer" + std::to_string(n); }
std::string portKey(int n) { return "NtpPort" + std::to_string(n); }

}  // namespace

CSetNtpServer::CSetNtpServer(ui::UiHost& host, std::string ip, int httpPort)
    : Dialog(host, "CSetNtpServer", kSetNtpServerDialog, "NTP服务器设置"),
      m_endpoint(ip, httpPort) {
    m_number = &add<ui::ComboBox>(kNtpNumberCombo);
    add<ui::Edit>(kNtpServerEdit);
    add<ui::Edit>(kNtpPortEdit);
    add<ui::Button>(kNtpModifyButton, "修改");
    add<ui::Button>(ui::IDOK, "确定");
    add<ui::Button>(ui::IDCANCEL, "取消");
    layout({ui::grid({ui::row({ui::label("请选择NTP:"), kNtpNumberCombo}),
                      ui::row({ui::label("NTP服务器:"), kNtpServerEdit}),
                      ui::row({ui::label("NTP端口:"), kNtpPortEdit, kNtpModifyButton})}),
            ui::buttons({ui::IDOK, ui::IDCANCEL})});
    on(ui::Event::Init, [this] { onInit(); });
    on(kNtpNumberCombo, ui::Event::SelectionChanged, [this] { showServer(); });
    on(kNtpModifyButton, ui::Event::Clicked, [this] { onModify(); });
    on(ui::IDOK, ui::Event::Clicked, [this] { onOk(); });
}

void CSetNtpServer::onInit() {
    // a device that does not answer leaves the table empty
    command::TcpExchange(m_endpoint.tcp, {}, m_table, command::kCodeGetNtpServers);
    // Selects index 0 so the first showServer has an entry to show.
    m_number->setItems(ui::NumberItems(kServers), 0);
    showServer();
}

void CSetNtpServer::showServer() {
    int n = m_number->selected;
    // ValueOf leaves the table as the device sent it
    find(kNtpServerEdit)->text = command::ValueOf(m_table, serverKey(n));
    find(kNtpPortEdit)->text = command::ValueOf(m_table, portKey(n));
}

void CSetNtpServer::onModify() {
    int n = m_number->selected;
    // Only the selected entry's two keys change; every other key in the table keeps the device's
    // value.
    m_table[serverKey(n)] = find(kNtpServerEdit)->text;
    m_table[portKey(n)] = find(kNtpPortEdit)->text;
}

void CSetNtpServer::onOk() {
    // The dialog closes whether or not the device accepted the table.
    messageBox(command::ExchangeSucceeded(m_endpoint.tcp, m_table, command::kCodeSetNtpServers) ? "设置成功" : "设置失败");
    end(ui::IDOK);
}

}  // namespace settings
