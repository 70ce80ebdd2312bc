// seams.h - where tests (and the headless driver) replace what the layer reads from the
// running system: the boot clock, /proc/meminfo and the overcommit mode, the profile file.
#ifndef PM_CORE_SEAMS_H
#define PM_CORE_SEAMS_H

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

}  // namespace pm::sys

namespace pm::profile {

// The profile file in use: $USER_INI when set, else $XDG_CONFIG_HOME (or ~/.config)
// followed by our folder and file name. Resolved again whenever the profile is reopened.
std::string DefaultPath();

// Closes the open profile (if any) so the next call opens the file afresh, for tests
// that change USER_INI between runs.
void Reset();

}  // namespace pm::profile

#endif  // PM_CORE_SEAMS_H
