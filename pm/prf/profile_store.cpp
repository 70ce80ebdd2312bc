#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "pm/prf/profile.h"
#include "pm/prf/profile_aside.h"

namespace pm::profile {
namespace {

constexpr int kLockWaitMs = 5000;
constexpr off_t kHeaderBytes = 512;  // the smallest page a database can have
constexpr const char* kSchema =
    "CREATE TABLE profile (app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL, "
    "PRIMARY KEY (app, key))";
constexpr const char* kNotAProfile = "not a profile, left as it is";

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

void SyncFolderOf(const std::string& path) {
    int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The folders above the file, made 0700 where missing (XDG asks that of the base folder
// too). Folders that exist keep the modes their owner gave them.
bool MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) == 0) {
            SyncFolderOf(folder);
        } else if (errno != EEXIST) {
            return false;
        }
    }
    return true;
}

// Our folder and our file may be read by us alone: what group or others were given
// (by an older version, a restore from a backup, a hand-made file) is taken back.
void Tighten(const std::string& path, mode_t keep) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || st.st_uid != ::geteuid()) return;
    if ((st.st_mode & 07777 & ~keep) != 0) ::chmod(path.c_str(), st.st_mode & keep);
}

// Makes the file, 0600, where there is none. Creating it ourselves (rather than leaving it
// to SQLite, which would use 0644) also settles the race of two programs starting at
// once: one creates, both then open the same empty file, which SQLite takes for an empty
// database. False when the file neither exists nor can be made.
bool EnsureFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST;
    ::close(fd);
    SyncFolderOf(path);  // so the new name survives a power cut too
    return true;
}

// With URI names enabled in the library, a relative name starting "file:" would be read
// as a URI; "./" keeps every name a plain file name.
std::string SqliteName(const std::string& path) {
    return path[0] == '/' ? path : "./" + path;
}

// Whether the file is an SQLite database kept with a write-ahead log. Ours never are
// (they keep a rollback journal), and merely opening one lets SQLite write its log back
// into the file when the connection closes.
bool WriteAheadLogged(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char head[20] = {};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    // The format's magic, then at 18 and 19 the write and read versions: 2 for WAL.
    return n == static_cast<ssize_t>(sizeof head) &&
           std::memcmp(head, "SQLite format 3", 16) == 0 && (head[18] == 2 || head[19] == 2);
}

// SQLite as this process uses it, set before its first use: each connection is used by one
// thread at a time, so no call needs to take the connection's mutex; no allocation needs
// to be counted (and so take the allocator's) for statistics nobody reads; and the page
// cache takes its memory a page at a time as pages are read, not twenty pages' worth up
// front, which a profile of a few pages never fills (each fresh page of memory is a fault
// at the start).
void ConfigureSqlite() {
    static const bool done = [] {
        sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        return true;
    }();
    (void)done;
}

bool Damaged(int rc) {
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// The words of a CREATE statement, for comparing two of them: names and keywords in
// lower case with their quotes taken off, every other character a word of its own, and
// the blanks between them dropped. Anything but a plain name or mark (a comment, a
// string) is kept as it stands, so it never matches ours.
std::vector<std::string> Words(const char* sql) {
    std::vector<std::string> words;
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (const char* p = sql; *p;) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (std::isspace(c)) {
            ++p;
        } else if (std::isalnum(c) || c == '_') {
            const char* start = p;
            while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_') ++p;
            words.push_back(lower(std::string(start, p)));
        } else if (c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : static_cast<char>(c);
            const char* end = std::strchr(p + 1, close);
            if (!end) end = p + std::strlen(p);
            words.push_back(lower(std::string(p + 1, end)));
            p = *end ? end + 1 : end;
        } else {
            words.emplace_back(1, *p++);
        }
    }
    return words;
}

std::string ColumnText(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// A failed call in words: the system's own where SQLite passes an OS error on.
std::string Reason(sqlite3* db, int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program keeps it locked";
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_READONLY:
            if (db && sqlite3_extended_errcode(db) == SQLITE_READONLY_DIRECTORY)
                return "its folder cannot be written";
            [[fallthrough]];
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
            if (int e = db ? sqlite3_system_errno(db) : 0) return std::strerror(e);
            return (rc & 0xff) == SQLITE_READONLY ? "it can only be read" : sqlite3_errstr(rc);
        default:
            return sqlite3_errstr(rc);
    }
}

}  // namespace

struct ProfileStore::Attempt {
    std::unique_ptr<ProfileStore> store;
    Verdict verdict;
    FileId id{};
    std::string why;
};

