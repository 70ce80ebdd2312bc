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

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "pm/core/seams.h"
#include "pm/drivers/headless/headless.h"

int BENCH_ENTRY();  // the program's main, as its tests reach it

namespace {

using pm::headless::Session;

constexpr int64_t kCountFrom = 1500;  // start-up and the first tick are behind us
constexpr int64_t kEnd = 125000;      // two minutes: TARVEL's title turns twice

int64_t memoryFigure = 1000000000;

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
    // Windows of one tick each (ticks fall on whole seconds). TARVEL's title turns at the
    // minute, so a few windows around it catch the tick that changes it; ZOLM's figure is
    // changed just before the second window opens.
    std::vector<int64_t> bounds;
    if (prog == "zolm") {
        pm::sys::SetMemSource([] { return std::optional<int64_t>(memoryFigure); });
        bounds = {10500, 11500, 20500, 21500};
        s.at(20500, [] { memoryFigure += 7 * 1024 * 1024; });
    } else {
        bounds = {10500, 11500, 58500, 59500, 60500, 61500, 62500};
    }

    Open open;
    s.at(kCountFrom, [] { bench::CountAllocations(true); });
    for (size_t i = 0; i < bounds.size(); ++i) {
        const int64_t b = bounds[i];
        const bool opens = i + 1 < bounds.size();
        s.at(b, [&s, &open, b, opens] {
            Collect(false);
            bench::CountAllocations(false);
            const HWND frame = Frame(s);
            if (open.active) {
                char name[32];
                std::snprintf(name, sizeof name, "w%lld", static_cast<long long>(open.from));
                CALLGRIND_DUMP_STATS_AT(name);
                const std::string title = s.textOf(frame);
                std::printf("round=tickwin prog=%s window=%s changed=%d draws=%zu presents=%d allocs=%ld title=\"%s\"\n",
                            BENCH_PROGRAM, name, title != open.title ? 1 : 0, s.drawOps().size() - open.draws,
                            s.presentCount(frame) - open.presents, bench::Allocations() - open.allocs, title.c_str());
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
        std::printf("round=tickrun prog=%s allocs=%ld from_ms=%lld to_ms=%lld\n", BENCH_PROGRAM, bench::Allocations(),
                    static_cast<long long>(kCountFrom), static_cast<long long>(kEnd));
        if (std::getenv("BENCH_ALLOC_SITES")) bench::PrintAllocationSites(stderr);
        std::fflush(stdout);
        s.quit();
    });
    return BENCH_ENTRY();
}
