// mirlobo: for now the command line only prints a level as the game reads it.
#include <cstdio>
#include <string>
#include <string_view>

#include "board/level_print.h"
#include "platform/io/resources.h"

namespace {

void Usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: mirlobo --print-level N|PATH [--assets DIR]\n"
                 "  --print-level N     read level N (Levels/N of the assets) and print it\n"
                 "  --print-level PATH  read the level text in file PATH (contains '/' or ends .txt)\n"
                 "  --assets DIR        the assets folder\n"
                 "  --help              this text\n");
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
            mirlobo::Resources::SetAssetRoot(argv[++a]);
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
    return mirlobo::PrintLevel(level);
}
