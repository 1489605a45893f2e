/*
 * Answers reads of settings from memory and hands writes to a backend in batches. Each write
 * changes values_, which reads use, and pending_, which holds the latest change per key for the
 * next commit. Save passes pending_ to the backend and empties it only on success; while a
 * transaction is open it leaves that to the outermost EndTransaction. The static Settings calls
 * reach one store per Context.
 */
#include "platform/io/settings_store.h"

#include <utility>

#include "platform/core/context.h"
#include "platform/core/log.h"

namespace mirlobo {

bool MemoryBackend::Commit(const std::vector<SettingChange>& changes, bool clearFirst) {
    // Clearing comes first, so values set after a DeleteAll in the same batch survive it.
    if (clearFirst) data.clear();
    for (auto& c : changes) {
        if (c.value)
            data[c.key] = *c.value;
        else
            data.erase(c.key);
    }
    ++commits;
    return true;
}

SettingsStore::SettingsStore(std::unique_ptr<SettingsBackend> backend) : backend_(std::move(backend)) {
    values_ = backend_->LoadAll();
    // Reports a backend that opened read-only or failing. A ready one logs nothing, as said_
    // starts as Ready.
    ReportState(true, 0);
}

void SettingsStore::ReportState(bool ok, size_t changes) {
    BackendState now = backend_->State();
    // A backend that does not tell its state has failed when its commit did.
    if (!ok && now == BackendState::Ready) now = BackendState::Failing;
    // Only a change of state is logged: three failed commits and then a good one give one error
    // line and one info line.
    if (now == said_) return;
    std::string problem = backend_->Problem();
    if (problem.empty()) problem = "saving failed";
    switch (now) {
        case BackendState::ReadOnly:
            Log::Warning("settings {}: {}; the saved values are read, but nothing will be saved this run",
                         backend_->Describe(), problem);
            break;
        case BackendState::Failing:
            Log::Error(
                "settings {}: {}; the game goes on with its values in memory and saves them once the "
                "file can be written (no more lines until then)",
                backend_->Describe(), problem);
            break;
        case BackendState::Ready:
            Log::Info("settings {}: saving works again; {} pending change(s) saved", backend_->Describe(),
                      changes);
            break;
    }
    said_ = now;
}

int SettingsStore::GetInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // Kinds are not converted: a key holding the float 3.0 gives def here.
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return def;
}
float SettingsStore::GetFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return def;
}
std::string SettingsStore::GetString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return def;
}

void SettingsStore::Set(const std::string& key, SettingValue v) {
    // Both maps must change together, or reads and the next commit would disagree.
    values_[key] = v;
    pending_[key] = std::move(v);
}
void SettingsStore::DeleteKey(const std::string& key) {
    values_.erase(key);
    // The entry stays as a nullopt, because dropping it would leave the backend's stored value in
    // place.
    pending_[key] = std::nullopt;
}
void SettingsStore::DeleteAll() {
    values_.clear();
    // Earlier changes are moot once everything is cleared; later ones gather again and are applied
    // after the clear.
    pending_.clear();
    clearPending_ = true;
}

bool SettingsStore::Save() {
    if (transactionDepth_ > 0) {
        saveWanted_ = true;
        return CanSave();
    }
    if (!dirty()) return true;
    // Said once when it was opened; every save point would otherwise repeat it.
    if (backend_->State() == BackendState::ReadOnly) return false;
    std::vector<SettingChange> changes;
    changes.reserve(pending_.size());
    for (auto& [k, v] : pending_) changes.push_back({k, v});
    bool ok = backend_->Commit(changes, clearPending_);
    // Called for either outcome, since a good commit after a failed one is what brings the
    // recovery line.
    ReportState(ok, changes.size());
    if (!ok) return false;
    // After a failure neither field is touched, so the next Save sends the whole batch again.
    pending_.clear();
    clearPending_ = false;
    return true;
}

// With two open, the inner End lowers the depth to 1 and returns true, and the outer one reaches 0
// and saves. An End without a Begin does nothing.
bool SettingsStore::EndTransaction() {
    if (transactionDepth_ <= 0) return true;
    if (--transactionDepth_ > 0) return true;
    // The wish is reset before saving, so it cannot carry over into the next transaction.
    if (!std::exchange(saveWanted_, false)) return true;
    return Save();
}

namespace {
// The store of the current context.
struct SettingsState {
    std::unique_ptr<SettingsStore> store;
};
std::unique_ptr<SettingsStore>& Current() {
    return Context::Current().Get<SettingsState>().store;
}
}  // namespace

// With a range of 0 to 5, a stored 9 reads as 5 and a stored -2 as 0. An absent key's def passes
// the same test, so it should lie within the range.
int Settings::GetIntInRange(const std::string& key, int lo, int hi, int def) {
    const int v = GetInt(key, def);
    if (v >= lo && v <= hi) return v;
    const int bound = v < lo ? lo : hi;
    Log::Warning("settings key \"{}\": the stored {} is out of its range ({} to {}); read as {}", key, v, lo,
                 hi, bound);
    SetInt(key, bound);
    return bound;
}

void Settings::Use(std::unique_ptr<SettingsBackend> backend) {
    // The old store is destroyed along with its unsaved changes, so no SettingsTransaction, which
    // keeps a plain pointer to it, may be open here.
    Current() = std::make_unique<SettingsStore>(std::move(backend));
}
SettingsStore& Settings::Store() {
    auto& s = Current();
    if (!s) s = std::make_unique<SettingsStore>(std::make_unique<MemoryBackend>());
    return *s;
}

}  // namespace mirlobo
