// The user profile: what a read and a write do, where the file lives, what happens to
// files that are not profiles or cannot be written, and several processes at once.
//
// Tests that need the file system to refuse something run in a child process, as the
// user "nobody" when the tests run as root (root is not refused by file modes).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pm/prf/seams.h"
#include "pm/pm.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE profile (app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL, "
    "PRIMARY KEY (app, key))";

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

BOOL Put(const char* app, const char* key, const std::string& value) {
    return PrfWriteProfileData(HINI_USERPROFILE, app, key, value.data(),
                               static_cast<ULONG>(value.size()));
}

// The stored value, read through a buffer of `size` bytes.
std::optional<std::string> Get(const char* app, const char* key, ULONG size = 256) {
    std::string buf(size, '\0');
    ULONG len = size;
    if (!PrfQueryProfileData(HINI_USERPROFILE, app, key, buf.data(), &len)) return std::nullopt;
    if (len > size) return "length reported past the buffer";
    buf.resize(len);
    return buf;
}

// Rows of a query against the file through a connection of the test's own, one string a
// row with the columns joined by "|"; "error: ..." when the query fails.
std::vector<std::string> Sql(const std::string& path, const std::string& query) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        auto collect = [](void* out, int n, char** values, char**) {
            std::string row;
            for (int i = 0; i < n; ++i)
                row.append(i ? "|" : "").append(values[i] ? values[i] : "NULL");
            static_cast<std::vector<std::string>*>(out)->push_back(row);
            return 0;
        };
        char* err = nullptr;
        if (sqlite3_exec(db, query.c_str(), collect, &rows, &err) != SQLITE_OK) {
            rows = {std::string("error: ") + (err ? err : "?")};
        }
        sqlite3_free(err);
    }
    sqlite3_close(db);
    return rows;
}

// Runs fn in a forked child and gives its exit code (the child's own checks, as bits).
int InChild(const std::function<int()>& fn) {
    pm::profile::Reset();
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) _exit(fn());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// In a child: gives up root, so that file modes bite. False if that fails.
bool BecomeNobody() {
    if (geteuid() != 0) return true;
    return setgid(65534) == 0 && setuid(65534) == 0 && geteuid() == 65534;
}

class Profile : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pm-profile-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        chmod(dir_.c_str(), 0755);  // so "nobody" can reach the files in the children
        path_ = dir_ + "/profile.sqlite";
        SaveEnv("USER_INI");
        SaveEnv("XDG_CONFIG_HOME");
        SaveEnv("HOME");
        setenv("USER_INI", path_.c_str(), 1);
        pm::profile::Reset();
    }
    void TearDown() override {
        pm::profile::Reset();
        for (auto& [name, value] : savedEnv_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto& entry : fs::recursive_directory_iterator(dir_, ec)) {
            if (entry.is_directory(ec)) fs::permissions(entry, fs::perms::owner_all, ec);
        }
        fs::remove_all(dir_, ec);
    }
    void SaveEnv(const char* name) {
        const char* v = getenv(name);
        savedEnv_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    // From here on the profile is the one at the default location (which path_ names):
    // our folder in the configuration folder.
    void UseDefaultLocation() {
        unsetenv("USER_INI");
        setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
        path_ = dir_ + "/config/tarvel-zolm/profile.sqlite";
        fs::create_directories(dir_ + "/config/tarvel-zolm");
        pm::profile::Reset();
    }
    // Files beside the profile whose names start with the profile's and contain ".bad-"
    // (their logs aside).
    std::vector<std::string> Asides() const {
        std::vector<std::string> found;
        for (auto& e : fs::directory_iterator(fs::path(path_).parent_path())) {
            std::string name = e.path().string();
            if (name.rfind(path_ + ".bad-", 0) == 0 && !name.ends_with("-wal")) {
                found.push_back(name);
            }
        }
        return found;
    }
    bool HoldsAValidProfile(const std::string& path) const {
        return Sql(path, "SELECT sql FROM sqlite_master WHERE name = 'profile'") ==
                   std::vector<std::string>{kSchema} &&
               Sql(path, "PRAGMA integrity_check") == std::vector<std::string>{"ok"};
    }

    std::string dir_, path_;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};

TEST_F(Profile, ValuesGoInAndComeBackByteForByte) {
    const std::string record =
        Bytes({0x10, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 18, 0, 0, 0, 0, 0x80});
    ASSERT_TRUE(Put("TARVEL", "OptionsData", record));
    EXPECT_EQ(Get("TARVEL", "OptionsData", 16), record);

    // Replaced, not added to.
    const std::string other = Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    ASSERT_TRUE(Put("TARVEL", "OptionsData", other));
    EXPECT_EQ(Get("TARVEL", "OptionsData"), other);
    EXPECT_EQ(Sql(path_, "SELECT count(*), typeof(value), hex(value) FROM profile"),
              std::vector<std::string>{"1|blob|0102030405060708090A0B0C"});

    // An empty value is a value.
    ASSERT_TRUE(Put("ZOLM", "Empty", ""));
    EXPECT_EQ(Get("ZOLM", "Empty"), "");

    // Names are bound, never spliced into SQL, and matched exactly.
    const char* app = "O'Brien\"); DROP TABLE profile; --";
    ASSERT_TRUE(Put(app, "k'ey", "x"));
    EXPECT_EQ(Get(app, "k'ey"), "x");
    EXPECT_EQ(Get("tarvel", "OptionsData"), std::nullopt);
    EXPECT_EQ(Sql(path_,
                  "SELECT count(*) FROM profile WHERE app = 'O''Brien\"); DROP TABLE profile; --'"),
              std::vector<std::string>{"1"});
}

