/*
 * Finds the pixel size an SVG asset declares for itself and remembers the answer at two levels. A
 * lookup by name goes to a map held by the current Context; a miss there goes to a process-wide
 * map keyed by path and guarded by a mutex, and a miss in both reads and parses the file. Files
 * that could not be read are remembered too. Parsing is a plain text search for the root tag and
 * its attributes, not a full XML parse.
 */
#include "platform/render/picture_size.h"

#include <charconv>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/core/context.h"
#include "platform/io/resources.h"

namespace mirlobo {

namespace {

// What one picture file says.
struct Picture {
    // True once the file was read, even if no size came out of it, so an empty size can be told
    // from an absent file.
    bool isFile = false;
    std::optional<Vec2> size;
};

// Pictures by file, for the whole process (the bot's games on threads read each file once).
struct Files {
    std::mutex mutex;
    std::map<std::string, Picture, std::less<>> pictures;
};
Files& AllFiles() {
    static Files files;
    return files;
}

// The lock is not held while the file is read and parsed, so threads wanting other pictures do not
// wait for the disk. The result is returned by value, so nothing points into the shared map once
// the lock is released.
Picture ReadPicture(const std::filesystem::path& path) {
    Files& f = AllFiles();
    const std::string key = path.string();
    {
        std::lock_guard<std::mutex> lock(f.mutex);
        if (auto it = f.pictures.find(key); it != f.pictures.end()) return it->second;
    }
    Picture picture;
    if (auto text = Resources::ReadFile(path)) {
        picture.isFile = true;
        picture.size = ParseSvgSize(*text);
    }
    std::lock_guard<std::mutex> lock(f.mutex);
    f.pictures.emplace(key, picture);
    return picture;
}

// A length in pixels ("120", "120px", "120.5"); other units or percentages do not count.
std::optional<float> SvgLength(std::string_view v) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    if (v.ends_with("px")) v.remove_suffix(2);
    float f = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
    // The whole text must be used up: "50%" stops at '%' and is refused, and so is "120 px", where
    // a space remains after the suffix is cut.
    if (ec != std::errc() || p != v.data() + v.size() || !(f > 0)) return std::nullopt;
    return f;
}

// Sizes by picture name for one context's asset folder: what every drawn sprite asks.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct NamedPictures {
    std::string root;  // the asset folder the pictures were read from
    std::unordered_map<std::string, Picture, NameHash, std::equal_to<>> pictures;
};

// The reference survives later insertions, which do not move the map's elements, but not a change
// of asset root, which clears the map.
const Picture& FindPicture(std::string_view name) {
    NamedPictures& n = Context::Current().Get<NamedPictures>();
    const std::string& root = Resources::AssetRoot().native();
    if (n.root != root) {
        n.pictures.clear();
        n.root = root;
    }
    if (auto it = n.pictures.find(name); it != n.pictures.end()) return it->second;
    const std::string file = "sprites/" + std::string(name) + ".svg";
    return n.pictures.emplace(std::string(name), ReadPicture(Resources::AssetPath(file))).first->second;
}

}  // namespace

std::optional<Vec2> AssetPictureSize(std::string_view name, bool* isFile) {
    if (isFile) *isFile = false;
    if (name.empty()) return std::nullopt;
    const Picture& picture = FindPicture(name);
    if (isFile) *isFile = picture.isFile;
    return picture.size;
}

// A hit counts with white space before it and '=' after it: for width in stroke-width="2"
// width="40" the first hit follows '-' and is passed over, so the result is 40, a view into tag.
std::string_view SvgAttribute(std::string_view tag, std::string_view name) {
    size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string_view::npos) {
        const bool startOk = pos > 0 && (tag[pos - 1] == ' ' || tag[pos - 1] == '\n' ||
                                         tag[pos - 1] == '\t' || tag[pos - 1] == '\r');
        size_t p = pos + name.size();
        while (p < tag.size() && tag[p] == ' ') ++p;
        if (startOk && p < tag.size() && tag[p] == '=') {
            ++p;
            while (p < tag.size() && tag[p] == ' ') ++p;
            if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
                const char q = tag[p];
                const size_t end = tag.find(q, p + 1);
                if (end != std::string_view::npos) return tag.substr(p + 1, end - p - 1);
            }
        }
        pos += name.size();
    }
    return {};
}

std::optional<Vec2> ParseSvgSize(std::string_view svg) {
    const size_t start = svg.find("<svg");
    if (start == std::string_view::npos) return std::nullopt;
    const size_t end = svg.find('>', start);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view tag = svg.substr(start, end - start);
    const auto w = SvgLength(SvgAttribute(tag, "width")), h = SvgLength(SvgAttribute(tag, "height"));
    // Both lengths must count: width="100%" height="50" with viewBox "0 0 120 80" gives 120 x 80.
    if (w && h) return Vec2{*w, *h};
    // viewBox="minx miny width height"
    std::string_view vb = SvgAttribute(tag, "viewBox");
    float v[4];
    for (float& x : v) {
        while (!vb.empty() && (vb.front() == ' ' || vb.front() == ',')) vb.remove_prefix(1);
        auto [p, ec] = std::from_chars(vb.data(), vb.data() + vb.size(), x);
        if (ec != std::errc()) return std::nullopt;
        vb.remove_prefix(p - vb.data());
    }
    if (v[2] > 0 && v[3] > 0) return Vec2{v[2], v[3]};
    return std::nullopt;
}

}  // namespace mirlobo
