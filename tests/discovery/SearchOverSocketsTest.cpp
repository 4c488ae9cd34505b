// The searches over real UDP sockets against devsim on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>

#include "discovery/DeviceRow.h"
#include "discovery/DeviceSearch.h"
#include "platform/Timing.h"
#include "support/DevsimProcess.h"
#include "support/LoopbackSettings.h"

namespace {

using nlohmann::json;
using testsupport::DevsimProcess;
using testsupport::FromHex;
using testsupport::ScanDevice;

// Builds the devsim lab: scanEndpoints identical loopback scan endpoints, one loopback HDS
// endpoint and the given devices.
json loopbackLab(json devices, int scanEndpoints = 1) {
    json scan = json::array();
    for (int i = 0; i < scanEndpoints; ++i) scan.push_back("127.0.0.1:0");
    return {{"scan", scan}, {"hds", {"127.0.0.1:0"}}, {"devices", std::move(devices)}};
}

// Takes LoopbackSettings for this sim and replaces only the local addresses; two of them give two
// source addresses in the journal.
platform::DiscoverySettings settingsFor(const DevsimProcess& sim, std::vector<std::string> locals = {"127.0.0.1"}) {
    platform::DiscoverySettings s = testsupport::LoopbackSettings(sim);
    s.localAddresses = std::move(locals);
    return s;
}

class SearchOverSockets : public ::testing::Test {
protected:
    // a pass waits 200 ms: under a loaded build machine a loopback reply can take 100 ms
    void SetUp() override { platform::setTimingScale(0.4); }
    // Resets the scale after every test, including one that set its own value, so code after the
    // fixture runs unscaled.
    void TearDown() override { platform::setTimingScale(1.0); }
};

// The device repeats each reply and is heard over two addresses and two passes, yet its MAC must
// keep one row.
TEST_F(SearchOverSockets, TwoPassesOnTwoSocketsAndRepeatedRepliesGiveOneRow) {
    json device = ScanDevice("00a1b2c3d4e5", "1001");
    device["scan_fault"] = {{"repeat", 2}};
    DevsimProcess sim(loopbackLab({device}, 2));
    discovery::DeviceSearch search(settingsFor(sim, {"127.0.0.1", "127.0.0.2"}));
    search.Run();

    ASSERT_EQ(search.table().count(), 1u);
    // The MAC went to devsim in lower case and must come back in upper case.
    EXPECT_EQ(discovery::FieldText(search.table().records()[0].mac), "00A1B2C3D4E5");

    // each socket: two passes, each to the broadcast and the multicast destination
    auto requests = sim.journal("scan");
    // 2 local addresses × 2 passes × 2 destinations = 8 requests.
    ASSERT_EQ(requests.size(), 8u);
    std::map<std::string, int> perSource;
    for (const auto& r : requests) {
        // The length 8 keeps the terminating zero, which a plain literal conversion would drop.
        EXPECT_EQ(FromHex(r.at("hex")), std::string("pc scan\0", 8));
        std::string from = r.at("from");
        // The sender's port is cut off, so a key is source address to destination; 2 × 2 give the
        // 4 keys, each hit once per pass.
        ++perSource[from.substr(0, from.find(':')) + " -> " + r.at("to").get<std::string>()];
    }
    EXPECT_EQ(perSource.size(), 4u);
    for (const auto& [route, n] : perSource) EXPECT_EQ(n, 2) << route;
}

TEST_F(SearchOverSockets, RepliesCloserThanThePassWaitKeepThePassOpen) {
    platform::setTimingScale(0.5);  // a pass waits 250 ms
    json devices = json::array();
    int delays[] = {0, 100, 200, 300, 300 + 600};  // the last one comes long after the pass ended
    for (int i = 0; i < 5; ++i) {
        json d = ScanDevice("AA000000000" + std::to_string(i), "");
        d["scan_fault"] = {{"delay_ms", delays[i]}};
        devices.push_back(d);
    }
    DevsimProcess sim(loopbackLab(devices));
    auto settings = settingsFor(sim);
    discovery::BroadcastSearch broadcast;
    // One pass is driven directly on one bound socket, not through Run, so the elapsed time below
    // covers a single pass.
    broadcast.SetUpSearchSockets(settings);
    platform::UdpSocket socket;
    ASSERT_TRUE(socket.bind("127.0.0.1", 0));
    discovery::DeviceTable table;

    auto start = std::chrono::steady_clock::now();
    broadcast.SearchPass(socket, table);
    auto elapsed = std::chrono::steady_clock::now() - start;

    std::set<std::string> found;
    for (const auto& r : table.records()) found.insert(std::string(discovery::FieldText(r.mac)));
    EXPECT_EQ(found, (std::set<std::string>{"AA0000000000", "AA0000000001", "AA0000000002", "AA0000000003"}));
    // Replies at 0, 100, 200 and 300 ms each come within 250 ms of the one before; the pass ends
    // 250 ms after the last, so at least 550 ms.
    EXPECT_GE(elapsed, std::chrono::milliseconds(300 + 250));
}

TEST_F(SearchOverSockets, OnlyDatagramsOf12To504BytesAreAdmitted) {
    struct Case {
        int size;
        bool admitted;
    } cases[] = {{0, false}, {11, false}, {12, true}, {404, true}, {504, true}, {505, false}, {1400, false}};
    json devices = json::array();
    for (const auto& c : cases) {
        json d = ScanDevice("S" + std::to_string(c.size), "");
        // The device named S<size> answers with a datagram of that size, so its name tells which
        // size got through.
        d["scan_fault"] = {{"size", c.size}};
        devices.push_back(d);
    }
    DevsimProcess sim(loopbackLab(devices));
    discovery::DeviceSearch search(settingsFor(sim));
    search.Run();
    std::set<std::string> found;
    for (const auto& r : search.table().records()) found.insert(std::string(discovery::FieldText(r.mac)));
    // Only 12, 404 and 504 may appear: 0 and 11 are too short, 505 and 1400 too long.
    for (const auto& c : cases) EXPECT_EQ(found.count("S" + std::to_string(c.size)), c.admitted ? 1u : 0u) << c.size;

    // the 12-byte reply carries only its MAC; everything else reads as zero
    for (const auto& r : search.table().records())
        if (discovery::FieldText(r.mac) == "S12") {
            // The expected text is what the table gives for a reply whose version bytes are all
            // zero.
            EXPECT_EQ(discovery::FieldText(r.version), "1.0.0.0-");
            EXPECT_EQ(r.httpPort, 0);
        }
}

TEST_F(SearchOverSockets, The102ndDeviceIsListedToo) {
    json devices = json::array();
    // MACs D1000 to D1101 with device numbers 0 to 101, all distinct, so each reply must make its
    // own row.
    for (int i = 0; i < 102; ++i) devices.push_back(ScanDevice("D" + std::to_string(1000 + i), std::to_string(i)));
    DevsimProcess sim(loopbackLab(devices));
    discovery::DeviceSearch search(settingsFor(sim));
    search.Run();
    EXPECT_EQ(search.table().count(), 102u);
    EXPECT_EQ(search.table().answered(), 102u);
}

TEST_F(SearchOverSockets, SweepAsksEveryAddressOnceAndListsADeviceThatAnswersBothOnce) {
    // devsim on 0.0.0.0 hears as the devices' own hosts do: only what is sent to their address
    json both = {{"address", "127.63.0.10"},
                 {"answers", {"scan", "hds"}},
                 {"record", {{"mac", "02BB00000010"}, {"deviceNumber", "10"}, {"httpPort", 80}}}};
    // The lower-case MAC here is looked up in upper case below.
    json hdsOnly = {{"address", "127.63.0.11"}, {"answers", {"hds"}}, {"record", {{"mac", "02bb00000011"}, {"version", "V5.2"}}}};
    json outside = ScanDevice("02BB00000200", "200", "127.63.0.200");
    DevsimProcess sim({{"scan", {"0.0.0.0:0"}}, {"hds", {"0.0.0.0:0"}}, {"devices", {both, hdsOnly, outside}}});
    platform::DiscoverySettings settings = settingsFor(sim);
    settings.scanRate = 20000;
    std::string error;
    ASSERT_TRUE(settings.scan.add("127.63.0.1-127.63.0.100", error));

    discovery::DeviceSearch search(settings);
    search.Run();
    std::map<std::string, const discovery::DeviceRecord*> found;
    for (const auto& r : search.table().records()) found[std::string(discovery::FieldText(r.mac))] = &r;
    // Two rows: the device answering both requests is merged into one, and the device at .200,
    // outside the range, is never listed.
    ASSERT_EQ(found.size(), 2u);
    ASSERT_EQ(search.table().count(), 2u);
    EXPECT_EQ(discovery::FieldText(found.at("02BB00000010")->deviceNumber), "10");  // its "pc scan" record
    EXPECT_EQ(found.at("02BB00000010")->httpPort, 80);
    EXPECT_EQ(discovery::FieldText(found.at("02BB00000011")->version), "V5.2");
    EXPECT_EQ(search.sweepProgress().done.load(), 100u);
    EXPECT_EQ(search.sweepProgress().total.load(), 100u);

    // every address once with each request; the HDS counter goes on from the multicast request
    for (const char* proto : {"scan", "hds"}) {
        std::map<std::string, int> asked;
        std::set<std::string> sequence;
        for (const auto& r : sim.journal(proto)) {
            std::string to = r.at("to");
            ++asked[to.substr(0, to.find(':'))];
            std::string bytes = FromHex(r.at("hex"));
            // Cutting at Client-ID leaves the request line and CSeq, so the set counts distinct
            // sequence numbers.
            if (std::string(proto) == "hds") sequence.insert(bytes.substr(0, bytes.find("\r\nClient-ID")));
        }
        EXPECT_EQ(asked.size(), 101u) << proto;  // 127.0.0.1 of the passes, then the hundred
        for (int i = 1; i <= 100; ++i) EXPECT_EQ(asked["127.63.0." + std::to_string(i)], 1) << proto << i;
        if (std::string(proto) == "hds") {
            // 101 distinct CSeq values: no two HDS requests of the search, multicast or swept,
            // share a number.
            EXPECT_EQ(sequence.size(), 101u);
        }
    }
}

TEST_F(SearchOverSockets, HdsCounterRunsAcrossSearchesAndTheListIsTheSameEachTime) {
    json hdsDevice = {{"address", "127.0.0.1"},
                      {"answers", {"hds"}},
                      {"hds_reply", "MAC=00:a1:b2:c3:d4:e6\r\nIP=192.168.1.20\r\nMASK=255.255.255.0\r\n"
                                    "Gateway=192.168.1.1\r\nSoftware-Version=V5.2\r\n"}};
    json known = {{"address", "127.0.0.1"}, {"answers", {"scan", "hds"}}, {"record", {{"mac", "00A1B2C3D4E5"}}}};
    DevsimProcess sim(loopbackLab({ScanDevice("00A1B2C3D4E7", "7"), hdsDevice, known}));
    discovery::DeviceSearch search(settingsFor(sim));

    std::vector<std::vector<discovery::DeviceRow>> lists;
    for (int i = 0; i < 3; ++i) {
        search.Run();
        lists.push_back(discovery::FillDeviceList(search.table().records(), 0));
    }
    ASSERT_EQ(lists[0].size(), 3u);  // the HDS reply of the known device adds nothing
    EXPECT_EQ(lists[1], lists[0]);
    EXPECT_EQ(lists[2], lists[0]);
    // The device known only from HDS is expected last, with E5 and E7 before it, so the order is
    // not by MAC.
    const auto& hdsRow = lists[0][2];
    // Its MAC, given with colons and in lower case, is listed without colons in upper case.
    EXPECT_EQ(hdsRow[discovery::kColMac], "00A1B2C3D4E6");
    EXPECT_EQ(hdsRow[discovery::kColVersion], "V5.2");

    auto requests = sim.journal("hds");
    ASSERT_EQ(requests.size(), 3u);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        // CSeq goes 1, 2, 3 over three Run calls on the same search object, so Run does not reset
        // the counter.
        std::string expected = "SEARCH * HDS/1.0\r\nCSeq:" + std::to_string(i + 1) + "\r\nClient-ID:" +
                               search.hds().clientId() + "\r\nAccept-Type:text/HDP\r\nContent-Length:0\r\n\r\n";
        EXPECT_EQ(FromHex(requests[i].at("hex")), expected);
    }
}

TEST_F(SearchOverSockets, ASilentLabGivesAnEmptyListInTheFloorTime) {
    json d = ScanDevice("00A1B2C3D4E5", "1");
    d["scan_fault"] = {{"silent", true}};
    DevsimProcess sim(loopbackLab({d}));
    discovery::DeviceSearch search(settingsFor(sim));
    auto start = std::chrono::steady_clock::now();
    search.Run();
    EXPECT_EQ(search.table().count(), 0u);
    // Run may not return early when nothing answers; the bound is 2 × 100 + 40 = 240 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2 * 100 + 40));
}

}  // namespace