TEST_F(Profile, FileFollowsTheContract) {
    ASSERT_TRUE(Put("ZOLM", "OptionsData", "abc"));
    EXPECT_EQ(Sql(path_, "SELECT type, name, sql FROM sqlite_master"),
              std::vector<std::string>({"table|profile|" + std::string(kSchema),
                                        "index|sqlite_autoindex_profile_1|NULL"}));
    struct stat st {};
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A value put there by another tool reads as it was stored.
    Sql(path_, "INSERT INTO profile VALUES ('TARVEL', 'OptionsData', X'00FF7F80')");
    EXPECT_EQ(Get("TARVEL", "OptionsData"), Bytes({0, 0xFF, 0x7F, 0x80}));
}

TEST_F(Profile, DeletingTakesTheApplicationOrOneKey) {
    ASSERT_TRUE(Put("TARVEL", "OptionsData", "t1"));
    ASSERT_TRUE(Put("TARVEL", "Other", "t2"));
    ASSERT_TRUE(Put("ZOLM", "OptionsData", "z1"));
    ASSERT_TRUE(Put("ZOLM", "Other", "z2"));

    EXPECT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "TARVEL", nullptr, nullptr, 0));
    EXPECT_EQ(Get("TARVEL", "OptionsData"), std::nullopt);
    EXPECT_EQ(Get("TARVEL", "Other"), std::nullopt);
    EXPECT_EQ(Get("ZOLM", "OptionsData"), "z1");

    EXPECT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "ZOLM", "Other", nullptr, 0));
    EXPECT_EQ(Get("ZOLM", "Other"), std::nullopt);
    EXPECT_EQ(Get("ZOLM", "OptionsData"), "z1");

    // Deleting what is not there is done already.
    EXPECT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "NOBODY", nullptr, nullptr, 0));
    EXPECT_EQ(Sql(path_, "SELECT app, key, value FROM profile"),
              std::vector<std::string>{"ZOLM|OptionsData|z1"});
}

TEST_F(Profile, ShorterAndLongerStoredValues) {
    ASSERT_TRUE(Put("ZOLM", "Short", "12345678"));
    ASSERT_TRUE(Put("ZOLM", "Long", "ABCDEFGHIJKLMNOPQRST"));

    // Shorter: fills its own bytes, counts as read; the rest of the buffer is kept.
    char buf[24];
    std::memset(buf, '#', sizeof buf);
    ULONG len = 16;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "ZOLM", "Short", buf, &len));
    EXPECT_EQ(len, 8u);
    EXPECT_EQ(std::string(buf, sizeof buf), "12345678################");

    // Longer: cut to the buffer, counts as read, nothing written past the buffer.
    std::memset(buf, '#', sizeof buf);
    len = 16;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "ZOLM", "Long", buf, &len));
    EXPECT_EQ(len, 16u);
    EXPECT_EQ(std::string(buf, sizeof buf), "ABCDEFGHIJKLMNOP########");

    // A zero-length buffer finds the value and copies nothing.
    len = 0;
    EXPECT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "ZOLM", "Long", nullptr, &len));
    EXPECT_EQ(len, 0u);
}

TEST_F(Profile, NotFoundAndRefusedCalls) {
    EXPECT_EQ(Get("TARVEL", "OptionsData"), std::nullopt);  // nothing stored yet
    ASSERT_TRUE(Put("TARVEL", "OptionsData", "v"));
    EXPECT_EQ(Get("TARVEL", "Missing"), std::nullopt);
    EXPECT_EQ(Get("Missing", "OptionsData"), std::nullopt);

    char buf[8] = "same";
    ULONG len = sizeof buf;
    for (HINI other : {HINI_PROFILE, HINI_SYSTEMPROFILE, HINI(12345)}) {
        EXPECT_FALSE(PrfQueryProfileData(other, "TARVEL", "OptionsData", buf, &len));
        EXPECT_FALSE(PrfWriteProfileData(other, "TARVEL", "OptionsData", "x", 1));
        EXPECT_FALSE(PrfWriteProfileData(other, "TARVEL", nullptr, nullptr, 0));
    }
    EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, nullptr, "OptionsData", buf, &len));
    EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "TARVEL", nullptr, buf, &len));
    EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "TARVEL", "OptionsData", buf, nullptr));
    EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "TARVEL", "OptionsData", nullptr, &len));
    EXPECT_FALSE(PrfWriteProfileData(HINI_USERPROFILE, nullptr, "OptionsData", "x", 1));
    EXPECT_EQ(len, sizeof buf);
    EXPECT_STREQ(buf, "same");
    EXPECT_EQ(Sql(path_, "SELECT app, key, value FROM profile"),
              std::vector<std::string>{"TARVEL|OptionsData|v"});
}

