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
// - Each write is its own short transaction, committed durably (synchronous=FULL) before
//   the call returns, so it survives the writer being killed and a power cut. Another
//   process's lock is waited for (up to 5 s), never reported as "database is locked".
// - The file is $USER_INI when that is set and not empty, used as it is (its folder must
//   exist and is never changed); otherwise $XDG_CONFIG_HOME (or ~/.config), the folder
//   PM_PROFILE_FOLDER that the build names (made 0700), file profile.sqlite (made
//   0600). It is opened at the first call and kept open; the path is looked up again
//   only when it is reopened.
// - When the profile cannot be used (folder cannot be made or read, file read-only, disk
//   full), reads say not found and writes say failed; the caller carries on. A read-only
//   profile is still read.
// - A file that is not a valid profile (not SQLite, damaged, lacking our table or with a
//   table of another shape) is renamed "<file>.bad-<time>", one line on standard error
//   says where it went, and a fresh profile is started. An empty file, or a database with
//   nothing in it, is simply a fresh profile: nothing is lost by using it.
// The journal is SQLite's rollback journal (the default for a file we create), which
// needs no shared memory and works where the file or folder can only be read.
#ifndef PM_PRF_PROFILE_H
#define PM_PRF_PROFILE_H

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "pm/prf/profile_sqlite.h"

namespace pm::profile {

// One open profile file.
class ProfileStore {
  public:
    // Opens (creating it if missing, 0600) and checks the file, moving an invalid one
    // aside. makeFolders: the folders above it are made (0700) where missing. Null when
    // there is no usable profile at that path.
    static std::unique_ptr<ProfileStore> Open(const std::string& path, bool makeFolders);

    // The number of bytes copied into buffer, or nothing when not found or failed.
    std::optional<size_t> Read(const char* app, const char* key, void* buffer, size_t size);
    bool Write(const char* app, const char* key, const void* data, size_t size);
    // key null: the whole application.
    bool Delete(const char* app, const char* key);

    // True once the file has turned out not to be a usable database any more (replaced or
    // damaged under us); the owner drops this store and opens the file afresh.
    bool lost() const { return lost_; }

  private:
    enum class Verdict { Valid, Empty, Invalid, Unusable };
    struct Attempt;

    explicit ProfileStore(Db db);
    static Attempt TryOpen(const std::string& path);
    static Verdict Inspect(sqlite3* db);
    // Inspects in one transaction; with create, a write transaction that also makes the
    // table in an empty file.
    static Verdict Check(sqlite3* db, bool create);
    // Runs a write statement to its end; true when it changed the file as asked.
    bool Run(sqlite3_stmt* stmt);
    void Note(int rc);

    Db db_;
    Stmt read_, write_, deleteApp_, deleteKey_;
    bool lost_ = false;
};

}  // namespace pm::profile

#endif  // PM_PRF_PROFILE_H
