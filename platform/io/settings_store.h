#pragma once
// Key-value settings store: integer, float and string values under text keys.
// Writes stay in memory until Save(), which commits every pending change durably in one
// step. Reads see pending writes. The static Settings facade is what game code uses.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace mirlobo {

using SettingValue = std::variant<int, float, std::string>;

// One change to commit: a value to store, or (nullopt) a key to delete.
struct SettingChange {
    std::string key;
    std::optional<SettingValue> value;
};

// Where values live between runs.
class SettingsBackend {
  public:
    virtual ~SettingsBackend() = default;
    // Everything stored; called once when the store is opened.
    virtual std::map<std::string, SettingValue> LoadAll() = 0;
    // Applies the changes (and, when clearFirst, removes everything before) atomically:
    // after a crash either all of them or none are there. False when it failed.
    virtual bool Commit(const std::vector<SettingChange>& changes, bool clearFirst) = 0;
    virtual std::string Describe() const = 0;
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

// An SQLite database file (WAL journal, one transaction per commit). A file that is not
// a readable database is moved aside under a new name with a log line, and an empty
// store starts in its place.
std::unique_ptr<SettingsBackend> OpenSqliteBackend(const std::string& path);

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
    // Commits the pending writes; false (with a log line) when the backend failed, in
    // which case they stay pending for the next Save.
    bool Save();
    bool dirty() const { return !pending_.empty() || clearPending_; }
    SettingsBackend& backend() { return *backend_; }

  private:
    void Set(const std::string& key, SettingValue v);
    std::unique_ptr<SettingsBackend> backend_;
    std::map<std::string, SettingValue> values_;
    std::map<std::string, std::optional<SettingValue>> pending_;
    bool clearPending_ = false;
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
    static bool HasKey(const std::string& key) { return Store().HasKey(key); }
    static void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static bool Save() { return Store().Save(); }
};

}  // namespace mirlobo
