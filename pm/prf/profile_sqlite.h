// profile_sqlite.h - the little of SQLite's C API the profile needs, with its handles
// owned: a connection, prepared statements, a statement reset when a call is done with
// it (which is what lets go of its locks), and the wait for other writers.
#ifndef PM_PRF_PROFILE_SQLITE_H
#define PM_PRF_PROFILE_SQLITE_H

#include <sqlite3.h>

#include <functional>
#include <memory>

namespace pm::profile {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// A statement to keep for the life of the connection, or null when it cannot be prepared.
Stmt Prepare(sqlite3* db, const char* sql);

// A statement kept for every call that needs it, prepared by the first: a program that
// only reads its settings parses none of the statements that write.
class KeptStmt {
  public:
    explicit KeptStmt(const char* sql) : sql_(sql) {}
    // nullptr where it cannot be prepared (a database without the table).
    sqlite3_stmt* get(sqlite3* db) {
        if (!stmt_) stmt_ = Prepare(db, sql_);
        return stmt_.get();
    }

  private:
    const char* sql_;
    Stmt stmt_;
};

// Resets a cached statement and clears its parameters when the call using it returns.
class StmtUse {
  public:
    explicit StmtUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StmtUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StmtUse(const StmtUse&) = delete;
    StmtUse& operator=(const StmtUse&) = delete;

  private:
    sqlite3_stmt* stmt_;
};

// Runs sql, handing each row to onRow; returns the primary result code (SQLITE_DONE when
// all went well).
int ForEachRow(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& onRow);
inline int Exec(sqlite3* db, const char* sql) {
    return ForEachRow(db, sql, [](sqlite3_stmt*) {});
}

// Makes a connection wait up to timeoutMs for another process's lock, in steps of a few
// milliseconds. (SQLite's own busy timeout sleeps whole seconds where the library was
// built without usleep, which under contention is far too coarse.)
void WaitForLocks(sqlite3* db, int timeoutMs);

}  // namespace pm::profile

#endif  // PM_PRF_PROFILE_SQLITE_H
