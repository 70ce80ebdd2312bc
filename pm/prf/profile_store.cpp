#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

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

void SyncFolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

bool Damaged(int rc) {
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

std::string ColumnText(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : "";
}

struct Column {
    std::string name, type;
    int notNull, pk;
};

}  // namespace

struct ProfileStore::Attempt {
    std::unique_ptr<ProfileStore> store;
    Verdict verdict;
    FileId id{};
};

ProfileStore::ProfileStore(Db db)
    : db_(std::move(db)),
      read_(Prepare(db_.get(), "SELECT value FROM profile WHERE app = ?1 AND key = ?2")),
      write_(Prepare(db_.get(),
                     "INSERT INTO profile (app, key, value) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT (app, key) DO UPDATE SET value = excluded.value")),
      deleteApp_(Prepare(db_.get(), "DELETE FROM profile WHERE app = ?1")),
      deleteKey_(Prepare(db_.get(), "DELETE FROM profile WHERE app = ?1 AND key = ?2")) {}

ProfileStore::Verdict ProfileStore::Inspect(sqlite3* db) {
    std::string check;
    int rc = ForEachRow(db, "PRAGMA quick_check(1)",
                        [&check](sqlite3_stmt* s) { check = ColumnText(s, 0); });
    if (Damaged(rc)) return Verdict::Invalid;
    if (rc != SQLITE_DONE) return Verdict::Unusable;
    if (check != "ok") return Verdict::Invalid;

    std::vector<Column> columns;
    rc = ForEachRow(db, "PRAGMA table_info(profile)", [&columns](sqlite3_stmt* s) {
        columns.push_back({ColumnText(s, 1), ColumnText(s, 2), sqlite3_column_int(s, 3),
                           sqlite3_column_int(s, 5)});
    });
    if (rc != SQLITE_DONE) return Damaged(rc) ? Verdict::Invalid : Verdict::Unusable;
    if (columns.empty()) {
        int objects = -1;
        rc = ForEachRow(db, "SELECT count(*) FROM sqlite_master",
                        [&objects](sqlite3_stmt* s) { objects = sqlite3_column_int(s, 0); });
        if (rc != SQLITE_DONE) return Damaged(rc) ? Verdict::Invalid : Verdict::Unusable;
        // A database of someone else's is not ours to add to.
        if (objects != 0) return Verdict::Invalid;
        // SQLite takes a file shorter than its header (one byte, say) for an empty
        // database and would write over it. (Looked at under the transaction's lock, so
        // a profile another program is making is never seen half written.)
        struct stat st {};
        if (::stat(sqlite3_db_filename(db, "main"), &st) != 0) return Verdict::Unusable;
        return st.st_size == 0 || st.st_size >= kHeaderBytes ? Verdict::Empty : Verdict::Invalid;
    }
    const Column expected[] = {
        {"app", "TEXT", 1, 1}, {"key", "TEXT", 1, 2}, {"value", "BLOB", 1, 0}};
    if (columns.size() != std::size(expected)) return Verdict::Invalid;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        const Column& e = expected[i];
        if (sqlite3_stricmp(c.name.c_str(), e.name.c_str()) != 0 ||
            sqlite3_stricmp(c.type.c_str(), e.type.c_str()) != 0 || c.notNull != e.notNull ||
            c.pk != e.pk) {
            return Verdict::Invalid;
        }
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

ProfileStore::Attempt ProfileStore::TryOpen(const std::string& path) {
    struct stat st {};
    if (!EnsureFile(path) || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return {nullptr, Verdict::Unusable};
    }
    const FileId id{st.st_dev, st.st_ino};
    // A file we may not write is still read, so the programs keep their settings.
    const bool writable = ::access(path.c_str(), W_OK) == 0;
    sqlite3* raw = nullptr;
    int opened = sqlite3_open_v2(SqliteName(path).c_str(), &raw,
                                 writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr);
    Db db(raw);
    if (opened != SQLITE_OK) return {nullptr, Verdict::Unusable, id};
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
    if (v != Verdict::Valid && v != Verdict::Empty) return {nullptr, v, id};
    return {std::unique_ptr<ProfileStore>(new ProfileStore(std::move(db))), v, id};
}

std::unique_ptr<ProfileStore> ProfileStore::Open(const std::string& path, bool makeFolders) {
    if (path.empty() || (makeFolders && !MakeFolders(path))) return nullptr;
    // Twice at most: the file found, then the fresh one started in place of an invalid one.
    for (int round = 0; round < 2; ++round) {
        Attempt a = TryOpen(path);
        if (a.verdict != Verdict::Invalid) return std::move(a.store);
        Aside aside = MoveAside(path, a.id);
        if (aside.outcome == Aside::Failed) {
            ::fprintf(stderr, "%s: %s is not a valid profile and could not be moved aside (%s)\n",
                      program_invocation_short_name, path.c_str(), std::strerror(errno));
            return nullptr;
        }
        if (aside.outcome == Aside::Moved) {
            ::fprintf(stderr, "%s: %s was not a valid profile; moved it to %s, starting afresh\n",
                      program_invocation_short_name, path.c_str(), aside.name.c_str());
        }
    }
    return nullptr;
}

void ProfileStore::Note(int rc) {
    rc &= 0xff;
    // SQLITE_ERROR here means our table is gone (the file was changed under us), and a
    // moved or deleted file reports itself read-only: in all these, opening afresh helps.
    if (Damaged(rc) || rc == SQLITE_ERROR || rc == SQLITE_SCHEMA ||
        sqlite3_extended_errcode(db_.get()) == SQLITE_READONLY_DBMOVED) {
        lost_ = true;
    }
}

bool ProfileStore::Run(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return true;
    Note(rc);
    return false;
}

std::optional<size_t> ProfileStore::Read(const char* app, const char* key, void* buffer,
                                         size_t size) {
    if (!read_) return std::nullopt;
    StmtUse use(read_.get());
    sqlite3_bind_text(read_.get(), 1, app, -1, SQLITE_STATIC);
    sqlite3_bind_text(read_.get(), 2, key, -1, SQLITE_STATIC);
    int rc = sqlite3_step(read_.get());
    if (rc != SQLITE_ROW) {
        Note(rc);
        return std::nullopt;
    }
    const void* value = sqlite3_column_blob(read_.get(), 0);
    auto stored = static_cast<size_t>(sqlite3_column_bytes(read_.get(), 0));
    if (stored > 0 && !value) return std::nullopt;  // out of memory
    size_t copied = stored < size ? stored : size;
    if (copied > 0) std::memcpy(buffer, value, copied);
    return copied;
}

bool ProfileStore::Write(const char* app, const char* key, const void* data, size_t size) {
    if (!write_ || size > INT_MAX) return false;
    sqlite3_stmt* s = write_.get();
    StmtUse use(s);
    // An empty value is an empty blob, not NULL (which the table refuses).
    if (sqlite3_bind_text(s, 1, app, -1, SQLITE_STATIC) != SQLITE_OK ||
        sqlite3_bind_text(s, 2, key, -1, SQLITE_STATIC) != SQLITE_OK ||
        (size > 0 ? sqlite3_bind_blob(s, 3, data, static_cast<int>(size), SQLITE_STATIC)
                  : sqlite3_bind_zeroblob(s, 3, 0)) != SQLITE_OK) {
        return false;
    }
    return Run(s);
}

bool ProfileStore::Delete(const char* app, const char* key) {
    sqlite3_stmt* s = key ? deleteKey_.get() : deleteApp_.get();
    if (!s) return false;
    StmtUse use(s);
    sqlite3_bind_text(s, 1, app, -1, SQLITE_STATIC);
    if (key) sqlite3_bind_text(s, 2, key, -1, SQLITE_STATIC);
    return Run(s);
}

}  // namespace pm::profile
