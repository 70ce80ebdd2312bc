// The allocation counter: glibc lets a program replace malloc and friends, and the
// replacements here hand every call on to glibc's own allocator after counting it.
// operator new and the C++ library allocate through malloc, so they are counted too.
#include "alloc_count.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

constexpr int kDepth = 24;
constexpr int kMaxSites = 64;

struct Site {
    void* pc[kDepth];
    int depth;
    long count;
};

bool counting = false;
bool keepSites = false;
bool inside = false;  // backtrace may allocate itself
long allocations = 0;
Site sites[kMaxSites];
int siteCount = 0;

void Note() {
    if (!counting || inside) return;
    ++allocations;
    if (!keepSites) return;
    inside = true;
    void* pc[kDepth];
    const int depth = backtrace(pc, kDepth);
    int i = 0;
    while (i < siteCount &&
           !(sites[i].depth == depth &&
             std::memcmp(sites[i].pc, pc, sizeof(void*) * static_cast<size_t>(depth)) == 0))
        ++i;
    if (i < siteCount) {
        ++sites[i].count;
    } else if (siteCount < kMaxSites) {
        Site& s = sites[siteCount++];
        std::memcpy(s.pc, pc, sizeof pc);
        s.depth = depth;
        s.count = 1;
    }
    inside = false;
}

// "binary(mangled+0x12) [0x...]" -> "function  [binary]", demangled where it can be.
std::string FrameName(const char* symbol) {
    const char* open = std::strchr(symbol, '(');
    const char* plus = open ? std::strpbrk(open, "+)") : nullptr;
    if (!open || !plus || plus == open + 1) return symbol;
    std::string binary(symbol, open);
    const size_t slash = binary.rfind('/');
    if (slash != std::string::npos) binary.erase(0, slash + 1);
    std::string mangled(open + 1, plus);
    int status = 0;
    char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : mangled;
    std::free(name);
    out.append("  [").append(binary).append("]");
    return out;
}

}  // namespace

extern "C" {

void* malloc(size_t size) noexcept {
    Note();
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) noexcept {
    Note();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) noexcept {
    Note();
    return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) noexcept {
    Note();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) noexcept {
    Note();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    Note();
    *out = __libc_memalign(alignment, size);
    return *out ? 0 : ENOMEM;
}
void free(void* p) noexcept {
    __libc_free(p);
}

}  // extern "C"

namespace bench {

void CountAllocations(bool on) {
    counting = on;
}

void KeepAllocationSites(bool on) {
    if (on) {
        // The first backtrace loads the unwinder, which allocates: do it outside a count.
        void* pc[2];
        const bool was = counting;
        counting = false;
        backtrace(pc, 2);
        counting = was;
    }
    keepSites = on;
}

long Allocations() {
    return allocations;
}

void PrintAllocationSites(std::FILE* out) {
    const bool was = counting;
    counting = false;
    for (int i = 0; i < siteCount; ++i) {
        std::fprintf(out, "allocation site %d: %ld allocation(s)\n", i + 1, sites[i].count);
        char** symbols = backtrace_symbols(sites[i].pc, sites[i].depth);
        // Frame 0 is Note, frame 1 the replaced allocator: start at the caller.
        for (int f = 2; symbols && f < sites[i].depth; ++f)
            std::fprintf(out, "    %s\n", FrameName(symbols[f]).c_str());
        std::free(symbols);
    }
    counting = was;
}

}  // namespace bench
