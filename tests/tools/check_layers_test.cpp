// tools/check-layers run on small trees of its layer folders: the shell's sub-layers are layers
// like the top folders, and the repository itself keeps every rule.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the layer checker as a child process and compares its exit status and printed text with
// what each source tree should give. The fixture writes a case's files into a temporary folder,
// the runner passes that folder to the script, and the test looks for the expected message in the
// captured output. A last test gives the script the real source tree instead, so it needs no
// fixture.
struct LayerRun {
    // Stays -1 when the pipe cannot be opened and is also set when the script does not exit
    // normally, so neither case can pass for the 0 or 1 the tests expect.
    int status = -1;
    std::string out;
};

LayerRun CheckLayers(const std::string& root) {
    const std::string cmd = std::string(MIRLOBO_SOURCE_DIR "/tools/check-layers ") + root + " 2>&1";
    LayerRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    // The output is read to its end first, since a script blocked on a full pipe would never exit
    // and this wait would hang.
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// A tree of a few files (path, contents) under a folder of its own, removed afterwards.
class LayerTree : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder;
        // a folder left under a reused id is cleared next.
        root = fs::temp_directory_path() / ("mirlobo_layers_test_" + std::to_string(::getpid()));
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::vector<std::pair<std::string, std::string>>& files) const {
        for (const auto& [path, text] : files) {
            fs::create_directories((root / path).parent_path());
            // The temporary stream closes at the end of this statement, so the text is on disk
            // before the script starts.
            std::ofstream(root / path) << text;
        }
    }
    fs::path root;
};

TEST_F(LayerTree, IncludesThatBreakTheLayersAreNamedWithTheirRule) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        const char* said;  // empty: the tree keeps the rules
    };
    // Expected messages carry the include's line number: the shop case starts its text with a
    // newline, hence "m.cpp:2".
    const std::vector<Case> cases = {
        {"down the shell's sub-layers",
         {{"shell/kit/k.h", ""},
          {"shell/menus/m.cpp", "#include \"shell/kit/k.h\"\n#include \"match/x.h\"\n"}},
         ""},
        {"a file of its own folder",
         {{"shell/menus/m.h", ""}, {"shell/menus/m.cpp", "#include \"m.h\"\n"}},
         ""},
        {"the dialog kit includes a menu",
         {{"shell/menus/m.h", ""}, {"shell/kit/k.cpp", "#include \"shell/menus/m.h\"\n"}},
         "shell/kit/k.cpp:1: #include \"shell/menus/m.h\": shell/kit/ sits below shell/menus/ and may not "
         "include "
         "it"},
        {"the menus include a shop",
         {{"shell/shops/s.h", ""}, {"shell/menus/m.cpp", "\n#include \"shell/shops/s.h\"\n"}},
         "shell/menus/m.cpp:2: #include \"shell/shops/s.h\": shell/menus/ and shell/shops/ are unrelated "
         "layers"},
        {"the audio includes a scene",
         {{"shell/scenes/g.h", ""}, {"shell/audio/a.cpp", "#include \"shell/scenes/g.h\"\n"}},
         "shell/audio/a.cpp:1: #include \"shell/scenes/g.h\": shell/audio/ sits below shell/scenes/"},
        {"the board's components include the shell",
         {{"shell/kit/k.h", ""}, {"match/l.cpp", "#include \"shell/kit/k.h\"\n"}},
         "match/l.cpp:1: #include \"shell/kit/k.h\": match/ sits below shell/kit/"},
        {"a file loose at the shell's top",
         {{"shell/loose.h", ""}},
         "shell/loose.h: a file of shell/ outside its sub-layers"},
        {"an include of a file loose at the shell's top",
         {{"shell/loose.h", ""}, {"app/a.cpp", "#include \"shell/loose.h\"\n"}},
         "app/a.cpp:1: #include \"shell/loose.h\": 'shell/' keeps no files of its own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one root, so a forbidden include left from the previous case would fail
        // a tree that keeps the rules.
        fs::remove_all(root);
        Write(c.files);
        const LayerRun r = CheckLayers(root.string());
        if (std::string(c.said).empty()) {
            EXPECT_EQ(r.status, 0) << r.out;
        } else {
            EXPECT_EQ(r.status, 1) << r.out;
            // A substring match, so a case may give only the start of a message.
            EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
        }
    }
}

TEST(CheckLayers, TheRepositoryKeepsEveryRule) {
    const LayerRun r = CheckLayers(MIRLOBO_SOURCE_DIR);
    EXPECT_EQ(r.status, 0) << r.out;
}

}  // namespace
