// libFuzzer program for one fuzz target (built with clang by `tools/dev fuzz`).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/core/context.h"
#include "platform/core/log.h"
#include "tests/fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static mirlobo::Context context;
    static mirlobo::ContextScope scope(context);
    static const bool quiet = (mirlobo::Log::SetMinLevel(mirlobo::LogLevel::Off),
                               true);  // damaged inputs log
    (void)quiet;
    const std::string problem = mirlobo::fuzz::ScriptLines(
        std::string_view(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "script_lines: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
