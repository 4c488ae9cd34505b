#pragma once
// The network page: address, gateway, DNS, MAC and addressing mode (devices on
// HTTP port 80 only) and the master server.
#include "settings/CBasicDiaglog.h"

namespace settings {

enum NetParamId : int {
    kStaticIpCheck = 1036,
    kIpField = 1018,
    kMaskField = 1019,
    kGatewayField = 1020,
    kDnsField = 1021,
    kOwnServerCheck = 1190,
    kMasterServerEdit = 1022,
    kMasterPortEdit = 1048,
    kMac1 = 1028,
    kMac2 = 1030,
    kMac3 = 1031,
    kMac4 = 1032,
    kMac5 = 1033,
    kMac6 = 1034,
    kMobileCheck = 1038,
    kUniconRadio = 1044,
    kEvdoRadio = 1046,
    kAddressGroup = 1211,
    kServerGroup = 1212,
    kIpLabel = 1213,
    kMaskLabel = 1214,
    kGatewayLabel = 1215,
    kDnsLabel = 1216,
    kMasterServerLabel = 1217,
    kMasterPortLabel = 1218,
    kMacLabel = 1219,
    kMasterServerHint = 1220,
    kMobileGroup = 1600,  // the resource gives this group no id of its own
};

class CNetParam : public CBasicDiaglog {
public:
    explicit CNetParam(ui::UiHost& host);

    bool CollectParams(command::CommandParams& params) override;
    void LoadParams(command::CommandParams& reply) override;
    void SetHttpPort(int port) override { m_httpPort = port; }
    void InitPage() override;

private:
    bool fullForm() const;
    // Each refusal shows its own message; the container then says the save failed.
    bool refuse(const char* chinese, const char* english);
    bool collectAddresses(command::CommandParams& params);
    bool collectMasterServer(command::CommandParams& params);
    bool collectMac(command::CommandParams& params);
    void enableAddressFields(bool enable);
    void onStaticIpClicked();
    void onMobileClicked();
    void onOwnServerClicked();
    void onRadioClicked(int id);

    int m_httpPort = 80;
    ui::CheckBox* m_staticIp;
    ui::CheckBox* m_ownServer;
    ui::CheckBox* m_mobile;
    ui::CheckBox* m_unicon;
    ui::CheckBox* m_evdo;
};

}  // namespace settings
