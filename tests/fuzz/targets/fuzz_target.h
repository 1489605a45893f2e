#pragma once
// The body every libFuzzer program of this folder shares: one context for the whole run, the
// log silenced (damaged inputs log on purpose), and an abort with the entry's problem when an
// input breaks what the entry checks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/context.h"
#include "platform/core/log.h"

namespace mirlobo::fuzz {

inline int RunTarget(const char* name, std::string (*entry)(std::string_view), const uint8_t* data,
                     size_t size) {
    static Context context;
    static ContextScope scope(context);
    static const bool quiet = (Log::SetMinLevel(LogLevel::Off), true);
    (void)quiet;
    const std::string problem = entry(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", name, problem.c_str());
        std::abort();
    }
    return 0;
}

}  // namespace mirlobo::fuzz