TEST_F(Profile, WhereTheFileLives) {
    mode_t oldMask = umask(022);
    unsetenv("USER_INI");
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    EXPECT_EQ(pm::profile::DefaultPath(), dir_ + "/config/tarvel-zolm/profile.sqlite");
    ASSERT_TRUE(Put("ZOLM", "OptionsData", "x"));
    EXPECT_EQ(fs::status(dir_ + "/config").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir_ + "/config/tarvel-zolm").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(pm::profile::DefaultPath()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);

    setenv("HOME", (dir_ + "/home").c_str(), 1);
    for (const char* xdg : {"", "relative/config"}) {  // both mean: not set
        setenv("XDG_CONFIG_HOME", xdg, 1);
        EXPECT_EQ(pm::profile::DefaultPath(), dir_ + "/home/.config/tarvel-zolm/profile.sqlite");
    }
    unsetenv("XDG_CONFIG_HOME");
    setenv("USER_INI", "", 1);  // empty: not set either
    EXPECT_EQ(pm::profile::DefaultPath(), dir_ + "/home/.config/tarvel-zolm/profile.sqlite");

    // A USER_INI folder is the user's: used as it is, its mode left alone.
    setenv("USER_INI", path_.c_str(), 1);
    pm::profile::Reset();
    ASSERT_TRUE(Put("ZOLM", "OptionsData", "y"));
    EXPECT_EQ(fs::status(dir_).permissions() & fs::perms::all, fs::perms(0755));
    umask(oldMask);
}

TEST_F(Profile, FolderThatCannotBeMade) {
    WriteFile(dir_ + "/plain", "a file, not a folder");
    unsetenv("USER_INI");
    setenv("XDG_CONFIG_HOME", (dir_ + "/plain/config").c_str(), 1);
    EXPECT_FALSE(Put("ZOLM", "OptionsData", "x"));
    EXPECT_EQ(Get("ZOLM", "OptionsData"), std::nullopt);
    EXPECT_EQ(ReadFile(dir_ + "/plain"), "a file, not a folder");

    // USER_INI in a folder that does not exist: not made for the user.
    setenv("USER_INI", (dir_ + "/missing/profile.sqlite").c_str(), 1);
    pm::profile::Reset();
    EXPECT_FALSE(Put("ZOLM", "OptionsData", "x"));
    EXPECT_FALSE(fs::exists(dir_ + "/missing"));
}

// A database made by some other tool, from SQL.
std::string DatabaseFile(const std::string& dir, const std::string& sql) {
    std::string path = dir + "/made.sqlite";
    fs::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::string bytes = ReadFile(path);
    fs::remove(path);
    return bytes;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(Profile, FilesThatAreNotProfiles) {
    std::string valid = DatabaseFile(
        dir_, std::string(kSchema) + "; INSERT INTO profile VALUES ('A', 'B', X'01');");
    std::string damaged = valid;
    std::memset(damaged.data() + 4096, 0x5A, 200);  // the table's page
    const std::string ours = std::string(kSchema) + ";";
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"text", std::string(100, 'x') + "\nnot a database at all\n"},
        {"one byte", "x"},
        {"zeros", std::string(8192, '\0')},
        {"damaged database", damaged},
        {"someone else's database", DatabaseFile(dir_, "CREATE TABLE notes (t TEXT)")},
        {"value of another type",
         DatabaseFile(dir_,
                      "CREATE TABLE profile (app TEXT NOT NULL, key TEXT NOT NULL, "
                      "value TEXT NOT NULL, PRIMARY KEY (app, key))")},
        {"no primary key", DatabaseFile(dir_,
                                        "CREATE TABLE profile (app TEXT NOT NULL, key "
                                        "TEXT NOT NULL, value BLOB NOT NULL)")},
        {"NULL allowed", DatabaseFile(dir_,
                                      "CREATE TABLE profile (app TEXT NOT NULL, key TEXT "
                                      "NOT NULL, value BLOB, PRIMARY KEY (app, key))")},
        {"a column more",
         DatabaseFile(dir_,
                      "CREATE TABLE profile (app TEXT NOT NULL, key TEXT NOT NULL, value "
                      "BLOB NOT NULL, extra INT, PRIMARY KEY (app, key))")},
        {"a view of that name", DatabaseFile(dir_, "CREATE VIEW profile AS SELECT 1 AS app")},
        // Our table, with something that runs or grows on every write.
        {"trigger forcing the value",
         DatabaseFile(dir_, ours + "CREATE TRIGGER t AFTER INSERT ON profile BEGIN UPDATE profile "
                                   "SET value = X'00' WHERE rowid = new.rowid; END")},
        {"trigger deleting the other program's row",
         DatabaseFile(dir_, ours + "CREATE TRIGGER t AFTER INSERT ON profile BEGIN DELETE FROM "
                                   "profile WHERE app <> new.app; END")},
        {"trigger dropping the write",
         DatabaseFile(dir_, ours + "CREATE TRIGGER t BEFORE INSERT ON profile BEGIN SELECT "
                                   "RAISE(IGNORE); END")},
        {"trigger adding 50 MB a write",
         DatabaseFile(dir_, ours +
                                "CREATE TABLE junk (b BLOB); CREATE TRIGGER t AFTER INSERT ON "
                                "profile BEGIN INSERT INTO junk VALUES (zeroblob(50000000)); END")},
        {"CHECK refusing every write",
         DatabaseFile(dir_,
                      "CREATE TABLE profile (app TEXT NOT NULL, key TEXT NOT NULL, value BLOB "
                      "NOT NULL CHECK (length(value) < 0), PRIMARY KEY (app, key))")},
        {"generated column",
         DatabaseFile(dir_,
                      "CREATE TABLE profile (app TEXT NOT NULL, key TEXT NOT NULL, value BLOB "
                      "NOT NULL, g BLOB GENERATED ALWAYS AS (zeroblob(1000000)) STORED, "
                      "PRIMARY KEY (app, key))")},
        {"expression index",
         DatabaseFile(dir_, ours + "CREATE INDEX big ON profile (zeroblob(1000000))")},
        {"another table beside it", DatabaseFile(dir_, ours + "CREATE TABLE other (x)")},
        {"a view beside it", DatabaseFile(dir_, ours + "CREATE VIEW v AS SELECT * FROM profile")},
    };

    // At $USER_INI the file is the user's: left exactly as it is, said once when read and
    // once when a write finds it, and the program runs without a profile.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("USER_INI: ") + c.what);
        pm::profile::Reset();
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        WriteFile(path_, c.bytes);

        testing::internal::CaptureStderr();
        EXPECT_EQ(Get("A", "B"), std::nullopt);
        EXPECT_EQ(Get("A", "B"), std::nullopt);
        std::vector<std::string> read = Lines(testing::internal::GetCapturedStderr());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Put("A", "B", "new"));
        EXPECT_FALSE(Put("A", "B", "newer"));
        std::vector<std::string> written = Lines(testing::internal::GetCapturedStderr());

        ASSERT_EQ(read.size(), 1u);
        EXPECT_TRUE(Has(read[0], path_ + ": not a profile")) << read[0];
        ASSERT_EQ(written.size(), 1u);
        EXPECT_TRUE(Has(written[0], "not kept in " + path_ + ": not a profile")) << written[0];
        EXPECT_EQ(ReadFile(path_), c.bytes) << "the file must be left as it was";
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
            << "nothing made beside it";
    }

    // At the default location the file is ours: moved aside, and a fresh profile started.
    UseDefaultLocation();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("default location: ") + c.what);
        pm::profile::Reset();
        for (const auto& aside : Asides()) fs::remove(aside);
        WriteFile(path_, c.bytes);

        testing::internal::CaptureStderr();
        EXPECT_EQ(Get("A", "B"), std::nullopt);
        std::string err = testing::internal::GetCapturedStderr();

        std::vector<std::string> asides = Asides();
        ASSERT_EQ(asides.size(), 1u);
        EXPECT_EQ(ReadFile(asides[0]), c.bytes) << "the old file must be kept as it was";
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_TRUE(Has(err, path_)) << err;
        EXPECT_TRUE(Has(err, asides[0])) << err;

        EXPECT_TRUE(Put("A", "B", "fresh"));
        EXPECT_EQ(Get("A", "B"), "fresh");
        EXPECT_TRUE(HoldsAValidProfile(path_));
    }
}

