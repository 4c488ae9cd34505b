/*
 * Checks the two-way mapping between twelve command names and the codes 5000 to 5011. Each name
 * must give its code and each code its name. Any other spelling, capitalisation, trailing blank,
 * empty or unknown name gives 0, and the next code, 5012, gives an empty name.
 */
#include <gtest/gtest.h>

#include "command/CommandCodes.h"

namespace {

TEST(CommandCodeOf, TheTwelveNamedCodes) {
    const std::pair<const char*, int> table[] = {
        {"getnetparam", 5000},       {"setnetparam", 5001},  {"modifyDevDevMaskMessage", 5002},
        {"CheckPasswd", 5003},       {"ModifyPasswd", 5004}, {"modifyDeviceNumber", 5005},
        {"modifyProductModel", 5006}, {"setRebootParm", 5007}, {"getRebootParm", 5008},
        {"getUpdateKernelStatus", 5009}, {"httpRestart", 5010}, {"checkallversion", 5011},
    };
    for (const auto& [name, code] : table) {
        EXPECT_EQ(command::CommandCodeOf(name), code) << name;
        EXPECT_EQ(command::CommandNameOf(code), name);
    }
}

// The lookup is exact: "GetNetParam" and "getnetparam " miss even though "getnetparam" is listed.
TEST(CommandCodeOf, OtherNamesAndOtherCapitalsHaveNone) {
    for (const char* name : {"GetNetParam", "getNetparam", "setDate", "", "getnetparam ", "UpdateKernel"})
        EXPECT_EQ(command::CommandCodeOf(name), 0) << name;
    EXPECT_EQ(command::CommandNameOf(5012), "");
}

}  // namespace
