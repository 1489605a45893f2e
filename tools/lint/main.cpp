// mirlobo-lint FILE...: checks level texts. One line per problem, "FILE:LINE: error|warning:
// message"; exit status 1 when a file has an error or cannot be read, 0 otherwise.
#include <cstdio>
#include <string>

#include "board/level_lint.h"
#include "platform/core/context.h"
#include "platform/io/resources.h"

using namespace mirlobo;

int main(int argc, char** argv) {
    mirlobo::Context context;  // the state of this program
    mirlobo::ContextScope scope(context);
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: mirlobo-lint FILE...\nChecks level texts and reports errors and warnings.\n");
        return 2;
    }
    bool failed = false;
    for (int a = 1; a < argc; ++a) {
        const std::string file = argv[a];
        std::string why;
        const auto text = Resources::ReadFile(file, &why, Resources::kMaxTextBytes);
        if (!text) {
            std::printf("%s: error: cannot read the file (%s)\n", file.c_str(), why.c_str());
            failed = true;
            continue;
        }
        for (const LintProblem& p : LintLevelText(file, *text)) {
            std::printf("%s\n", FormatLintProblem(file, p).c_str());
            failed = failed || p.isError;
        }
    }
    return failed ? 1 : 0;
}
