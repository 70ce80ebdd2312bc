// profile_aside.h - moving a file that is not a valid profile out of the way, so that a
// fresh profile can start in its place without a byte of the old one being lost.
#ifndef PM_PRF_PROFILE_ASIDE_H
#define PM_PRF_PROFILE_ASIDE_H

#include <sys/types.h>

#include <string>

namespace pm::profile {

// Which file was judged: the one found at the path when it was opened.
struct FileId {
    dev_t dev;
    ino_t ino;
};

struct Aside {
    enum Outcome {
        Moved,     // renamed to `name`
        Replaced,  // the path no longer holds that file (another process moved it): nothing done
        Failed,    // could not be renamed; it stays where it is, untouched
    } outcome;
    std::string name;
};

// Renames path to "<path>.bad-<local time>", a counter added when that name is taken; an
// existing file is never replaced. A write-ahead log "<path>-wal" goes along with it (a
// database in that mode is never opened, so its log is still its own); a rollback
// journal beside the file is SQLite's business, played back when it opened the file.
Aside MoveAside(const std::string& path, FileId judged);

}  // namespace pm::profile

#endif  // PM_PRF_PROFILE_ASIDE_H
