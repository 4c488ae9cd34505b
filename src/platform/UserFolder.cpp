#include "platform/UserFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform {
namespace {

constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

struct KindFacts {
    const char* variable;
    const char* underHome;
    const char* folderName;  // as the messages name it
};

KindFacts factsOf(UserFolderKind kind) {
    return kind == UserFolderKind::Data ? KindFacts{"XDG_DATA_HOME", ".local/share", "data folder"}
                                        : KindFacts{"XDG_STATE_HOME", ".local/state", "state folder"};
}

// A relative path in the variable is not valid and is passed over like an unset one.
std::string baseFolder(const KindFacts& facts) {
    if (const char* value = std::getenv(facts.variable); value && value[0] == '/') return value;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/" + facts.underHome;
    // No shared fallback such as /tmp: another user could have made the folder there.
    throw UserFolderError(std::string("neither $") + facts.variable + " nor $HOME is set: set one of them to say " +
                          "where the " + facts.folderName + " goes");
}

// The folder must be the user's own and closed to others: files in it are
// read as the terminal's records and written without a question.
// mkdirError: why making it failed, 0 when it was made or was there.
void checkOwnFolder(const std::string& folder, const KindFacts& facts, int mkdirError) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        throw UserFolderError(std::string("cannot make the ") + facts.folderName + " " + folder + ": " +
                              std::strerror(mkdirError ? mkdirError : errno));
    if (!S_ISDIR(st.st_mode)) throw UserFolderError(std::string("the ") + facts.folderName + " " + folder + " is not a folder");
    if (st.st_uid != ::geteuid())
        throw UserFolderError(std::string("the ") + facts.folderName + " " + folder + " belongs to user " +
                              std::to_string(st.st_uid) + ", not to you (user " + std::to_string(::geteuid()) +
                              "): remove it or set $" + facts.variable);
    if (st.st_mode & kWritableByOthers) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        throw UserFolderError(std::string("the ") + facts.folderName + " " + folder +
                              " can be written by other users (mode " + mode + "): run chmod go-w on it");
    }
}

}  // namespace

std::string UserFolder(UserFolderKind kind) {
    const KindFacts facts = factsOf(kind);
    std::string base = baseFolder(facts);
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    std::string folder = base + "/devmgr";
    // An existing folder keeps its mode, and is checked.
    int mkdirError = ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
    checkOwnFolder(folder, facts, mkdirError);
    return folder;
}

}  // namespace platform
