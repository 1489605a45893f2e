// mirlobo: the game. See --help for the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "platform/core/context.h"

int main(int argc, char** argv) {
    // The one game of this process; everything the engine and the game keep lives in it.
    mirlobo::Context context;
    mirlobo::ContextScope scope(context);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = mirlobo::ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "mirlobo: %s\n%s", error.c_str(), mirlobo::UsageText().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(mirlobo::UsageText().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::fputs(mirlobo::VersionText().c_str(), stdout);
        return 0;
    }
    return mirlobo::RunApp(*options);
}