// A start reads only the pages it needs, so damage deep in a large file is met by the
// call that reads it: the file is then not a profile, as one damaged at its start is.
TEST_F(Profile, DamageFoundByACallMakesTheFileNotAProfile) {
    // Many other applications' rows, ours last: in the table's last leaf, far from the
    // first pages.
    std::string sql = std::string(kSchema) + "; BEGIN;";
    for (int i = 0; i < 3000; ++i)
        sql += "INSERT INTO profile VALUES ('APP" + std::to_string(i) + "', 'K', zeroblob(100));";
    sql += "INSERT INTO profile VALUES ('ZZ', 'B', X'01'); COMMIT;";
    std::string bytes = DatabaseFile(dir_, sql);
    WriteFile(path_, bytes);
    const std::vector<std::string> leaf =
        Sql(path_,
            "SELECT pageno, pgsize FROM dbstat WHERE name = 'profile' AND pagetype = 'leaf' "
            "ORDER BY path DESC LIMIT 1");
    ASSERT_EQ(leaf.size(), 1u);
    const long page = std::stol(leaf[0]), size = std::stol(leaf[0].substr(leaf[0].find('|') + 1));
    ASSERT_GT(page, 4);
    std::memset(bytes.data() + (page - 1) * size, 0x5A, static_cast<size_t>(size));

    for (bool ours : {false, true}) {
        SCOPED_TRACE(ours ? "default location" : "USER_INI");
        if (ours) UseDefaultLocation();
        pm::profile::Reset();
        WriteFile(path_, bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Get("APP1", "K"), std::string(100, '\0')) << "the first pages are sound";
        EXPECT_EQ(Get("ZZ", "B"), std::nullopt);
        std::string err = testing::internal::GetCapturedStderr();
        if (!ours) {
            EXPECT_TRUE(Has(err, path_ + ": not a profile")) << err;
            EXPECT_FALSE(Put("ZZ", "B", "new"));
            EXPECT_EQ(ReadFile(path_), bytes) << "the user's file must be left as it was";
            continue;
        }
        ASSERT_EQ(Asides().size(), 1u) << err;
        EXPECT_EQ(ReadFile(Asides()[0]), bytes);
        EXPECT_TRUE(Put("ZZ", "B", "fresh"));
        EXPECT_EQ(Get("ZZ", "B"), "fresh");
        EXPECT_TRUE(HoldsAValidProfile(path_));
    }
}

