// The package-name rules and the old-device rule, case by case.
#include <gtest/gtest.h>

#include "upgrade/PackageName.h"

namespace {

using upgrade::PackageKind;

// One parameter row holds the name, the kind it is parsed as, and whether it must be accepted.
// Accepted rows also give the expected hardware and kernel parts. Refused rows leave those two
// pointers null, and they are never read.
struct NameCase {
    const char* name;
    PackageKind kind;
    bool valid;
    const char* hardware;
    const char* kernel;
};

class PackageNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(PackageNameTest, AcceptsOnlyTheNamedForm) {
    const NameCase& c = GetParam();
    // Every field starts as a marker text, so a refused parse can be seen to have written nothing.
    upgrade::PackageInfo info{"untouched", "untouched", "untouched"};
    ASSERT_EQ(upgrade::ParsePackageName(c.name, c.kind, info), c.valid) << c.name;
    if (!c.valid) {
        EXPECT_EQ(info.hardware, "untouched");  // a refused name leaves nothing half-filled
        return;
    }
    EXPECT_EQ(info.hardware, c.hardware);
    EXPECT_EQ(info.kernel, c.kernel);
    // Every accepted row carries the version 5.1.0373, so the application part is checked against
    // that one literal.
    EXPECT_EQ(info.application, "5.1.0373");
}

constexpr PackageKind kApp = PackageKind::Application, kKernel = PackageKind::Kernel;

// The rows cover the suffix each kind takes (A or S for an application, F for a kernel), trailing
// text, a version of the wrong shape, missing parts and empty parts (the row starting "__"). They
// also cover blanks, control characters and DEL. The last row shows that bytes above 0x7F in the
// hardware part are accepted and kept as they are.
INSTANTIATE_TEST_SUITE_P(
    Names, PackageNameTest,
    testing::Values(NameCase{"HW10_K22_5.1.0373_A", kApp, true, "HW10", "K22"},
                    NameCase{"HW10_K22_5.1.0373_S", kApp, true, "HW10", "K22"},
                    NameCase{"HW10_K22_5.1.0373_A", kKernel, false},
                    NameCase{"HW10_K22_5.1.0373_F", kKernel, true, "HW10", "K22"},
                    NameCase{"HW10_K22_5.1.0373_F", kApp, false},
                    NameCase{"HW10_K22_5.1.0373_F.bin", kKernel, false},
                    NameCase{"HW10_K22_5.1.0373_A_", kApp, false},
                    NameCase{"HW10_K22_5.1.0373_A_x", kApp, false},
                    NameCase{"HW10_K22_5.1.373_A", kApp, false},
                    NameCase{"HW10_K22_5.10373A_A", kApp, false},
                    NameCase{"HW10_K22_5.1.03730_A", kApp, false},
                    NameCase{"__5.1.0373_S", kApp, true, "", ""},
                    NameCase{"HW10_K22_5.1.0373", kApp, false},
                    NameCase{"HW10_5.1.0373_A", kApp, false},
                    NameCase{"", kKernel, false},
                    // the name goes into a request line: nothing that could break or extend it
                    NameCase{"HW 10_K22_5.1.0373_A", kApp, false},
                    NameCase{"HW\r\nX-Injected: 1\r\n_K22_5.1.0373_A", kApp, false},
                    NameCase{"HW10_K\t22_5.1.0373_F", kKernel, false},
                    NameCase{"HW10\x01_K22_5.1.0373_F", kKernel, false},
                    NameCase{"HW10_K22\x7f_5.1.0373_F", kKernel, false},
                    NameCase{"\xe7\xa1\xac\xe4\xbb\xb6_K22_5.1.0373_A", kApp, true, "\xe7\xa1\xac\xe4\xbb\xb6", "K22"}));

// The accepted shape is exactly eight characters, d.d.dddd. The bad list covers a wrong length, a
// wrong separator, a letter, and dots in the wrong places.
TEST(AppVersionText, DigitsWithDotsAtPositionsOneAndThree) {
    EXPECT_TRUE(upgrade::IsAppVersionText("5.1.0373"));
    EXPECT_TRUE(upgrade::IsAppVersionText("0.0.0000"));
    for (const char* bad : {"5.1.037", "5.1.03733", "5-1.0373", "5.1.037a", "51..0373", "5.1.0.73", ""})
        EXPECT_FALSE(upgrade::IsAppVersionText(bad)) << bad;
}

// The flag is a fixed 24-character prefix followed by the application version. An eight-character
// version brings it to 32.
TEST(KernelFlag, IdentifierDashApplicationVersion) {
    std::string flag = upgrade::MakeKernelFlag("5.1.0373");
    EXPECT_EQ(flag, "C2F07B31-E96A-4c17-A83F-5.1.0373");
    EXPECT_EQ(flag.size(), 32u);
}

struct DeviceCase {
    int port;
    const char* version;
    bool old;
};

// Only port 80 can be old. The version's last eight characters are compared as text with 5.1.0373.
// For example, V1.0_5.1.0372 ends in 5.1.0372, which sorts below and is old, while 5.2.0001 sorts
// above and is not.
TEST(OldDevice, Port80BelowTheThresholdByItsLastEightCharacters) {
    const DeviceCase cases[] = {
        {80, "V1.0_5.1.0372", true},  {80, "V1.0_5.1.0373", false}, {80, "V1.0_5.2.0001", false},
        {80, "V1.0_5.1.0300", true},  {8080, "V1.0_5.1.0300", false}, {60005, "5.1.0001", false},
        {80, "5.1", true},             // shorter than 8: taken whole
        {80, "3.1.2-3.9.8761", true},  // "3.9.8761" < "5.1.0373" byte by byte
        {80, "", true},
    };
    for (const auto& c : cases) EXPECT_EQ(upgrade::IsOldDevice(c.port, c.version), c.old) << c.port << " " << c.version;
}

}  // namespace

namespace {

// The rule text ends in a blank followed by an example name. The example is checked to pass the
// parser, and to fail once ".bin" is added, so any change to the rule text or the parser that
// breaks the example shows up here.
TEST(PackageNameRule, TheExampleItGivesPassesTheRule) {
    for (auto kind : {upgrade::PackageKind::Application, upgrade::PackageKind::Kernel}) {
        const std::string rule = upgrade::PackageNameRule(kind);
        // With no blank in the rule, rfind gives npos and npos + 1 wraps to 0, so the whole rule
        // would be parsed as the name and the test would fail.
        const std::string example = rule.substr(rule.rfind(' ') + 1);
        upgrade::PackageInfo info;
        EXPECT_TRUE(upgrade::ParsePackageName(example, kind, info)) << rule;
        EXPECT_FALSE(upgrade::ParsePackageName(example + ".bin", kind, info)) << "no extension, as the rule says";
    }
}

}  // namespace
