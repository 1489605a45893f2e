// The settings store's SQLite file: one table settings(key, kind, value), WAL journal,
// synchronous=FULL, one transaction per commit. Every statement is prepared once with
// bound parameters, so keys and values are only ever data.
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"
#include "platform/io/paths.h"
#include "platform/io/settings_store.h"
#include "platform/web/page_script.h"

namespace mirlobo {

namespace {

namespace fs = std::filesystem;

// Value kinds as stored in the kind column.
enum Kind { kInt = 0, kFloat = 1, kString = 2 };

constexpr int kBusyTimeoutMs = 5000;

const char* kCreateTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

// Why a file could not be used as the store.
enum class OpenResult { Ok, NotOurs, Failed };

// A new name next to path for a file that is moved aside: path.corrupt-<UTC time>[-n],
// free together with its journal companions.
fs::path AsideName(const fs::path& path) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path.string() + ".corrupt-" + stamp;
    auto taken = [](const std::string& p) {
        std::error_code ec;
        return fs::exists(fs::symlink_status(p, ec)) || fs::exists(fs::symlink_status(p + "-wal", ec)) ||
               fs::exists(fs::symlink_status(p + "-shm", ec)) ||
               fs::exists(fs::symlink_status(p + "-journal", ec));
    };
    std::string name = base;
    for (int n = 2; taken(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// A process under a file size limit (ulimit -f) is killed by SIGXFSZ when a write goes past
// the limit, as the journal does when it grows. With the signal ignored the write fails with
// EFBIG instead, and the save takes the way of a full disk: one log line, the values kept in
// memory, saved once there is room. A handler the program installed itself is left alone.
void IgnoreFileSizeSignal() {
#ifdef SIGXFSZ
    struct sigaction now {};
    if (sigaction(SIGXFSZ, nullptr, &now) == 0 && now.sa_handler == SIG_DFL && !(now.sa_flags & SA_SIGINFO))
        signal(SIGXFSZ, SIG_IGN);
#endif
}

// A path as an SQLite URI file name: everything but unreserved characters and slashes
// percent-encoded.
std::string UriPath(const std::string& path) {
    std::string out = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
            out += static_cast<char>(c);
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

class SqliteBackend : public SettingsBackend {
  public:
    SqliteBackend(fs::path path, StoreAccess access) : path_(std::move(path)), access_(access) {
        if (access_ == StoreAccess::ReadWrite) IgnoreFileSizeSignal();
        if (access_ == StoreAccess::ReadOnly)
            OpenReadOnly("it was opened read-only");
        else
            OpenOrRecover();
    }
    ~SqliteBackend() override { Close(); }

    // What the open read; handed over once, as the store asks for it once.
    std::map<std::string, SettingValue> LoadAll() override {
        auto all = std::move(loaded_);
        loaded_.clear();
        return all;
    }

    bool Commit(const std::vector<SettingChange>& changes, bool clearFirst) override {
        if (access_ == StoreAccess::ReadOnly || state_ == BackendState::ReadOnly) return false;
        // A file that could not be opened is tried again at every save, so that saving
        // resumes once the trouble is gone.
        if (!db_) {
            bool opened = OpenOrRecover();
            loaded_.clear();  // the store took its values when it was made
            if (!opened) return false;
        }
        if (FileMoved()) return Failed("it was removed or replaced while in use");
        if (!Exec("BEGIN IMMEDIATE")) return Fail("begin");
        if (clearFirst && !Exec("DELETE FROM settings")) return Rollback("clear");
        for (auto& c : changes) {
            if (!(c.value ? Put(c.key, *c.value) : Delete(c.key))) return Rollback("write");
        }
        if (!Exec("COMMIT")) return Rollback("commit");
        SyncPageFiles();  // the browser's copy in IndexedDB follows every commit
        state_ = BackendState::Ready;
        problem_.clear();
        return true;
    }

    std::string Describe() const override { return path_.string(); }
    BackendState State() const override { return state_; }
    std::string Problem() const override { return problem_; }

  private:
    fs::path Folder() const { return path_.has_parent_path() ? path_.parent_path() : fs::path("."); }

    // Opens the file for writing; one that is not a settings database is moved aside and
    // a fresh one made in its place. The file is only read when another process holds
    // its lock or it cannot be written. False when no writable database could be had.
    bool OpenOrRecover() {
        std::error_code ec;
        fs::path dir = Folder();
        if (!fs::is_directory(dir, ec)) {
            fs::create_directories(dir, ec);
            if (ec) return Failed(fmt::format("cannot create folder {}: {}", dir.string(), ec.message()));
        }
        if (std::string what = NotAFile(); !what.empty()) return Failed(what);
        if (!lock_.held() && !unlocked_) {
            if (std::string why = Unwritable(dir); !why.empty()) return OpenReadOnly(why);
            std::string why;
            switch (lock_.TryLock(path_.string() + ".lock", why)) {
                case LockFile::Result::Held:
                    break;
                case LockFile::Result::Busy:
                    // Two writers would each overwrite what the other saved (and wait on each
                    // other's transactions). The one that came second reads and leaves the file
                    // to the first, rather than refusing to start: a copy opened by mistake then
                    // still shows the player's progress and loses nothing of the first one's,
                    // where a window that closes at once looks like a crash.
                    return OpenReadOnly("another copy of the game is using it (" + why + ")");
                case LockFile::Result::Failed:
                    // A file system without locks, say: the file is still used, as one copy
                    // at a time is the usual case and refusing would lose every save.
                    Log::Warning("settings file {}: {}; it is used without a lock", path_.string(), why);
                    unlocked_ = true;
                    break;
            }
        }
        std::string why;
        // A file or journal the browser's storage could not give back leaves the store damaged
        // whatever SQLite would make of what stands in its place (the journal may even cover
        // the main file's hole, or be dropped in silence): it goes aside with its companions,
        // as any damaged file does.
        bool lost = false;
        for (const char* suffix : {"", "-wal", "-journal"})
            lost = TakePageFileDamaged(fs::absolute(path_).lexically_normal().string() + suffix) || lost;
        OpenResult r = OpenResult::NotOurs;
        if (lost)
            why = "the browser's storage could not give all of it back";
        else
            r = Open(why, false, false);
        if (r == OpenResult::Ok) {
            DeleteReset();
            return Opened();
        }
        if (r == OpenResult::Failed) return Failed("cannot open it: " + why);
        fs::path aside = AsideName(path_);
        fs::rename(path_, aside, ec);
        if (ec)
            return Failed(fmt::format("it is not a settings database ({}) and cannot be moved to {}: {}", why,
                                      aside.string(), ec.message()));
        // The journal companions belong to the old file; keep them with it so they are
        // never replayed into the new one.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            std::error_code e2;
            fs::path from = path_.string() + suffix;
            if (fs::exists(fs::symlink_status(from, e2))) fs::rename(from, aside.string() + suffix, e2);
        }
        Log::Error(
            "settings file {} is not a settings database ({}); moved it to {} and started empty settings",
            path_.string(), why, aside.string());
        r = Open(why, false, false);
        if (r != OpenResult::Ok) {
            Close();
            return Failed("cannot create a new one: " + why);
        }
        return Opened();
    }

    // Reads every value without writing anything, not even a journal; the state is then
    // ReadOnly, for the reason given. A missing file reads as an empty store.
    bool OpenReadOnly(const std::string& reason) {
        Close();
        loaded_.clear();
        if (std::string what = NotAFile(); !what.empty()) return Failed(reason + ", and " + what);
        struct stat st {};
        if (::stat(path_.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return Failed(fmt::format("{}, and it cannot be read: {}", reason, std::strerror(errno)));
            return BecomeReadOnly(reason);
        }
        std::string why, journalLeft;
        OpenResult r = Open(why, true, false);
        if (r == OpenResult::Failed) {
            // A journal (-wal) left by a writer that did not close cleanly can only be read
            // through its index (-shm), which a read-only folder cannot hold when it is
            // missing. The main file is then read alone, as immutable: the saves before the
            // last checkpoint are better than none.
            std::string whyImmutable;
            if (Open(whyImmutable, true, true) == OpenResult::Ok) {
                r = OpenResult::Ok;
                std::error_code ec;
                if (fs::exists(path_.string() + "-wal", ec))
                    journalLeft =
                        "; its journal cannot be read without its index, so the last saves may be missing";
            }
        }
        Close();
        if (r == OpenResult::Failed) return Failed(reason + ", and it cannot be read: " + why);
        if (r == OpenResult::NotOurs)
            return BecomeReadOnly(reason + "; it is not a settings database (" + why +
                                  "), so nothing was read");
        return BecomeReadOnly(reason + journalLeft);
    }

    bool Opened() {
        state_ = BackendState::Ready;
        problem_.clear();
        return true;
    }
    bool Failed(std::string why) {
        state_ = BackendState::Failing;
        problem_ = std::move(why);
        return false;
    }
    bool BecomeReadOnly(std::string why) {
        state_ = BackendState::ReadOnly;
        problem_ = std::move(why);
        return false;
    }

    // Why the path cannot hold the database (a folder, a named pipe ... in its place);
    // empty when it is a file or missing. SQLite is never handed such a path: a named pipe
    // would block its reads.
    std::string NotAFile() const {
        struct stat st {};
        if (::stat(path_.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
        if (S_ISDIR(st.st_mode)) return "a folder is in its place";
        if (S_ISFIFO(st.st_mode)) return "a named pipe is in its place";
        return "something that is not a file is in its place";
    }

    // Why the folder or the file cannot be written; empty when both can.
    std::string Unwritable(const fs::path& dir) const {
        if (::access(dir.c_str(), W_OK) != 0)
            return fmt::format("the folder {} cannot be written ({})", dir.string(), std::strerror(errno));
        if (::access(path_.c_str(), F_OK) == 0 && ::access(path_.c_str(), W_OK) != 0)
            return fmt::format("the file cannot be written ({})", std::strerror(errno));
        return {};
    }

    // Opens the file and reads it (Prepare). Read-only opens set nothing up; an immutable
    // one also takes no locks and reads no journal.
    OpenResult Open(std::string& why, bool readOnly, bool immutable) {
        Close();
        loaded_.clear();
        reset_.clear();
        int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        std::string name = path_.string();
        if (immutable) {
            flags |= SQLITE_OPEN_URI;
            name = UriPath(fs::absolute(path_).string()) + "?immutable=1";
        }
        int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
        if (rc != SQLITE_OK) {
            why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            bool notOurs = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
            Close();
            return notOurs ? OpenResult::NotOurs : OpenResult::Failed;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        OpenResult r = Prepare(why, readOnly);
        if (r != OpenResult::Ok) Close();
        return r;
    }

    // Checks the file and reads every row before anything is written to it, so a file
    // that is not ours is left exactly as it was; then, unless read-only, sets the journal
    // up. Anything that does not read back cleanly means the file is not ours or is damaged.
    OpenResult Prepare(std::string& why, bool readOnly) {
        auto classify = [&](const char* what) {
            int code = sqlite3_errcode(db_) & 0xff;
            why = std::string(what) + ": " + sqlite3_errmsg(db_);
            return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT
                       ? OpenResult::NotOurs
                       : OpenResult::Failed;
        };
        std::string check;
        // The full check, not the quick one: the quick check does not compare the key index
        // with the table, and a file whose index disagrees passes it, takes the next save and
        // is then found damaged at the following start, with that save in it. The file is
        // a few pages, so the full check costs nothing noticeable.
        if (!QueryText("PRAGMA integrity_check", check)) return classify("check");
        if (check != "ok") {
            why = "check: " + check.substr(0, check.find('\n'));
            return OpenResult::NotOurs;
        }
        int tables = 0;
        bool hasSettings = false;
        {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_schema WHERE type='table'", -1, &s,
                                   nullptr) != SQLITE_OK)
                return classify("schema");
            int rc = SQLITE_DONE;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                ++tables;
                auto* n = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                if (n && std::strcmp(n, "settings") == 0) hasSettings = true;
            }
            sqlite3_finalize(s);
            if (rc != SQLITE_DONE) return classify("schema");
        }
        if (!hasSettings && tables > 0) {
            why = "it holds other tables and no settings table";
            return OpenResult::NotOurs;
        }
        if (hasSettings && (!ShapeIsRight(why) || !ReadAll(why))) return OpenResult::NotOurs;
        if (readOnly) return OpenResult::Ok;
        std::string mode;
        if (!QueryText("PRAGMA journal_mode=WAL", mode)) return classify("journal");
        if (mode != "wal") {
            why = "journal mode " + mode + " instead of wal";
            return OpenResult::Failed;
        }
        if (!Exec("PRAGMA synchronous=FULL")) return classify("synchronous");
        if (!hasSettings && !Exec(kCreateTable)) return classify("create table");
        if (!PrepareStatements()) return classify("prepare");
        return OpenResult::Ok;
    }

    // The settings table has exactly the columns key (text, primary key), kind, value.
    bool ShapeIsRight(std::string& why) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT name, type, pk FROM pragma_table_info('settings') ORDER BY cid",
                               -1, &s, nullptr) != SQLITE_OK) {
            why = std::string("table shape: ") + sqlite3_errmsg(db_);
            return false;
        }
        std::vector<std::string> cols;
        bool keyIsPk = false;
        while (sqlite3_step(s) == SQLITE_ROW) {
            auto* n = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            cols.push_back(std::string(n ? n : "") + " " + (t ? t : ""));
            if (cols.size() == 1 && sqlite3_column_int(s, 2) == 1) keyIsPk = true;
        }
        sqlite3_finalize(s);
        std::vector<std::string> want = {"key TEXT", "kind INTEGER", "value "};
        if (cols != want || !keyIsPk) {
            why = "the settings table has the wrong columns";
            return false;
        }
        return true;
    }

    bool PrepareStatements() {
        return sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)",
                                  -1, SQLITE_PREPARE_PERSISTENT, &put_, nullptr) == SQLITE_OK &&
               sqlite3_prepare_v3(db_, "DELETE FROM settings WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                                  &del_, nullptr) == SQLITE_OK;
    }

