// The fuzz targets' corpora, replayed as ordinary tests: every file of corpus/<target>/ goes
// through the target's entry function, so an input that once showed a fault keeps being tried
// by every build, without the fuzzing compiler.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_entries.h"

namespace mirlobo {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(MIRLOBO_SOURCE_DIR) / "tests/fuzz/corpus";

struct Target {
    const char* name;
    std::string (*entry)(std::string_view);
};

const Target kTargets[] = {
    {"level_text", fuzz::LevelText},
    {"script_lines", fuzz::ScriptLines},
    {"store_open", fuzz::StoreOpen},
};

class CorpusTest : public ::testing::TestWithParam<Target> {};

TEST_P(CorpusTest, EveryInputPasses) {
    const fs::path dir = kCorpus / GetParam().name;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    EXPECT_GE(files.size(), 10u) << "the corpus is seeded with a few dozen inputs";
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(GetParam().entry(data), "") << f.filename();
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusTest, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mirlobo
