// The text fonts: every size of a font file comes from one reading of the file (no file is
// held open per size), and balanced wrapping evens the lines out.
#include "platform/sdl/fonts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace mirlobo;
namespace fs = std::filesystem;

namespace {

// How many of this process's open files are `file`.
int OpenHandlesOn(const std::string& file) {
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(file, ec);
    int n = 0;
    for (const auto& e : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code lec;
        const fs::path to = fs::read_symlink(e.path(), lec);
        if (!lec && to == target) ++n;
    }
    return n;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
        const size_t end = line.find(' ', at);
        out.push_back(line.substr(at, end - at));
        at = end;
    }
    return out;
}

// A level's screens draw texts at a score of sizes, bold and not, some outlined.
TEST(FontsTest, ManySizesOfAFontShareOneReadingOfItsFile) {
    Fonts fonts;
    ASSERT_TRUE(fonts.ok());
    const std::string file = fonts.mainFile();
    const int before = OpenHandlesOn(file);
    for (int px = 12; px < 12 + 23 * 3; px += 3) {
        TextStyle st;
        st.sizePx = static_cast<float>(px);
        st.bold = px % 2 == 0;
        st.outlineWidthPx = px % 4 == 0 ? 2.f : 0.f;
        TextImage img = fonts.Render("Level 12", st);
        ASSERT_NE(img.surface, nullptr) << px;
    }
    EXPECT_GE(fonts.openFonts(), 23u);
    EXPECT_LE(OpenHandlesOn(file) - before, 1) << "open handles on " << file;
    EXPECT_EQ(fonts.fileReads(file), 1);
}

// Wrapped at a width that leaves the last word alone, balanced text keeps its number of
// lines and evens them out.
TEST(FontsTest, BalancedWrappingLeavesNoLoneWordOnTheLastLine) {
    Fonts fonts;
    ASSERT_TRUE(fonts.ok());
    const std::string text = "It helps us make more levels. Thank you!";
    TextStyle st;
    st.sizePx = 30;
    st.align = TextAlign::Center;
    const int full = fonts.Measure(text, st).first;
    const int lastWord = fonts.Measure("you!", st).first;
    // Just too narrow for the whole text: the greedy wrap puts "you!" alone below.
    st.wrapWidthPx = static_cast<float>(full - lastWord / 2);
    const std::vector<std::string> greedy = fonts.Lines(text, st);
    ASSERT_EQ(greedy.size(), 2u);
    ASSERT_EQ(greedy.back(), "you!");
    st.balance = true;
    const std::vector<std::string> balanced = fonts.Lines(text, st);
    ASSERT_EQ(balanced.size(), 2u);
    EXPECT_GE(Words(balanced.back()).size(), 3u) << balanced.back();
    EXPECT_LE(fonts.Measure(text, st).first, static_cast<int>(st.wrapWidthPx));
    EXPECT_EQ(fonts.Measure(text, st).second, [&] {
        st.balance = false;
        return fonts.Measure(text, st).second;
    }());
    // A text on one line, and one broken only where it says, stay as they are.
    st.balance = true;
    EXPECT_EQ(fonts.Lines("Thank you!", st), std::vector<std::string>{"Thank you!"});
    EXPECT_EQ(fonts.Lines("Thank\nyou!", st), (std::vector<std::string>{"Thank", "you!"}));
}

}  // namespace
