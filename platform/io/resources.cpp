#include "platform/io/resources.h"

#include "platform/core/context.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/log.h"

namespace mirlobo {
namespace {
// The templates, text overrides and asset folder of the current context.
struct TextOverride {
    std::optional<std::string> text;
    std::string origin;
};
struct ResourcesState {
    std::map<std::string, Resources::Factory, std::less<>> templates;
    std::map<std::string, TextOverride, std::less<>> overrides;
    std::filesystem::path root;
};
std::map<std::string, Resources::Factory, std::less<>>& Templates() {
    return Context::Current().Get<ResourcesState>().templates;
}
std::map<std::string, TextOverride, std::less<>>& Overrides() {
    return Context::Current().Get<ResourcesState>().overrides;
}
std::filesystem::path& Root() {
    return Context::Current().Get<ResourcesState>().root;
}
std::filesystem::path ExeDir() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    return std::filesystem::path(buf).parent_path();
}
}  // namespace

void Resources::Register(std::string path, Factory factory) {
    Templates()[std::move(path)] = std::move(factory);
}
bool Resources::HasTemplate(std::string_view path) {
    return Templates().find(path) != Templates().end();
}
void Resources::ClearTemplates() {
    Templates().clear();
}

GameObject* Resources::Instantiate(std::string_view path, GameObject* parent) {
    auto it = Templates().find(path);
    if (it == Templates().end()) {
        Log::Error("no template at resource path '{}'", path);
        return nullptr;
    }
    return it->second(parent);
}

std::optional<std::string> Resources::ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    if (auto it = Overrides().find(path); it != Overrides().end()) return it->second.text;
    // Paths are relative to the assets folder; a path that climbs out of it is not a resource.
    const std::filesystem::path rel(path);
    if (rel.is_absolute()) return std::nullopt;
    for (auto& part : rel)
        if (part == "..") return std::nullopt;
    if (auto t = ReadFile(AssetRoot() / (std::string(path) + ".txt"))) return t;
    return ReadFile(AssetRoot() / rel);
}

void Resources::OverrideText(std::string path, std::optional<std::string> text, std::string origin) {
    Overrides()[std::move(path)] = {std::move(text), std::move(origin)};
}
std::string Resources::Origin(std::string_view path) {
    if (auto it = Overrides().find(path); it != Overrides().end() && !it->second.origin.empty())
        return it->second.origin;
    return std::string(path);
}
void Resources::ClearOverrides() {
    Overrides().clear();
}

void Resources::SetAssetRoot(std::filesystem::path root) {
    Root() = std::move(root);
}

const std::filesystem::path& Resources::AssetRoot() {
    auto& r = Root();
    if (!r.empty()) return r;
    if (const char* env = std::getenv("MIRLOBO_ASSETS"); env && *env) {
        r = env;
        return r;
    }
    const auto exe = ExeDir();
    for (auto cand : {exe / "assets", exe / "../share/mirlobo/assets"})
        if (std::filesystem::is_directory(cand / "Levels")) {
            r = cand;
            return r;
        }
#ifdef MIRLOBO_ASSET_DIR
    r = MIRLOBO_ASSET_DIR;
#else
    r = "assets";
#endif
    return r;
}

std::filesystem::path Resources::AssetPath(std::string_view relative) {
    return AssetRoot() / std::filesystem::path(relative);
}
std::filesystem::path Resources::StreamingAssetsPath() {
    return AssetRoot() / "StreamingAssets";
}

}  // namespace mirlobo
