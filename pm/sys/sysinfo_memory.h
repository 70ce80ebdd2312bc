// sysinfo_memory.h - the memory the system can still hand out, worked out from the
// kernel's own accounting in /proc/meminfo.
//
// Which figure depends on the overcommit mode (/proc/sys/vm/overcommit_memory):
//   mode 2 (strict accounting): the kernel refuses an allocation once Committed_AS
//     reaches CommitLimit, so the figure is CommitLimit - Committed_AS, at least 0;
//   modes 0 and 1: nothing refuses before memory runs out, so the figure is
//     MemAvailable + SwapFree (what can be had without paging, plus swap).
// The file gives kB; the figure is in bytes. Anything we cannot be sure of (a file that
// cannot be read, a missing or repeated field, garbage, a number too large to be real)
// is a failure, never a guess.
#ifndef PM_SYS_SYSINFO_MEMORY_H
#define PM_SYS_SYSINFO_MEMORY_H

#include <cstdint>
#include <string>
#include <string_view>

#include "pm/pmdos.h"

namespace pm::sys {

struct MemFigure {
    APIRET rc;      // NO_ERROR, ERROR_READ_FAULT (a file unreadable), ERROR_INVALID_DATA
    int64_t bytes;  // valid when rc is NO_ERROR; never negative
};

// From the texts of the two files.
MemFigure MemoryFromText(std::string_view meminfo, std::string_view overcommit);

// Reads both files and works the figure out. The files are kept open from call to call
// (a path of another name closes the one kept) and read again from their start.
MemFigure MemoryFromFiles(const std::string& meminfoPath, const std::string& overcommitPath);

// The most the figure can reach on this machine, whatever the mode: all of memory and
// swap (MemTotal + SwapTotal), or the commit limit where that is larger.
MemFigure MostMemoryFromText(std::string_view meminfo);
// From the file; where it cannot be read or trusted, from the kernel's sysinfo(2).
MemFigure MostMemory(const std::string& meminfoPath);

}  // namespace pm::sys

#endif  // PM_SYS_SYSINFO_MEMORY_H
