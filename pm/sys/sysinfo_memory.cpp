#include "pm/sys/sysinfo_memory.h"

#include <fcntl.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <span>

namespace pm::sys {
namespace {

// /proc/meminfo is about 1.5 KiB, the overcommit mode two bytes; a file that fills its
// buffer is not the one we know. Read into the stack: a monitor may ask every second. The
// mode's buffer is small because the kernel clears a buffer of the size asked for at every
// read of a sysctl file.
using FileBuffer = std::array<char, 16 * 1024 + 1>;
using ModeBuffer = std::array<char, 16 + 1>;

// A small file kept open and read again from its start at each call: a monitor asks every
// second, and /proc hands out the whole of such a file to the first read that has room
// for it. A read that fails is tried once more on the file opened afresh (it may have been
// replaced); a file that fills the buffer is absurdly large.
class KeptFile {
  public:
    ~KeptFile() { Close(); }
    std::optional<std::string_view> Read(const std::string& path, std::span<char> buf) {
        if (path != path_) {
            Close();
            path_ = path;
        }
        for (int round = 0; round < 2; ++round) {
            if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd_ < 0) return std::nullopt;
            ssize_t n;
            do {
                n = ::pread(fd_, buf.data(), buf.size(), 0);
            } while (n < 0 && errno == EINTR);
            if (n >= 0) {
                if (static_cast<size_t>(n) >= buf.size()) return std::nullopt;
                return std::string_view(buf.data(), static_cast<size_t>(n));
            }
            Close();
        }
        return std::nullopt;
    }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    std::string path_;
    int fd_ = -1;
};

KeptFile& MeminfoFile() {
    static KeptFile file;
    return file;
}

KeptFile& OvercommitFile() {
    static KeptFile file;
    return file;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// "   1234 kB" (the part after the colon) as kB, or nothing for anything else.
std::optional<uint64_t> ParseKb(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i == s.size() || s[i] < '0' || s[i] > '9') return std::nullopt;
    uint64_t value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        auto digit = static_cast<uint64_t>(s[i] - '0');
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (s.substr(i, 2) != "kB") return std::nullopt;
    for (i += 2; i < s.size(); ++i) {
        if (!IsBlank(s[i]) && s[i] != '\r') return std::nullopt;
    }
    return value;
}

// The fields a figure is made of, each found exactly once.
struct Fields {
    static constexpr std::string_view kNames[] = {"MemAvailable", "SwapFree", "CommitLimit",
                                                  "Committed_AS", "MemTotal", "SwapTotal"};
    enum { MemAvailable, SwapFree, CommitLimit, CommittedAS, MemTotal, SwapTotal, kCount };
    std::optional<uint64_t> kb[kCount];
    bool garbled[kCount] = {};
};

// Which of our names the line at p starts with, followed by its colon; kCount for none.
int NameAt(const char* p, const char* end) {
    for (int k = 0; k < Fields::kCount; ++k) {
        const std::string_view name = Fields::kNames[k];
        if (p[0] == name[0] && static_cast<size_t>(end - p) > name.size() &&
            p[name.size()] == ':' && std::memcmp(p, name.data(), name.size()) == 0)
            return k;
    }
    return Fields::kCount;
}

[[gnu::hot]] Fields ParseMeminfo(std::string_view text) {
    Fields f;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        // Our names all start with C, M or S; of some fifty lines the others are passed
        // over unread (a monitor parses the file every second), and a line of ours is
        // told by its first letter and the colon after the name before it is compared.
        if (const int k = (*p == 'C' || *p == 'M' || *p == 'S') ? NameAt(p, end) : Fields::kCount;
            k < Fields::kCount) {
            const char* colon = p + Fields::kNames[k].size();
            const char* eol = static_cast<const char*>(
                std::memchr(colon, '\n', static_cast<size_t>(end - colon)));
            if (!eol) eol = end;
            auto kb = ParseKb(std::string_view(colon + 1, static_cast<size_t>(eol - colon - 1)));
            // A field given twice cannot be trusted either way.
            if (!kb || f.kb[k]) f.garbled[k] = true;
            f.kb[k] = kb;
            p = eol;
        }
        const char* eol =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        p = eol ? eol + 1 : end;
    }
    return f;
}