TEST_F(Profile, AnotherProgramsDatabaseWithAWriteAheadLogIsNotTouched) {
    // Copied while its program has it open, the log still holds rows the file does not.
    auto make = [this] {
        sqlite3* db = nullptr;
        sqlite3_open((dir_ + "/live.db").c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode = WAL; CREATE TABLE notes (t); INSERT INTO notes "
                     "VALUES ('in the log');",
                     nullptr, nullptr, nullptr);
        fs::copy_file(dir_ + "/live.db", path_, fs::copy_options::overwrite_existing);
        fs::copy_file(dir_ + "/live.db-wal", path_ + "-wal", fs::copy_options::overwrite_existing);
        sqlite3_close(db);
        fs::remove(dir_ + "/live.db");
    };
    make();
    const std::string file = ReadFile(path_), log = ReadFile(path_ + "-wal");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Get("A", "B"), std::nullopt);
    EXPECT_FALSE(Put("A", "B", "x"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(path_), file);
    EXPECT_EQ(ReadFile(path_ + "-wal"), log);

    // At the default location it is moved aside with its log.
    UseDefaultLocation();
    make();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Put("A", "B", "x"));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(Asides().size(), 1u);
    EXPECT_TRUE(fs::exists(Asides()[0] + "-wal"));
    EXPECT_EQ(Sql(Asides()[0], "SELECT t FROM notes"), std::vector<std::string>{"in the log"});
}

TEST_F(Profile, ProfilesMadeByOtherToolsAreProfiles) {
    const std::string rows = "; INSERT INTO profile VALUES ('A', 'B', X'01');";
    for (const std::string& bytes : {
             DatabaseFile(dir_, kSchema + rows),
             // As the README prints it, on two lines.
             DatabaseFile(dir_,
                          "CREATE TABLE profile (app TEXT NOT NULL, key TEXT NOT NULL, value BLOB "
                          "NOT NULL,\n                      PRIMARY KEY (app, key))" +
                              rows),
             // Names quoted, keywords in another case, as some tools write them.
             DatabaseFile(dir_,
                          "create table \"profile\" (\"app\" text not null, [key] TEXT NOT NULL, "
                          "`value` BLOB NOT NULL, primary key (app, key))" +
                              rows),
             // ANALYZE's statistics.
             DatabaseFile(dir_, kSchema + rows + "ANALYZE;"),
         }) {
        pm::profile::Reset();
        WriteFile(path_, bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Get("A", "B"), Bytes({1}));
        EXPECT_TRUE(Put("A", "B", "v"));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST_F(Profile, StoredValuesThatAreNotBytesAreNotFound) {
    ASSERT_TRUE(Put("Z", "Blob", "x"));
    Sql(path_,
        "INSERT INTO profile VALUES ('Z', 'Text', 'abcd'), ('Z', 'Integer', 1234), "
        "('Z', 'Real', 1.5), ('Z', 'EmptyBlob', X'')");
    for (const char* key : {"Text", "Integer", "Real"}) {
        EXPECT_EQ(Get("Z", key), std::nullopt) << key;
    }
    EXPECT_EQ(Get("Z", "EmptyBlob"), "");
    EXPECT_EQ(Get("Z", "Blob"), "x");
}

TEST_F(Profile, LooseModesOfOursAreTightenedAndTheUsersLeftAlone) {
    // $USER_INI: the user's own choice of modes.
    ASSERT_TRUE(Put("A", "B", "v"));
    chmod(path_.c_str(), 0644);
    pm::profile::Reset();
    EXPECT_EQ(Get("A", "B"), "v");
    EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all, fs::perms(0644));

    UseDefaultLocation();
    ASSERT_TRUE(Put("A", "B", "v"));
    const std::string folder = fs::path(path_).parent_path();
    chmod(path_.c_str(), 0664);
    chmod(folder.c_str(), 0755);
    chmod((dir_ + "/config").c_str(), 0755);
    pm::profile::Reset();
    EXPECT_EQ(Get("A", "B"), "v");
    EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms(0700));
    // The configuration folder above ours is the user's.
    EXPECT_EQ(fs::status(dir_ + "/config").permissions() & fs::perms::all, fs::perms(0755));
}

TEST_F(Profile, EmptyFilesAreFreshProfiles) {
    for (const std::string& bytes :
         {std::string(), DatabaseFile(dir_, "PRAGMA user_version = 0; VACUUM")}) {
        pm::profile::Reset();
        WriteFile(path_, bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Get("A", "B"), std::nullopt);
        EXPECT_TRUE(Put("A", "B", "v"));
        EXPECT_EQ(Get("A", "B"), "v");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(Asides().empty());
        EXPECT_TRUE(HoldsAValidProfile(path_));
    }
}

std::string StampAt(time_t t) {
    tm local{};
    localtime_r(&t, &local);
    char buf[32];
    strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

TEST_F(Profile, MovingAsideNeverReplacesAFile) {
    UseDefaultLocation();
    // Files already standing under the names the move would pick first.
    time_t now = time(nullptr);
    std::vector<std::string> taken;
    for (time_t t = now; t < now + 3; ++t) {
        taken.push_back(path_ + ".bad-" + StampAt(t));
        WriteFile(taken.back(), "taken " + std::to_string(t));
    }
    WriteFile(path_, "first bad file");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Get("A", "B"), std::nullopt);
    pm::profile::Reset();
    WriteFile(path_, "second bad file");
    EXPECT_EQ(Get("A", "B"), std::nullopt);
    testing::internal::GetCapturedStderr();

    std::vector<std::string> contents;
    for (const auto& name : Asides()) contents.push_back(ReadFile(name));
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected = {"first bad file", "second bad file"};
    for (time_t t = now; t < now + 3; ++t) expected.push_back("taken " + std::to_string(t));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected);

    EXPECT_TRUE(HoldsAValidProfile(path_));
}

