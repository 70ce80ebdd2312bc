// seams.h - where tests (and the test session) replace what the system figures are read
// from: the boot clock, /proc/meminfo and the overcommit mode.
#ifndef PM_SYS_SEAMS_H
#define PM_SYS_SEAMS_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pm::sys {

// Milliseconds since boot. Default: clock_gettime(CLOCK_BOOTTIME). An empty result
// makes the query fail. Passing nullptr restores the default.
using BootClock = std::function<std::optional<uint64_t>()>;
void SetBootClock(BootClock clock);

// Where the memory figure is read from. Defaults: /proc/meminfo and
// /proc/sys/vm/overcommit_memory. An empty string restores the default.
void SetMeminfoPath(const std::string& path);
void SetOvercommitPath(const std::string& path);

// Replaces the whole memory query: bytes the system can still hand out, or empty for
// a failed query. Passing nullptr goes back to reading the files above.
using MemSource = std::function<std::optional<int64_t>()>;
void SetMemSource(MemSource source);
// Likewise for the most the figure can reach (QSV_MAXAVAILMEM).
void SetMostMemSource(MemSource source);

}  // namespace pm::sys

#endif  // PM_SYS_SEAMS_H
