// DosQuerySysInfo: the millisecond count through the clock seam, the memory figure from
// meminfo and overcommit fixtures, and the refusals that must leave the buffer alone.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "pm/sys/seams.h"
#include "pm/pm.h"

namespace {

// A meminfo as a 6.1 kernel writes it; the four fields that matter are filled in.
std::string Meminfo(const std::string& avail, const std::string& swapFree,
                    const std::string& commitLimit, const std::string& committed) {
    // The caller passes the number together with its unit, so a case can spoil either one, as
    // "1000 MB" and "lots kB" do. MemTotal and SwapTotal are fixed, and the QSV_MAXAVAILMEM test
    // works out its expected sum from them.
    return "MemTotal:       32839916 kB\n"
           "MemFree:        20123456 kB\n"
           "MemAvailable:   " +
           avail +
           "\n"
           "Buffers:          412340 kB\n"
           "Cached:          3870012 kB\n"
           "SwapCached:            0 kB\n"
           "SwapTotal:       2097148 kB\n"
           "SwapFree:       " +
           swapFree +
           "\n"
           "Dirty:               128 kB\n"
           "CommitLimit:    " +
           commitLimit +
           "\n"
           "Committed_AS:   " +
           committed +
           "\n"
           "VmallocTotal:   34359738367 kB\n"
           "HugePages_Total:       0\n"
           "Hugepagesize:       2048 kB\n"
           "DirectMap1G:    27262976 kB\n";
}

// Each test gets its own folder, and both file paths point into it from SetUp on. The files
// themselves exist only once Fixture or Write has made them.
class SysInfo : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char tmpl[] = "/tmp/pm-sysinfo-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        pm::sys::SetMeminfoPath(dir_ + "/meminfo");
        pm::sys::SetOvercommitPath(dir_ + "/overcommit_memory");
    }
    // The overrides belong to the process and not to the test object, so they are put back here
    // for the next test. rmdir removes only an empty folder, so a test that writes a file under
    // another name must unlink it itself, as the one with "huge" does.
    void TearDown() override {
        pm::sys::SetMeminfoPath("");
        pm::sys::SetOvercommitPath("");
        pm::sys::SetMemSource(nullptr);
        pm::sys::SetBootClock(nullptr);
        ::unlink((dir_ + "/meminfo").c_str());
        ::unlink((dir_ + "/overcommit_memory").c_str());
        ::rmdir(dir_.c_str());
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before the query that follows.
        std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
    }
    void Fixture(const std::string& meminfo, const std::string& mode) {
        Write("meminfo", meminfo);
        Write("overcommit_memory", mode);
    }

    std::string dir_;
};

// No byte of the pattern is zero, so a stored 0 or a write of only some of the bytes changes it
// visibly.
constexpr uint64_t kUntouched = 0xA5A5A5A5A5A5A5A5ull;

// Both forms of one query: rc of each, and the values they stored.
struct Both {
    APIRET rc4, rc8;
    // Taken from the first four bytes of the buffer. It means something only when rc4 is NO_ERROR;
    // otherwise it is a piece of the fill pattern.
    ULONG v4;
    ULONGLONG v8;
};

// Asks for a single index by passing it as both first and last. The two calls are separate, so a
// figure that moves between them may differ in v4 and v8.
Both Query(ULONG index) {
    Both b{};
    ULONGLONG buf = kUntouched;
    // The call is told of 4 bytes but given 8, so a store that is too wide lands in the upper
    // half, where the check below finds it.
    b.rc4 = DosQuerySysInfo(index, index, &buf, 4);
    std::memcpy(&b.v4, &buf, 4);
    // On a little-endian machine the upper 32 bits are bytes 4 to 7 of the buffer. EXPECT is used
    // because ASSERT cannot return from a function that has a result.
    EXPECT_EQ(buf >> 32, kUntouched >> 32) << "the 4-byte form wrote past its 4 bytes";
    b.v8 = kUntouched;
    b.rc8 = DosQuerySysInfo(index, index, &b.v8, 8);
    return b;
}

