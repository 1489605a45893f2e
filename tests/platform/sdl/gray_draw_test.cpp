// Greyed interface graphics drawn by the software renderer: the pixels come out grey.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/render/render_system.h"
#include "platform/sdl/sdl_device.h"
#include "platform/ui/ui_builder.h"

using namespace mirlobo;
namespace fs = std::filesystem;

namespace {

// Compares green with each of the other two channels, so red and blue may differ from each other
// by up to twice the tolerance.
bool Grey(SDL_Color c, int tol = 3) {
    return std::abs(c.r - c.g) <= tol && std::abs(c.g - c.b) <= tol;
}

class GrayDrawTest : public ::testing::Test {
  protected:
    // The process id keeps test processes running side by side out of each other's folder. The
    // previous asset root is saved first, because the root is shared state that the destructor has
    // to restore.
    GrayDrawTest() : oldRoot(Resources::AssetRoot()) {
        root = fs::temp_directory_path() / ("mirlobo_gray_test_" + std::to_string(::getpid()));
        fs::create_directories(root / "sprites");
        // Left half green, right half red.
        std::ofstream(root / "sprites" / "halves.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 10 10"><rect width="5" height="10" fill="#00ff00"/><rect x="5" width="5" height="10" fill="#ff0000"/></svg>)";
        Resources::SetAssetRoot(root);
        RenderSystem::SetDevice(&target.device());
    }
    // Detaches the device while the target still exists, and restores the asset root before its
    // temporary folder is deleted.
    ~GrayDrawTest() override {
        RenderSystem::SetDevice(nullptr);
        Resources::SetAssetRoot(oldRoot);
        fs::remove_all(root);
    }
    // Steps the runner first so that the interface is up to date with the test's changes, then
    // draws the frame.
    void Render() {
        runner.Step();
        RenderSystem::RenderFrame();
    }

    fs::path oldRoot, root;
    Engine engine;
    // Takes the engine declared above, so that order matters. Runner and target share one size,
    // which lets a stretched graphic fill the output.
    HeadlessRunner runner{engine, 200, 200};
    OffscreenTarget target{200, 200};
};

TEST_F(GrayDrawTest, AGreyedImageDrawsGreyAndAnUngreyedOneItsColours) {
    ASSERT_TRUE(target.ok());
    Image* img = MakeImage(MakeCanvas()->gameObject(), "Halves", AnchorPreset::Stretch, {}, {}, "halves");
    Render();
    // Samples the middle of each half, well away from the border at x 100 where the colours could
    // blend.
    const SDL_Color left = target.PixelAt(50, 100), right = target.PixelAt(150, 100);
    EXPECT_GT(left.g, 200);
    EXPECT_LT(left.r, 50);
    EXPECT_GT(right.r, 200);
    EXPECT_LT(right.g, 50);

    img->gray = true;
    Render();
    const SDL_Color gl = target.PixelAt(50, 100), gr = target.PixelAt(150, 100);
    EXPECT_TRUE(Grey(gl)) << int(gl.r) << "," << int(gl.g) << "," << int(gl.b);
    EXPECT_TRUE(Grey(gr)) << int(gr.r) << "," << int(gr.g) << "," << int(gr.b);
    // Brightness is kept: green is lighter than red.
    EXPECT_NEAR(gl.r, 150, 8);
    // The usual luma weights give 0.299 * 255 = 76 for pure red and 0.587 * 255 = 150 for pure
    // green.
    EXPECT_NEAR(gr.r, 76, 8);

    img->gray = false;
    Render();
    EXPECT_GT(target.PixelAt(50, 100).g, 200) << "the coloured raster is drawn again";
}

TEST_F(GrayDrawTest, AGreyedTextDrawsGrey) {
    ASSERT_TRUE(target.ok());
    GameObject* canvas = MakeCanvas()->gameObject();
    MakeImage(canvas, "Back", AnchorPreset::Stretch, {}, {}, "", Color::white());
    Text* t = MakeText(canvas, "Label", AnchorPreset::Stretch, {}, {}, "<color=#0000ff>MM</color>MM", 700,
                       Color(1, 0, 0, 1));
    t->bold = true;
    // Pixels of the text: neither the white behind it nor grey.
    auto colouredPixels = [&] {
        // Looks at every second pixel in both directions, 10,000 samples in all.
        int n = 0;
        for (int y = 0; y < 200; y += 2)
            for (int x = 0; x < 200; x += 2)
                if (!Grey(target.PixelAt(x, y), 20)) ++n;
        return n;
    };
    Render();
    // Must hold before greying, since a count of 0 afterwards would prove nothing if the text had
    // never been visible.
    ASSERT_GT(colouredPixels(), 100) << "the text is drawn in its colours";
    t->gray = true;
    Render();
    EXPECT_EQ(colouredPixels(), 0);
    // Zero coloured pixels would also result from text that vanished, so this counts samples
    // clearly darker than the white behind them.
    int dark = 0;
    for (int y = 0; y < 200; y += 2)
        for (int x = 0; x < 200; x += 2)
            if (target.PixelAt(x, y).r < 200) ++dark;
    EXPECT_GT(dark, 100) << "the greyed text is still there";
}

}  // namespace
