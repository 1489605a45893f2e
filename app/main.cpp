// mirlobo: the game. See --help for the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "platform/core/context.h"

// GCC says it builds with AddressSanitizer by a macro, clang by a feature test.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIRLOBO_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(MIRLOBO_ADDRESS_SANITIZER)
// The leak checker of the sanitizer build ignores what system libraries keep for the life of
// the process (the desktop bus that SDL's window talks to holds a buffer it never frees). Only
// whole system libraries are named, so a leak of our own code still fails the run.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

int main(int argc, char** argv) {
    // The one game of this process; everything the engine and the game keep lives in it.
    mirlobo::Context context;
    mirlobo::ContextScope scope(context);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = mirlobo::ParseOptions(args, error);
    if (!options) {
        // The message alone: the whole option list would push it off the screen.
        std::fprintf(stderr, "mirlobo: %s\nTry \"mirlobo --help\" for the options.\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(mirlobo::UsageText().c_str(), stdout);
        return 0;
    }
    if (options->man) {
        std::fputs(mirlobo::ManPage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::fputs(mirlobo::VersionText().c_str(), stdout);
        return 0;
    }
    return mirlobo::RunApp(*options, args);
}
