#pragma once
// Key-value settings store: integer, float and string values under text keys.
// Writes stay in memory until Save(), which commits every pending change durably in one
// step. Reads see pending writes. The static Settings facade is what game code uses.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace mirlobo {

using SettingValue = std::variant<int, float, std::string>;

// One change to commit: a value to store, or (nullopt) a key to delete.
struct SettingChange {
    std::string key;
    std::optional<SettingValue> value;
};

// What a backend can do at the moment.
enum class BackendState {
    Ready,     // commits go through
    ReadOnly,  // what was stored has been read, but nothing is written this run
    Failing,   // the last open or commit failed; the next commit tries again
};

// Where values live between runs. A backend reports its troubles through State() and
// Problem() and does not log them itself: the store says each change of state once.
class SettingsBackend {
  public:
    virtual ~SettingsBackend() = default;
    // Everything stored; called once when the store is opened.
    virtual std::map<std::string, SettingValue> LoadAll() = 0;
    // Applies the changes (and, when clearFirst, removes everything before) atomically:
    // after a crash either all of them or none are there. False when it failed or the
    // backend is read-only.
    virtual bool Commit(const std::vector<SettingChange>& changes, bool clearFirst) = 0;
    virtual std::string Describe() const = 0;
    virtual BackendState State() const { return BackendState::Ready; }
    // Why the state is not Ready; empty when it is.
    virtual std::string Problem() const { return {}; }
};

// Keeps everything in memory: for tests and for runs without a data folder.
class MemoryBackend : public SettingsBackend {
  public:
    std::map<std::string, SettingValue> LoadAll() override { return data; }
    bool Commit(const std::vector<SettingChange>& changes, bool clearFirst) override;
    std::string Describe() const override { return "memory"; }
    std::map<std::string, SettingValue> data;
    int commits = 0;
};

enum class StoreAccess { ReadWrite, ReadOnly };

// An SQLite database file (WAL journal, one transaction per commit). A file that is not
// a readable database is moved aside under a new name with a log line, and an empty
// store starts in its place.
// One process at a time writes a file: it holds a lock on "<path>.lock" next to it. The
// file is only read (state ReadOnly) when another process holds that lock, when the
// folder or the file cannot be written, or when ReadOnly access is asked for.
std::unique_ptr<SettingsBackend> OpenSqliteBackend(const std::string& path,
                                                   StoreAccess access = StoreAccess::ReadWrite);

class SettingsStore {
  public:
    explicit SettingsStore(std::unique_ptr<SettingsBackend> backend);

    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    void SetInt(const std::string& key, int v) { Set(key, v); }
    void SetFloat(const std::string& key, float v) { Set(key, v); }
    void SetString(const std::string& key, const std::string& v) { Set(key, v); }
    bool HasKey(const std::string& key) const { return values_.count(key) > 0; }
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Commits the pending writes; false when the backend failed or is read-only, in which
    // case they stay pending (and the game plays on from memory). A backend that starts
    // failing is reported with one line, and one more when saving works again; a read-only
    // one once, when the store is opened.
    bool Save();
    bool dirty() const { return !pending_.empty() || clearPending_; }
    // A transaction: from Begin to the matching End, Save() only notes that a save is wanted
    // (and answers whether this run can save at all); the outermost End makes that one save,
    // so every change made in between is committed in one step: after a crash all of them
    // are there or none. Transactions nest. End returns the outcome of its save (true when
    // none was wanted).
    void BeginTransaction() { ++transactionDepth_; }
    bool EndTransaction();
    bool inTransaction() const { return transactionDepth_ > 0; }
    // False when nothing can be saved this run (the file is only read, say because another
    // copy of the game uses it): whatever is won or bought would be gone at the next start.
    // A store that fails for now (a full disk) can: it saves once there is room.
    bool CanSave() const { return backend_->State() != BackendState::ReadOnly; }
    // Every value as reads see it, by key.
    const std::map<std::string, SettingValue>& values() const { return values_; }
    SettingsBackend& backend() { return *backend_; }

  private:
    void Set(const std::string& key, SettingValue v);
    // Logs the backend's state when it differs from what was last said; ok and changes
    // are the outcome of the commit just made.
    void ReportState(bool ok, size_t changes);
    std::unique_ptr<SettingsBackend> backend_;
    BackendState said_ = BackendState::Ready;
    std::map<std::string, SettingValue> values_;
    std::map<std::string, std::optional<SettingValue>> pending_;
    bool clearPending_ = false;
    int transactionDepth_ = 0;
    bool saveWanted_ = false;  // a Save() came while a transaction was open
};

// The store the game uses. Until Use() is called a memory store serves.
class Settings {
  public:
    static void Use(std::unique_ptr<SettingsBackend> backend);
    static SettingsStore& Store();
    static int GetInt(const std::string& key, int def = 0) { return Store().GetInt(key, def); }
    static float GetFloat(const std::string& key, float def = 0) { return Store().GetFloat(key, def); }
    static std::string GetString(const std::string& key, const std::string& def = "") {
        return Store().GetString(key, def);
    }
    static void SetInt(const std::string& key, int v) { Store().SetInt(key, v); }
    static void SetFloat(const std::string& key, float v) { Store().SetFloat(key, v); }
    static void SetString(const std::string& key, const std::string& v) { Store().SetString(key, v); }
    // The integer under key brought into [lo, hi] (def when absent or of another kind): a
    // stored value outside it, which only an edited or damaged file holds, reads as the
    // nearest bound, with one log line naming the key, and the bound is written in its place
    // (saved with the next flush), so the line is not said again.
    static int GetIntInRange(const std::string& key, int lo, int hi, int def = 0);
    static bool HasKey(const std::string& key) { return Store().HasKey(key); }
    static void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static bool Save() { return Store().Save(); }
    static bool CanSave() { return Store().CanSave(); }
};

// A transaction on the store the game uses, for as long as the object lives (see
// SettingsStore::BeginTransaction): an exchange of value, such as gems for a boost, makes
// both of its changes inside one, each with its usual flush, and they are committed together
// when it ends.
class SettingsTransaction {
  public:
    SettingsTransaction() : store_(&Settings::Store()) { store_->BeginTransaction(); }
    ~SettingsTransaction() { Commit(); }
    SettingsTransaction(const SettingsTransaction&) = delete;
    SettingsTransaction& operator=(const SettingsTransaction&) = delete;
    // Ends the transaction now; the outcome of its save (true when none was wanted, or when
    // an outer transaction makes it). Later calls return true and do nothing.
    bool Commit() {
        if (!store_) return true;
        SettingsStore* store = std::exchange(store_, nullptr);
        return store->EndTransaction();
    }

  private:
    SettingsStore* store_;
};

}  // namespace mirlobo