    // Every row into loaded_; false at the first row that is not a valid setting.
    bool ReadAll(std::string& why) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM settings", -1, &s, nullptr) != SQLITE_OK) {
            why = std::string("read: ") + sqlite3_errmsg(db_);
            return false;
        }
        int rc = SQLITE_DONE;
        bool good = true;
        while (good && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
                why = "a key is not text";
                good = false;
                break;
            }
            auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            std::string key(k, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            int type = sqlite3_column_type(s, 2);
            sqlite3_int64 kind = sqlite3_column_type(s, 1) == SQLITE_INTEGER ? sqlite3_column_int64(s, 1)
                                                                             : -1;
            if (kind == kInt && type == SQLITE_INTEGER) {
                sqlite3_int64 v = sqlite3_column_int64(s, 2);
                // A number this game never writes (an edited file): that key alone is reset,
                // not the whole store with every other value in it.
                if (v < INT_MIN || v > INT_MAX)
                    Reset(key, fmt::format("{} does not fit a 32-bit integer", v));
                else
                    loaded_[key] = static_cast<int>(v);
            } else if (kind == kFloat && type == SQLITE_FLOAT) {
                const double v = sqlite3_column_double(s, 2);
                if (std::isfinite(v) && std::fabs(v) > FLT_MAX)
                    Reset(key, fmt::format("{} does not fit a float", v));
                else
                    loaded_[key] = static_cast<float>(v);
            } else if (kind == kFloat && type == SQLITE_NULL) {
                // SQLite stores a NaN as NULL.
                loaded_[key] = std::nanf("");
            } else if (kind == kString && type == SQLITE_TEXT) {
                auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
                loaded_[key] = std::string(v, static_cast<size_t>(sqlite3_column_bytes(s, 2)));
            } else {
                why = "unreadable value under key \"" + key + "\"";
                good = false;
            }
        }
        if (good && rc != SQLITE_DONE) {
            why = std::string("read: ") + sqlite3_errmsg(db_);
            good = false;
        }
        sqlite3_finalize(s);
        if (!good) {
            loaded_.clear();
            reset_.clear();
        }
        // Said once the file is known to be ours: a file moved aside says that instead.
        for (const auto& [key, problem] : reset_)
            Log::Warning("settings file {}: the value under key \"{}\" is reset: {}", path_.string(), key,
                         problem);
        return good;
    }

    // A value that does not fit its kind: the key reads as absent, with one line, and its row
    // is deleted once the file is open for writing (DeleteReset).
    void Reset(const std::string& key, std::string why) { reset_.push_back({key, std::move(why)}); }
    void DeleteReset() {
        if (reset_.empty()) return;
        bool ok = Exec("BEGIN IMMEDIATE");
        for (const auto& [key, why] : reset_) ok = ok && Delete(key);
        if (ok && Exec("COMMIT"))
            reset_.clear();
        else if (!sqlite3_get_autocommit(db_))
            Exec("ROLLBACK");
    }

    bool Put(const std::string& key, const SettingValue& value) {
        sqlite3_reset(put_);
        sqlite3_clear_bindings(put_);
        sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (auto* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(put_, 2, kInt);
            sqlite3_bind_int(put_, 3, *i);
        } else if (auto* f = std::get_if<float>(&value)) {
            sqlite3_bind_int(put_, 2, kFloat);
            sqlite3_bind_double(put_, 3, *f);
        } else {
            auto& str = std::get<std::string>(value);
            sqlite3_bind_int(put_, 2, kString);
            sqlite3_bind_text(put_, 3, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
        }
        int rc = sqlite3_step(put_);
        sqlite3_reset(put_);
        sqlite3_clear_bindings(put_);
        return rc == SQLITE_DONE;
    }

    bool Delete(const std::string& key) {
        sqlite3_reset(del_);
        sqlite3_bind_text(del_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        int rc = sqlite3_step(del_);
        sqlite3_reset(del_);
        sqlite3_clear_bindings(del_);
        return rc == SQLITE_DONE;
    }

    bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // The first column of the first row of a statement.
    bool QueryText(const char* sql, std::string& out) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) return false;
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            out = t ? t : "";
        }
        sqlite3_finalize(s);
        return rc == SQLITE_ROW;
    }

    bool Fail(const char* step) {
        const int code = sqlite3_errcode(db_) & 0xff;
        std::string cause = sqlite3_errmsg(db_);
        if (code == SQLITE_FULL || code == SQLITE_IOERR) cause = WriteTrouble(cause);
        return Failed(fmt::format("{} failed: {}", step, cause));
    }
    // The two troubles of a failed write that a player can mend, named as such (SQLite's own
    // words, "disk I/O error", say neither): the process's file size limit (ulimit -f) when a
    // file is at it, a disk without room; otherwise what SQLite said.
    std::string WriteTrouble(const std::string& said) const {
        rlimit lim{};
        if (getrlimit(RLIMIT_FSIZE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) {
            // A write fails when it would go past the limit: a file within a few pages of it.
            constexpr uintmax_t kSlack = 64 * 1024;
            for (const char* suffix : {"", "-wal"}) {
                std::error_code ec;
                const uintmax_t size = fs::file_size(path_.string() + suffix, ec);
                if (!ec && size + kSlack >= lim.rlim_cur)
                    return fmt::format("the file size limit of the process (ulimit -f, {} bytes) is reached",
                                       lim.rlim_cur);
            }
        }
        struct statvfs vfs {};
        if (::statvfs(Folder().c_str(), &vfs) == 0 &&
            static_cast<uintmax_t>(vfs.f_bavail) * vfs.f_frsize < 1024 * 1024)
            return "the disk is full";
        return said;
    }
    bool Rollback(const char* step) {
        Fail(step);
        // A failed COMMIT may already have ended the transaction.
        if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
        return false;
    }

    // True when the path no longer names the file that is open (deleted or replaced):
    // writes would go to a file nobody reads.
    bool FileMoved() {
        int moved = 0;
        if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
            return true;
        struct stat st {};
        return ::stat(path_.c_str(), &st) != 0;
    }

    void Close() {
        sqlite3_finalize(put_);
        sqlite3_finalize(del_);
        put_ = del_ = nullptr;
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    // Declared first, so that it is let go of after the database is closed.
    LockFile lock_;
    bool unlocked_ = false;  // the lock could not be had and the file is used without it
    fs::path path_;
    StoreAccess access_;
    BackendState state_ = BackendState::Ready;
    std::string problem_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    std::map<std::string, SettingValue> loaded_;
    // Keys read as absent, and why, whose rows are still in the file.
    std::vector<std::pair<std::string, std::string>> reset_;
};

}  // namespace

std::unique_ptr<SettingsBackend> OpenSqliteBackend(const std::string& path, StoreAccess access) {
    return std::make_unique<SqliteBackend>(path, access);
}

}  // namespace mirlobo