// Bytes from kB, or nothing when the count is beyond what a signed 64-bit figure holds.
std::optional<int64_t> KbToBytes(uint64_t kb) {
    if (kb > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) / 1024) return std::nullopt;
    return static_cast<int64_t>(kb * 1024);
}

std::optional<int> ParseOvercommitMode(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || IsBlank(s.back()))) {
        s.remove_suffix(1);
    }
    if (s.size() != 1 || s[0] < '0' || s[0] > '2') return std::nullopt;
    return s[0] - '0';
}

std::optional<int64_t> Field(const Fields& f, int k) {
    if (f.garbled[k] || !f.kb[k]) return std::nullopt;
    return KbToBytes(*f.kb[k]);
}

std::optional<int64_t> Sum(std::optional<int64_t> a, std::optional<int64_t> b) {
    if (!a || !b || *a > std::numeric_limits<int64_t>::max() - *b) return std::nullopt;
    return *a + *b;
}

}  // namespace

[[gnu::hot]] MemFigure MemoryFromText(std::string_view meminfo, std::string_view overcommit) {
    constexpr MemFigure kInvalid{ERROR_INVALID_DATA, 0};
    auto mode = ParseOvercommitMode(overcommit);
    if (!mode) return kInvalid;
    Fields f = ParseMeminfo(meminfo);
    auto field = [&f](int k) { return Field(f, k); };
    if (*mode == 2) {
        auto limit = field(Fields::CommitLimit);
        auto committed = field(Fields::CommittedAS);
        if (!limit || !committed) return kInvalid;
        // Committed_AS may pass the limit (memory committed before the mode was set).
        return {NO_ERROR, *limit > *committed ? *limit - *committed : 0};
    }
    auto sum = Sum(field(Fields::MemAvailable), field(Fields::SwapFree));
    if (!sum) return kInvalid;
    return {NO_ERROR, *sum};
}

MemFigure MostMemoryFromText(std::string_view meminfo) {
    Fields f = ParseMeminfo(meminfo);
    auto total = Sum(Field(f, Fields::MemTotal), Field(f, Fields::SwapTotal));
    if (!total) return {ERROR_INVALID_DATA, 0};
    // Under strict accounting with a ratio above 100 the limit passes memory and swap.
    auto limit = Field(f, Fields::CommitLimit);
    return {NO_ERROR, limit && *limit > *total ? *limit : *total};
}

MemFigure MostMemory(const std::string& meminfoPath) {
    FileBuffer buf;
    if (auto meminfo = MeminfoFile().Read(meminfoPath, buf)) {
        MemFigure most = MostMemoryFromText(*meminfo);
        if (most.rc == NO_ERROR) return most;
    }
    struct sysinfo si {};
    if (::sysinfo(&si) != 0) return {ERROR_READ_FAULT, 0};
    const auto unit = static_cast<uint64_t>(si.mem_unit ? si.mem_unit : 1);
    const uint64_t bytes = (static_cast<uint64_t>(si.totalram) + si.totalswap) * unit;
    return {NO_ERROR, static_cast<int64_t>(std::min<uint64_t>(
                          bytes, static_cast<uint64_t>(std::numeric_limits<int64_t>::max())))};
}

[[gnu::hot]] MemFigure MemoryFromFiles(const std::string& meminfoPath,
                                       const std::string& overcommitPath) {
    FileBuffer meminfoBuf;
    ModeBuffer overcommitBuf;
    auto meminfo = MeminfoFile().Read(meminfoPath, meminfoBuf);
    auto overcommit = OvercommitFile().Read(overcommitPath, overcommitBuf);
    if (!meminfo || !overcommit) return {ERROR_READ_FAULT, 0};
    return MemoryFromText(*meminfo, *overcommit);
}

}  // namespace pm::sys
