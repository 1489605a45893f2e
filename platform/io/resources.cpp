/*
 * Looks up object templates and text assets by path, with its tables and the assets folder kept
 * per Context in ResourcesState. A text lookup asks the overrides first and goes to the disk only
 * when the path has none; disk reads pass CheckFile before ReadFile opens the stream, and a
 * refusal is explained through the optional why. AssetRoot works out the folder on first use and
 * keeps it, so the environment variable counts only until then, while SetAssetRoot replaces the
 * folder whenever it is called.
 */
#include "platform/io/resources.h"

#include "platform/core/context.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/core/log.h"

namespace mirlobo {
namespace {
// The templates, text overrides and asset folder of the current context.
struct TextOverride {
    // nullopt marks a text known to be missing; an empty string is a text like any other.
    std::optional<std::string> text;
    std::string origin;
};
struct ResourcesState {
    // std::less<> lets find() take a string_view without building a std::string for each lookup.
    std::map<std::string, Resources::Factory, std::less<>> templates;
    std::map<std::string, TextOverride, std::less<>> overrides;
    // Empty means not worked out yet; AssetRoot fills it.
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
// The folder of the running program, from Linux's /proc link. When the link cannot be read the
// result is empty, and the candidates built from it in AssetRoot become relative to the working
// directory.
std::filesystem::path ExeDir() {
    char buf[4096];
    // readlink adds no terminating zero, so one byte is held back for it.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    return std::filesystem::path(buf).parent_path();
}
}  // namespace

void Resources::Register(std::string path, Factory factory) {
    // A second factory under the same path replaces the first.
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

// The tests go from existence to kind to size, so why holds the first one that failed. It is left
// untouched on success.
bool Resources::CheckFile(const std::filesystem::path& p, std::uintmax_t maxBytes, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    std::error_code ec;
    // status() follows links: a link to a regular file passes, and a dangling one counts as
    // missing.
    const auto st = std::filesystem::status(p, ec);
    if (ec || !std::filesystem::exists(st)) return fail("no such file");
    // A directory opens as a stream that reads as empty, a device like /dev/zero never ends:
    // only regular files are texts.
    if (std::filesystem::is_directory(st)) return fail("a directory, not a regular file");
    if (!std::filesystem::is_regular_file(st)) return fail("not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(p, ec);
    if (ec) return fail("its size cannot be read");
    // The limit itself is allowed: with maxBytes 1048576, a file of 1048576 bytes passes and one
    // of 1048577 is refused.
    if (size > maxBytes)
        return fail(std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed");
    return true;
}

std::optional<std::string> Resources::ReadFile(const std::filesystem::path& p, std::string* why,
                                               std::uintmax_t maxBytes) {
    if (!CheckFile(p, maxBytes, why)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        if (why) *why = "it cannot be opened";
        return std::nullopt;
    }
    // At most one byte more than allowed is read, so a file that grew since the check is
    // still refused without being read whole.
    std::string text;
    char buf[16384];
    while (in) {
        in.read(buf, sizeof buf);
        // The last block is usually short, and gcount() says how much of buf is valid. A file of
        // 20000 bytes arrives as 16384 and then 3616, and that short read ends the loop.
        text.append(buf, static_cast<size_t>(in.gcount()));
        if (text.size() > maxBytes) {
            if (why) *why = "more than the " + std::to_string(maxBytes) + " bytes allowed";
            return std::nullopt;
        }
    }
    // Reaching the end sets the eof and fail bits too, so only bad() tells a real read error from
    // a normal finish.
    if (in.bad()) {
        if (why) *why = "a read error";
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> Resources::LoadText(std::string_view path, std::string* why) {
    // An override decides alone: one without a text gives nullopt even when the folder has a file
    // of that name.
    if (auto it = Overrides().find(path); it != Overrides().end()) {
        if (!it->second.text && why) *why = "no such text";
        return it->second.text;
    }
    // Paths are relative to the assets folder; a path that climbs out of it is not a resource.
    const std::filesystem::path rel(path);
    auto outside = [&] {
        if (why) *why = "outside the assets folder";
        return std::nullopt;
    };
    // Joining an absolute path with operator/ would discard the assets folder, so it is refused
    // before any join.
    if (rel.is_absolute()) return outside();
    // Whole components are compared, so "a..b" passes, while "Levels/../x" is refused although it
    // would end up inside the folder.
    for (auto& part : rel)
        if (part == "..") return outside();
    // The extension is appended rather than replaced, so "a.b" becomes "a.b.txt" and keeps its own
    // dot.
    const std::filesystem::path withExt = AssetRoot() / (std::string(path) + ".txt");
    std::error_code ec;
    // The bare name is tried only when there is nothing at all under the ".txt" name, so the
    // reason a ".txt" entry was refused (a directory, too large) is the one reported.
    if (std::filesystem::exists(withExt, ec) || !std::filesystem::exists(AssetRoot() / rel, ec))
        return ReadFile(withExt, why, kMaxTextBytes);
    return ReadFile(AssetRoot() / rel, why, kMaxTextBytes);
}

// Applies the override and path rules of LoadText, then accepts a regular file under either name.
// No file is opened and no size is looked at.
bool Resources::Exists(std::string_view path) {
    if (auto it = Overrides().find(path); it != Overrides().end()) return it->second.text.has_value();
    const std::filesystem::path rel(path);
    if (rel.is_absolute()) return false;
    for (auto& part : rel)
        if (part == "..") return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(AssetRoot() / (std::string(path) + ".txt"), ec) ||
           std::filesystem::is_regular_file(AssetRoot() / rel, ec);
}

void Resources::OverrideText(std::string path, std::optional<std::string> text, std::string origin) {
    Overrides()[std::move(path)] = {std::move(text), std::move(origin)};
}
std::string Resources::Origin(std::string_view path) {
    // An override stored without an origin falls back to the path, so messages have a name to
    // show.
    if (auto it = Overrides().find(path); it != Overrides().end() && !it->second.origin.empty())
        return it->second.origin;
    return std::string(path);
}
void Resources::ClearOverrides() {
    Overrides().clear();
}

void Resources::SetAssetRoot(std::filesystem::path root) {
    // The folder is not examined here; CheckAssetRoot does that. An empty path makes the next
    // AssetRoot call search again.
    Root() = std::move(root);
}

// The reference is to the path stored in the context, so a later SetAssetRoot changes what a
// caller holding it sees.
const std::filesystem::path& Resources::AssetRoot() {
    auto& r = Root();
    if (!r.empty()) return r;
    // A variable that is set but empty counts as unset. Its value is taken as it is, without
    // looking for Levels.
    if (const char* env = std::getenv("MIRLOBO_ASSETS"); env && *env) {
        r = env;
        return r;
    }
    const auto exe = ExeDir();
    // A candidate must contain Levels, so an unrelated folder named assets is passed over. For a
    // program in /usr/bin the second one is /usr/bin/../share/mirlobo/assets.
    for (auto cand : {exe / "assets", exe / "../share/mirlobo/assets"})
        if (std::filesystem::is_directory(cand / "Levels")) {
            r = cand;
            return r;
        }
#ifdef MIRLOBO_ASSET_DIR
    r = MIRLOBO_ASSET_DIR;
#else
    // Relative to the working directory, and the last resort, so it is not tested for existence.
    r = "assets";
#endif
    return r;
}

bool Resources::CheckAssetRoot(std::string& why) {
    namespace fs = std::filesystem;
    const fs::path& root = AssetRoot();
    const std::string named = "the assets folder \"" + root.string() + "\"";
    std::error_code ec;
    const fs::file_status st = fs::status(root, ec);
    if (!fs::exists(st)) {
        why = named + " does not exist";
        return false;
    }
    if (!fs::is_directory(st)) {
        why = named + " is not a folder";
        return false;
    }
    // The empty name stands for the root itself, already known to be a folder, which is why the
    // kind test below skips it.
    for (const char* sub : {"", "Levels", "sprites", "StreamingAssets"}) {
        const fs::path dir = root / sub;
        if (*sub && !fs::is_directory(dir, ec)) {
            why = named + " has no " + sub + " folder: it is not the game's assets folder";
            return false;
        }
        // Opening the folder is the test: is_directory can succeed on one whose entries may not be
        // listed.
        fs::directory_iterator it(dir, ec);
        if (ec) {
            why = (*sub ? named + ": " + sub : named) + " cannot be read: " + ec.message();
            return false;
        }
    }
    return true;
}

std::filesystem::path Resources::AssetPath(std::string_view relative) {
    return AssetRoot() / std::filesystem::path(relative);
}
std::filesystem::path Resources::StreamingAssetsPath() {
    return AssetRoot() / "StreamingAssets";
}
std::filesystem::path Resources::SoundsPath() {
    std::filesystem::path own = AssetRoot() / "Sounds";
    std::error_code ec;
    if (std::filesystem::is_directory(own, ec)) return own;
#ifdef MIRLOBO_SOUND_DIR
    return MIRLOBO_SOUND_DIR;
#else
    // Returned even though it is missing, so a caller has to cope with a folder that is not there.
    return own;
#endif
}

}  // namespace mirlobo
