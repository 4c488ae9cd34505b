/*
 * Checks ParseHdsReply, which picks the MAC, IP, MASK, Gateway and Software-Version values out of
 * a text reply by key, and HdsSearch, which builds SEARCH requests. The parsed MAC loses its
 * colons and is upper-cased. Each value runs to the first CR LF or to the end of the text. Each
 * HdsSearch keeps one Client-ID while its CSeq counts up from 1.
 */
#include <gtest/gtest.h>

#include "discovery/HdsSearch.h"

namespace {

using discovery::HdsSearch;
using discovery::ParseHdsReply;

TEST(HdsReply, FieldsByKey) {
    auto f = ParseHdsReply("MAC=00:a1:b2:c3:d4:e5\r\nIP=192.168.1.20\r\nMASK=255.255.255.0\r\n"
                           "Gateway=192.168.1.1\r\nSoftware-Version=V5.2\r\n");
    EXPECT_EQ(f.mac, "00A1B2C3D4E5");
    EXPECT_EQ(f.ipAddress, "192.168.1.20");
    EXPECT_EQ(f.subnetMask, "255.255.255.0");
    EXPECT_EQ(f.gateway, "192.168.1.1");
    EXPECT_EQ(f.version, "V5.2");
}

// Per the cases, a key is found even inside another word, a bare LF does not end a value, a
// version is cut to 24 bytes, and a MAC is cut to 16 bytes after its colons are removed.
TEST(HdsReply, EdgeCases) {
    struct Case {
        const char* reply;
        const char* mac;
        const char* ip;
        const char* version;
    } cases[] = {
        {"IP=1.2.3.4\r\nSoftware-Version=V1", "", "1.2.3.4", ""},  // last line without CR LF
        {"", "", "", ""},
        {"MAC=\r\nIP=\r\n", "", "", ""},
        {"xMAC=aa:bb\r\n", "AABB", "", ""},                                     // the key anywhere in the text
        {"MAC=a\nIP=9.9.9.9\r\n", "A\nIP=9.9.9.9", "9.9.9.9", ""},              // value runs to the first CR LF
        {"Software-Version=123456789012345678901234567890\r\n", "", "", "123456789012345678901234"},
        {"MAC=00:11:22:33:44:55:66:77:88:99\r\n", "0011223344556677", "", ""},  // kept 16 bytes after the colons go
    };
    for (const auto& c : cases) {
        auto f = ParseHdsReply(c.reply);
        EXPECT_EQ(f.mac, c.mac) << c.reply;
        EXPECT_EQ(f.ipAddress, c.ip) << c.reply;
        EXPECT_EQ(f.version, c.version) << c.reply;
    }
}

TEST(HdsRequest, CounterGrowsAndClientIdStays) {
    HdsSearch search;
    const std::string& id = search.clientId();
    ASSERT_EQ(id.size(), 32u);
    // 32 characters, each from the 16 letters 'c' to 'r'.
    for (char c : id) EXPECT_TRUE(c >= 'c' && c <= 'r') << c;
    // CSeq starts at 1 and grows by one with each request from the same instance.
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(search.BuildHdsRequest(), "SEARCH * HDS/1.0\r\nCSeq:" + std::to_string(n) + "\r\nClient-ID:" + id +
                                                "\r\nAccept-Type:text/HDP\r\nContent-Length:0\r\n\r\n");
    // A new instance draws a different Client-ID.
    EXPECT_NE(HdsSearch().clientId(), id);  // drawn afresh for every run
}

}  // namespace
