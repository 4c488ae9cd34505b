#include "platform/PartialFiles.h"

#include <unistd.h>

#include <mutex>
#include <set>

namespace platform {
namespace {

struct Registry {
    std::mutex mutex;
    std::multiset<std::string> paths;
    bool ending = false;
};

Registry& registry() {
    static auto* r = new Registry;  // never destroyed: written files may end during static destruction
    return *r;
}

}  // namespace

void PartialFiles::Add(const std::string& path) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.ending)
        ::unlink(path.c_str());  // made after the removal began: it would outlive the process
    else
        r.paths.insert(path);
}

void PartialFiles::Forget(const std::string& path) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (auto it = r.paths.find(path); it != r.paths.end()) r.paths.erase(it);
}

void PartialFiles::RemoveAll() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.ending = true;
    for (const std::string& path : r.paths) ::unlink(path.c_str());
    r.paths.clear();
}

}  // namespace platform