ProfileStore::ProfileStore(Db db, const std::string& path, FileId id)
    : db_(std::move(db)),
      read_("SELECT value FROM profile WHERE app = ?1 AND key = ?2"),
      write_(
          "INSERT INTO profile (app, key, value) VALUES (?1, ?2, ?3) "
          "ON CONFLICT (app, key) DO UPDATE SET value = excluded.value"),
      deleteApp_("DELETE FROM profile WHERE app = ?1"),
      deleteKey_("DELETE FROM profile WHERE app = ?1 AND key = ?2"),
      begin_("BEGIN IMMEDIATE"),
      commit_("COMMIT"),
      queue_(path),
      id_(id) {}

ProfileStore::Verdict ProfileStore::Inspect(sqlite3* db) {
    // Our table and its primary key's index, and nothing more: a trigger, view, index or
    // table of anyone's would run or grow with every write we make.
    int objects = 0;
    bool table = false, index = false, foreign = false;
    const std::vector<std::string> ours = Words(kSchema);
    int rc =
        ForEachRow(db, "SELECT type, name, tbl_name, sql FROM sqlite_master", [&](sqlite3_stmt* s) {
            ++objects;
            const std::string type = ColumnText(s, 0), name = ColumnText(s, 1),
                              of = ColumnText(s, 2);
            const bool hasSql = sqlite3_column_type(s, 3) != SQLITE_NULL;
            if (type == "table" && name == "profile" && of == "profile" && hasSql &&
                Words(ColumnText(s, 3).c_str()) == ours) {
                table = true;
            } else if (type == "index" && name == "sqlite_autoindex_profile_1" && of == "profile" &&
                       !hasSql) {
                index = true;
            } else if (!(type == "table" && (name == "sqlite_stat1" || name == "sqlite_stat4"))) {
                foreign = true;  // ANALYZE's statistics only steer the query planner
            }
        });
    if (rc != SQLITE_DONE) return Damaged(rc) ? Verdict::Invalid : Verdict::Unusable;
    if (objects == 0) {
        // SQLite takes a file shorter than its header (one byte, say) for an empty
        // database and would write over it. (Looked at under the transaction's lock, so
        // a profile another program is making is never seen half written.)
        struct stat st {};
        if (::stat(sqlite3_db_filename(db, "main"), &st) != 0) return Verdict::Unusable;
        return st.st_size == 0 || st.st_size >= kHeaderBytes ? Verdict::Empty : Verdict::Invalid;
    }
    if (!table || !index || foreign) return Verdict::Invalid;
    // The pages every call starts from: the roots of the table and of its key's index and
    // the first leaf under each. Checking every page would make each start as slow as the
    // file is large; damage further in is met by the call that reads it (Fail), and makes
    // the file not a profile then.
    for (const char* probe : {"SELECT 1 FROM profile NOT INDEXED LIMIT 1",
                              "SELECT app, key FROM profile ORDER BY app, key LIMIT 1"}) {
        rc = ForEachRow(db, probe, [](sqlite3_stmt*) {});
        if (rc != SQLITE_DONE) return Damaged(rc) ? Verdict::Invalid : Verdict::Unusable;
    }
    return Verdict::Valid;
}

ProfileStore::Verdict ProfileStore::Check(sqlite3* db, bool create) {
    // One transaction, so that every query sees the same file: another program may be
    // making the table meanwhile, and a table found missing by one query and present in
    // the next would look like someone else's database. Made, the table is there for
    // whoever waited for the lock.
    int rc = Exec(db, create ? "BEGIN IMMEDIATE" : "BEGIN");
    if (rc != SQLITE_DONE) return Damaged(rc) ? Verdict::Invalid : Verdict::Unusable;
    Verdict v = Inspect(db);
    if (create && v == Verdict::Empty) {
        v = Exec(db, kSchema) == SQLITE_DONE ? Verdict::Valid : Verdict::Unusable;
    }
    bool keep = v == Verdict::Valid || v == Verdict::Empty;
    if (keep && Exec(db, "COMMIT") != SQLITE_DONE) v = Verdict::Unusable;
    if (v != Verdict::Valid && v != Verdict::Empty) Exec(db, "ROLLBACK");
    return v;
}

