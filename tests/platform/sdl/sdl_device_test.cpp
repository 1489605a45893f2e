#include "platform/sdl/sdl_device.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/resources.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"
#include "platform/sdl/screenshot.h"

using namespace mirlobo;
namespace fs = std::filesystem;

namespace {

bool Near(SDL_Color c, int r, int g, int b, int tol = 40) {
    return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

// A 200 x 200 offscreen output seen by a camera of half-height 1: 100 pixels per unit,
// so a 100 x 100 px picture covers 100 x 100 output pixels around the centre.
class SdlDeviceTest : public ::testing::Test {
  protected:
    SdlDeviceTest() : oldRoot(Resources::AssetRoot()) {
        root = fs::temp_directory_path() / ("mirlobo_sdl_test_" + std::to_string(::getpid()));
        fs::create_directories(root / "sprites");
        Write(
            "red",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="#ff0000"/></svg>)");
        // Left half green, right half blue.
        Write(
            "halves",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="100px" height="100px" viewBox="0 0 10 10"><rect width="5" height="10" fill="#00ff00"/><rect x="5" width="5" height="10" fill="#0000ff"/></svg>)");
        Write(
            "boxonly",
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 240 60"><rect width="240" height="60" fill="#fff"/></svg>)");
        // A strip whose band is drawn 2 px in from one side, 24 x 80 like the board's frame.
        Write(
            "strip",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="80" viewBox="0 0 24 80"><rect x="2" width="20" height="80" fill="#ff0000"/><rect x="2" width="4" height="80" fill="#0000ff"/></svg>)");
        Resources::SetAssetRoot(root);
        auto* camGo = GameObject::Create("cam");
        camGo->tag = "MainCamera";
        camera = camGo->AddComponent<Camera>();
        camera->orthographicSize = 1;
        camera->backgroundColor = {0, 0, 0, 1};
        RenderSystem::SetDevice(&target.device());
    }
    ~SdlDeviceTest() override {
        RenderSystem::SetDevice(nullptr);
        Resources::SetAssetRoot(oldRoot);
        fs::remove_all(root);
    }
    void Write(const std::string& name, const std::string& svg) {
        std::ofstream(root / "sprites" / (name + ".svg")) << svg;
    }
    SpriteRenderer* Sprite(const std::string& name) {
        return GameObject::Create(name)->AddComponent<SpriteRenderer>(name);
    }

    fs::path oldRoot, root;
    Engine engine;
    OffscreenTarget target{200, 200};
    Camera* camera = nullptr;
};

TEST_F(SdlDeviceTest, SpriteIsDrawnWhereTheCameraPutsIt) {
    ASSERT_TRUE(target.ok());
    Sprite("red")->transform().localPosition = {0.5f, 0, 0};  // output x 100..200, y 50..150
    RenderSystem::RenderFrame();
    EXPECT_TRUE(Near(target.PixelAt(150, 100), 255, 0, 0)) << "inside";
    EXPECT_TRUE(Near(target.PixelAt(110, 60), 255, 0, 0)) << "near the corner";
    EXPECT_TRUE(Near(target.PixelAt(50, 100), 0, 0, 0)) << "left of it: background";
    EXPECT_TRUE(Near(target.PixelAt(150, 20), 0, 0, 0)) << "above it: background";
}

TEST_F(SdlDeviceTest, RotationTintAndAlphaBlend) {
    auto* s = Sprite("halves");
    RenderSystem::RenderFrame();
    EXPECT_TRUE(Near(target.PixelAt(70, 100), 0, 255, 0)) << "left half green";
    EXPECT_TRUE(Near(target.PixelAt(130, 100), 0, 0, 255)) << "right half blue";
    s->transform().localRotation = 90;  // counter-clockwise: the left half goes to the bottom
    RenderSystem::RenderFrame();
    EXPECT_TRUE(Near(target.PixelAt(100, 130), 0, 255, 0)) << "bottom green";
    EXPECT_TRUE(Near(target.PixelAt(100, 70), 0, 0, 255)) << "top blue";
    s->transform().localRotation = 0;
    s->color = {1, 1, 1, 0.5f};
    camera->backgroundColor = {1, 1, 1, 1};
    RenderSystem::RenderFrame();
    EXPECT_TRUE(Near(target.PixelAt(70, 100), 128, 255, 128, 20)) << "half green over white";
}

TEST_F(SdlDeviceTest, TilesSharingAFractionalEdgeLeaveNoGap) {
    auto& dev = target.device();
    dev.BeginFrame(Color::black());
    for (int i = 0; i < 4; ++i)
        dev.DrawSolidQuad(RectQuad({10 + i * 47.3f, 10.4f, 47.3f, 47.3f}), Color::white());
    dev.EndFrame();
    for (int x = 12; x < 190; ++x) EXPECT_TRUE(Near(target.PixelAt(x, 30), 255, 255, 255, 1)) << "x " << x;
}

// The hint wobble and the chain's rocking turn pieces by a few degrees: the edges of a
// turned picture are smoothed like upright art, not stepped texel by texel.
TEST_F(SdlDeviceTest, ATurnedPictureKeepsSmoothEdges) {
    camera->backgroundColor = {1, 1, 1, 1};
    auto* s = Sprite("red");  // opaque to its border, so only the drawing can smooth its edge
    s->transform().localPosition = {0.013f, -0.021f, 0};
    for (float turn : {-12.f, 7.f, 10.f, 33.f}) {
        s->transform().localRotation = turn;
        RenderSystem::RenderFrame();
        int blended = 0;  // pixels between red and white: partly covered by the square
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const SDL_Color c = target.PixelAt(x, y);
                if (c.r > 200 && c.g > 40 && c.g < 215 && std::abs(c.g - c.b) < 30) ++blended;
            }
        // The four edges are about 400 pixels long; most pixels they cross are partly covered.
        EXPECT_GT(blended, 200) << "turned " << turn << " degrees";
    }
}

// Frame strips meet end to end at quarter turns: the pieces line up to the pixel at
// fractional positions, with no seam between them.
TEST_F(SdlDeviceTest, QuarterTurnedStripsMeetWithoutSeamsOrSteps) {
    camera->backgroundColor = {1, 1, 1, 1};
    // Two strips lying across the output (turned 90 and 270 degrees, so the blue band is on
    // opposite sides unless the art is placed exactly), end to end at x = 100.3.
    for (float scale : {0.93f, 1.f, 1.37f}) {
        const float len = 0.8f * scale;
        auto* a = Sprite("strip");
        auto* b = Sprite("strip");
        a->transform().localScale = b->transform().localScale = {scale, scale, 1};
        a->transform().localRotation = 90;
        b->transform().localRotation = 270;
        a->transform().localPosition = {0.003f - len / 2, 0.0037f, 0};
        b->transform().localPosition = {0.003f + len / 2, 0.0037f, 0};
        RenderSystem::RenderFrame();
        auto run = [&](int x) {  // the rows of red-or-blue in column x
            std::pair<int, int> r{-1, -1};
            for (int y = 60; y < 140; ++y) {
                const SDL_Color c = target.PixelAt(x, y);
                if (c.g < 128 && (c.r > 128 || c.b > 128)) r = {r.first < 0 ? y : r.first, y};
            }
            return r;
        };
        const auto reference = run(100 - 20);
        ASSERT_GE(reference.first, 0);
        for (int x = 100 - static_cast<int>(len * 90); x < 100 + static_cast<int>(len * 90); ++x)
            EXPECT_EQ(run(x), reference) << "scale " << scale << " column " << x;
        engine.DestroyNow(a->gameObject());
        engine.DestroyNow(b->gameObject());
    }
}

TEST_F(SdlDeviceTest, RasterCacheHitsOnSteadyFramesAndFollowsSizeChanges) {
    auto& cache = target.device().pictures();
    auto* s = Sprite("red");
    RenderSystem::RenderFrame();
    const int first = cache.rasterizations();
    EXPECT_EQ(first, 1);
    RenderSystem::RenderFrame();
    RenderSystem::RenderFrame();
    EXPECT_EQ(cache.rasterizations(), first) << "a steady frame rasterizes nothing";
    s->transform().localScale = {1.5f, 1.5f, 1};  // a "resize": drawn at 150 px
    RenderSystem::RenderFrame();
    EXPECT_EQ(cache.rasterizations(), first + 1);
    s->transform().localScale = {1.52f, 1.52f, 1};  // jitter within the rounding step
    RenderSystem::RenderFrame();
    EXPECT_EQ(cache.rasterizations(), first + 1);
    EXPECT_TRUE(Near(target.PixelAt(100 + 70, 100), 255, 0, 0)) << "drawn at the new size";
    EXPECT_EQ(SvgCache::RoundUp(150), 152);
    EXPECT_EQ(SvgCache::RoundUp(300), 304);
}

TEST_F(SdlDeviceTest, CacheEvictsLeastRecentlyUsedOverBudgetButNotThisFrame) {
    TextureTable table;
    SvgCache cache(target.renderer(), table, 100 * 100 * 4 + 1);  // room for one 100 x 100
    cache.NewFrame();
    const auto a = cache.Get("red", 100, 100);
    const auto b = cache.Get("halves", 100, 100);
    EXPECT_EQ(cache.entryCount(), 2u) << "both used this frame: kept over budget";
    cache.NewFrame();
    cache.Get("halves", 100, 100);
    cache.Get("red", 200, 200);
    EXPECT_EQ(table.Find(a.id), nullptr) << "the red raster unused this frame was evicted";
    EXPECT_NE(table.Find(b.id), nullptr);
    EXPECT_LE(cache.entryCount(), 2u);
}

// The cache keeps a few screens' worth of pixels at the output's size, besides what the frame
// draws: pictures shown one after another push the oldest out, and a smaller output (a window
// made smaller) holds less at once; a larger one gets its room back.
TEST_F(SdlDeviceTest, PicturesKeptFollowTheOutputSize) {
    SvgCache& cache = target.device().pictures();
    auto* s = Sprite("red");
    const size_t screen = 200 * 200 * 4;
    auto rest = [&](float scale) {  // drawn long enough to be a picture at rest
        s->transform().localScale = {scale, scale, 1};
        for (int i = 0; i < SvgCache::kRestFrames + 1; ++i) RenderSystem::RenderFrame();
    };
    for (int k = 0; k < 12; ++k) rest(0.9f + 0.09f * static_cast<float>(k));  // 96 to 200 px
    EXPECT_LE(cache.bytes(), 4 * screen) << "four screens of 200 x 200";
    EXPECT_GE(cache.bytes(), 2 * screen) << "and not much less: recent pictures stay";
    const int made = cache.rasterizations();
    rest(0.9f + 0.09f * 10);
    EXPECT_EQ(cache.rasterizations(), made) << "the one before last is still there";

    // The output becomes 100 x 100 (drawing into a smaller target, as a smaller window).
    SDL_Texture* small = SDL_CreateTexture(target.renderer(), SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, 100, 100);
    ASSERT_NE(small, nullptr);
    ASSERT_EQ(SDL_SetRenderTarget(target.renderer(), small), 0);
    s->transform().localScale = {0.5f, 0.5f, 1};
    RenderSystem::RenderFrame();
    RenderSystem::RenderFrame();
    EXPECT_LE(cache.bytes(), 4u * 100 * 100 * 4) << "a quarter of the pixels, a quarter of the room";
    EXPECT_EQ(cache.budget(), SvgCache::BudgetFor(100, 100));
    SDL_SetRenderTarget(target.renderer(), nullptr);
    SDL_DestroyTexture(small);
    RenderSystem::RenderFrame();
    EXPECT_EQ(cache.budget(), SvgCache::BudgetFor(200, 200)) << "back to the whole output";
    // The cache's own unit: setting the screen size evicts at once.
    TextureTable table;
    SvgCache own(target.renderer(), table, SvgCache::BudgetFor(200, 200));
    own.NewFrame();
    own.Get("red", 150, 150);
    own.Get("halves", 150, 150);
    own.NewFrame();
    own.SetScreenSize(0, 0);  // a minimised window
    EXPECT_EQ(own.entryCount(), 2u) << "no pixels to show: nothing is evicted for it";
    own.SetScreenSize(60, 60);
    EXPECT_EQ(own.entryCount(), 0u) << "neither fits in four screens of 60 x 60";
}

// A raster made for a picture in passing (drawn a frame or two, then no more) goes before a
// picture at rest when the cache is full, however long ago the picture at rest was last drawn.
TEST_F(SdlDeviceTest, RastersInPassingAreEvictedBeforePicturesAtRest) {
    TextureTable table;
    SvgCache cache(target.renderer(), table, 2 * 96 * 96 * 4 + 1);  // room for two 96 x 96
    PictureTexture atRest{};
    for (int i = 0; i < SvgCache::kRestFrames; ++i) {
        cache.NewFrame();
        atRest = cache.Get("red", 96, 96);
    }
    cache.NewFrame();
    const PictureTexture passing = cache.Get("halves", 96, 96);  // drawn in this frame only
    cache.NewFrame();
    cache.Get("red", 88, 88);  // another picture: one of the two must go
    EXPECT_EQ(table.Find(passing.id), nullptr) << "the raster in passing went, though drawn last";
    EXPECT_NE(table.Find(atRest.id), nullptr) << "the picture at rest stays";
    // Unused, a raster in passing goes once a frame has passed without it, budget or not.
    cache.NewFrame();
    cache.NewFrame();
    EXPECT_EQ(cache.passingCount(), 0u);
    EXPECT_NE(table.Find(atRest.id), nullptr) << "a picture at rest stays until the budget needs it";
}

// Pictures turning, sliding by fractions of a pixel and changing size leave no rasters of the
// angles, places and sizes they went through once they are at rest; a picture at rest at an
// angle keeps its one raster and is not made again.
TEST_F(SdlDeviceTest, NoRastersOfPassingAnglesPlacesOrSizesStayAfterTheMotion) {
    SvgCache& cache = target.device().pictures();
    const struct {
        const char* what;
        bool placed;
        std::function<void(Transform&, float)> move;  // t from 0 to 1, at rest from 1 on
    } motions[] = {
        {"turned there and back", false,
         [](Transform& t, float u) { t.localRotation = 60 * std::sin(3.14159f * u); }},
        {"turned and left at an angle", false, [](Transform& t, float u) { t.localRotation = 33 * u; }},
        {"slid by fractions of a pixel", true,
         [](Transform& t, float u) {
             t.localPosition = {0.0031f + 0.23f * u, -0.0017f + 0.11f * u, 0};
         }},
        {"grown", false,
         [](Transform& t, float u) {
             const float k = 0.4f + 0.6f * u;
             t.localScale = {k, k, 1};
         }},
    };
    for (const auto& m : motions) {
        auto* s = Sprite(m.placed ? "strip" : "red");
        s->exactPlacement = m.placed;
        for (int i = 0; i <= 60; ++i) {
            m.move(s->transform(), static_cast<float>(i) / 60);
            RenderSystem::RenderFrame();
        }
        for (int i = 0; i < SvgCache::kRestFrames + 2; ++i) RenderSystem::RenderFrame();
        EXPECT_EQ(cache.entryCount(), 1u) << m.what << ": only the raster of the picture at rest";
        const int made = cache.rasterizations();
        for (int i = 0; i < 5; ++i) RenderSystem::RenderFrame();
        EXPECT_EQ(cache.rasterizations(), made) << m.what << ": drawn from that raster";
        engine.DestroyNow(s->gameObject());
        for (int i = 0; i < 2; ++i) RenderSystem::RenderFrame();
        cache.Clear();
    }
}

// A large picture at rest (a background) is rasterized at exactly the size it is drawn and
// copied pixel for pixel: no second, scaled copy of it is kept, and the cache holds one raster.
TEST_F(SdlDeviceTest, ALargePictureAtRestIsDrawnFromOneRasterOfItsSize) {
    OffscreenTarget big(500, 500);
    ASSERT_TRUE(big.ok());
    RenderSystem::SetDevice(&big.device());
    camera->orthographicSize = 2.5f;  // 100 pixels per unit on 500 pixels
    auto* s = Sprite("red");
    s->transform().localScale = {4.37f, 4.37f, 1};  // 437 x 437 px, off the rounding steps
    RenderSystem::RenderFrame();
    big.device().pictures().Finish();  // made in the background
    for (int i = 0; i < 4; ++i) RenderSystem::RenderFrame();
    EXPECT_TRUE(Near(big.PixelAt(250, 250), 255, 0, 0));
    EXPECT_TRUE(Near(big.PixelAt(36, 250), 255, 0, 0)) << "to its edge";
    EXPECT_TRUE(Near(big.PixelAt(28, 250), 0, 0, 0));
    EXPECT_EQ(big.device().pictures().bytes(), size_t{437} * 437 * 4) << "one raster, of the drawn size";
    EXPECT_EQ(big.device().prescaledBytes(), 0u) << "and no scaled copy of it";
    RenderSystem::SetDevice(&target.device());
}

TEST_F(SdlDeviceTest, NaturalSizeComesFromTheSvg) {
    auto& dev = target.device();
    EXPECT_EQ(dev.PictureSize("red"), (Vec2{100, 100}));
    EXPECT_EQ(dev.PictureSize("halves"), (Vec2{100, 100}));
    EXPECT_EQ(dev.PictureSize("boxonly"), (Vec2{240, 60})) << "viewBox when width/height are absent";
    EXPECT_EQ(dev.PictureSize("nothing"), std::nullopt);
    EXPECT_EQ(SvgCache::ParseSvgSize("<svg width='12.5px' height=\"7\">"), (Vec2{12.5f, 7}));
    EXPECT_EQ(SvgCache::ParseSvgSize("<svg width='50%' height='50%'>"), std::nullopt);
    EXPECT_EQ(SvgCache::ParseSvgSize("not svg"), std::nullopt);
    Sprite("boxonly");
    RenderSystem::RenderFrame();
    EXPECT_TRUE(Near(target.PixelAt(100 + 110, 100), 0, 0, 0)) << "2.4 units wide: ends at x 220 (off)";
    EXPECT_TRUE(Near(target.PixelAt(5, 100), 255, 255, 255)) << "covers the width";
    EXPECT_TRUE(Near(target.PixelAt(100, 60), 0, 0, 0)) << "0.6 units high";
}

TEST_F(SdlDeviceTest, MissingPictureLogsOnceAndDrawsThePlaceholder) {
    LogCapture log;
    Sprite("no_such_picture")->size = Vec2{1, 1};
    RenderSystem::RenderFrame();
    RenderSystem::RenderFrame();
    EXPECT_EQ(log.Count("no_such_picture.svg", LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains((root / "sprites").string(), LogLevel::Error)) << "the path is named";
    int magenta = 0, black = 0;
    for (int y = 55; y < 145; y += 3)
        for (int x = 55; x < 145; x += 3) {
            const SDL_Color c = target.PixelAt(x, y);
            magenta += Near(c, 255, 0, 255, 30);
            black += Near(c, 0, 0, 0, 30);
        }
    EXPECT_GT(magenta, 100);
    EXPECT_GT(black, 100);
}

TEST_F(SdlDeviceTest, TextWithAccentsRendersAndIsCached) {
    auto& dev = target.device();
    ASSERT_TRUE(dev.fonts().ok());
    TextStyle st;
    st.sizePx = 24;
    const TextTexture t = dev.Text("¡Ñandú! Français Größe", st);
    EXPECT_NE(t.id, 0u);
    EXPECT_GT(t.width, 150);
    EXPECT_GE(t.height, 24);
    const int renders = dev.texts().renders();
    dev.BeginFrame(Color::black());
    EXPECT_EQ(dev.Text("¡Ñandú! Français Größe", st).id, t.id) << "same text, same texture";
    EXPECT_EQ(dev.texts().renders(), renders);
    dev.DrawTexturedQuad(t.id, RectQuad({0, 0, static_cast<float>(t.width), static_cast<float>(t.height)}),
                         {}, Color::white());
    dev.EndFrame();
    int lit = 0;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < std::min(t.width, 200); ++x) lit += target.PixelAt(x, y).r > 128;
    EXPECT_GT(lit, 200) << "letters were drawn";
    // Unused for long enough, the texture goes.
    for (int i = 0; i < 130; ++i) dev.texts().NewFrame();
    EXPECT_EQ(dev.texts().entryCount(), 0u);
}

TEST_F(SdlDeviceTest, FontFallbackForMissingLetters) {
    Fonts& f = target.device().fonts();
    EXPECT_TRUE(f.MainFontCovers("¡Ñandú! Français Größe àâçéèêëîïôûùüÿœ"));
    // A letter the game font has no glyph for makes the whole string use the fallback.
    EXPECT_FALSE(f.MainFontCovers("\u2654 check"));
    TextStyle st;
    st.sizePx = 24;
    const auto [w, h] = f.Measure("\u2654", st);
    EXPECT_GT(w, 10);
    EXPECT_GT(h, 10);
}

TEST_F(SdlDeviceTest, RichTextTagsStyleTheText) {
    Fonts& f = target.device().fonts();
    TextStyle st;
    st.sizePx = 30;
    // Tags are not drawn.
    const auto tagged = f.Measure("<b>ab</b>", st);
    st.richText = false;
    const auto raw = f.Measure("<b>ab</b>", st);
    st.richText = true;
    EXPECT_LT(tagged.first * 2, raw.first);
    // <size> makes a taller line.
    EXPECT_GT(f.Measure("<size=60>A</size>", st).second, f.Measure("A", st).second * 3 / 2);
    // <color> paints letters in that colour.
    TextImage img = f.Render("<color=#ff0000>MM</color><color=#0000ff>MM</color>", st);
    ASSERT_NE(img.surface, nullptr);
    int red = 0, blue = 0;
    for (int y = 0; y < img.surface->h; ++y)
        for (int x = 0; x < img.surface->w; ++x) {
            const auto* p = static_cast<const uint8_t*>(img.surface->pixels) + y * img.surface->pitch + x * 4;
            if (p[3] < 200) continue;
            if (x < img.surface->w / 2)
                red += p[0] > 200 && p[2] < 50;
            else
                blue += p[2] > 200 && p[0] < 50;
        }
    EXPECT_GT(red, 30);
    EXPECT_GT(blue, 30);
}

TEST_F(SdlDeviceTest, LineBreaksWrappingAlignmentAndOutline) {
    Fonts& f = target.device().fonts();
    TextStyle st;
    st.sizePx = 20;
    const auto one = f.Measure("one two three four", st);
    const auto two = f.Measure("one two\nthree four", st);
    EXPECT_GT(two.second, one.second * 3 / 2);
    EXPECT_LT(two.first, one.first);
    st.wrapWidthPx = static_cast<float>(one.first) / 2;
    const auto wrapped = f.Measure("one two three four", st);
    EXPECT_LE(wrapped.first, one.first / 2 + 1);
    EXPECT_GT(wrapped.second, one.second * 3 / 2);
    st.wrapWidthPx = 0;
    // Right alignment puts the short line's ink at the right edge.
    auto firstInkColumn = [](const TextImage& img, int y0, int y1) {
        for (int x = 0; x < img.surface->w; ++x)
            for (int y = y0; y < y1; ++y)
                if (static_cast<const uint8_t*>(img.surface->pixels)[y * img.surface->pitch + x * 4 + 3] >
                    128)
                    return x;
        return -1;
    };
    for (TextAlign a : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        st.align = a;
        TextImage img = f.Render("WWWWWWWW\nI", st);
        ASSERT_NE(img.surface, nullptr);
        const int x = firstInkColumn(img, img.surface->h / 2 + 2, img.surface->h);
        const int w = img.surface->w;
        const float expect[] = {0.05f, 0.5f, 0.95f};  // where the "I" sits, as a share of the width
        EXPECT_NEAR(static_cast<float>(x) / w, expect[static_cast<int>(a)], 0.1f) << static_cast<int>(a);
    }
    st.align = TextAlign::Left;
    st.outlineWidthPx = 3;
    st.outlineColor = Color::RGBA8(0, 0, 255);
    const auto plain = f.Measure("Hi", TextStyle{.sizePx = 20});
    const auto outlined = f.Measure("Hi", st);
    EXPECT_EQ(outlined.first, plain.first + 6);
    TextImage img = f.Render("Hi", st);
    int outline = 0;
    for (int y = 0; y < img.surface->h; ++y)
        for (int x = 0; x < img.surface->w; ++x) {
            const auto* p = static_cast<const uint8_t*>(img.surface->pixels) + y * img.surface->pitch + x * 4;
            outline += p[3] > 200 && p[2] > 200 && p[0] < 50;
        }
    EXPECT_GT(outline, 20);
}

TEST_F(SdlDeviceTest, WorldTextAndScreenshot) {
    auto* t = GameObject::Create("t")->AddComponent<WorldText>("42");
    t->fontSize = 0.6f;
    t->color = {1, 1, 0, 1};
    RenderSystem::RenderFrame();
    int yellow = 0;
    for (int y = 60; y < 140; ++y)
        for (int x = 60; x < 140; ++x) yellow += Near(target.PixelAt(x, y), 255, 255, 0, 60);
    EXPECT_GT(yellow, 50);
    EXPECT_TRUE(Near(target.PixelAt(10, 10), 0, 0, 0));
    const fs::path png = root / "shot.png";
    ASSERT_TRUE(SavePng(target.renderer(), png));
    SDL_Surface* back = IMG_Load(png.string().c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 200);
    EXPECT_EQ(back->h, 200);
    SDL_FreeSurface(back);
    LogCapture log;
    EXPECT_FALSE(SavePng(target.surface(), root / "no_dir" / "x.png"));
    EXPECT_TRUE(log.Contains("x.png", LogLevel::Error));
}

}  // namespace

// A window's device leaves out a frame that would draw what is already shown, and draws the
// next one that differs, or any frame after the window asked for it.
TEST_F(SdlDeviceTest, AnUnchangedFrameIsNotDrawnAgain) {
    auto& dev = target.device();
    dev.SetSkipUnchangedFrames(true);
    auto* s = Sprite("red");
    RenderSystem::RenderFrame();
    EXPECT_TRUE(dev.frameChanged()) << "the first frame";
    RenderSystem::RenderFrame();
    EXPECT_FALSE(dev.frameChanged()) << "nothing moved";
    EXPECT_TRUE(Near(target.PixelAt(100, 100), 255, 0, 0)) << "what was drawn stays";
    s->transform().localPosition = {0.5f, 0, 0};
    RenderSystem::RenderFrame();
    EXPECT_TRUE(dev.frameChanged()) << "the picture moved";
    EXPECT_TRUE(Near(target.PixelAt(60, 100), 0, 0, 0)) << "and its old place is cleared";
    EXPECT_TRUE(Near(target.PixelAt(150, 100), 255, 0, 0));
    RenderSystem::RenderFrame();
    EXPECT_FALSE(dev.frameChanged());
    s->color = {1, 1, 1, 0.5f};
    RenderSystem::RenderFrame();
    EXPECT_TRUE(dev.frameChanged()) << "its tint changed";
    RenderSystem::RenderFrame();
    EXPECT_FALSE(dev.frameChanged());
    dev.Invalidate();
    RenderSystem::RenderFrame();
    EXPECT_TRUE(dev.frameChanged()) << "the window was uncovered";
    camera->backgroundColor = {1, 1, 1, 1};
    RenderSystem::RenderFrame();
    EXPECT_TRUE(dev.frameChanged()) << "the background changed";
}

// When a few quads move, only the box around their old and new places is drawn again, and
// it comes out as a whole redraw would draw it.
TEST_F(SdlDeviceTest, AMovedPictureRedrawsOnlyTheBoxItSwept) {
    auto& dev = target.device();
    dev.SetSkipUnchangedFrames(true);
    camera->backgroundColor = {1, 1, 1, 1};
    auto* still = Sprite("halves");
    still->transform().localPosition = {-0.5f, 0.5f, 0};
    still->transform().localScale = {0.5f, 0.5f, 1};
    auto* moving = Sprite("red");
    moving->transform().localScale = {0.2f, 0.2f, 1};
    moving->transform().localPosition = {0.5f, -0.5f, 0};
    RenderSystem::RenderFrame();
    EXPECT_EQ(dev.redrawnPixels(), 200 * 200);
    moving->transform().localPosition = {0.6f, -0.5f, 0};
    RenderSystem::RenderFrame();
    ASSERT_TRUE(dev.frameChanged());
    EXPECT_LT(dev.redrawnPixels(), 40 * 40) << "a 20 px square moved by 10 px";
    // What is on screen now is what a device drawing the whole frame draws.
    OffscreenTarget whole(200, 200);
    RenderSystem::SetDevice(&whole.device());
    RenderSystem::RenderFrame();
    RenderSystem::SetDevice(&target.device());
    for (int y = 0; y < 200; y += 3)
        for (int x = 0; x < 200; x += 3) {
            const SDL_Color a = target.PixelAt(x, y), b = whole.PixelAt(x, y);
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << x << "," << y;
        }
    // A move across most of the output draws all of it.
    moving->transform().localScale = {1.8f, 1.8f, 1};
    moving->transform().localPosition = {0, 0, 0};
    RenderSystem::RenderFrame();
    EXPECT_EQ(dev.redrawnPixels(), 200 * 200);
}

// A scaled picture reaching past the output comes out as SDL's own copy draws it (the device
// keeps it scaled once instead of SDL scaling it every frame), tinted or not.
TEST_F(SdlDeviceTest, ScaledPicturePastTheEdgeLooksAsSdlDrawsIt) {
    for (const Color tint : {Color{1, 1, 1, 1}, Color{1, 0.5f, 0.5f, 0.6f}}) {
        OffscreenTarget mine(200, 200), sdl(200, 200);
        const PictureTexture a = mine.device().Picture("halves", 100, 100);
        const PictureTexture b = sdl.device().Picture("halves", 100, 100);
        ASSERT_TRUE(a.id && b.id);
        const SDL_Rect dst{-30, -10, 260, 190};  // scaled, reaching past three edges
        for (OffscreenTarget* t : {&mine, &sdl}) {
            SDL_SetRenderDrawColor(t->renderer(), 0, 0, 0, 255);
            SDL_RenderClear(t->renderer());
        }
        // Each frame asks for the picture it draws, as drawing code does (an id is good for
        // the frame it was given in).
        for (int frame = 0; frame < 2; ++frame) {  // the second draws the kept copy
            mine.device().BeginFrame({0, 0, 0, 1});
            ASSERT_EQ(mine.device().Picture("halves", 100, 100).id, a.id);
            mine.device().DrawTexturedQuad(a.id, RectQuad({-30, -10, 260, 190}), UvRect{}, tint);
            mine.device().EndFrame();
        }
        // The same picture in the other renderer, drawn by SDL alone.
        SDL_Texture* raw = sdl.device().textureOf(b.id);
        ASSERT_NE(raw, nullptr);
        auto b8 = [](float v) { return static_cast<Uint8>(std::lround(v * 255)); };
        SDL_SetTextureColorMod(raw, b8(tint.r), b8(tint.g), b8(tint.b));
        SDL_SetTextureAlphaMod(raw, b8(tint.a));
        SDL_SetTextureBlendMode(raw, SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(sdl.renderer(), raw, nullptr, &dst);
        for (int y = 0; y < 200; y += 2)
            for (int x = 0; x < 200; x += 2) {
                const SDL_Color p = mine.PixelAt(x, y), q = sdl.PixelAt(x, y);
                ASSERT_TRUE(p.r == q.r && p.g == q.g && p.b == q.b) << x << "," << y << " tint a " << tint.a;
            }
    }
}

// Pictures changing in opposite corners are drawn again each in its own rectangle, not in
// the box around both, and the output is what a whole redraw gives.
TEST_F(SdlDeviceTest, FarApartChangesRedrawTwoSmallRectangles) {
    auto& dev = target.device();
    dev.SetSkipUnchangedFrames(true);
    camera->backgroundColor = {1, 1, 1, 1};
    Sprite("halves")->transform().localScale = {1.5f, 1.5f, 1};
    auto* a = Sprite("red");
    auto* b = Sprite("red");
    a->transform().localScale = b->transform().localScale = {0.2f, 0.2f, 1};
    a->transform().localPosition = {-0.8f, 0.8f, 0};
    b->transform().localPosition = {0.8f, -0.8f, 0};
    RenderSystem::RenderFrame();
    a->color = {1, 1, 1, 0.5f};
    b->transform().localPosition = {0.75f, -0.8f, 0};
    RenderSystem::RenderFrame();
    ASSERT_TRUE(dev.frameChanged());
    EXPECT_EQ(dev.damagedRects().size(), 2u);
    EXPECT_LT(dev.redrawnPixels(), 2 * 30 * 30) << "two 20 px squares, one moved by 5 px";
    OffscreenTarget whole(200, 200);
    RenderSystem::SetDevice(&whole.device());
    RenderSystem::RenderFrame();
    RenderSystem::SetDevice(&target.device());
    for (int y = 0; y < 200; y += 2)
        for (int x = 0; x < 200; x += 2) {
            const SDL_Color p = target.PixelAt(x, y), q = whole.PixelAt(x, y);
            ASSERT_TRUE(p.r == q.r && p.g == q.g && p.b == q.b) << x << "," << y;
        }
}

// Pictures scaled by odd ratios (a background a few pixels larger than the output, floor
// tiles, a tinted see-through piece) under a small change: the damaged rectangles come out
// exactly as a whole redraw of the same frame draws them, to the last pixel.
TEST_F(SdlDeviceTest, ADamagedRectangleFrameEqualsAWholeRedraw) {
    Write(
        "fine",
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64"><defs><linearGradient id="g" x2="1" y2="1"><stop offset="0" stop-color="#f00"/><stop offset="1" stop-color="#0ff" stop-opacity="0.5"/></linearGradient></defs><rect width="64" height="64" fill="url(#g)"/><path d="M0 0L64 64M8 0L64 56M0 8L56 64M32 0L0 32" stroke="#fff" stroke-width="1.3"/></svg>)svg");
    struct Draw {
        SDL_FRect at;
        Color tint;
    };
    const Draw still[] = {
        {{0, 0, 200, 200}, {1, 1, 1, 1}},           // the whole output, from a 64 px picture
        {{13, 17, 71, 69}, {1, 1, 1, 1}},           // a tile a little smaller than its raster
        {{90, 40, 83, 97}, {1, 0.8f, 0.6f, 0.7f}},  // tinted and see-through
    };
    auto frame = [&](OffscreenTarget& t, float squareX) {
        SdlRenderDevice& dev = t.device();
        const PictureTexture fine = dev.Picture("fine", 64, 64);
        ASSERT_TRUE(fine.id);
        dev.BeginFrame({0, 0, 0, 1});
        for (const Draw& d : still)
            dev.DrawTexturedQuad(fine.id, RectQuad({d.at.x, d.at.y, d.at.w, d.at.h}), UvRect{}, d.tint);
        dev.DrawSolidQuad(RectQuad({squareX, 60, 12, 12}), {0.2f, 0.9f, 0.2f, 1});
        dev.SetClipRect(Rect{20, 110, 150, 60});  // a scrolled list's clip
        dev.DrawTexturedQuad(fine.id, RectQuad({10, 100, 93, 91}), UvRect{}, {1, 1, 1, 1});
        dev.DrawSolidQuad(RectQuad({squareX, 150, 12, 12}), {0.9f, 0.2f, 0.2f, 1});
        dev.SetClipRect(std::nullopt);
        dev.EndFrame();
    };
    for (const float to : {31.f, 47.f, 121.f}) {
        OffscreenTarget damaged(200, 200), whole(200, 200);
        damaged.device().SetSkipUnchangedFrames(true);
        frame(damaged, 40);
        frame(damaged, to);
        ASSERT_FALSE(damaged.device().damagedRects().empty()) << "only the square's box is drawn again";
        frame(whole, to);
        int differ = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const SDL_Color p = damaged.PixelAt(x, y), q = whole.PixelAt(x, y);
                differ += p.r != q.r || p.g != q.g || p.b != q.b;
            }
        EXPECT_EQ(differ, 0) << "square moved to x " << to;
    }
}

// A placed picture sliding by fractions of a pixel is drawn from a raster made within half a
// pixel of where it is; at rest (the same place two frames running) it is rasterized exactly
// there, and from then on drawn from that raster.
TEST_F(SdlDeviceTest, APlacedPictureInMotionReusesANearRasterAndIsExactAtRest) {
    SvgCache& cache = target.device().pictures();
    auto at = [](float dx) {
        return Quad{Vec2{2 + dx, 3}, Vec2{22 + dx, 3}, Vec2{22 + dx, 43}, Vec2{2 + dx, 43}};
    };
    const int before = cache.rasterizations();
    const struct {
        float dx;
        bool rasterized;
        const char* what;
    } steps[] = {
        {0.10f, true, "never drawn: exact"},
        {0.15f, false, "moved within half a pixel: the near raster"},
        {0.20f, false, "still moving"},
        {0.20f, true, "the same place again: at rest, exact"},
        {0.20f, false, "at rest: the exact raster"},
        {0.90f, true, "moved a pixel's fraction past that raster's reach: exact"},
    };
    int count = before;
    PictureTexture last{};
    for (const auto& step : steps) {
        cache.NewFrame();
        const PictureTexture tex = cache.GetPlaced("strip", at(step.dx), 24, 48);
        ASSERT_TRUE(tex.id) << step.what;
        EXPECT_EQ(cache.rasterizations() - count, step.rasterized ? 1 : 0) << step.what;
        if (!step.rasterized) {
            EXPECT_EQ(tex.id, last.id) << step.what;
        }
        count = cache.rasterizations();
        last = tex;
    }
}