// Modes 0 and 1 expect (24380988 + 1048576) kB, which is 26039873536 bytes. Mode 2 expects limit
// minus committed, 18517104 - 9108360 = 9408744 kB, and 0 rather than a wrapped difference when
// 19000000 kB are committed against that same limit.
TEST_F(SysInfo, MemoryFigureFollowsTheOvercommitMode) {
    struct Case {
        const char* what;
        std::string meminfo, mode;
        ULONGLONG bytes;
    } cases[] = {
        {"heuristic mode: available plus free swap",
         Meminfo("24380988 kB", "1048576 kB", "18517104 kB", "9108360 kB"), "0\n",
         (24380988ull + 1048576) * 1024},
        {"always-overcommit mode counts the same way",
         Meminfo("24380988 kB", "1048576 kB", "18517104 kB", "9108360 kB"), "1\n",
         (24380988ull + 1048576) * 1024},
        {"no swap", Meminfo("24380988 kB", "0 kB", "12340328 kB", "108360 kB"), "0\n",
         24380988ull * 1024},
        {"strict mode: what is left under the commit limit",
         Meminfo("24380988 kB", "1048576 kB", "18517104 kB", "9108360 kB"), "2\n",
         (18517104ull - 9108360) * 1024},
        {"strict mode, commit exhausted",
         Meminfo("24380988 kB", "1048576 kB", "18517104 kB", "19000000 kB"), "2\n", 0},
        {"strict mode does not need MemAvailable", "CommitLimit:  100 kB\nCommitted_AS:  40 kB\n",
         "2", 60 * 1024},
        {"blanks and CRs around the numbers", "MemAvailable:\t5 kB  \r\nSwapFree: 0 kB\n", "0 \n",
         5 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture(c.meminfo, c.mode);
        Both b = Query(QSV_TOTAVAILMEM);
        ASSERT_EQ(b.rc4, NO_ERROR);
        ASSERT_EQ(b.rc8, NO_ERROR);
        EXPECT_EQ(b.v8, c.bytes);
        // The narrow form is capped, not cut off: 61440 bytes come through unchanged, while
        // 26039873536 gives 0xFFFFFFFF. The millisecond count below behaves differently and wraps.
        EXPECT_EQ(b.v4, c.bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<ULONG>(c.bytes));
    }
}

// 4194303 kB is 4294966272 bytes and still fits in 32 bits. One kB more is 4294967296, the first
// value that does not.
TEST_F(SysInfo, MemoryFigureBetweenTheTwoForms) {
    // Just under 4 GiB passes through the 4-byte form as it is; at and above, it is capped.
    for (ULONGLONG kb : {4194303ull, 4194304ull, 50000000ull}) {
        SCOPED_TRACE(kb);
        // With free swap at 0 the whole figure is kb * 1024, so the boundary is set by
        // MemAvailable alone.
        Fixture(Meminfo(std::to_string(kb) + " kB", "0 kB", "1 kB", "0 kB"), "0");
        Both b = Query(QSV_TOTAVAILMEM);
        ASSERT_EQ(b.rc4, NO_ERROR);
        EXPECT_EQ(b.v8, kb * 1024);
        EXPECT_EQ(b.v4, kb < 4194304 ? static_cast<ULONG>(kb * 1024) : 0xFFFFFFFFu);
    }
}

// The overflow cases sit at the edge of a signed 64-bit byte count. 9007199254740992 kB is 2^53,
// and times 1024 that is 2^63, one too many. One kB less fits by itself, but two such values
// overflow when they are added.
TEST_F(SysInfo, UntrustworthyMemoryFilesFailAndLeaveTheBuffer) {
    // A meminfo that is good in itself, so the cases built on it fail because of the mode text or
    // the added second SwapFree line alone.
    const std::string ok = Meminfo("1000 kB", "10 kB", "500 kB", "100 kB");
    struct Case {
        const char* what;
        std::string meminfo, mode;
        APIRET rc;
    } cases[] = {
        {"MemAvailable missing", "MemTotal: 1 kB\nSwapFree: 0 kB\n", "0", ERROR_INVALID_DATA},
        {"SwapFree missing", "MemAvailable: 1000 kB\n", "0", ERROR_INVALID_DATA},
        {"Committed_AS missing in strict mode", "CommitLimit: 500 kB\n", "2", ERROR_INVALID_DATA},
        {"empty meminfo", "", "0", ERROR_INVALID_DATA},
        {"letters for a number", Meminfo("lots kB", "10 kB", "500 kB", "100 kB"), "0",
         ERROR_INVALID_DATA},
        {"negative number", Meminfo("-5 kB", "10 kB", "500 kB", "100 kB"), "0", ERROR_INVALID_DATA},
        {"no unit", Meminfo("1000", "10 kB", "500 kB", "100 kB"), "0", ERROR_INVALID_DATA},
        {"another unit", Meminfo("1000 MB", "10 kB", "500 kB", "100 kB"), "0", ERROR_INVALID_DATA},
        {"trailing garbage", Meminfo("1000 kB x", "10 kB", "500 kB", "100 kB"), "0",
         ERROR_INVALID_DATA},
        {"field given twice", ok + "SwapFree:  10 kB\n", "0", ERROR_INVALID_DATA},
        {"more digits than 64 bits hold",
         Meminfo("123456789012345678901234 kB", "10 kB", "500 kB", "100 kB"), "0",
         ERROR_INVALID_DATA},
        {"kB that overflow as bytes", Meminfo("9007199254740992 kB", "0 kB", "1 kB", "0 kB"), "0",
         ERROR_INVALID_DATA},
        {"sum that overflows",
         Meminfo("9007199254740991 kB", "9007199254740991 kB", "1 kB", "0 kB"), "0",
         ERROR_INVALID_DATA},
        {"strict-mode limit that overflows as bytes",
         Meminfo("1 kB", "1 kB", "18446744073709551615 kB", "0 kB"), "2", ERROR_INVALID_DATA},
        {"unknown overcommit mode", ok, "3", ERROR_INVALID_DATA},
        {"garbage overcommit mode", ok, "strict", ERROR_INVALID_DATA},
        {"empty overcommit file", ok, "", ERROR_INVALID_DATA},
        {"two modes", ok, "0\n2\n", ERROR_INVALID_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture(c.meminfo, c.mode);
        // One buffer serves both calls, and a single check at the end covers them, since neither
        // may store anything.
        ULONGLONG buf = kUntouched;
        EXPECT_EQ(DosQuerySysInfo(QSV_TOTAVAILMEM, QSV_TOTAVAILMEM, &buf, 8), c.rc);
        EXPECT_EQ(DosQuerySysInfo(QSV_TOTAVAILMEM, QSV_TOTAVAILMEM, &buf, 4), c.rc);
        EXPECT_EQ(buf, kUntouched);
    }
}

// Files that cannot be read give ERROR_READ_FAULT, while readable files with bad content give
// ERROR_INVALID_DATA. Callers can tell the two apart, so the codes must stay distinct.
TEST_F(SysInfo, UnreadableMemoryFilesFail) {
    Fixture(Meminfo("1000 kB", "10 kB", "500 kB", "100 kB"), "0");
    ULONGLONG buf = kUntouched;
    pm::sys::SetOvercommitPath(dir_ + "/missing");
    EXPECT_EQ(DosQuerySysInfo(QSV_TOTAVAILMEM, QSV_TOTAVAILMEM, &buf, 8), ERROR_READ_FAULT);
    // The good mode file goes back first, so that the meminfo path is the only thing wrong in the
    // next query.
    pm::sys::SetOvercommitPath(dir_ + "/overcommit_memory");
    pm::sys::SetMeminfoPath(dir_);  // a folder: opens, but cannot be read
    EXPECT_EQ(DosQuerySysInfo(QSV_TOTAVAILMEM, QSV_TOTAVAILMEM, &buf, 8), ERROR_READ_FAULT);
    // The two fields at the end are well formed, but 1048576 newlines stand before them. The test
    // asks only for some error here, not for a particular code.
    Write("huge", std::string(1 << 20, '\n') + "MemAvailable: 1 kB\nSwapFree: 0 kB\n");
    pm::sys::SetMeminfoPath(dir_ + "/huge");
    EXPECT_NE(DosQuerySysInfo(QSV_TOTAVAILMEM, QSV_TOTAVAILMEM, &buf, 8), NO_ERROR);
    ::unlink((dir_ + "/huge").c_str());
    EXPECT_EQ(buf, kUntouched);
}

// The expected figure is the larger of memory plus swap and the commit limit. The fixture's
// 32839916 + 2097148 = 34937064 kB beats a limit of 18517104 kB but loses to one of 40000000 kB.
TEST_F(SysInfo, MostMemoryIsAllOfMemoryAndSwapOrTheCommitLimit) {
    struct sysinfo si {};
    ASSERT_EQ(sysinfo(&si), 0);
    // sysinfo counts in units of mem_unit bytes, so the sum has to be multiplied by it. The cast
    // makes the arithmetic 64 bits wide before the addition.
    const ULONGLONG live = (static_cast<ULONGLONG>(si.totalram) + si.totalswap) * si.mem_unit;
    struct Case {
        const char* what;
        std::string meminfo;
        ULONGLONG bytes;
    } cases[] = {
        // Meminfo(): MemTotal 32839916 kB, SwapTotal 2097148 kB.
        {"memory and swap", Meminfo("1 kB", "1 kB", "18517104 kB", "9108360 kB"),
         (32839916ull + 2097148) * 1024},
        {"a commit limit above them", Meminfo("1 kB", "1 kB", "40000000 kB", "0 kB"),
         40000000ull * 1024},
        {"no commit limit", "MemTotal: 100 kB\nSwapTotal: 20 kB\n", 120 * 1024},
        {"unreadable: the kernel's own count", "MemTotal: lots\n", live},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture(c.meminfo, "garbage");  // the mode does not matter
        Both b = Query(QSV_MAXAVAILMEM);
        ASSERT_EQ(b.rc8, NO_ERROR);
        EXPECT_EQ(b.v8, c.bytes);
    }
    pm::sys::SetMostMemSource([] { return std::optional<int64_t>(123456789); });
    EXPECT_EQ(Query(QSV_MAXAVAILMEM).v8, 123456789u);
    // TearDown resets the other overrides but not this one, so the test puts it back itself.
    pm::sys::SetMostMemSource(nullptr);
}

TEST_F(SysInfo, MemSourceReplacesTheFiles) {
    // Neither file could give a figure, so a successful query shows that the source was used in
    // their place.
    Fixture("garbage", "garbage");
    pm::sys::SetMemSource([] { return std::optional<int64_t>(6000000000); });
    Both b = Query(QSV_TOTAVAILMEM);
    EXPECT_EQ(b.rc8, NO_ERROR);
    EXPECT_EQ(b.v8, 6000000000u);
    EXPECT_EQ(b.v4, 0xFFFFFFFFu);

    // A source may report less than nothing. The query still succeeds, and the narrow form stores
    // 0 instead of a huge unsigned number.
    pm::sys::SetMemSource([] { return std::optional<int64_t>(-4096); });
    b = Query(QSV_TOTAVAILMEM);
    EXPECT_EQ(b.rc4, NO_ERROR);
    EXPECT_EQ(b.v4, 0u);

    // An empty optional is how a source reports failure; the query then fails and stores nothing.
    pm::sys::SetMemSource([] { return std::optional<int64_t>(); });
    ULONGLONG buf = kUntouched;
    EXPECT_NE(DosQuerySysInfo(QSV_TOTAVAILMEM, QSV_TOTAVAILMEM, &buf, 8), NO_ERROR);
    EXPECT_EQ(buf, kUntouched);

    pm::sys::SetMemSource(nullptr);  // back to the (garbage) files
    EXPECT_EQ(DosQuerySysInfo(QSV_TOTAVAILMEM, QSV_TOTAVAILMEM, &buf, 8), ERROR_INVALID_DATA);
}

// The narrow form keeps the low 32 bits: 4294967296 + 1234 is stored as 1234, and 3 * 4294967296 +
// 7 as 7. The wide form holds the full count.
TEST_F(SysInfo, MillisecondCountWrapsInTheFourByteForm) {
    struct Case {
        uint64_t ms;
        ULONG narrow;
    } cases[] = {
        {0, 0},
        {999, 999},
        {4294967295ull, 4294967295u},
        {4294967296ull, 0},
        {4294967296ull + 1234, 1234},
        {3 * 4294967296ull + 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        // The lambda refers to an element of cases, so the clock must not be asked once that array
        // is gone. The next round, the empty clock after the loop or TearDown replaces it in time.
        pm::sys::SetBootClock([&c] { return std::optional<uint64_t>(c.ms); });
        Both b = Query(QSV_MS_COUNT);
        ASSERT_EQ(b.rc4, NO_ERROR);
        ASSERT_EQ(b.rc8, NO_ERROR);
        EXPECT_EQ(b.v4, c.narrow);
        EXPECT_EQ(b.v8, c.ms);
    }
    pm::sys::SetBootClock([] { return std::optional<uint64_t>(); });
    ULONGLONG buf = kUntouched;
    EXPECT_NE(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &buf, 8), NO_ERROR);
    EXPECT_EQ(buf, kUntouched);
}

double UptimeSeconds() {
    // The -1 remains if the file cannot be opened, and a failed parse stores 0. Either way the
    // check that before is above 0 catches it.
    double up = -1;
    std::ifstream("/proc/uptime") >> up;
    return up;
}

// The count is taken between two readings of the uptime, so it must lie between them, give or take
// half a second. A slow machine widens the gap between the readings and does not break the test.
TEST_F(SysInfo, LiveSystemFigures) {
    // The real clock agrees with /proc/uptime, which also counts suspended time.
    double before = UptimeSeconds();
    ULONGLONG ms = 0;
    ASSERT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &ms, 8), NO_ERROR);
    double after = UptimeSeconds();
    ASSERT_GT(before, 0);
    EXPECT_GE(static_cast<double>(ms) / 1000.0, before - 0.5);
    EXPECT_LE(static_cast<double>(ms) / 1000.0, after + 0.5);

    // SetUp pointed both paths at fixture files that this test never writes, so the overrides are
    // cleared to reach the system's own files.
    pm::sys::SetMeminfoPath("");
    pm::sys::SetOvercommitPath("");
    ULONGLONG mem = 0;
    ASSERT_EQ(DosQuerySysInfo(QSV_TOTAVAILMEM, QSV_TOTAVAILMEM, &mem, 8), NO_ERROR);
    EXPECT_GT(mem, 0u);
}