ProfileStore::Attempt ProfileStore::TryOpen(const std::string& path,
                                            const std::optional<FileId>& damaged) {
    struct stat st {};
    if (!EnsureFile(path) || ::stat(path.c_str(), &st) != 0) {
        return {nullptr, Verdict::Unusable, {}, std::strerror(errno)};
    }
    if (!S_ISREG(st.st_mode)) {
        return {nullptr,
                Verdict::Unusable,
                {},
                S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a file"};
    }
    const FileId id{st.st_dev, st.st_ino};
    const bool foundDamaged = damaged && damaged->dev == id.dev && damaged->ino == id.ino;
    if (foundDamaged || WriteAheadLogged(path))
        return {nullptr, Verdict::Invalid, id, kNotAProfile};
    // A file we may not write is still read, so the programs keep their settings.
    const bool writable = ::access(path.c_str(), W_OK) == 0;
    ConfigureSqlite();
    sqlite3* raw = nullptr;
    int opened = sqlite3_open_v2(SqliteName(path).c_str(), &raw,
                                 writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr);
    Db db(raw);
    if (opened != SQLITE_OK) return {nullptr, Verdict::Unusable, id, Reason(db.get(), opened)};
    WaitForLocks(db.get(), kLockWaitMs);
    // The file may come from anywhere: its schema gets no say in what SQL may do.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Even setting this reads the file's header, so it is the first to meet a bad file.
    int rc = Exec(db.get(), "PRAGMA synchronous = FULL");
    Verdict v = Verdict::Unusable;
    if (Damaged(rc)) {
        v = Verdict::Invalid;
    } else if (rc == SQLITE_DONE) {
        v = Check(db.get(), false);
    }
    if (v == Verdict::Empty && writable) v = Check(db.get(), true);
    if (v == Verdict::Invalid) return {nullptr, v, id, kNotAProfile};
    if (v == Verdict::Unusable) {
        const int code = sqlite3_errcode(db.get());
        return {nullptr, v, id, code == SQLITE_OK ? "it cannot be read" : Reason(db.get(), code)};
    }
    return {std::unique_ptr<ProfileStore>(new ProfileStore(std::move(db), path, id)), v, id, {}};
}

std::unique_ptr<ProfileStore> ProfileStore::Open(const std::string& path, bool ours,
                                                 std::string& why,
                                                 const std::optional<FileId>& damaged) {
    if (path.empty()) {
        why = "no home folder";
        return nullptr;
    }
    if (ours) {
        if (!MakeFolders(path)) {
            why = std::strerror(errno);
            return nullptr;
        }
        Tighten(FolderOf(path), 0700);
        Tighten(path, 0600);
    }
    // Twice at most: the file found, then the fresh one started in place of an invalid one.
    for (int round = 0; round < 2; ++round) {
        Attempt a = TryOpen(path, damaged);
        why = a.why;
        // A file the user named is the user's: never moved, never written over.
        if (a.verdict != Verdict::Invalid || !ours) return std::move(a.store);
        Aside aside = MoveAside(path, a.id);
        if (aside.outcome == Aside::Failed) {
            why = std::string("not a profile, and it could not be moved aside: ") +
                  std::strerror(errno);
            return nullptr;
        }
        if (aside.outcome == Aside::Moved) {
            ::fprintf(stderr, "%s: %s was not a valid profile; moved it to %s, starting afresh\n",
                      program_invocation_short_name, path.c_str(), aside.name.c_str());
        }
    }
    return nullptr;
}

Outcome ProfileStore::Fail(int rc) {
    rc &= 0xff;
    // SQLITE_ERROR here means our table is gone (the file was changed under us), and a
    // moved or deleted file reports itself read-only: in all these, opening afresh helps.
    // So it does for a file opened read-only that may since have been made writable.
    if (Damaged(rc) || rc == SQLITE_ERROR || rc == SQLITE_SCHEMA || rc == SQLITE_READONLY) {
        lost_ = true;
    }
    damaged_ = damaged_ || Damaged(rc);
    why_ = Reason(db_.get(), rc);
    return Outcome::Failed;
}

// Only an empty database opened read-only lacks the table its statements need.
Outcome ProfileStore::Unprepared() {
    why_ = sqlite3_db_readonly(db_.get(), "main") == 1 ? "it can only be read"
                                                       : Reason(db_.get(), SQLITE_ERROR);
    lost_ = true;  // it may be writable by the next call
    return Outcome::Failed;
}

Outcome ProfileStore::Run(sqlite3_stmt* stmt) {
    WriterQueue::Turn turn = queue_.Wait(kLockWaitMs);
    if (!turn.ok()) {
        why_ = "another program keeps it locked";
        return Outcome::Failed;
    }
    int rc = sqlite3_step(stmt);
    return rc == SQLITE_DONE ? Outcome::Done : Fail(rc);
}

Outcome ProfileStore::Lookup(const char* app, const char* key, const void** value, size_t* size) {
    sqlite3_stmt* r = read_.get(db_.get());
    sqlite3_bind_text(r, 1, app, -1, SQLITE_STATIC);
    sqlite3_bind_text(r, 2, key, -1, SQLITE_STATIC);
    int rc = sqlite3_step(r);
    if (rc == SQLITE_DONE) return Outcome::NotFound;
    if (rc != SQLITE_ROW) return Fail(rc);
    // Only bytes are a value of ours; text or a number some tool put there is not.
    if (sqlite3_column_type(r, 0) != SQLITE_BLOB) return Outcome::NotFound;
    *value = sqlite3_column_blob(r, 0);
    *size = static_cast<size_t>(sqlite3_column_bytes(r, 0));
    if (*size > 0 && !*value) return Fail(SQLITE_NOMEM);
    return Outcome::Done;
}

Outcome ProfileStore::Read(const char* app, const char* key, void* buffer, size_t size,
                           size_t* copied) {
    sqlite3_stmt* r = read_.get(db_.get());
    if (!r) return Outcome::NotFound;  // an empty database we may not make the table in
    StmtUse use(r);
    const void* value = nullptr;
    size_t stored = 0;
    if (Outcome found = Lookup(app, key, &value, &stored); found != Outcome::Done) return found;
    size_t n = stored < size ? stored : size;
    if (n > 0) std::memcpy(buffer, value, n);
    *copied = n;
    return Outcome::Done;
}

Outcome ProfileStore::BindWrite(const char* app, const char* key, const void* data, size_t size) {
    if (size > INT_MAX) return Fail(SQLITE_TOOBIG);
    sqlite3_stmt* s = write_.get(db_.get());
    // An empty value is an empty blob, not NULL (which the table refuses).
    if (sqlite3_bind_text(s, 1, app, -1, SQLITE_STATIC) != SQLITE_OK ||
        sqlite3_bind_text(s, 2, key, -1, SQLITE_STATIC) != SQLITE_OK ||
        (size > 0 ? sqlite3_bind_blob(s, 3, data, static_cast<int>(size), SQLITE_STATIC)
                  : sqlite3_bind_zeroblob(s, 3, 0)) != SQLITE_OK) {
        return Fail(sqlite3_errcode(db_.get()));
    }
    return Outcome::Done;
}

Outcome ProfileStore::Write(const char* app, const char* key, const void* data, size_t size) {
    sqlite3_stmt* w = write_.get(db_.get());
    if (!w) return Unprepared();
    StmtUse use(w);
    if (Outcome bound = BindWrite(app, key, data, size); bound != Outcome::Done) return bound;
    return Run(w);
}

Outcome ProfileStore::SettleAndWrite(const char* app, const char* key, void* data, size_t size,
                                     const Settle& settle) {
    {
        StmtUse use(read_.get(db_.get()));
        const void* stored = nullptr;
        size_t storedSize = 0;
        const Outcome found = Lookup(app, key, &stored, &storedSize);
        if (found == Outcome::Failed) return found;
        settle(storedSize > 0 ? stored : nullptr, storedSize, data, size);
    }
    sqlite3_stmt* w = write_.get(db_.get());
    StmtUse use(w);
    if (Outcome bound = BindWrite(app, key, data, size); bound != Outcome::Done) return bound;
    const int rc = sqlite3_step(w);
    return rc == SQLITE_DONE ? Outcome::Done : Fail(rc);
}

// Runs a kept statement to its end, ready for the next time; its primary result code.
static int Step(sqlite3_stmt* stmt) {
    StmtUse use(stmt);
    return sqlite3_step(stmt) & 0xff;
}

Outcome ProfileStore::Merge(const char* app, const char* key, void* data, size_t size,
                            const Settle& settle) {
    sqlite3_stmt* const begin = begin_.get(db_.get());
    sqlite3_stmt* const commit = commit_.get(db_.get());
    if (!write_.get(db_.get()) || !read_.get(db_.get()) || !begin || !commit) return Unprepared();
    WriterQueue::Turn turn = queue_.Wait(kLockWaitMs);
    if (!turn.ok()) {
        why_ = "another program keeps it locked";
        return Outcome::Failed;
    }
    // The write lock is taken before the read, so that what is read is what the write
    // replaces, whoever else writes the file (a tool outside the queue too).
    int rc = Step(begin);
    if (rc != SQLITE_DONE) return Fail(rc);
    Outcome outcome = SettleAndWrite(app, key, data, size, settle);
    if (outcome == Outcome::Done) {
        rc = Step(commit);
        if (rc == SQLITE_DONE) return Outcome::Done;
        outcome = Fail(rc);
    }
    // Whatever the failure left of the transaction (SQLite may have ended it already).
    if (!sqlite3_get_autocommit(db_.get())) Exec(db_.get(), "ROLLBACK");
    return outcome;
}

Outcome ProfileStore::Delete(const char* app, const char* key) {
    sqlite3_stmt* s = key ? deleteKey_.get(db_.get()) : deleteApp_.get(db_.get());
    if (!s) return Unprepared();
    StmtUse use(s);
    sqlite3_bind_text(s, 1, app, -1, SQLITE_STATIC);
    if (key) sqlite3_bind_text(s, 2, key, -1, SQLITE_STATIC);
    return Run(s);
}

}  // namespace pm::profile
