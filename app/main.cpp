// mirlobo: for now the command line only prints a level as the game reads it.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "board/level_manager.h"
#include "board/level_print.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "progress/init_script.h"

using namespace mirlobo;

namespace {

void Usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: mirlobo --print-level N|PATH [--assets DIR]\n"
                 "  --print-level N     read level N (Levels/N of the assets) and print it\n"
                 "  --print-level PATH  read the level text in file PATH (contains '/' or ends .txt)\n"
                 "  --assets DIR        the assets folder\n"
                 "  --help              this text\n");
}

bool IsPath(std::string_view s) {
    return s.find('/') != std::string_view::npos || s.ends_with(".txt");
}

std::optional<int> LevelNumber(std::string_view s) {
    if (s.empty() || s.size() > 9) return std::nullopt;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

int PrintLevel(const std::string& which) {
    Engine engine;
    GameObject* go = GameObject::Create("LevelManager");
    go->AddComponent<InitScript>()->collectedIngredients = DefaultIngredientCatalogue();
    LevelManager* lm = go->AddComponent<LevelManager>();
    std::string title;
    if (IsPath(which)) {
        const auto text = Resources::ReadFile(which);
        if (!text) {
            std::fprintf(stderr, "mirlobo: %s: cannot read the file\n", which.c_str());
            return 1;
        }
        if (!lm->ProcessGameDataFromString(*text, which)) return 1;  // the error has been logged
        title = which;
    } else {
        const auto n = LevelNumber(which);
        if (!n) {
            std::fprintf(stderr, "mirlobo: --print-level needs a level number or a file path, not '%s'\n",
                         which.c_str());
            return 2;
        }
        Settings::SetInt("OpenLevel", *n);
        if (!lm->LoadLevel()) return 1;
        title = LevelManager::LevelResource(lm->currentLevel);
    }
    std::fputs(FormatLevel(*lm, title).c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string level;
    bool print = false;
    for (int a = 1; a < argc; ++a) {
        const std::string_view arg = argv[a];
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else if (arg == "--print-level" && a + 1 < argc) {
            level = argv[++a];
            print = true;
        } else if (arg == "--assets" && a + 1 < argc) {
            Resources::SetAssetRoot(argv[++a]);
        } else {
            std::fprintf(stderr, "mirlobo: unknown or incomplete option '%s'\n", argv[a]);
            Usage(stderr);
            return 2;
        }
    }
    if (!print) {
        Usage(stderr);
        return 2;
    }
    return PrintLevel(level);
}
