// Address ranges of the sweep: the three forms, every refusal with its reason,
// the total, and the settings file.
#include <gtest/gtest.h>

#include "platform/DiscoverySettings.h"
#include "platform/ScanRanges.h"
#include "support/TempDir.h"

namespace {

using platform::AddressRange;
using platform::RangeError;
using platform::ScanRanges;

// Gives the first address of a parsed range in host order, to build the expected merged pairs.
// Only texts known to parse may be passed, since the optional is dereferenced without a check.
std::uint32_t ip(const char* text) {
    RangeError e;
    return AddressRange::Parse(text, e)->first;
}

TEST(AddressRange, TheThreeForms) {
    struct Case {
        const char* text;
        const char* first;
        const char* last;
        std::uint64_t size;
    } cases[] = {
        {"192.168.1.0/24", "192.168.1.1", "192.168.1.254", 254},  // network and broadcast address left out
        {"10.1.2.3/22", "10.1.0.1", "10.1.3.254", 1022},          // host bits ignored
        {"10.0.0.0/16", "10.0.0.1", "10.0.255.254", 65534},
        {"10.0.0.4/30", "10.0.0.5", "10.0.0.6", 2},
        {"10.0.0.4/31", "10.0.0.4", "10.0.0.5", 2},  // a point-to-point pair has no broadcast address
        {"10.0.0.9/32", "10.0.0.9", "10.0.0.9", 1},
        {" 10.0.0.250 - 10.0.1.4 ", "10.0.0.250", "10.0.1.4", 11},
        {"10.0.0.255-10.0.0.255", "10.0.0.255", "10.0.0.255", 1},
        {"127.62.0.7", "127.62.0.7", "127.62.0.7", 1},
    };
    for (const auto& c : cases) {
        // Starting from NotARange proves that a successful Parse sets the error to None rather
        // than leaving it as it was.
        RangeError error = RangeError::NotARange;
        auto r = AddressRange::Parse(c.text, error);
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(error, RangeError::None);
        EXPECT_EQ(platform::FormatHostOrder(r->first), c.first) << c.text;
        EXPECT_EQ(platform::FormatHostOrder(r->last), c.last) << c.text;
        EXPECT_EQ(r->size(), c.size) << c.text;
    }
}

// A prefix below 16 is ShortPrefix, while an empty, non-numeric or above-32 prefix is BadPrefix.
// Multicast, the limited broadcast, a pair crossing into multicast and 0.x.x.x are all NotUnicast.
// RangeErrorText quotes the input before the reason.
TEST(AddressRange, RefusalsNameTheRangeAndTheReason) {
    struct Case {
        const char* text;
        RangeError error;
        const char* message;
    } cases[] = {
        {"camera.local", RangeError::NotARange, "\"camera.local\" is not an address range"},
        {"10.0.0", RangeError::NotARange, "\"10.0.0\" is not an address range"},
        {"10.0.0.1.5", RangeError::NotARange, "is not an address range"},
        {"", RangeError::NotARange, "\"\" is not an address range"},
        {"10.0.0.-1", RangeError::NotARange, "is not an address range"},
        {"10.0.0.1/", RangeError::BadPrefix, "\"10.0.0.1/\": the prefix length is 16 to 32"},
        {"10.0.256.1", RangeError::BadOctet, "\"10.0.256.1\": each part of an address is 0 to 255"},
        {"10.0.0.1-10.0.0.300", RangeError::BadOctet, "each part"},
        {"10.0.0.0/15", RangeError::ShortPrefix, "\"10.0.0.0/15\": the prefix length is at least 16"},
        {"10.0.0.0/8", RangeError::ShortPrefix, "at least 16"},
        {"10.0.0.0/33", RangeError::BadPrefix, "16 to 32"},
        {"10.0.0.0/2x", RangeError::BadPrefix, "16 to 32"},
        {"10.0.0.9-10.0.0.1", RangeError::Backward, "\"10.0.0.9-10.0.0.1\": the last address comes before the first"},
        {"239.255.255.250", RangeError::NotUnicast, "multicast or broadcast"},
        {"255.255.255.255", RangeError::NotUnicast, "multicast or broadcast"},
        {"223.255.255.0-224.0.0.1", RangeError::NotUnicast, "multicast or broadcast"},
        {"0.0.0.0/24", RangeError::NotUnicast, "0.x.x.x"},
    };
    for (const auto& c : cases) {
        // Starting from None means a refusal must set the error itself.
        RangeError error = RangeError::None;
        EXPECT_FALSE(AddressRange::Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        std::string message = platform::RangeErrorText(error, c.text);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

TEST(ScanRanges, TotalIsCountedOnceAcrossOverlapsAndCapped) {
    ScanRanges r;
    std::string error;
    ASSERT_TRUE(r.add("10.0.0.0/24", error));
    ASSERT_TRUE(r.add("10.0.0.200-10.0.1.10", error));  // overlaps the first
    ASSERT_TRUE(r.add("10.0.0.7", error));
    EXPECT_EQ(r.addressCount(), 254u + 1 + 11);
    EXPECT_EQ(r.merged(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{ip("10.0.0.1"), ip("10.0.1.10")}}));
    EXPECT_FALSE(r.add("10.0.0.7", error));
    EXPECT_EQ(error, "\"10.0.0.7\": is in the list already");

    // The cap allows exactly 65536 addresses: 65534 from the /16 plus 2 reaches it, and one more
    // is refused with the list left at two entries. Removing a range frees room, and a second
    // remove of the same text fails.
    ScanRanges big;
    ASSERT_TRUE(big.add("10.1.0.0/16", error));  // 65,534
    ASSERT_TRUE(big.add("10.2.0.1-10.2.0.2", error));  // 65,536 in all
    EXPECT_FALSE(big.add("10.2.0.3", error));
    EXPECT_EQ(error, "\"10.2.0.3\": all ranges together hold more than 65536 addresses");
    EXPECT_EQ(big.ranges().size(), 2u);
    EXPECT_TRUE(big.remove("10.2.0.1-10.2.0.2"));
    EXPECT_FALSE(big.remove("10.2.0.1-10.2.0.2"));
    EXPECT_TRUE(big.add("10.2.0.3", error));
}

TEST(ScanRanges, SettingsFileAndTheOptionThatWinsOverIt) {
    testsupport::TempDir dir;
    std::string path = dir.file("devmgr/devmgr.ini");
    ScanRanges saved;
    std::string error;
    ASSERT_TRUE(saved.add("10.0.0.0/24", error));
    ASSERT_TRUE(saved.add("10.0.5.1-10.0.5.9", error));
    // The saved file has a [discovery] section whose scan line joins the range texts with commas,
    // with CRLF line ends.
    ASSERT_TRUE(saved.save(path));  // the folder is made
    EXPECT_EQ(testsupport::ReadFile(path), "[discovery]\r\nscan=10.0.0.0/24,10.0.5.1-10.0.5.9\r\n");

    platform::DiscoverySettings fromFile;
    ASSERT_TRUE(platform::ResolveScanRanges(fromFile, path, error)) << error;
    EXPECT_EQ(fromFile.scan.texts(), (std::vector<std::string>{"10.0.0.0/24", "10.0.5.1-10.0.5.9"}));

    // A --scan option taken by TakeCommonOptions wins over the file's ranges, and
    // TakeCommonOptions also reads --scan-rate.
    platform::CommonOptions options;
    std::vector<std::string> args = {"search", "--scan", "127.62.0.0/23", "--scan-rate", "500"};
    ASSERT_TRUE(platform::TakeCommonOptions(args, options, error)) << error;
    ASSERT_TRUE(platform::ResolveScanRanges(options.discovery, path, error));
    EXPECT_EQ(options.discovery.scan.texts(), (std::vector<std::string>{"127.62.0.0/23"}));
    EXPECT_EQ(options.discovery.scanRate, 500u);

    // Other sections are skipped, spaces around '=' and each entry are trimmed, and an empty entry
    // between commas is ignored. The first bad entry fails the whole read, and the error puts the
    // file path before the range's refusal text.
    testsupport::WriteFile(path, "[video]\nstream_url=x\n[discovery]\nscan = 10.0.0.1 , ,10.0.0.0/8\n");
    platform::DiscoverySettings bad;
    EXPECT_FALSE(platform::ResolveScanRanges(bad, path, error));
    EXPECT_EQ(error, path + ": \"10.0.0.0/8\": the prefix length is at least 16");

    // Zero, negative, non-numeric and 1000001 rates are refused.
    for (const char* rate : {"0", "-5", "x", "1000001"}) {
        std::vector<std::string> a = {"--scan-rate", rate};
        platform::CommonOptions o;
        EXPECT_FALSE(platform::TakeCommonOptions(a, o, error)) << rate;
    }
    // A bad --scan is refused while options are taken, with the refusal text alone and no file
    // path.
    std::vector<std::string> badScan = {"--scan", "10.0.0.0/12"};
    platform::CommonOptions o;
    EXPECT_FALSE(platform::TakeCommonOptions(badScan, o, error));
    EXPECT_EQ(error, "\"10.0.0.0/12\": the prefix length is at least 16");
}

}  // namespace
