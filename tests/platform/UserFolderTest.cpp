/*
 * Checks where the per-user data and state folders go: under $XDG_DATA_HOME or $XDG_STATE_HOME
 * when that is an absolute path, otherwise under $HOME/.local/share or $HOME/.local/state, in a
 * devmgr subfolder with mode 0700. UserFolder throws UserFolderError when neither base is usable
 * or the existing folder is writable by its group. ScopedEnv changes a variable for one test, and
 * the --state-log option is still accepted.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "platform/DiscoverySettings.h"
#include "platform/UserFolder.h"
#include "support/TempDir.h"

namespace {

using platform::UserFolder;
using platform::UserFolderKind;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied into m_old before setenv, since the string getenv points to may
    // change with the variable. A null value unsets the variable.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Returns the permission bits including setuid, setgid and sticky, or 0 when stat fails, so a
// missing folder fails any mode check.
mode_t modeOf(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(UserFolder, IsTheProgramsFolderInTheXdgBaseOrUnderHome) {
    testsupport::TempDir home;
    ScopedEnv homeEnv("HOME", home.path().c_str());
    struct Case {
        UserFolderKind kind;
        const char* variable;
        const char* value;  // null: unset
        std::string expected;
    };
    const Case cases[] = {
        {UserFolderKind::Data, "XDG_DATA_HOME", nullptr, home.path() + "/.local/share/devmgr"},
        {UserFolderKind::State, "XDG_STATE_HOME", nullptr, home.path() + "/.local/state/devmgr"},
        {UserFolderKind::Data, "XDG_DATA_HOME", "", home.path() + "/.local/share/devmgr"},
        // a relative base is invalid and ignored
        {UserFolderKind::State, "XDG_STATE_HOME", "relative/state", home.path() + "/.local/state/devmgr"},
        {UserFolderKind::Data, "XDG_DATA_HOME", "/XDG/data", home.path() + "/XDG/data/devmgr"},
        {UserFolderKind::State, "XDG_STATE_HOME", "/XDG/state", home.path() + "/XDG/state/devmgr"},
    };
    for (const Case& c : cases) {
        // Absolute values are put under the temporary home so the test never writes outside it,
        // e.g. "/XDG/data" becomes home + "/XDG/data". Relative and empty values are passed as
        // they are.
        std::string value = c.value && c.value[0] == '/' ? home.path() + c.value : (c.value ? c.value : "");
        ScopedEnv env(c.variable, c.value ? value.c_str() : nullptr);
        EXPECT_EQ(UserFolder(c.kind), c.expected) << c.variable << "=" << (c.value ? c.value : "(unset)");
        // the user's own files: private, whatever the umask
        EXPECT_EQ(modeOf(c.expected), 0700u) << c.expected;
    }
}

TEST(UserFolder, WithoutABaseOrOnAnotherUsersFolderThereIsNone) {
    ScopedEnv home("HOME", nullptr);
    ScopedEnv data("XDG_DATA_HOME", "relative");  // not a base either
    EXPECT_THROW(
        {
            try {
                UserFolder(UserFolderKind::Data);
            } catch (const platform::UserFolderError& e) {
                EXPECT_STREQ(e.what(), "neither $XDG_DATA_HOME nor $HOME is set: set one of them to say where the "
                                       "data folder goes");
                throw;
            }
        },
        platform::UserFolderError);

    testsupport::TempDir base;
    ScopedEnv state("XDG_STATE_HOME", base.path().c_str());
    ASSERT_EQ(::mkdir((base.path() + "/devmgr").c_str(), 0700), 0);
    // chmod sets 0770 exactly, since the mode given to mkdir is reduced by the umask.
    ASSERT_EQ(::chmod((base.path() + "/devmgr").c_str(), 0770), 0);
    EXPECT_THROW(UserFolder(UserFolderKind::State), platform::UserFolderError) << "writable by the group";
}

TEST(UserFolder, StateLogOptionStaysAcceptedAndMeansTheDefaultLog) {
    std::vector<std::string> args = {"search", "--log-file", "/tmp/x.log", "--state-log", "--json"};
    platform::CommonOptions o;
    std::string error;
    ASSERT_TRUE(platform::TakeCommonOptions(args, o, error)) << error;
    // Both log options are taken out of args, leaving only the command and --json.
    EXPECT_EQ(args, (std::vector<std::string>{"search", "--json"}));
    EXPECT_EQ(o.logPath, "") << "the state folder's Log.txt, as without both options";
}

}  // namespace
