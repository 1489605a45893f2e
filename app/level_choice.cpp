/*
 * Turns the level named on a command line or in a script into a level number; a file's text is put
 * under one reserved number, so loading by number finds it like a level of the game.
 */
#include "app/level_choice.h"

#include <charconv>

#include "match/level_manager.h"
#include "platform/io/resources.h"

namespace mirlobo {

namespace {

constexpr int kCustomLevel = 9999;

// True only when the whole string is one integer: "12a" is not, and is then read as a path.
bool ParseInt(const std::string& s, int& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

}  // namespace

std::optional<int> ChooseLevel(const std::string& which, std::string& error) {
    int n = 0;
    if (ParseInt(which, n)) {
        if (n < 1) {
            error = "level numbers start at 1";
            return std::nullopt;
        }
        return n;
    }
    std::string why;
    auto text = Resources::ReadFile(which, &why, Resources::kMaxTextBytes);
    if (!text) {
        error = which + ": cannot read the level text (" + why + ")";
        return std::nullopt;
    }
    Resources::OverrideText(LevelManager::LevelResource(kCustomLevel), *text, which);
    return kCustomLevel;
}

int UseUnreadableLevelFile(const std::string& path) {
    Resources::OverrideText(LevelManager::LevelResource(kCustomLevel), std::nullopt, path);
    return kCustomLevel;
}

}  // namespace mirlobo