TEST_F(Profile, FileDeletedWhileOpenIsStartedAgain) {
    ASSERT_TRUE(Put("A", "B", "old"));
    fs::remove(path_);
    EXPECT_TRUE(Put("A", "C", "new"));
    EXPECT_EQ(Sql(path_, "SELECT app, key, value FROM profile"),
              std::vector<std::string>{"A|C|new"});
}

// What a child wrote on standard error, and its exit code (its own checks, as bits).
struct ChildRun {
    int code;
    std::string err;
};
ChildRun InChildWithStderr(const std::function<int()>& fn) {
    int out[2];
    if (pipe(out) != 0) return {-1, ""};
    int code = InChild([&] {
        close(out[0]);
        dup2(out[1], 2);
        return fn();
    });
    close(out[1]);
    std::string err;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        err.append(buf, static_cast<size_t>(n));
    close(out[0]);
    return {code, err};
}

// Bits a child reports: which of its checks failed.
constexpr int kNotNobody = 1, kReadWrong = 2, kWriteSucceeded = 4, kWriteFailed = 8;

TEST_F(Profile, FailingWritesAreSaidOnceAndResumeWhenTheCauseIsGone) {
    // Root passes every mode check, so the children run as "nobody" then, in a folder
    // that is theirs.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(dir_.c_str(), 65534, 65534), 0);
    }
    const std::string dir = dir_, path = path_;
    const std::string big(1 << 20, 'b');
    struct Case {
        const char* what;
        std::function<void()> cause, cure;
        const char* reason;
        bool readable;  // what was stored can still be read meanwhile
    } cases[] = {
        {"full disk",
         [&] {
             // Files may grow no further than a page past the profile's size: a write that
             // needs more space fails as on a full disk (EFBIG, once SIGXFSZ no longer kills).
             signal(SIGXFSZ, SIG_IGN);
             auto size = static_cast<rlim_t>(fs::file_size(path));
             rlimit limit{};
             getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = size + 4096;
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         [] {
             rlimit limit{};
             getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = limit.rlim_max;
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         "disk I/O error", true},
        {"read-only file", [&] { chmod(path.c_str(), 0444); }, [&] { chmod(path.c_str(), 0644); },
         "it can only be read", true},
        {"read-only folder: no journal can be made", [&] { chmod(dir.c_str(), 0555); },
         [&] { chmod(dir.c_str(), 0755); }, "its folder cannot be written", true},
        {"folder that cannot be read", [&] { chmod(dir.c_str(), 0); },
         [&] { chmod(dir.c_str(), 0755); }, "Permission denied", false},
        {"a folder where the file should be",
         [&] {
             fs::remove(path);
             fs::create_directory(path);
         },
         [&] { fs::remove(path); }, "it is a folder", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChildRun run = InChildWithStderr([&c, &big] {
            if (!BecomeNobody()) return kNotNobody;
            int bits = 0;
            if (!Put("ZOLM", "OptionsData", "kept")) bits |= kWriteFailed;
            pm::profile::Reset();  // a run that starts with the cause in place
            c.cause();
            for (int i = 0; i < 3; ++i) {
                if (Put("ZOLM", "OptionsData", big)) bits |= kWriteSucceeded;
            }
            if ((Get("ZOLM", "OptionsData", 16) == "kept") != c.readable) bits |= kReadWrong;
            c.cure();
            for (int i = 0; i < 2; ++i) {
                if (!Put("ZOLM", "OptionsData", big)) bits |= kWriteFailed;
            }
            return bits;
        });
        EXPECT_EQ(run.code, 0);
        std::vector<std::string> lines = Lines(run.err);
        const size_t expected = c.readable ? 2 : 3;  // a file that is gone cannot be read either
        ASSERT_EQ(lines.size(), expected) << run.err;
        EXPECT_TRUE(Has(lines[0], "the settings were not kept in " + path_ + ": ")) << lines[0];
        EXPECT_TRUE(Has(lines[0], c.reason)) << lines[0];
        if (!c.readable) {
            EXPECT_TRUE(Has(lines[1], "cannot read the settings from " + path_)) << lines[1];
        }
        EXPECT_TRUE(Has(lines.back(), "the settings are kept in " + path_ + " again"))
            << lines.back();
        pm::profile::Reset();
        EXPECT_EQ(Get("ZOLM", "OptionsData", 16), big.substr(0, 16));
        EXPECT_TRUE(Asides().empty());
        fs::remove(path_);
    }
}

// 64 bytes that say who wrote them and which write it was; a torn value shows.
std::string Stamped(int writer, int n) {
    std::string s;
    while (s.size() < 64) s += std::to_string(writer) + ":" + std::to_string(n) + ";";
    return s.substr(0, 64);
}

// Runs writers processes at once, released together; writer(w) gives its count of failed
// writes. Checks that every one of them ended with none.
void ExpectWritersLoseNothing(int writers, const std::function<int(int)>& writer) {
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pm::profile::Reset();
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        pid_t pid = fork();
        if (pid == 0) {
            close(gate[1]);
            char c;
            if (read(gate[0], &c, 1) != 0) _exit(100);  // EOF: the gate opened
            _exit(std::min(writer(w), 99));
        }
        children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "failed writes: " << WEXITSTATUS(status);
    }
}

TEST_F(Profile, ProcessesWritingAtOnceLoseNothing) {
    // They all start on a profile that does not exist yet.
    constexpr int kWriters = 4, kWrites = 100;
    ExpectWritersLoseNothing(kWriters, [](int w) {
        int failures = 0;
        std::string app = std::string(1, 'W').append(std::to_string(w));
        for (int i = 0; i < kWrites; ++i) {
            std::string key = std::string(1, 'k').append(std::to_string(i));
            if (!Put(app.c_str(), key.c_str(), Stamped(w, i))) ++failures;
            if (!Put("Shared", "Last", Stamped(w, i))) ++failures;
        }
        return failures;
    });
    for (int w = 0; w < kWriters; ++w) {
        std::string app = std::string(1, 'W').append(std::to_string(w));
        for (int i = 0; i < kWrites; ++i) {
            std::string key = std::string(1, 'k').append(std::to_string(i));
            ASSERT_EQ(Get(app.c_str(), key.c_str()), Stamped(w, i)) << app << " " << key;
        }
    }
    auto last = Get("Shared", "Last");
    ASSERT_TRUE(last);
    bool someonesLast = false;
    for (int w = 0; w < kWriters; ++w) someonesLast |= *last == Stamped(w, kWrites - 1);
    EXPECT_TRUE(someonesLast) << *last;
    EXPECT_TRUE(HoldsAValidProfile(path_));
}

TEST_F(Profile, TwoWritersInTightLoopsAreServedInTurn) {
    // Each program writes its own row as fast as it can, every write committed durably:
    // whoever finds the other writing waits for its turn and gets it, however eagerly the
    // other comes back. The file is in memory (tmpfs) where there is one, so that 20,000
    // synced commits take seconds, not minutes; on a disk, where a commit takes
    // milliseconds and the other writer comes back within microseconds, a writer that
    // polls for the lock loses a write or two in a run like this.
    char tmpl[] = "/dev/shm/pm-profile-XXXXXX";
    const bool inMemory = fs::is_directory("/dev/shm") && mkdtemp(tmpl);
    if (inMemory) {
        path_ = std::string(tmpl) + "/profile.sqlite";
        setenv("USER_INI", path_.c_str(), 1);
    }
    constexpr uint32_t kWrites = 10000;
    ExpectWritersLoseNothing(2, [](int w) {
        int failures = 0;
        for (uint32_t n = 1; n <= kWrites; ++n) {
            if (!PrfWriteProfileData(HINI_USERPROFILE, w ? "ZOLM" : "TARVEL", "OptionsData", &n,
                                     sizeof n))
                ++failures;
        }
        return failures;
    });
    std::string last(reinterpret_cast<const char*>(&kWrites), sizeof kWrites);
    EXPECT_EQ(Get("TARVEL", "OptionsData"), last);
    EXPECT_EQ(Get("ZOLM", "OptionsData"), last);
    pm::profile::Reset();
    if (inMemory) fs::remove_all(tmpl);
}

// A merge that counts: the stored 4-byte count plus one (1 where there is none).
VOID APIENTRY CountOn(const void* stored, ULONG cbStored, PVOID data, ULONG cb) {
    uint32_t n = 0;
    if (stored && cbStored == sizeof n) std::memcpy(&n, stored, sizeof n);
    ++n;
    if (cb == sizeof n) std::memcpy(data, &n, sizeof n);
}

// What a merge was handed, for the test below.
std::optional<std::string> handed;
VOID APIENTRY Note(const void* stored, ULONG cbStored, PVOID data, ULONG cb) {
    handed = stored ? std::string(static_cast<const char*>(stored), cbStored) : "none";
    if (cb > 0) static_cast<char*>(data)[0] = '!';
}

TEST_F(Profile, AMergedWriteSeesTheStoredValueAndStoresWhatItSettles) {
    char value[] = "new";
    // Nothing stored: none is handed over; what the merge made is stored and given back.
    handed.reset();
    ASSERT_TRUE(PrfMergeProfileData(HINI_USERPROFILE, "TARVEL", "OptionsData", value, 3, Note));
    EXPECT_EQ(handed, "none");
    EXPECT_STREQ(value, "!ew");
    EXPECT_EQ(Get("TARVEL", "OptionsData"), "!ew");
    // The stored value whole, longer than the new one too.
    ASSERT_TRUE(Put("TARVEL", "OptionsData", "stored value"));
    std::memcpy(value, "new", 4);
    ASSERT_TRUE(PrfMergeProfileData(HINI_USERPROFILE, "TARVEL", "OptionsData", value, 3, Note));
    EXPECT_EQ(handed, "stored value");
    EXPECT_EQ(Get("TARVEL", "OptionsData"), "!ew");
    // A value that is not bytes is none, as it reads.
    Sql(path_, "UPDATE profile SET value = 'text' WHERE app = 'TARVEL'");
    ASSERT_TRUE(PrfMergeProfileData(HINI_USERPROFILE, "TARVEL", "OptionsData", value, 3, Note));
    EXPECT_EQ(handed, "none");
    // No merge: a plain write. Refused as a write is, and without a key or a value.
    ASSERT_TRUE(PrfMergeProfileData(HINI_USERPROFILE, "ZOLM", "OptionsData", value, 3, nullptr));
    EXPECT_EQ(Get("ZOLM", "OptionsData"), "!ew");
    EXPECT_FALSE(PrfMergeProfileData(HINI_SYSTEMPROFILE, "ZOLM", "OptionsData", value, 3, Note));
    EXPECT_FALSE(PrfMergeProfileData(HINI_USERPROFILE, nullptr, "OptionsData", value, 3, Note));
    EXPECT_FALSE(PrfMergeProfileData(HINI_USERPROFILE, "ZOLM", nullptr, value, 3, Note));
    EXPECT_FALSE(PrfMergeProfileData(HINI_USERPROFILE, "ZOLM", "OptionsData", nullptr, 0, Note));
    EXPECT_EQ(Get("ZOLM", "OptionsData"), "!ew");
}

TEST_F(Profile, MergedWritesOfProcessesAtOnceComeBetweenNoOther) {
    // Each adds one to a shared count, read and written in one merged write: had another
    // writer come between a read and its write, a count would be lost.
    constexpr int kWriters = 3;
    constexpr uint32_t kWrites = 100;
    ExpectWritersLoseNothing(kWriters, [](int) {
        int failures = 0;
        for (uint32_t i = 0; i < kWrites; ++i) {
            uint32_t n = 0;
            if (!PrfMergeProfileData(HINI_USERPROFILE, "Shared", "Count", &n, sizeof n, CountOn))
                ++failures;
        }
        return failures;
    });
    const uint32_t all = kWriters * kWrites;
    EXPECT_EQ(Get("Shared", "Count"), std::string(reinterpret_cast<const char*>(&all), sizeof all));
    EXPECT_TRUE(HoldsAValidProfile(path_));
}

TEST_F(Profile, AWriterThatNeverLetsGoIsWaitedForFiveSecondsAndThenSaid) {
    ASSERT_TRUE(Put("ZOLM", "OptionsData", "kept"));
    // Someone holds the turn (a writer stopped in the middle of its write, say).
    int fd = open((path_ + "-lock").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock turn {};
    turn.l_type = F_WRLCK;
    turn.l_whence = SEEK_SET;
    turn.l_start = 1;
    turn.l_len = 1;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &turn), 0);
    sigset_t maskBefore, maskAfter;
    pthread_sigmask(SIG_SETMASK, nullptr, &maskBefore);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(Put("ZOLM", "OptionsData", "changed"));
    std::vector<std::string> lines = Lines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(Has(lines[0], "not kept in " + path_ + ": another program keeps it locked"))
        << lines[0];

    close(fd);  // let go
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Put("ZOLM", "OptionsData", "changed"));
    lines = Lines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(Has(lines[0], "kept in " + path_ + " again")) << lines[0];
    EXPECT_EQ(Get("ZOLM", "OptionsData"), "changed");
    // The wait leaves the process's signals as it found them.
    pthread_sigmask(SIG_SETMASK, nullptr, &maskAfter);
    for (int sig = 1; sig < SIGRTMAX; ++sig) {
        EXPECT_EQ(sigismember(&maskBefore, sig), sigismember(&maskAfter, sig)) << sig;
        struct sigaction sa {};
        sigaction(sig, nullptr, &sa);
        if (sig >= SIGRTMIN) {
            EXPECT_EQ(sa.sa_handler, SIG_DFL) << sig;
        }
    }
}

