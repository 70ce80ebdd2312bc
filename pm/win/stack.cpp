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

bool StackHasRoom(size_t extra) {
    thread_local const Bounds b = Measure();
    if (!b.low) return true;  // unknown bounds: nothing to go by
    // The frame address, not a local's: a sanitizer may keep locals off the stack.
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return here > b.low && here - b.low > b.reserve + extra;
}

}  // namespace pm
