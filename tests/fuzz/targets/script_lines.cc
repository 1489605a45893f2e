// libFuzzer program for one fuzz target (built with clang by `tools/dev fuzz`).
#include "tests/fuzz/fuzz_entries.h"
#include "tests/fuzz/targets/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return mirlobo::fuzz::RunTarget("script_lines", mirlobo::fuzz::ScriptLines, data, size);
}
