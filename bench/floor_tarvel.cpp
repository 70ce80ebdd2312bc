// floor_tarvel.cpp - the least plain Xlib + Xft program that does TARVEL's visible work:
// TARVEL's floor in the benchmark.
//
// Once a second it reads the boot clock and writes the time since boot as days, hours
// and minutes; when that text changes, it shows it (window and window name) and, while
// the time since boot is above the record, raises the record and commits it at once, one
// durable SQLite write, into a profile table of the same shape and with the same
// durability as the layer's (rollback journal, synchronous FULL). The file is $USER_INI,
// or floor-tarvel.db in the working folder.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

#include "floor_window.h"

namespace {

sqlite3* db = nullptr;
sqlite3_stmt* store = nullptr;
unsigned char record[16] = {};  // the record's layout: its last four bytes are the seconds

uint32_t RecordSeconds() {
    return static_cast<uint32_t>(record[12]) | static_cast<uint32_t>(record[13]) << 8 |
           static_cast<uint32_t>(record[14]) << 16 | static_cast<uint32_t>(record[15]) << 24;
}

void OpenProfile() {
    const char* path = std::getenv("USER_INI");
    if (sqlite3_open(path && *path ? path : "floor-tarvel.db", &db) != SQLITE_OK) std::exit(1);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db,
                 "PRAGMA synchronous = FULL;"
                 "CREATE TABLE IF NOT EXISTS profile (app TEXT NOT NULL, key TEXT NOT NULL, "
                 "value BLOB NOT NULL, PRIMARY KEY (app, key))",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM profile WHERE app = 'TARVEL' AND key = 'OptionsData'",
                       -1, &read, nullptr);
    if (read && sqlite3_step(read) == SQLITE_ROW && sqlite3_column_bytes(read, 0) == 16)
        std::memcpy(record, sqlite3_column_blob(read, 0), 16);
    sqlite3_finalize(read);
    sqlite3_prepare_v2(db,
                       "INSERT OR REPLACE INTO profile (app, key, value) "
                       "VALUES ('TARVEL', 'OptionsData', ?)",
                       -1, &store, nullptr);
}

void Store(uint32_t secs) {
    for (int i = 0; i < 4; ++i) record[12 + i] = static_cast<unsigned char>(secs >> (8 * i));
    sqlite3_bind_blob(store, 1, record, 16, SQLITE_STATIC);
    sqlite3_step(store);
    sqlite3_reset(store);
}

uint32_t SecondsSinceBoot() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<uint32_t>(ts.tv_sec);
}

}  // namespace

int main() {
    OpenProfile();
    floorwin::Shown shown;
    if (!floorwin::Open(shown, "TARVEL", "0 Days  0:00")) return 1;
    floorwin::Run(shown, [&shown] {
        const uint32_t secs = SecondsSinceBoot();
        const uint32_t days = secs / 86400;
        char text[40];
        std::snprintf(text, sizeof text, "%u Day%s  %u:%02u", days, days == 1 ? "" : "s",
                      secs / 3600 % 24, secs / 60 % 60);
        if (floorwin::Show(shown, text) && secs > RecordSeconds()) Store(secs);
    });
}
