// Room left on the thread's stack, measured against the bounds the C library reports.
#include "pm/win/stack.h"

#include <pthread.h>

#include <algorithm>
#include <cstdint>

namespace pm {
namespace {

struct Bounds {
    uintptr_t low = 0;  // the stack grows down towards this address
    size_t reserve = 0;
};

Bounds Measure() {
    Bounds b;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return b;
    void* addr = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &addr, &size) == 0 && addr && size) {
        b.low = reinterpret_cast<uintptr_t>(addr);
        b.reserve = std::min(kStackReserve, size / 4);
    }
    pthread_attr_destroy(&attr);
    return b;
}

}  // namespace

// The bounds are asked of the C library only once the stack has grown kShallow below the
// shallowest frame a call came from: for the main thread that means reading and parsing
// /proc/self/maps, a quarter of a million instructions at every start, and a program
// whose messages never nest deeply never gets that far. (A thread's stack is far larger
// than kShallow and the reserve together: glibc gives 8 MiB unless told otherwise.)
constexpr uintptr_t kShallow = 64 * 1024;

[[gnu::hot]] bool StackHasRoom(size_t extra) {
    // The frame address, not a local's: a sanitizer may keep locals off the stack.
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    thread_local uintptr_t top = 0;  // the shallowest frame a call came from
    top = std::max(top, here);
    if (top - here < kShallow) return true;
    thread_local const Bounds b = Measure();
    if (!b.low) return true;  // unknown bounds: nothing to go by
    return here > b.low && here - b.low > b.reserve + extra;
}

}  // namespace pm
