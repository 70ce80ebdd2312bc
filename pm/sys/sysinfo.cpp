// DosQuerySysInfo: the figures the programs read (milliseconds since boot, the memory
// that can still be handed out and the most it can ever be), and the seams that let
// tests and the test session supply them instead of the running system.
//
// One index per call. The buffer's size picks the form: 4 bytes is the classic ULONG
// (the millisecond count wraps modulo 2^32, the memory figure is capped at
// 4,294,967,295), 8 bytes the full 64-bit count. Any other size, index or range is
// refused, and on every failure the buffer is left as it was.
#include <time.h>

#include <cstring>
#include <limits>
#include <utility>

#include "pm/sys/seams.h"
#include "pm/sys/sysinfo_memory.h"
#include "pm/pmdos.h"

namespace pm::sys {
namespace {

constexpr const char* kMeminfo = "/proc/meminfo";
constexpr const char* kOvercommit = "/proc/sys/vm/overcommit_memory";

struct Sources {
    BootClock clock;
    MemSource mem, most;
    std::string meminfoPath = kMeminfo;
    std::string overcommitPath = kOvercommit;
};

[[gnu::hot]] Sources& sources() {
    static Sources s;
    return s;
}

// CLOCK_BOOTTIME counts the time spent suspended, as /proc/uptime does; the monotonic
// clock would not.
std::optional<uint64_t> BootMilliseconds() {
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0 || ts.tv_sec < 0) return std::nullopt;
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

MemFigure FromSource(const MemSource& source) {
    auto bytes = source();
    if (!bytes) return {ERROR_READ_FAULT, 0};
    // Nothing left is as low as it goes: a negative figure from a source means none.
    return {NO_ERROR, *bytes > 0 ? *bytes : 0};
}

MemFigure AvailableMemory() {
    Sources& s = sources();
    return s.mem ? FromSource(s.mem) : MemoryFromFiles(s.meminfoPath, s.overcommitPath);
}

MemFigure MostMemoryFigure() {
    Sources& s = sources();
    return s.most ? FromSource(s.most) : MostMemory(s.meminfoPath);
}

}  // namespace

void SetBootClock(BootClock clock) {
    sources().clock = std::move(clock);
}

void SetMeminfoPath(const std::string& path) {
    sources().meminfoPath = path.empty() ? kMeminfo : path;
}

void SetOvercommitPath(const std::string& path) {
    sources().overcommitPath = path.empty() ? kOvercommit : path;
}

void SetMemSource(MemSource source) {
    sources().mem = std::move(source);
}

void SetMostMemSource(MemSource source) {
    sources().most = std::move(source);
}

}  // namespace pm::sys

extern "C" [[gnu::hot]] APIRET APIENTRY DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf,
                                                        ULONG cbBuf) {
    using namespace pm::sys;
    if (iStart != iLast ||
        (iStart != QSV_MS_COUNT && iStart != QSV_TOTAVAILMEM && iStart != QSV_MAXAVAILMEM) ||
        !pBuf) {
        return ERROR_INVALID_PARAMETER;
    }
    if (cbBuf < sizeof(ULONG)) return ERROR_BUFFER_OVERFLOW;
    if (cbBuf != sizeof(ULONG) && cbBuf != sizeof(ULONGLONG)) return ERROR_INVALID_PARAMETER;

    ULONGLONG value = 0;
    ULONG narrow = 0;
    if (iStart == QSV_MS_COUNT) {
        const BootClock& clock = sources().clock;
        auto ms = clock ? clock() : BootMilliseconds();
        if (!ms) return ERROR_READ_FAULT;
        value = *ms;
        narrow = static_cast<ULONG>(value);  // wraps after 4,294,967,295 like the old counter
    } else {
        MemFigure mem = iStart == QSV_TOTAVAILMEM ? AvailableMemory() : MostMemoryFigure();
        if (mem.rc != NO_ERROR) return mem.rc;
        value = static_cast<ULONGLONG>(mem.bytes);
        narrow = value > std::numeric_limits<ULONG>::max() ? std::numeric_limits<ULONG>::max()
                                                           : static_cast<ULONG>(value);
    }
    if (cbBuf == sizeof(ULONG)) {
        std::memcpy(pBuf, &narrow, sizeof narrow);
    } else {
        std::memcpy(pBuf, &value, sizeof value);
    }
    return NO_ERROR;
}
