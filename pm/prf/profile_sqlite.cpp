/*
 * Runs SQL for the profile and has a connection retry a locked file after short sleeps. The busy
 * handler keeps no state: it derives the time already slept from SQLite's retry count.
 */
#include "pm/prf/profile_sqlite.h"

#include <time.h>

#include <cerrno>
#include <cstdint>

namespace pm::profile {
namespace {

// Milliseconds slept before the count-th retry: short steps first (a commit takes a few
// ms), then a steady 10 ms.
constexpr int kRampSteps = 10;
int64_t DelayMs(int count) {
    return count < kRampSteps ? count + 1 : 10;
}
// Sum of DelayMs over the earlier retries: 10 gives 55, 12 gives 75.
int64_t SleptMs(int count) {
    if (count <= kRampSteps) return int64_t{count} * (count + 1) / 2;
    return int64_t{kRampSteps} * (kRampSteps + 1) / 2 + 10 * int64_t{count - kRampSteps};
}

int BusyWait(void* arg, int count) {
    auto timeoutMs = reinterpret_cast<intptr_t>(arg);
    if (SleptMs(count) >= timeoutMs) return 0;
    timespec ts{0, static_cast<long>(DelayMs(count) * 1000000)};
    // A signal leaves the unslept time in ts, so only the rest is slept.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
    return 1;
}

}  // namespace

Stmt Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return Stmt(stmt);
}

int ForEachRow(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& onRow) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    // Owned before rc is checked, so a throw from onRow finalizes it too.
    Stmt stmt(raw);
    if (rc != SQLITE_OK) return rc & 0xff;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) onRow(raw);
    return rc & 0xff;
}

void WaitForLocks(sqlite3* db, int timeoutMs) {
    // The timeout travels as the pointer's own value, so no storage must outlive this call.
    sqlite3_busy_handler(db, BusyWait, reinterpret_cast<void*>(intptr_t{timeoutMs}));
}

}  // namespace pm::profile
