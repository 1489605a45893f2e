#include "platform/io/settings_store.h"

#include "platform/core/context.h"

#include "platform/core/log.h"

namespace mirlobo {

bool MemoryBackend::Commit(const std::vector<SettingChange>& changes, bool clearFirst) {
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
}

int SettingsStore::GetInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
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
    values_[key] = v;
    pending_[key] = std::move(v);
}
void SettingsStore::DeleteKey(const std::string& key) {
    values_.erase(key);
    pending_[key] = std::nullopt;
}
void SettingsStore::DeleteAll() {
    values_.clear();
    pending_.clear();
    clearPending_ = true;
}

bool SettingsStore::Save() {
    if (!dirty()) return true;
    std::vector<SettingChange> changes;
    changes.reserve(pending_.size());
    for (auto& [k, v] : pending_) changes.push_back({k, v});
    if (!backend_->Commit(changes, clearPending_)) {
        Log::Error("settings store {}: saving {} change(s) failed; they stay pending", backend_->Describe(),
                   changes.size());
        return false;
    }
    pending_.clear();
    clearPending_ = false;
    return true;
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

void Settings::Use(std::unique_ptr<SettingsBackend> backend) {
    Current() = std::make_unique<SettingsStore>(std::move(backend));
}
SettingsStore& Settings::Store() {
    auto& s = Current();
    if (!s) s = std::make_unique<SettingsStore>(std::make_unique<MemoryBackend>());
    return *s;
}

}  // namespace mirlobo
