// The network dialog end to end: what it loads, what it refuses, what it sends.
#include <gtest/gtest.h>

#include "SettingsLab.h"

namespace {

using namespace settingstest;
using Messages = std::vector<std::string>;

// Control ids of the main window's network button and of the network dialog's fields and buttons.
enum : int {
    kNetworkButton = 1013, kSave = 1002, kCancel = 1016,
    kStaticIp = 1036, kIp = 1018, kMask = 1019, kGateway = 1020, kDns = 1021, kOwnServer = 1190,
    kMasterServer = 1022, kMasterPort = 1048, kMac1 = 1028, kMac2 = 1030,
};

// Every refusal is followed by this message.
const char* const kSaveFail = "Save Fail";

// A port-80 device whose settings pass every check as they load.
LabDevice fullFormDevice(json extraCommand = json::object()) {
    // The values here pass every check. AutoIp "no" ticks the static-IP box, and the gateway
    // shares "192.168" with the address. AllMsterIp holds the full server list the field shows.
    json command = {{"state",
                     {{"net",
                       {{"ipaddress", "192.168.1.20"}, {"gateway", "192.168.7.1"}, {"dnsaddress", "8.8.8.8"},
                        {"macaddress", "00A1B2C3D400"}, {"AutoIp", "no"}, {"MasterIp", "10.0.0.5"},
                        {"AllMsterIp", "10.0.0.5;srv.cn"}, {"MasterPort", "9000"}}}}}};
    // update merges at the top level, so an extra "http_fault" key joins "state"; an extra "state"
    // would replace it whole.
    command.update(extraCommand);
    return {80, command};
}

// The command names in journal order, for comparing whole sequences.
std::vector<std::string> namesOf(const std::vector<FormCommand>& commands) {
    std::vector<std::string> names;
    for (const auto& c : commands) names.push_back(c.name);
    return names;
}

TEST(NetworkDialog, OtherPortsSendOnlyTheMasterServerAndNoRestartMessage) {
    SettingsLab lab({LabDevice{8080}});
    auto opened = lab.press(kNetworkButton, 0);
    // A null reply means the press opened a dialog rather than returning a reply of its own.
    ASSERT_TRUE(opened.reply.is_null()) << opened.reply.dump();
    EXPECT_EQ(lab.caption(), "Set Network");
    // On a port-8080 device the address, MAC and static-IP controls are all disabled; only the
    // server fields stay editable.
    for (int id : {kIp, kGateway, kDns, kMac1, kStaticIp}) EXPECT_FALSE(lab.state(id).at("enabled")) << id;
    EXPECT_FALSE(lab.state(kStaticIp).at("checked"));
    // the lab device starts with no master server: the own-server box is clear
    EXPECT_FALSE(lab.state(kOwnServer).at("checked"));
    EXPECT_EQ(lab.state(kMask).at("text"), "255.255.0.0");

    // Saving here gives no restart text.
    EXPECT_EQ(lab.click(kSave).messages(), (Messages{"Save Succ"}));
    EXPECT_TRUE(lab.session().openerReply().reply.at("ok"));
    auto sent = lab.httpCommands(0);
    EXPECT_EQ(namesOf(sent), (std::vector<std::string>{"getUpdateKernelStatus", "getnetparam", "setnetparam"}));
    EXPECT_EQ(sent.back().body, "?" + kAccessKey + "&MasterIp=0.0.0.0&MasterPort=8006&Open3G=no&staticIP=1");
}

TEST(NetworkDialog, Port80SendsTheWholeFormInKeyOrder) {
    SettingsLab lab({fullFormDevice()});
    lab.press(kNetworkButton, 0);
    EXPECT_EQ(lab.state(kMasterServer).at("text"), "10.0.0.5;srv.cn");  // the full list over the current server
    EXPECT_TRUE(lab.state(kStaticIp).at("checked"));
    EXPECT_FALSE(lab.state(kMac1).at("enabled"));
    // The MAC's second byte group, "A1" of 00A1B2C3D400, is editable in kMac2; the first group's
    // field is disabled.
    EXPECT_EQ(lab.state(kMac2).at("text"), "A1");

    EXPECT_EQ(lab.click(kSave).messages(), (Messages{"Save Succ,System Rebooting..."}));
    lab.session().openerReply();
    // Every field is sent with keys in alphabetical order. staticIP is the inverse of the box: the
    // ticked box sends 0 here, and the clear box above sends 1.
    EXPECT_EQ(lab.httpCommands(0).back().body,
              "?" + kAccessKey +
                  "&MasterIp=10.0.0.5;srv.cn&MasterPort=9000&Open3G=no&dnsaddress=8.8.8.8&gateway=192.168.7.1"
                  "&ipaddress=192.168.1.20&macaddress=00A1B2C3D400&staticIP=0&subnetmaskaddress=255.255.0.0");
    // The device stores the whole list as its MasterIp.
    EXPECT_EQ(lab.lastState(0).at("net").at("MasterIp"), "10.0.0.5;srv.cn");
}

TEST(NetworkDialog, EveryRefusalShowsItsMessageThenSaveFailAndSendsNothing) {
    SettingsLab lab({fullFormDevice()});
    lab.press(kNetworkButton, 0);
    // Each case puts one bad value into a form that otherwise passes, so its message is the only
    // refusal.
    struct Case {
        int id;
        std::string text;
        const char* message;
    } cases[] = {
        {kIp, "", "IP is NULL"},
        {kIp, "0.0.0.0", "IP is NULL"},
        {kGateway, "0.0.0.0", "GateWay is NULL"},
        {kGateway, "192.169.1.1", "IP and GateWay in different network segment"},
        {kDns, "", "dns is null"},
        // 76 bytes in five entries: the length is looked at before the entries are counted
        {kMasterServer, "a.cn;a.cn;a.cn;a.cn;" + std::string(53, 'b') + ".cn", "Master Server Address is too long"},
        // five entries are refused before any of them is looked at
        {kMasterServer, "bad;bad;bad;bad;bad", "Master Server Address is more than 4"},
        {kMasterServer, "10.0.0.5;", "Master Server Address is Error"},
        {kMasterServer, "255.1.1.1", "Master Server Address is Error"},
        {kMasterServer, "1.2.3.256", "Master Server Address is Error"},
        {kMasterServer, "srv.COM", "Master Server Address is Error"},
        {kMac2, "g0", "mac error"},
        {kMac2, "0", "mac error"},
    };
    for (const auto& c : cases) {
        // The field is restored after each case, so the next case fails only on its own value.
        std::string before = lab.state(c.id).at("text");
        lab.setText(c.id, c.text);
        EXPECT_EQ(lab.click(kSave).messages(), (Messages{c.message, kSaveFail})) << c.id << " " << c.text;
        // the dialog stays with the user's input
        EXPECT_EQ(lab.state(c.id).at("text"), c.text);
        lab.setText(c.id, before);
    }
    auto names = namesOf(lab.httpCommands(0));
    // None of the refusals sent setnetparam.
    EXPECT_EQ(std::count(names.begin(), names.end(), "setnetparam"), 0);

    // what passes: an address and a name under .cn, a MAC group of "0G", another segment's last parts
    lab.setText(kMasterServer, "10.0.0.5;name.cn");
    lab.setText(kMac2, "0G");
    // The new gateway still shares "192.168" with the address, so only the last two parts differ.
    lab.setText(kGateway, "192.168.200.254");
    EXPECT_EQ(lab.click(kSave).messages(), (Messages{"Save Succ,System Rebooting..."}));
    lab.session().openerReply();
    // "0G" replaces the second MAC group: 00|A1|B2C3D400 becomes 000GB2C3D400.
    EXPECT_NE(lab.httpCommands(0).back().body.find("&macaddress=000GB2C3D400&"), std::string::npos);
}

TEST(NetworkDialog, ClearingTheOwnServerSendsTheDefaultsWhateverTheFieldsHold) {
    SettingsLab lab({fullFormDevice()});
    lab.press(kNetworkButton, 0);
    lab.check(kOwnServer, false);
    // Clearing the box disables the server field, and its text is then ignored.
    EXPECT_FALSE(lab.state(kMasterServer).at("enabled"));
    lab.click(kSave);
    lab.session().openerReply();
    const std::string body = lab.httpCommands(0).back().body;
    // The defaults go out even though the fields still hold the device's servers.
    EXPECT_NE(body.find("&MasterIp=0.0.0.0&MasterPort=8006&"), std::string::npos) << body;

    // ticking it again empties the server field for new input
    lab.press(kNetworkButton, 0);
    lab.check(kOwnServer, true);
    EXPECT_EQ(lab.state(kMasterServer).at("text"), "");
    EXPECT_TRUE(lab.state(kMasterPort).at("enabled"));
    lab.click(kCancel);
    lab.session().openerReply();
}

TEST(NetworkDialog, AClientFailureDuringSaveKeepsTheDialogAndShowsOnlyTheClientsText) {
    // The device closes the connection only on setnetparam, so loading still works.
    json closeOnSave = {{"http_fault", {{"close", true}, {"only", {"setnetparam"}}}}};
    SettingsLab lab({fullFormDevice(closeOnSave)});
    lab.press(kNetworkButton, 0);
    lab.setText(kDns, "9.9.9.9");
    auto messages = lab.click(kSave).messages();
    // Exactly one message appears, the client's own error text, not "Save Fail".
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0], kSaveFail);
    EXPECT_FALSE(messages[0].empty());
    // The network dialog is still open, and the typed DNS is kept.
    EXPECT_EQ(lab.session().send({{"op", "dialog"}}).reply.at("class"), "CConfigManagerDLG");
    EXPECT_EQ(lab.state(kDns).at("text"), "9.9.9.9");
    lab.click(kCancel);
    // Cancel then closes it, and the opening press reports ok.
    EXPECT_TRUE(lab.session().openerReply().reply.at("ok"));
}

}  // namespace
