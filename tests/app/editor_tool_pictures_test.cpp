// The level editor's tool buttons, drawn as the window draws them, look different from one
// another: no two tools (the block tile and the double block tile, above all) can be told
// apart only by their names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/render/render_system.h"
#include "platform/sdl/sdl_device.h"
#include "platform/ui/rect_transform.h"
#include "scripted_game.h"
#include "shell/editor/level_editor_screen.h"

namespace mirlobo {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540, kHeight = 960;

class EditorToolPicturesTest : public testing::ScriptedGameTest {
  protected:
    EditorToolPicturesTest() : ScriptedGameTest(3) {}
    void SetUp() override {
        ScriptedGameTest::SetUp();
        target = std::make_unique<OffscreenTarget>(kWidth, kHeight);
        ASSERT_TRUE(target->ok());
        RenderSystem::SetDevice(&target->device());
        StartGame();
    }
    void TearDown() override {
        ScriptedGameTest::TearDown();
        RenderSystem::SetDevice(nullptr);
    }
    // The button's pixels, row by row, in its screen rectangle (the window's origin is its top
    // left corner, a rectangle's its bottom left one).
    std::vector<SDL_Color> PixelsOf(const std::string& button) {
        std::vector<SDL_Color> out;
        GameObject* found = nullptr;
        LevelEditorScreen::current()->canvas->ForEachComponentInChildren<RectTransform>(
            [&](RectTransform* rt) {
                if (rt->gameObject()->name == button) found = rt->gameObject();
            });
        EXPECT_NE(found, nullptr) << button;
        if (!found) return out;
        const Rect r = found->GetComponent<RectTransform>()->screenRect();
        const int x0 = static_cast<int>(std::lround(r.x)),
                  y0 = kHeight - static_cast<int>(std::lround(r.y + r.height));
        const int w = static_cast<int>(std::lround(r.width)), h = static_cast<int>(std::lround(r.height));
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) out.push_back(target->PixelAt(x, y));
        return out;
    }
    std::unique_ptr<OffscreenTarget> target;
};

// The mean difference of two pictures of one size, 0 to 255 a channel.
double Difference(const std::vector<SDL_Color>& a, const std::vector<SDL_Color>& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b);
    return sum / (3.0 * static_cast<double>(a.size()));
}

TEST_F(EditorToolPicturesTest, EveryToolButtonLooksUnlikeTheOthers) {
    const fs::path level = fs::temp_directory_path() /
                           ("mirlobo_tools_" + std::to_string(::getpid()) + ".txt");
    Run("edit open " + level.string() + "\nwait 0.2\nedit tool hole\n");
    // Pictures are rasterized in the background: a first frame asks for them all.
    RenderSystem::RenderFrame();
    target->device().pictures().Finish();
    RenderSystem::RenderFrame();
    const std::vector<std::string> tools = {"plain",          "block",        "double-block", "cage",
                                            "solid",          "double-solid", "permanent",    "spreading",
                                            "clear-obstacle", "erase"};
    std::vector<std::vector<SDL_Color>> pictures;
    for (const std::string& t : tools) pictures.push_back(PixelsOf("Tool-" + t));
    double least = std::numeric_limits<double>::max();
    std::string pair;
    for (size_t i = 0; i < tools.size(); ++i)
        for (size_t j = i + 1; j < tools.size(); ++j) {
            const double d = Difference(pictures[i], pictures[j]);
            if (d < least) {
                least = d;
                pair = tools[i] + " and " + tools[j];
            }
        }
    // Measured: a block tile and the double one drawn as their own pictures differ by 23 (they
    // look alike: the same light tile, the double one's rim a little darker); as a stack of two
    // by 32; the closest other pair, the floor and the eraser's floor with its arrow, by 30.
    EXPECT_GE(least, 28.0) << pair << " look alike (mean difference " << least << ")";
    const double blocks = Difference(pictures[1], pictures[2]);
    EXPECT_GE(blocks, 28.0) << "the block and double block tools look alike (" << blocks << ")";
}

}  // namespace
}  // namespace mirlobo
