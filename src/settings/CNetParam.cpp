/*
 * Builds the network page from a label table plus address, MAC, master server and hidden
 * mobile-data controls. LoadParams fills it from a device reply, and CollectParams turns it back
 * into request parameters. SetHttpPort must come before either call: only a device on HTTP port 80
 * gets the address, MAC and addressing-mode parts, and others get just the master server. Checkbox
 * clicks enable or disable the matching fields. Each collect step that finds a bad value shows a
 * message through refuse and stops the whole collection by returning false.
 */
#include "settings/CNetParam.h"

#include "platform/Text.h"
#include "platform/ui/UiLanguage.h"
#include "settings/NetSettingChecks.h"

namespace settings {
namespace {

using command::CommandParams;
using platform::ui::tr;

// The HTTP port that selects the full form; every other port gets the short one.
constexpr int kFullFormPort = 80;
constexpr int kMacFields[] = {kMac1, kMac2, kMac3, kMac4, kMac5, kMac6};
// The mask is never edited: loading and enabling always keep this text in a disabled field.
constexpr const char* kFixedMask = "255.255.0.0";
// A field holding this text counts as empty, and as the master server it means no own server.
constexpr const char* kNoAddress = "0.0.0.0";
constexpr const char* kDefaultMasterPort = "8006";
// Limit on the master server text as measured by gbkLength, and on how many entries
// SplitMasterServers may yield.
constexpr std::size_t kMasterServerMaxBytes = 75;
constexpr std::size_t kMasterServerMaxEntries = 4;
// MAC digits are checked by character code, so capitals pass as well
constexpr char kMacLowest = '0';
constexpr char kMacHighest = 'f';

// The page's texts: the controls that carry them are made from this table.
struct LabelTexts {
    int id;
    ui::ControlKind kind;
    const char* chinese;
    const char* english;
};

// Each entry gives a control id, its kind and both texts; the constructor uses the Chinese text
// and InitPage later replaces it with the English one.
constexpr LabelTexts kLabels[] = {
    {kAddressGroup, ui::ControlKind::GroupBox, "设备IP配置模式", "Device network Setings"},
    {kStaticIpCheck, ui::ControlKind::CheckBox, "设置静态IP", "Static IP:"},
    {kIpLabel, ui::ControlKind::StaticText, "IP地址：", "IP Address:"},
    {kMaskLabel, ui::ControlKind::StaticText, "子网掩码：", "Subnet Mask:"},
    {kGatewayLabel, ui::ControlKind::StaticText, "网关：", "GateWay:"},
    {kDnsLabel, ui::ControlKind::StaticText, "DNS服务器：", "DNS:"},
    {kServerGroup, ui::ControlKind::GroupBox, "服务器连接模式", "Server Setings"},
    {kOwnServerCheck, ui::ControlKind::CheckBox, "是否自架服务器", "Is Self-build"},
    {kMasterServerLabel, ui::ControlKind::StaticText, "主控服务器：", "Master Server:"},
    {kMasterPortLabel, ui::ControlKind::StaticText, "主控端口：", "Master Server Port:"},
    {kMacLabel, ui::ControlKind::StaticText, "MAC地址：", "MAC:"},
    {kMasterServerHint, ui::ControlKind::StaticText, "(输入域名或者IP地址)", "(Please Input IP or Domain Name)"},
};

// Both an empty field and the all-zero address are treated as no address.
bool emptyAddress(const std::string& text) { return text.empty() || text == kNoAddress; }

bool isMacDigit(char c) { return c >= kMacLowest && c <= kMacHighest; }

}  // namespace

CNetParam::CNetParam(ui::UiHost& host) : CBasicDiaglog(host, "CNetParam") {
    // Only GroupBox and CheckBox are told apart; every other kind in the table becomes a static
    // text.
    for (const auto& l : kLabels) {
        switch (l.kind) {
            case ui::ControlKind::GroupBox: add<ui::GroupBox>(l.id, l.chinese); break;
            case ui::ControlKind::CheckBox: add<ui::CheckBox>(l.id, l.chinese); break;
            default: add<ui::StaticText>(l.id, l.chinese); break;
        }
    }
    // Both checkboxes come from the table, so their pointers can only be taken after the loop has
    // added them.
    m_staticIp = findAs<ui::CheckBox>(kStaticIpCheck);
    m_ownServer = findAs<ui::CheckBox>(kOwnServerCheck);
    add<ui::IpAddressField>(kIpField);
    auto& mask = add<ui::IpAddressField>(kMaskField);
    mask.text = kFixedMask;
    mask.enabled = false;
    add<ui::IpAddressField>(kGatewayField);
    add<ui::IpAddressField>(kDnsField);
    for (int id : kMacFields) add<ui::Edit>(id);
    add<ui::Edit>(kMasterServerEdit);
    add<ui::Edit>(kMasterPortEdit);

    // The mobile-data group is built but starts hidden and disabled; LoadParams may still set its
    // boxes, and CollectParams reads them.
    auto& mobileGroup = add<ui::GroupBox>(kMobileGroup, "选择打开3G的模式");
    m_mobile = &add<ui::CheckBox>(kMobileCheck, "打开3G");
    m_unicon = &add<ui::CheckBox>(kUniconRadio, "联通", true);
    m_evdo = &add<ui::CheckBox>(kEvdoRadio, "电信", true);
    for (ui::Control* c : {static_cast<ui::Control*>(&mobileGroup), static_cast<ui::Control*>(m_mobile),
                           static_cast<ui::Control*>(m_unicon), static_cast<ui::Control*>(m_evdo)}) {
        c->visible = false;
        c->enabled = false;
    }

    layout({
        ui::group("", {ui::row({kStaticIpCheck}),
                       ui::grid({ui::row({kIpLabel, kIpField}), ui::row({kMaskLabel, kMaskField}),
                                 ui::row({kGatewayLabel, kGatewayField}), ui::row({kDnsLabel, kDnsField}),
                                 ui::row({kMacLabel, ui::row({kMac1, ui::label(":"), kMac2, ui::label(":"), kMac3,
                                                              ui::label(":"), kMac4, ui::label(":"), kMac5,
                                                              ui::label(":"), kMac6})})})},
                  kAddressGroup),
        ui::group("", {ui::row({kOwnServerCheck}),
                       ui::grid({ui::row({kMasterServerLabel, kMasterServerEdit, kMasterServerHint}),
                                 ui::row({kMasterPortLabel, kMasterPortEdit})})},
                  kServerGroup),
        ui::group("", {ui::row({kMobileCheck, kUniconRadio, kEvdoRadio})}, kMobileGroup),
    });

    on(kStaticIpCheck, ui::Event::Clicked, [this] { onStaticIpClicked(); });
    on(kMobileCheck, ui::Event::Clicked, [this] { onMobileClicked(); });
    on(kOwnServerCheck, ui::Event::Clicked, [this] { onOwnServerClicked(); });
    on(kUniconRadio, ui::Event::Clicked, [this] { onRadioClicked(kUniconRadio); });
    on(kEvdoRadio, ui::Event::Clicked, [this] { onRadioClicked(kEvdoRadio); });
}

void CNetParam::InitPage() {
    if (platform::ui::chinese()) return;
    for (const auto& l : kLabels) find(l.id)->text = l.english;
}

bool CNetParam::fullForm() const { return m_httpPort == kFullFormPort; }

// The mask field stays disabled whatever enable says.
void CNetParam::enableAddressFields(bool enable) {
    for (int id : {kIpField, kGatewayField, kDnsField}) find(id)->enabled = enable;
    find(kMaskField)->enabled = false;
}

void CNetParam::LoadParams(CommandParams& reply) {
    // An empty reply value leaves the field's current text in place.
    if (!reply["ipaddress"].empty()) find(kIpField)->text = reply["ipaddress"];
    find(kMaskField)->text = kFixedMask;
    find(kMaskField)->enabled = false;
    if (!reply["gateway"].empty()) find(kGatewayField)->text = reply["gateway"];
    if (!reply["dnsaddress"].empty()) find(kDnsField)->text = reply["dnsaddress"];

    // On the short form the MAC fields, the address fields and the static IP box are all disabled
    // and the box unticked.
    if (!fullForm()) {
        for (int id : kMacFields) find(id)->enabled = false;
        m_staticIp->checked = false;
        m_staticIp->enabled = false;
        enableAddressFields(false);
    } else {
        // two digits a field; a short or missing MAC leaves the later fields as they are
        const std::string& mac = reply["macaddress"];
        for (std::size_t i = 0; i < std::size(kMacFields); ++i) {
            // Field i takes characters 2i and 2i+1, so "001122aabbcc" fills the six fields with
            // 00, 11, 22, aa, bb and cc. A five-character MAC leaves a single digit in the third
            // field, which collectMac later refuses.
            std::string pair = 2 * i < mac.size() ? mac.substr(2 * i, 2) : std::string();
            if (!pair.empty()) find(kMacFields[i])->text = pair;
        }
        // The first MAC field is shown but never editable.
        find(kMac1)->enabled = false;

        const std::string& autoIp = reply["AutoIp"];
        // Any AutoIp value other than yes or no leaves the box and the fields as they were.
        if (autoIp == "yes") {
            m_staticIp->checked = false;
            enableAddressFields(false);
        } else if (autoIp == "no") {
            m_staticIp->checked = true;
            enableAddressFields(true);
        }

        const std::string& mobile = reply["Open3G"];
        // A recognised mode ticks the mobile box and exactly one of the two choices; any other
        // value unticks it and disables both choices.
        if (mobile == "unicon" || mobile == "evdo") {
            m_mobile->checked = true;
            m_unicon->checked = mobile == "unicon";
            m_evdo->checked = mobile == "evdo";
        } else {
            m_mobile->checked = false;
            m_unicon->enabled = false;
            m_evdo->enabled = false;
        }
    }

    const std::string& master = reply["MasterIp"];
    // The full list in AllMsterIp wins over MasterIp when present, but only when MasterIp itself
    // is not empty.
    if (!master.empty()) find(kMasterServerEdit)->text = reply["AllMsterIp"].empty() ? master : reply["AllMsterIp"];
    // The all-zero address disables both edits and unticks the box; any other value, empty
    // included, ticks it.
    if (master == kNoAddress) {
        find(kMasterServerEdit)->enabled = false;
        find(kMasterPortEdit)->enabled = false;
        m_ownServer->checked = false;
    } else {
        m_ownServer->checked = true;
    }
    const std::string& port = reply["MasterPort"];
    // A missing port shows the default 8006.
    find(kMasterPortEdit)->text = port.empty() ? kDefaultMasterPort : port;
}

void CNetParam::onStaticIpClicked() { enableAddressFields(m_staticIp->checked); }

void CNetParam::onMobileClicked() {
    m_unicon->enabled = m_mobile->checked;
    m_evdo->enabled = m_mobile->checked;
}

void CNetParam::onRadioClicked(int id) {
    // one mode at a time, as the radio group does
    m_unicon->checked = id == kUniconRadio;
    m_evdo->checked = id == kEvdoRadio;
}

void CNetParam::onOwnServerClicked() {
    auto* server = find(kMasterServerEdit);
    server->enabled = m_ownServer->checked;
    find(kMasterPortEdit)->enabled = m_ownServer->checked;
    // Ticking the box empties the server edit so a new address can be typed; unticking keeps the
    // text but disables it.
    if (m_ownServer->checked) server->text.clear();
}

// Always returns false, so a check can end with return refuse(...).
bool CNetParam::refuse(const char* chinese, const char* english) {
    messageBox(tr(chinese, english));
    return false;
}

bool CNetParam::collectAddresses(CommandParams& params) {
    const std::string& ip = find(kIpField)->text;
    // Checks run in order: IP, gateway, gateway in the same segment as the IP, then DNS. The first
    // failure stops the rest.
    if (emptyAddress(ip)) return refuse("IP is NULL", "IP is NULL");
    params["ipaddress"] = ip;
    // The mask sent is whatever the disabled field holds, which is the fixed mask set at load.
    params["subnetmaskaddress"] = find(kMaskField)->text;

    const std::string& gateway = find(kGatewayField)->text;
    if (emptyAddress(gateway)) return refuse("GateWay is NULL", "GateWay is NULL");
    if (!IsNetSettingOK(ip, gateway))
        return refuse("IP和网关不在同一网段，设置失败", "IP and GateWay in different network segment");
    params["gateway"] = gateway;

    const std::string& dns = find(kDnsField)->text;
    if (emptyAddress(dns)) return refuse("dns is null", "dns is null");
    params["dnsaddress"] = dns;
    return true;
}

bool CNetParam::collectMasterServer(CommandParams& params) {
    // Without an own server the device gets the no-address value and the default port, whatever
    // the edits hold.
    if (!m_ownServer->checked) {
        params["MasterIp"] = kNoAddress;
        params["MasterPort"] = kDefaultMasterPort;
        return true;
    }
    const std::string& text = find(kMasterServerEdit)->text;
    if (platform::gbkLength(text) > kMasterServerMaxBytes)
        return refuse("输入的主控服务器地址超过75个字符", "Master Server Address is too long");
    // Five entries are refused before any of them is checked; each remaining entry must read as
    // IPv4 text or have a domain ending.
    auto entries = SplitMasterServers(text);
    if (entries.size() > kMasterServerMaxEntries)
        return refuse("输入的域名地址超过4个", "Master Server Address is more than 4");
    for (const auto& entry : entries)
        if (!IsIpv4Text(entry) && !HasDomainEnding(entry))
            return refuse("控制服务器存在有误地址，请检查输入的地址是否符合IP地址格式或者域名格式!",
                          "Master Server Address is Error");
    params["MasterIp"] = text;
    params["MasterPort"] = find(kMasterPortEdit)->text;
    return true;
}

bool CNetParam::collectMac(CommandParams& params) {
    std::string mac;
    for (int id : kMacFields) {
        const std::string& field = find(id)->text;
        // Each field must hold at least two characters whose first two pass isMacDigit; any
        // characters past the second are still appended.
        if (field.size() < 2 || !isMacDigit(field[0]) || !isMacDigit(field[1])) return refuse("mac error", "mac error");
        mac += field;
    }
    params["macaddress"] = mac;
    return true;
}

// The parts run in order and the first refusal ends collection; on the short form only the master
// server, static IP and mobile fields are written.
bool CNetParam::CollectParams(CommandParams& params) {
    if (fullForm() && !collectAddresses(params)) return false;
    if (!collectMasterServer(params)) return false;
    if (fullForm() && !collectMac(params)) return false;
    // A ticked static IP box is sent as "0", an unticked one as "1".
    params["staticIP"] = m_staticIp->checked ? "0" : "1";
    if (!m_mobile->checked) {
        params["Open3G"] = "no";
    } else if (m_unicon->checked) {
        params["Open3G"] = "unicon";
    } else if (m_evdo->checked) {
        params["Open3G"] = "evdo";
    } else {
        // A ticked mobile box with neither mode chosen is refused.
        return refuse("请选择3G打开类型", "请选择3G打开类型");
    }
    return true;
}

}  // namespace settings
