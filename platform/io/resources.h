#pragma once
// Templates by resource path and text assets read from the assets folder.
//   Resources::Register("Prefabs/Item", [](GameObject* parent) { ... return go; });
//   GameObject* go = Resources::Instantiate("Prefabs/Item");
//   std::optional<std::string> t = Resources::LoadText("Levels/12");  // assets/Levels/12.txt
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mirlobo {

class GameObject;

class Resources {
  public:
    using Factory = std::function<GameObject*(GameObject* parent)>;

    static void Register(std::string path, Factory factory);
    static bool HasTemplate(std::string_view path);
    // Builds an object from its template, or returns null with a log line naming the path.
    static GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);
    static void ClearTemplates();

    // Text asset by path without extension; ".txt" then the bare name are tried. Only regular
    // files of at most kMaxTextBytes are read; why says what was wrong when nothing is returned.
    static std::optional<std::string> LoadText(std::string_view path, std::string* why = nullptr);
    // Whether LoadText finds something at path (an override with a text, or a file), without
    // reading it.
    static bool Exists(std::string_view path);
    // Lets tests put text assets in place without files; an override wins over the folder.
    // `origin` names where the text came from (a file given on the command line) in
    // messages about it; nullopt text stands for a file that could not be read.
    static void OverrideText(std::string path, std::optional<std::string> text, std::string origin = {});
    // What messages call the text asset at `path`: the origin of its override, else the path.
    static std::string Origin(std::string_view path);
    static void ClearOverrides();

    // The assets folder: --assets, then $MIRLOBO_ASSETS, then the one next to the program,
    // then the source tree's.
    static void SetAssetRoot(std::filesystem::path root);
    static const std::filesystem::path& AssetRoot();
    // Whether the assets folder is one the game can run from: a folder that can be read, with
    // the Levels, sprites and StreamingAssets folders in it. When not, why is one line that
    // names the folder and says what is wrong.
    static bool CheckAssetRoot(std::string& why);
    static std::filesystem::path AssetPath(std::string_view relative);
    static std::filesystem::path StreamingAssetsPath();
    // The folder of the sound files the build makes: Sounds/ of the assets folder when it
    // has one (an installed copy), else the build tree's.
    static std::filesystem::path SoundsPath();

    // The most a text asset or a level text may hold; real ones are a few hundred bytes. (A
    // script is read line by line instead, so a recording of any length plays.)
    static constexpr std::uintmax_t kMaxTextBytes = 1u << 20;
    // The most any file read whole may hold (the largest picture is some 50 KB).
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

    // Whether p is a regular file (after links) of at most maxBytes; when not, why says so
    // ("a directory, not a regular file", "no such file" ...).
    static bool CheckFile(const std::filesystem::path& p, std::uintmax_t maxBytes,
                          std::string* why = nullptr);
    // Reads a whole regular file of at most maxBytes; nullopt when it cannot be read, with the
    // reason in why. A directory, a device (/dev/zero) or a pipe is refused, not read.
    static std::optional<std::string> ReadFile(const std::filesystem::path& p, std::string* why = nullptr,
                                               std::uintmax_t maxBytes = kMaxFileBytes);
};

}  // namespace mirlobo
