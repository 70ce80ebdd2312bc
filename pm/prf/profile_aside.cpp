#include "pm/prf/profile_aside.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace pm::profile {
namespace {

constexpr int kMaxTries = 1000;

// Renames without ever replacing what is at `to`. Where the file system cannot promise
// that in one step, a hard link and an unlink do the same.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (::link(from.c_str(), to.c_str()) != 0) return -1;
    return ::unlink(from.c_str());
}

std::string Stamp() {
    time_t now = ::time(nullptr);
    tm local{};
    char buf[32] = "unknown-time";
    if (::localtime_r(&now, &local)) ::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

}  // namespace

Aside MoveAside(const std::string& path, FileId judged) {
    // A second process that judged the same bad file may come here after the first has
    // already put a fresh profile in its place; that one must stay.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || st.st_dev != judged.dev || st.st_ino != judged.ino) {
        return {Aside::Replaced, {}};
    }
    const std::string base = path + ".bad-" + Stamp();
    for (int n = 0; n < kMaxTries; ++n) {
        std::string name = n == 0 ? base : base + "-" + std::to_string(n);
        if (RenameNoReplace(path, name) != 0) {
            if (errno == EEXIST) continue;
            return {Aside::Failed, {}};
        }
        // A write-ahead log belongs to its database: it goes along, or the file moved
        // aside would lose what the log still holds.
        RenameNoReplace(path + "-wal", name + "-wal");
        return {Aside::Moved, name};
    }
    return {Aside::Failed, {}};
}

}  // namespace pm::profile
