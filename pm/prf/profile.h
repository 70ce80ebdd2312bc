// profile.h - the user profile: small named values kept in one SQLite file that several
// programs read and write at once.
//
// The file holds one table, a contract that users' tools read as well:
//   CREATE TABLE profile (app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL,
//                         PRIMARY KEY (app, key))
// A value is stored byte for byte. Names and values only ever reach SQLite as bound
// parameters.
//
// What the calls promise (PrfQueryProfileData, PrfWriteProfileData, HINI_USERPROFILE only):
// - A read copies at most *pulBufferLength bytes and reports in *pulBufferLength how many
//   it copied. A stored value shorter than the buffer fills only its own bytes and counts
//   as read. A stored value LONGER than the buffer is cut to the buffer and also counts as
//   read: the caller gets the leading bytes it asked for, as with a shorter one. A NULL
//   application or key name (the old call's listings) is not supported and fails.
// - A write replaces the value. Key NULL deletes the application with every key under it;
//   data NULL with a key deletes that key. Deleting what is not there succeeds.
// - A merged write (PrfMergeProfileData) reads the stored value, hands it with the new
//   one to the caller's procedure, which may change the new one, and writes that, all in
//   one write transaction taken before the read: no other writer of the file comes in
//   between. A stored value that is not a BLOB is handed over as none.
// - A stored value that is not a BLOB (another tool may have put TEXT or a number there)
//   reads as not found.
// - Each write is its own short transaction, committed durably (synchronous=FULL) before
//   the call returns, so it survives the writer being killed and a power cut. Writers of
//   one file wait for each other in a queue and are served in turn (profile_lock.h), up
//   to 5 s; a lock held by some other tool is waited for as long. Never "database is
//   locked" at once.
// - The file is $USER_INI when that is set and not empty, used as it is (its folder must
//   exist and is never changed); otherwise $XDG_CONFIG_HOME (or ~/.config), the folder
//   PM_PROFILE_FOLDER that the build names (made 0700), file profile.sqlite (made
//   0600; an existing file or folder of ours with looser modes is tightened). It is
//   opened at the first call and kept open; the path is looked up again only when it is
//   reopened.
// - A file is a profile only when its schema is exactly ours: the one table, declared as
//   above, its primary key's index, and nothing else (no trigger, view, index or table
//   of anyone's; SQLite's own statistics tables are let be). An empty file, or a
//   database with nothing in it, is simply a fresh profile: nothing is lost by using it.
// - A file at the default location that is not a profile (not SQLite, damaged, another
//   schema) is ours by its folder and name: it is renamed "<file>.bad-<time>", one line
//   on standard error says where it went, and a fresh profile is started. A $USER_INI
//   file that is not a profile is the user's: it is never renamed, replaced or written,
//   and the program runs without a profile. Opening reads only the pages every call starts
//   from, so that a start does not grow with the file; damage further in is found by the
//   call that reads it, and the file is then not a profile as above.
// - When the profile cannot be used (not a profile, folder cannot be made or read, file
//   read-only, disk full, locked past the wait), reads say not found and writes say
//   failed; the caller carries on, and writes resume by themselves once the cause is
//   gone. The first failure to read and the first to write, and each new reason, is one
//   line on standard error naming the file and the reason; after that, the first write
//   that works again says the settings are kept again. A read-only profile is still read.
// The journal is SQLite's rollback journal (the default for a file we create), which
// needs no shared memory and works where the file or folder can only be read.
#ifndef PM_PRF_PROFILE_H
#define PM_PRF_PROFILE_H

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "pm/prf/profile_aside.h"
#include "pm/prf/profile_lock.h"
#include "pm/prf/profile_sqlite.h"

namespace pm::profile {

// What a call came to; `why` of the store says why it failed.
enum class Outcome { Done, NotFound, Failed };

// One open profile file.
class ProfileStore {
  public:
    // Opens (creating it if missing, 0600) and checks the file. ours: the file at the
    // default location, whose folders are made (0700) where missing, whose modes are
    // tightened, and which is moved aside when it is not a profile. Null when there is no
    // usable profile at that path; why then says what stood in the way.
    // damaged: a file a call found damaged, which is then not a profile however its
    // schema reads.
    static std::unique_ptr<ProfileStore> Open(const std::string& path, bool ours, std::string& why,
                                              const std::optional<FileId>& damaged = {});

    // Done: *copied bytes placed in buffer.
    Outcome Read(const char* app, const char* key, void* buffer, size_t size, size_t* copied);
    Outcome Write(const char* app, const char* key, const void* data, size_t size);
    // settle(stored, storedSize, data, size) sees the stored value (null, 0: none) and
    // may change data's size bytes, which are then written, all in one transaction.
    using Settle = std::function<void(const void*, size_t, void*, size_t)>;
    Outcome Merge(const char* app, const char* key, void* data, size_t size, const Settle& settle);
    // key null: the whole application.
    Outcome Delete(const char* app, const char* key);

    // Why the last call failed, in words for a line on standard error.
    const std::string& why() const { return why_; }

    // True once the file has turned out not to be a usable database any more (replaced or
    // damaged under us); the owner drops this store and opens the file afresh.
    bool lost() const { return lost_; }
    // The file, when a call found it damaged.
    std::optional<FileId> damaged() const {
        return damaged_ ? std::optional<FileId>(id_) : std::nullopt;
    }

  private:
    enum class Verdict { Valid, Empty, Invalid, Unusable };
    struct Attempt;

    ProfileStore(Db db, const std::string& path, FileId id);
    static Attempt TryOpen(const std::string& path, const std::optional<FileId>& damaged);
    static Verdict Inspect(sqlite3* db);
    // Inspects in one transaction; with create, a write transaction that also makes the
    // table in an empty file.
    static Verdict Check(sqlite3* db, bool create);
    // Runs a write statement to its end, in this writer's turn.
    Outcome Run(sqlite3_stmt* stmt);
    Outcome BindWrite(const char* app, const char* key, const void* data, size_t size);
    // The stored BLOB of app and key in read_'s row (Done: *value, *size; NotFound: none,
    // or not a value of ours), valid until read_ is reset; read_ is prepared.
    Outcome Lookup(const char* app, const char* key, const void** value, size_t* size);
    // The stored value handed to settle, then the settled value written: inside Merge's
    // transaction.
    Outcome SettleAndWrite(const char* app, const char* key, void* data, size_t size,
                           const Settle& settle);
    Outcome Fail(int rc);
    Outcome Unprepared();

    Db db_;
    KeptStmt read_, write_, deleteApp_, deleteKey_, begin_, commit_;
    WriterQueue queue_;
    FileId id_;
    std::string why_;
    bool lost_ = false;
    bool damaged_ = false;
};

}  // namespace pm::profile

#endif  // PM_PRF_PROFILE_H
