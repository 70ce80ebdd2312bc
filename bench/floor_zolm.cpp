// floor_zolm.cpp - the least plain Xlib + Xft program that does ZOLM's visible work:
// ZOLM's floor in the benchmark.
//
// Once a second it reads /proc/meminfo (and the overcommit mode, which decides what the
// figure is) and, when the figure in tenths of a megabyte changes, shows it as
// "1,234.5 MB available" (window and window name).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "floor_window.h"

namespace {

// The small file in buf, terminated; empty when it cannot be read.
void ReadFile(const char* path, char* buf, size_t size) {
    buf[0] = '\0';
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    const ssize_t n = read(fd, buf, size - 1);
    close(fd);
    buf[n > 0 ? n : 0] = '\0';
}

int64_t FieldKb(const char* text, const char* name) {
    const char* at = std::strstr(text, name);
    return at ? std::strtoll(at + std::strlen(name), nullptr, 10) : 0;
}

// Bytes the system can still hand out.
int64_t Available() {
    char meminfo[4096], mode[8];
    ReadFile("/proc/meminfo", meminfo, sizeof meminfo);
    ReadFile("/proc/sys/vm/overcommit_memory", mode, sizeof mode);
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
