// floor_zolm.cpp - the least plain Xlib + Xft program that does ZOLM's visible work:
// ZOLM's floor in the benchmark.
//
// Once a second it reads /proc/meminfo (and the overcommit mode, which decides what the
// figure is) and, when the figure in tenths of a megabyte changes, shows it as
// "1,234.5 MB available" (window and window name). Both files are opened once and read
// again from their start with one pread each: /proc hands out the whole of such a small
// file to the first read that has room for it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "floor_window.h"

namespace {

int meminfoFd = -1, modeFd = -1;

// The file's text, terminated; empty when it cannot be read.
void ReadFile(int fd, char* buf, size_t size) {
    const ssize_t n = pread(fd, buf, size - 1, 0);
    buf[n > 0 ? n : 0] = '\0';
}

int64_t FieldKb(const char* text, const char* name) {
    const char* at = std::strstr(text, name);
    return at ? std::strtoll(at + std::strlen(name), nullptr, 10) : 0;
}

// Bytes the system can still hand out.
int64_t Available() {
    char meminfo[4096], mode[8];
    ReadFile(meminfoFd, meminfo, sizeof meminfo);
    ReadFile(modeFd, mode, sizeof mode);
    if (mode[0] == '2')
        return (FieldKb(meminfo, "\nCommitLimit:") - FieldKb(meminfo, "\nCommitted_AS:")) * 1024;
    return (FieldKb(meminfo, "\nMemAvailable:") + FieldKb(meminfo, "\nSwapFree:")) * 1024;
}

// Tenths of a megabyte as "1,234.5", with a comma between each three whole digits.
void TenthsText(int64_t tenths, char* out, size_t size) {
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(tenths / 10));
    size_t o = 0;
    for (int i = 0; i < n && o + 4 < size; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out[o++] = ',';
        out[o++] = digits[i];
    }
    std::snprintf(out + o, size - o, ".%d", static_cast<int>(tenths % 10));
}

}  // namespace

int main() {
    meminfoFd = open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    modeFd = open("/proc/sys/vm/overcommit_memory", O_RDONLY | O_CLOEXEC);
    floorwin::Shown shown;
    if (!floorwin::Open(shown, "ZOLM", "2,097,151 K available")) return 1;
    int64_t shownTenths = -1;
    floorwin::Run(shown, [&shown, &shownTenths] {
        const int64_t bytes = Available();
        const int64_t tenths = bytes > 0 ? (bytes + 52428) / 104858 : 0;
        if (tenths == shownTenths) return;
        shownTenths = tenths;
        char number[32], text[48] = "Memory Depleted.";
        TenthsText(tenths, number, sizeof number);
        if (bytes > 0) std::snprintf(text, sizeof text, "%s MB available", number);
        floorwin::Show(shown, text);
    });
}
