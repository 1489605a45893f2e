#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/headless/headless.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_device.h"
#include "shell/scenes/gallery.h"

using namespace mirlobo;

namespace {

// The art review scene drawn offscreen: every picture loads (no placeholder is logged),
// the frame is written as a PNG, and it shows many colours.
TEST(GalleryTest, RendersEveryPictureHeadlessToAPng) {
    Engine engine;
    HeadlessRunner runner(engine, 540, 960);
    OffscreenTarget target(540, 960);
    ASSERT_TRUE(target.ok());
    RenderSystem::SetDevice(&target.device());
    RenderSystem::Install(engine);
    LogCapture log;
    Gallery* g = Gallery::Build();
    ASSERT_GT(g->pictureCount(), 100);
    runner.Step(3);
    EXPECT_FALSE(log.Contains("sprites/", LogLevel::Error)) << "a picture failed to load";
    const auto png = std::filesystem::temp_directory_path() /
                     ("mirlobo_gallery_test_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(SavePng(target.surface(), png));
    EXPECT_GT(std::filesystem::file_size(png), 50'000u);
    std::filesystem::remove(png);
    std::set<uint32_t> colours;
    for (int y = 0; y < 960; y += 7)
        for (int x = 0; x < 540; x += 7) {
            const SDL_Color c = target.PixelAt(x, y);
            colours.insert((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
        }
    EXPECT_GT(colours.size(), 150u) << "the frame should be a busy sheet of pictures";
    // Space plays the next sound of the bank.
    runner.KeyPress(KeyCode::Space);
    runner.Step(2);
    EXPECT_FALSE(g->lastSound().empty());
    EXPECT_EQ(runner.audio().effects.size(), 1u);
    RenderSystem::SetDevice(nullptr);
}

// The key help has a band of its own: at the first and at the last scroll position no
// picture tile shows in the band, and scrolling brings the last row fully above it.
TEST(GalleryTest, KeyHelpIsClearOfThePicturesAndEveryPictureCanBeScrolledIntoView) {
    Engine engine;
    HeadlessRunner runner(engine, 540, 960);
    OffscreenTarget target(540, 960);
    ASSERT_TRUE(target.ok());
    RenderSystem::SetDevice(&target.device());
    RenderSystem::Install(engine);
    Gallery* g = Gallery::Build();
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // Tile floors are light lilac; the help is white on its band, the gaps between tiles dark.
    auto tilePixelsInBand = [&] {
        target.device().pictures().Finish();
        RenderSystem::RenderFrame();
        const float ppu = 960.f / (2 * cam->orthographicSize);
        const int bandTop = 960 - static_cast<int>(Gallery::kHelpBand * ppu) + 2;
        int tile = 0, all = 0;
        for (int y = bandTop; y < 960; ++y)
            for (int x = 0; x < 540; ++x, ++all) {
                const SDL_Color c = target.PixelAt(x, y);
                if (c.r >= 200 && c.g >= 185 && c.b >= 220 && c.b >= c.r + 4) ++tile;
            }
        return static_cast<float>(tile) / static_cast<float>(all);
    };
    runner.Step(2);
    EXPECT_LT(tilePixelsInBand(), 0.01f) << "first screen";
    const GameObject* last = g->gameObject()->children().back().get();
    const float lastBottom = last->transform().position().y - Gallery::kCell / 2;
    for (int k = 0; k < 10; ++k) {
        runner.KeyPress(KeyCode::PageDown);
        runner.Step(1);
    }
    EXPECT_LT(tilePixelsInBand(), 0.01f) << "last screen";
    EXPECT_GE(lastBottom, g->helpBandTop() - 1e-3f) << "the last row is above the help";
    EXPECT_LE(last->transform().position().y + Gallery::kCell / 2,
              cam->transform().position().y + cam->orthographicSize + 1e-3f)
        << "and inside the view";
    RenderSystem::SetDevice(nullptr);
}

// Every picture's name is shown whole: drawn with the real font, it is no wider than its
// tile and stays inside it, under the picture.
TEST(GalleryTest, EveryNameFitsItsTile) {
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{810, 1440}}) {
        SCOPED_TRACE(w);
        Engine engine;
        HeadlessRunner runner(engine, w, h);
        OffscreenTarget target(w, h);
        ASSERT_TRUE(target.ok());
        RenderSystem::SetDevice(&target.device());
        RenderSystem::Install(engine);
        Gallery* g = Gallery::Build();
        runner.Step(1);
        Camera* cam = Camera::main();
        const float ppu = static_cast<float>(h) / (2 * cam->orthographicSize);
        int names = 0;
        for (const auto& tile : g->gameObject()->children()) {
            const GameObject* label = tile->FindChild("label");
            const GameObject* picture = tile->FindChild("picture");
            ASSERT_NE(label, nullptr);
            const WorldText* text = label->GetComponent<WorldText>();
            SCOPED_TRACE(text->text);
            float k = 1;
            const TextTexture tex = target.device().Text(text->text, text->StyleFor(ppu, &k));
            const float width = tex.width * k / ppu, height = tex.height * k / ppu;
            EXPECT_LE(width, Gallery::kCell * 0.96f) << "wider than its tile";
            const float y = label->transform().localPosition.y;
            EXPECT_GE(y - height / 2, -Gallery::kCell / 2) << "below its tile";
            const SpriteRenderer* sr = picture->GetComponent<SpriteRenderer>();
            EXPECT_LE(y + height / 2, picture->transform().localPosition.y - sr->size->y / 2 + 0.02f)
                << "over its picture";
            std::string joined = text->text;
            std::erase(joined, '\n');
            EXPECT_EQ(joined, tile->name) << "the whole name";
            ++names;
        }
        EXPECT_EQ(names, g->pictureCount());
        RenderSystem::SetDevice(nullptr);
    }
}

}  // namespace
