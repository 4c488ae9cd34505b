// The checks and formats of the settings dialogs that need no device.
#include <gtest/gtest.h>

#include "settings/CupdateDate.h"
#include "settings/IdentityChecks.h"
#include "settings/NetSettingChecks.h"
#include "support/TestHost.h"

namespace {

using namespace settings;

TEST(NetSettingChecks, Ipv4Text) {
    // Empty parts ("1..2.3.4") and leading zeros pass. A first part of 255 is refused while 255 in
    // a later part passes. 256, three or five parts, letters, a sign, an empty text and an
    // overflowing part are refused.
    struct Case {
        const char* text;
        bool ipv4;
    } cases[] = {
        {"192.168.1.20", true}, {"254.255.255.255", true}, {"1..2.3.4", true},  {"0010.1.1.1", true},
        {"255.1.1.1", false},   {"1.2.3.256", false},      {"1.2.3", false},    {"1.2.3.4.5", false},
        {"1.2.3.a", false},     {"", false},               {"-1.2.3.4", false}, {"99999999999.1.1.1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsIpv4Text(c.text), c.ipv4) << c.text;
}

TEST(NetSettingChecks, SameSegmentMeansTheFirstTwoPartsReadAlike) {
    struct Case {
        const char* ip;
        const char* gateway;
        bool same;
    } cases[] = {
        {"192.168.1.20", "192.168.7.1", true}, {"192.168.1.20", "192.169.1.1", false},
        {"10.0.0.1", "10.00.0.1", false},  // textual, not numeric
        {"10.0", "10.0", false},           // no second dot
        {"10.0.", "10.0.9", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsNetSettingOK(c.ip, c.gateway), c.same) << c.ip << " " << c.gateway;
}

// The split keeps empty entries, so n separators always give n + 1 entries, and "" gives one empty
// entry.
TEST(NetSettingChecks, MasterServerSplitAndDomainEndings) {
    using List = std::vector<std::string>;
    EXPECT_EQ(SplitMasterServers("a;b"), (List{"a", "b"}));
    EXPECT_EQ(SplitMasterServers("a;"), (List{"a", ""}));
    EXPECT_EQ(SplitMasterServers(""), (List{""}));
    EXPECT_EQ(SplitMasterServers(";;"), (List{"", "", ""}));
    // A domain ending needs a dot and a lower-case suffix: ".museum" passes, while "name.COM" and
    // the bare "cn" are refused.
    EXPECT_TRUE(HasDomainEnding("name.cn"));
    EXPECT_TRUE(HasDomainEnding(".museum"));
    EXPECT_FALSE(HasDomainEnding("name.COM"));
    EXPECT_FALSE(HasDomainEnding("cn"));
}

TEST(IdentityChecks, DigestAndForbiddenCharacters) {
    // The same values IdentityDialogsTest expects in the password body.
    EXPECT_EQ(PasswordDigest(""), "rovhsh_d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(PasswordDigest("admin"), "rovhsh_21232f297a57a5a743894a0e4a801fc3");

    testsupport::TestHost host;
    // UTF-8 keeps every byte of a Chinese character above 0x7F: none reads as one of the nine
    for (const char* name : {"门口", "大门1号", "abc-_.", "\xE5\x90\xB4"}) EXPECT_TRUE(CheckNameChars(name, host)) << name;
    EXPECT_TRUE(host.messages.empty());
    for (const char* name : {"a,b", "a<b", "a>b", "a?b", "a*b", "a|b", "a\\b", "a/b", "a:b"})
        EXPECT_FALSE(CheckNameChars(name, host)) << name;
    // Each of the nine refusals adds one message to the host.
    EXPECT_EQ(host.messages.size(), 9u);
}

// Month and day are padded to two digits and the year to four. tm_year counts from 1900 and tm_mon
// from 0, so 126 and 2 give "2026" and "03".
TEST(DateParams, TwoDigitsEachAndAFourDigitYear) {
    std::tm at{};
    at.tm_year = 2026 - 1900;
    at.tm_mon = 2;  // March
    at.tm_mday = 7;
    at.tm_hour = 9;
    at.tm_min = 5;
    at.tm_sec = 3;
    command::CommandParams expected{{"year", "2026"}, {"mon", "03"}, {"day", "07"},
                                    {"hour", "09"},   {"min", "05"}, {"sec", "03"}};
    EXPECT_EQ(DateParams(at), expected);
}

}  // namespace