TEST_F(Profile, WriterKilledMidLoopLeavesTheLastCommittedValue) {
    // Values span pages, so a torn write would show as a mix of two counts.
    auto value = [](uint32_t n) {
        std::string s;
        while (s.size() < 6000) s.append(reinterpret_cast<const char*>(&n), sizeof n);
        return s;
    };
    for (uint32_t killAt : {1u, 17u, 60u}) {
        SCOPED_TRACE(killAt);
        pm::profile::Reset();
        fs::remove(path_);
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(done[0]);
            for (uint32_t n = 1;; ++n) {
                if (Put("TARVEL", "OptionsData", value(n)) &&
                    write(done[1], &n, sizeof n) != sizeof n) {
                    _exit(1);
                }
            }
        }
        close(done[1]);
        uint32_t reported = 0, n = 0;
        while (reported < killAt && read(done[0], &n, sizeof n) == sizeof n) reported = n;
        kill(pid, SIGKILL);
        while (read(done[0], &n, sizeof n) == sizeof n) reported = n;
        close(done[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        auto stored = Get("TARVEL", "OptionsData", 6000);
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->size(), 6000u);
        uint32_t count;
        std::memcpy(&count, stored->data(), sizeof count);
        EXPECT_EQ(*stored, value(count)) << "torn value";
        EXPECT_GE(count, reported);
        EXPECT_LE(count, reported + 1);  // at most the write it was killed in, if committed
        EXPECT_TRUE(HoldsAValidProfile(path_));
    }
}

}  // namespace