// Sizes below 4 give ERROR_BUFFER_OVERFLOW, while 5, 7 and 16 give ERROR_INVALID_PARAMETER. Of the
// lengths used in this file, only 4 and 8 are accepted for a single index.
TEST_F(SysInfo, RefusedRequestsLeaveTheBuffer) {
    // Both sources hold a good value, so each refusal comes from the arguments and not from
    // missing data.
    pm::sys::SetBootClock([] { return std::optional<uint64_t>(42); });
    pm::sys::SetMemSource([] { return std::optional<int64_t>(42); });
    struct Case {
        ULONG first, last, cb;
        bool nullBuffer;
        APIRET rc;
    } cases[] = {
        {0, 0, 4, false, ERROR_INVALID_PARAMETER},
        {1, 1, 4, false, ERROR_INVALID_PARAMETER},
        {13, 13, 4, false, ERROR_INVALID_PARAMETER},
        {15, 15, 4, false, ERROR_INVALID_PARAMETER},
        {20, 20, 4, false, ERROR_INVALID_PARAMETER},
        {QSV_MAX, QSV_MAX, 4, false, ERROR_INVALID_PARAMETER},
        {QSV_MAX + 1, QSV_MAX + 1, 4, false, ERROR_INVALID_PARAMETER},
        {19, 14, 8, false, ERROR_INVALID_PARAMETER},  // first above last
        {14, 19, 8, false, ERROR_INVALID_PARAMETER},  // a range takes in unknown indexes
        {14, 15, 8, false, ERROR_INVALID_PARAMETER},
        {14, 14, 4, true, ERROR_INVALID_PARAMETER},
        {14, 14, 0, false, ERROR_BUFFER_OVERFLOW},
        {19, 19, 3, false, ERROR_BUFFER_OVERFLOW},
        {14, 14, 5, false, ERROR_INVALID_PARAMETER},
        {19, 19, 7, false, ERROR_INVALID_PARAMETER},
        {14, 14, 16, false, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " cb " << c.cb);
        // Sixteen bytes, as large as the biggest cb in the table, so a call that wrongly stored
        // its full length would still stay inside the array and be seen.
        ULONGLONG buf[2] = {kUntouched, kUntouched};
        EXPECT_EQ(DosQuerySysInfo(c.first, c.last, c.nullBuffer ? nullptr : buf, c.cb), c.rc);
        EXPECT_EQ(buf[0], kUntouched);
        EXPECT_EQ(buf[1], kUntouched);
    }
}

}  // namespace
