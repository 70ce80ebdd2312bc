// tick.cpp - one program's life on the headless driver, cut into windows of one tick
// each, for counting what a tick costs.
//
// Natively it prints, per window, whether the title changed, what was drawn and how many
// heap allocations were made, and the allocations of the whole run after start-up
// (BENCH_ALLOC_SITES=1 adds the call stacks). Under
// valgrind --tool=callgrind --collect-atstart=no each window is also collected and
// dumped on its own (named "w<ms>"), so ticks.sh can read the instructions of exactly
// one tick: the loop's wait, the dispatch of WM_TIMER and whatever the tick does.
#include <valgrind/callgrind.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "pm/sys/seams.h"
#include "pm/testing/session.h"

int BENCH_ENTRY();  // the program's main, as its tests reach it

namespace {

using pm::headless::Session;

constexpr int64_t kCountFrom = 1500;  // start-up and the first tick are behind us
constexpr int64_t kEnd = 125000;      // two minutes: TARVEL's title turns twice

// ZOLM reads its figure through the real parser, from a copy of /proc/meminfo whose
// MemAvailable the run can raise, and an overcommit mode of 0.
std::string meminfoPath, overcommitPath;
long memAvailableKb = 1000000;

void WriteMeminfo() {
    std::FILE* f = std::fopen(meminfoPath.c_str(), "w");
    if (!f) return;
    std::fprintf(
        f,
        "MemTotal:       16000000 kB\nMemFree:         500000 kB\n"
        "MemAvailable:   %8ld kB\nSwapTotal:       2000000 kB\nSwapFree:        2000000 kB\n"
        "CommitLimit:    10000000 kB\nCommitted_AS:    4000000 kB\n",
        memAvailableKb);
    std::fclose(f);
}

struct Open {
    bool active = false;
    int64_t from = 0;
    std::string title;
    size_t draws = 0;
    int presents = 0;
    long allocs = 0;
};

HWND Frame(Session& s) {
    std::vector<HWND> tops = s.shownTops();
    return tops.empty() ? NULLHANDLE : tops.front();
}

// Callgrind's collection is a toggle; this keeps track of which way it stands.
bool collecting = false;
void Collect(bool on) {
    if (on != collecting) CALLGRIND_TOGGLE_COLLECT;
    collecting = on;
}

}  // namespace

int main() {
    const std::string prog = BENCH_PROGRAM;
    if (std::getenv("BENCH_ALLOC_SITES")) bench::KeepAllocationSites(true);

    Session s;
    // Windows of one tick each, from half a second before a tick to half a second after
    // it (ticks fall on whole seconds). TARVEL's title turns at the minute, so a run of
    // windows around it catches the tick that changes it; ZOLM's figure is changed just
    // before its later windows open.
    std::vector<int64_t> starts;
    if (prog == "zolm") {
        const char* tmp = std::getenv("TMPDIR");
        const std::string dir = tmp && *tmp ? tmp : "/tmp";
        meminfoPath = dir + "/bench-meminfo-" + std::to_string(getpid());
        overcommitPath = dir + "/bench-overcommit-" + std::to_string(getpid());
        WriteMeminfo();
        if (std::FILE* f = std::fopen(overcommitPath.c_str(), "w")) {
            std::fputs("0\n", f);
            std::fclose(f);
        }
        pm::sys::SetMeminfoPath(meminfoPath);
        pm::sys::SetOvercommitPath(overcommitPath);
        // Second window: a figure that changes the text; third: one that changes by a
        // page, too little for the text in tenths of a megabyte.
        starts = {10500, 20500, 30500};
        const auto raise = [](long kb) {
            return [kb] {
                bench::CountAllocations(false);  // the fixture's writing is not the program's
                memAvailableKb += kb;
                WriteMeminfo();
                bench::CountAllocations(true);
            };
        };
        s.at(20500, raise(7 * 1024));
        s.at(30500, raise(4));
    } else {
        starts = {10500, 58500, 59500, 60500, 61500};
    }
    // Each boundary closes the window before it, if any, and opens the one after it, if any.
    std::vector<int64_t> bounds;
    for (int64_t from : starts) {
        if (bounds.empty() || bounds.back() != from) bounds.push_back(from);
        bounds.push_back(from + 1000);
    }

    Open open;
    s.at(kCountFrom, [] { bench::CountAllocations(true); });
    for (size_t i = 0; i < bounds.size(); ++i) {
        const int64_t b = bounds[i];
        bool opens = false;
        for (int64_t from : starts) opens = opens || from == b;
        s.at(b, [&s, &open, b, opens] {
            Collect(false);
            bench::CountAllocations(false);
            const HWND frame = Frame(s);
            if (open.active) {
                char name[32];
                std::snprintf(name, sizeof name, "w%lld", static_cast<long long>(open.from));
                CALLGRIND_DUMP_STATS_AT(name);
                const std::string title = s.textOf(frame);
                std::printf(
                    "round=tickwin prog=%s window=%s changed=%d draws=%zu presents=%d allocs=%ld "
                    "title=\"%s\"\n",
                    BENCH_PROGRAM, name, title != open.title ? 1 : 0,
                    s.drawOps().size() - open.draws, s.presentCount(frame) - open.presents,
                    bench::Allocations() - open.allocs, title.c_str());
            }
            open.active = opens;
            if (opens) {
                open.from = b;
                open.title = s.textOf(frame);
                s.clearDrawOps();
                open.draws = s.drawOps().size();
                open.presents = s.presentCount(frame);
                open.allocs = bench::Allocations();
            }
            bench::CountAllocations(true);
            Collect(opens);
        });
    }
    s.at(kEnd, [&s] {
        bench::CountAllocations(false);
        std::printf("round=tickrun prog=%s allocs=%ld from_ms=%lld to_ms=%lld\n", BENCH_PROGRAM,
                    bench::Allocations(), static_cast<long long>(kCountFrom),
                    static_cast<long long>(kEnd));
        if (std::getenv("BENCH_ALLOC_SITES")) bench::PrintAllocationSites(stderr);
        if (!meminfoPath.empty()) std::remove(meminfoPath.c_str());
        if (!overcommitPath.empty()) std::remove(overcommitPath.c_str());
        std::fflush(stdout);
        s.quit();
    });
    return BENCH_ENTRY();
}
