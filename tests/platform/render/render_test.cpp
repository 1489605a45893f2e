/*
 * Renders frames into a recording device instead of a screen and checks what would have been
 * drawn: order, corners, colours, texture regions and requested sizes. The fixture sets up the
 * layers, a tagged camera and the device; a test then adds renderers, calls RenderFrame and reads
 * the record. The device's calls describe the latest frame, while its order list grows until a
 * test clears it. The camera and rich text tests at file level need no device and check
 * conversions and parsing directly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/rich_text.h"
#include "platform/render/sorting_layers.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"
#include "tests/platform/render/fake_device.h"

using namespace mirlobo;
using mirlobo::testing::RecordingDevice;

namespace {

// A 100 x 100 output seen by a camera of half-height 5 at the origin: 10 pixels per unit,
// world (0, 0) at output (50, 50).
class RenderTest : public ::testing::Test {
  protected:
    RenderTest() {
        SortingLayers::Set({"Default", "Board", "Items", "Effects", "UI"});
        // Pictures count 100 px to a unit, so "a" is one unit square and covers 10 x 10 output
        // pixels.
        device.sizes["a"] = {100, 100};
        device.sizes["wide"] = {200, 100};
        auto* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        camGo->transform().localPosition = {0, 0, -10};
        camera = camGo->AddComponent<Camera>();
        camera->orthographicSize = 5;
        RenderSystem::SetDevice(&device);
    }
    // RenderSystem holds a plain pointer to the device member, so it must be cleared before the
    // members are destroyed.
    ~RenderTest() override { RenderSystem::SetDevice(nullptr); }

    // The name serves as both object name and picture name; it is moved only in its last use,
    // after the object has been created with it.
    SpriteRenderer* Sprite(std::string name, Vec3 pos, GameObject* parent = nullptr) {
        auto* go = GameObject::Create(name, parent);
        go->transform().localPosition = pos;
        auto* sr = go->AddComponent<SpriteRenderer>(std::move(name));
        return sr;
    }
    void ExpectNear(Vec2 a, Vec2 b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 0.01f) << what;
        EXPECT_NEAR(a.y, b.y, 0.01f) << what;
    }

    Engine engine;
    RecordingDevice device;
    Camera* camera = nullptr;
};

// Each row differs from a neighbour in one rule. "board" with order 100 still draws before
// "items_o1_far" with order 1, because the layer is compared first.
TEST_F(RenderTest, DrawOrderFollowsLayerThenOrderThenDepthThenCreation) {
    struct Case {
        const char* name;
        const char* layer;
        int order;
        float z;
    };
    // Created in this order; expected drawing order is by the rules, not creation.
    const Case cases[] = {
        {"ui", "UI", 0, 0},
        {"items_o2", "Items", 2, 0},
        {"items_o1_far", "Items", 1, 5},
        {"items_o1_a", "Items", 1, 0},
        {"items_o1_b", "Items", 1, 0},
        {"board", "Board", 100, 0},
        {"default", "Default", 50, 0},
        {"unknown", "NoSuchLayer", 0, 0},
    };
    for (const Case& c : cases) {
        device.sizes[c.name] = {10, 10};
        auto* s = Sprite(c.name, {0, 0, c.z});
        s->sortingLayerName = c.layer;
        s->sortingOrder = c.order;
    }
    RenderSystem::RenderFrame();
    // At equal layer and order, z 5 is farther from the camera at z -10 than z 0, so it is drawn
    // first; the two z 0 sprites keep their creation order. An unknown layer name does not drop
    // the sprite.
    const std::vector<std::string> expected = {"unknown",    "default",    "board",    "items_o1_far",
                                               "items_o1_a", "items_o1_b", "items_o2", "ui"};
    EXPECT_EQ(device.DrawnNames(), expected);
}

TEST_F(RenderTest, HiddenDisabledAndDestroyedSpritesAreNotDrawn) {
    auto* parent = GameObject::Create("parent");
    Sprite("a", {0, 0, 0}, parent);  // hidden through its parent
    auto* disabled = Sprite("a", {0, 0, 0});
    disabled->SetEnabled(false);
    auto* inactive = Sprite("a", {0, 0, 0});
    inactive->gameObject()->SetActive(false);
    auto* doomed = Sprite("a", {0, 0, 0});
    // An empty picture name gives nothing to draw, so this sprite must leave no call.
    auto* empty = Sprite("", {0, 0, 0});
    (void)empty;
    auto* visible = Sprite("wide", {0, 0, 0});
    // The parent is hidden after its child was made, so the child's own active flag is untouched
    // and only the hierarchy hides it.
    parent->SetActive(false);
    Destroy(doomed->gameObject());
    engine.Tick(1.f / 60);  // destruction happens at the end of the frame
    RenderSystem::RenderFrame();
    EXPECT_EQ(device.DrawnNames(), std::vector<std::string>{"wide"});
    visible->color.a = 0;
    RenderSystem::RenderFrame();
    EXPECT_TRUE(device.calls.empty()) << "fully transparent sprites are skipped";
}

// The frame walks only the renderers enabled on active objects; the list follows every way
// a renderer comes and goes (its object or a parent shown and hidden, a move under a hidden
// parent, the component switched, destruction), and what is drawn stays what it was.
TEST_F(RenderTest, TheEnabledListFollowsActivationAndDestruction) {
    // Counts occurrences instead of testing for presence, so a renderer listed twice shows up as
    // 2.
    auto listed = [](const Renderer* r) {
        const auto& e = Renderer::Enabled();
        return std::count(e.begin(), e.end(), r);
    };
    auto* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    auto* shown = GameObject::Create("shown");
    SpriteRenderer* a = Sprite("a", {0, 0, 0}, hidden);
    SpriteRenderer* b = Sprite("wide", {0, 0, 0}, shown);
    EXPECT_EQ(listed(a), 0) << "made under a hidden parent";
    EXPECT_EQ(listed(b), 1);
    hidden->SetActive(true);
    EXPECT_EQ(listed(a), 1) << "its parent shown";
    a->SetEnabled(false);
    // The repeated calls check that switching to the current state changes nothing; a second entry
    // would draw the sprite twice.
    a->SetEnabled(false);
    EXPECT_EQ(listed(a), 0) << "switched off";
    a->SetEnabled(true);
    a->SetEnabled(true);
    EXPECT_EQ(listed(a), 1) << "switched on, once";
    // The new parent is still active here, so the move itself keeps b listed; hiding the parent
    // next must then remove both.
    b->transform().SetParent(&hidden->transform());
    hidden->SetActive(false);
    EXPECT_EQ(listed(a) + listed(b), 0) << "both under the hidden parent";
    b->transform().SetParent(nullptr);
    EXPECT_EQ(listed(b), 1) << "moved out from under it";
    RenderSystem::RenderFrame();
    EXPECT_EQ(device.DrawnNames(), std::vector<std::string>{"wide"});
    Destroy(b->gameObject());
    engine.Tick(1.f / 60);
    // The list is empty because b is destroyed and a still sits under the hidden parent.
    EXPECT_EQ(Renderer::Enabled().size(), 0u) << "destroyed";
    hidden->SetActive(true);
    RenderSystem::RenderFrame();
    EXPECT_EQ(device.DrawnNames(), std::vector<std::string>{"a"});
}

TEST_F(RenderTest, WorldCornersFollowTheTransformTree) {
    struct Case {
        const char* what;
        Vec3 parentPos;
        float parentRot;
        Vec3 parentScale;
        Vec3 pos;
        float rot;
        Vec3 scale;
        // Output corners (top-left, top-right, bottom-right, bottom-left) in pixels, y down.
        Quad expect;
    };
    // World y points up and output y down. In the "moved" row the centre (2, 1) lands at (50 + 20,
    // 50 - 10) = (70, 40), and half a size of 5 px gives x 65 to 75 and y 35 to 45.
    const Case cases[] = {
        {"plain",
         {0, 0, 0},
         0,
         {1, 1, 1},
         {0, 0, 0},
         0,
         {1, 1, 1},
         {{{45, 45}, {55, 45}, {55, 55}, {45, 55}}}},
        {"moved",
         {0, 0, 0},
         0,
         {1, 1, 1},
         {2, 1, 0},
         0,
         {1, 1, 1},
         {{{65, 35}, {75, 35}, {75, 45}, {65, 45}}}},
        {"scaled",
         {0, 0, 0},
         0,
         {1, 1, 1},
         {0, 0, 0},
         0,
         {2, 3, 1},
         {{{40, 35}, {60, 35}, {60, 65}, {40, 65}}}},
        // 90 degrees counter-clockwise: the top-left corner goes to the bottom-left.
        {"rotated",
         {0, 0, 0},
         0,
         {1, 1, 1},
         {0, 0, 0},
         90,
         {1, 1, 1},
         {{{45, 55}, {45, 45}, {55, 45}, {55, 55}}}},
        {"parent moves, scales and turns the child",
         {1, 0, 0},
         90,
         {2, 2, 1},
         {1, 0, 0},
         0,
         {1, 1, 1},
         // child at parent-local (1, 0) -> world (1, 2); size 2 x 2 turned 90 degrees.
         {{{50, 40}, {50, 20}, {70, 20}, {70, 40}}}},
    };
    for (const Case& c : cases) {
        auto* parent = GameObject::Create("p");
        parent->transform().localPosition = c.parentPos;
        parent->transform().localRotation = c.parentRot;
        // The parent's scale also stretches the child's offset. In the last row (1, 0) becomes (2,
        // 0), turns to (0, 2) and moves to (1, 2), which is output (60, 30); the 20 px square
        // around it spans x 50 to 70 and y 20 to 40.
        parent->transform().localScale = c.parentScale;
        auto* s = Sprite("a", c.pos, parent);
        s->transform().localRotation = c.rot;
        s->transform().localScale = c.scale;
        RenderSystem::RenderFrame();
        ASSERT_EQ(device.calls.size(), 1u) << c.what;
        for (int i = 0; i < 4; ++i) ExpectNear(device.calls[0].quad[i], c.expect[i], c.what);
        // Hides this case's sprite so that the next frame again holds exactly one call.
        parent->SetActive(false);
    }
}

TEST_F(RenderTest, SizeOverrideFlipsAndTintReachTheDevice) {
    auto* s = Sprite("wide", {0, 0, 0});
    RenderSystem::RenderFrame();
    ASSERT_EQ(device.calls.size(), 1u);
    // 200 x 100 px picture = 2 x 1 units = 20 x 10 output pixels, and asked at that size.
    ExpectNear(device.calls[0].quad[0], {40, 45}, "natural size");
    ASSERT_FALSE(device.asked.empty());
    EXPECT_EQ(device.asked.back().w, 20);
    EXPECT_EQ(device.asked.back().h, 10);
    // The override replaces the picture's natural 2 x 1 units: 4 units are 40 px, so the quad runs
    // from 30 to 70 on both axes.
    s->size = Vec2{4, 4};
    s->flipX = true;
    s->SetColor({1, 0, 0, 0.5f});
    RenderSystem::RenderFrame();
    ASSERT_EQ(device.calls.size(), 1u);
    ExpectNear(device.calls[0].quad[0], {30, 30}, "override");
    // Flipping swaps the left and right texture coordinates and leaves the quad's corners in
    // place.
    EXPECT_EQ(device.calls[0].uv, (UvRect{1, 0, 0, 1}));
    EXPECT_EQ(device.calls[0].color, (Color{1, 0, 0, 0.5f}));
}

TEST_F(RenderTest, OffScreenSpritesAreCulled) {
    Sprite("a", {0, 0, 0});
    Sprite("a", {20, 0, 0});    // far right
    // The centre lands at x 104 and the sprite spans 99 to 109, so one pixel column is still
    // inside the 100 px output and it must be kept.
    Sprite("a", {5.4f, 0, 0});  // overlaps the right edge
    RenderSystem::RenderFrame();
    EXPECT_EQ(device.calls.size(), 2u);
    EXPECT_EQ(RenderSystem::lastStats().culled, 1);
}

TEST_F(RenderTest, OverlaysDrawAfterTheWorldInTheirOrder) {
    Sprite("a", {0, 0, 0});
    camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    // Makes an overlay that draws nothing and only notes its number, so overlays and sprites
    // appear in one sequence.
    auto marker = [this](int n) {
        return [this, n](RenderDevice&) { device.order.push_back("overlay:" + std::to_string(n)); };
    };
    const auto first = RenderSystem::AddOverlay(10, marker(10));
    const auto second = RenderSystem::AddOverlay(-5, marker(-5));
    // Shares order 10 with the first overlay; ties run in the order they were added, so 11 follows
    // 10.
    const auto third = RenderSystem::AddOverlay(10, marker(11));
    device.order.clear();
    RenderSystem::RenderFrame();
    EXPECT_EQ(device.order,
              (std::vector<std::string>{"begin", "a", "overlay:-5", "overlay:10", "overlay:11", "end"}));
    EXPECT_EQ(device.clearColor, camera->backgroundColor);
    RenderSystem::RemoveOverlay(second);
    device.order.clear();
    RenderSystem::RenderFrame();
    EXPECT_EQ(device.order, (std::vector<std::string>{"begin", "a", "overlay:10", "overlay:11", "end"}));
    RenderSystem::SetDevice(nullptr);
    device.order.clear();
    RenderSystem::RenderFrame();
    EXPECT_TRUE(device.order.empty()) << "no device: nothing is drawn";
    // The overlays are registered outside the fixture and their callbacks capture it, so they must
    // be removed before the test object goes away.
    RenderSystem::RemoveOverlay(first);
    RenderSystem::RemoveOverlay(third);
}

TEST_F(RenderTest, EngineRenderPhaseDrawsEachFrame) {
    Sprite("a", {0, 0, 0});
    // After Install a tick renders by itself; the test never calls RenderFrame, so two ticks must
    // give two draws of "a".
    RenderSystem::Install(engine);
    device.order.clear();
    engine.Tick(1.f / 60);
    engine.Tick(1.f / 60);
    EXPECT_EQ(std::count(device.order.begin(), device.order.end(), "a"), 2);
}

TEST_F(RenderTest, WorldTextIsCentredOnItsAnchorAndTinted) {
    auto* go = GameObject::Create("t");
    go->transform().localPosition = {1, 1, 0};
    auto* t = go->AddComponent<WorldText>("12");
    t->fontSize = 2;  // 20 output pixels
    t->color = {0, 1, 0, 1};
    // The outline is in world units like the font size: 0.1 units at 10 pixels per unit is 1 px.
    t->outlineWidth = 0.1f;
    RenderSystem::RenderFrame();
    ASSERT_EQ(device.calls.size(), 1u);
    // The fake's text is 10 px per byte wide and sizePx high: 20 x 20 centred at (60, 40).
    ExpectNear(device.calls[0].quad[0], {50, 30}, "top-left");
    ExpectNear(device.calls[0].quad[2], {70, 50}, "bottom-right");
    EXPECT_EQ(device.calls[0].color, t->color);
    ASSERT_EQ(device.textStyles.size(), 1u);
    EXPECT_EQ(device.textStyles[0].sizePx, 20);
    EXPECT_EQ(device.textStyles[0].outlineWidthPx, 1);
    t->alignment = TextAlign::Left;
    RenderSystem::RenderFrame();
    // Alignment moves the text only sideways: the left edge sits at the anchor's x of 60, while
    // the 20 px height stays centred on y 40.
    ExpectNear(device.calls[0].quad[0], {60, 30}, "left aligned starts at the anchor");
}

// StyleFor returns a stepped font size and, through its second argument, the factor that brings it
// to the wanted size. Over the loop the wanted height grows from 30 to 36 px.
TEST_F(RenderTest, WorldTextSizeStepsKeepTexturesDuringScaleAnimations) {
    auto* t = GameObject::Create("t")->AddComponent<WorldText>("7");
    t->fontSize = 3;  // 30 px
    float k = 0;
    std::set<float> sizes;
    for (int i = 0; i <= 20; ++i) {
        t->transform().localScale = Vec3::one() * (1 + i * 0.01f);
        const TextStyle s = t->StyleFor(10, &k);
        sizes.insert(s.sizePx);
        // At scale 1.1, for example, the size times the factor must come to 33 px, whichever step
        // was chosen.
        EXPECT_NEAR(s.sizePx * k, 30 * (1 + i * 0.01f), 1e-3) << "drawn at the exact size";
        EXPECT_LE(k, 1.f) << "never magnified";
    }
    // Each distinct size needs its own rendered text, so 21 scales sharing at most three sizes is
    // what keeps an animation cheap.
    EXPECT_LE(sizes.size(), 3u) << "a 20% scale change renders only a few sizes";
}

TEST(CameraTest, ScreenAndWorldPointsRoundTrip) {
    Engine engine;
    Screen::width() = 540;
    Screen::height() = 960;
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->orthographicSize = 10.05f;
    // The view is twice the half-height tall, 20.1 units over 960 px, or about 47.76 pixels per
    // unit.
    const float ppu = 960 / 20.1f;
    struct Case {
        Vec3 screen;
        Vec3 world;
    };
    // Screen points have y up from the bottom-left corner, unlike the output corners in the render
    // tests. The last row is one unit right of the centre and two units below it.
    const Case cases[] = {
        {{270, 480, 0}, {0, 0, 0}},
        {{0, 0, 0}, {-270 / ppu, -10.05f, 0}},
        {{540, 960, 0}, {270 / ppu, 10.05f, 0}},
        {{270 + ppu, 480 - 2 * ppu, 0}, {1, -2, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 w = cam->ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-3f);
        EXPECT_NEAR(w.y, c.world.y, 1e-3f);
        const Vec3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
    }
    EXPECT_NEAR(cam->ScreenToWorldPoint({0, 0, 0}).x, -5.6530f, 1e-3f);
    // Moving the camera moves the view.
    cam->transform().localPosition = {3, 4, -10};
    // The z given is the distance in front of the camera, so 10 from a camera at z -10 lands on
    // the plane z = 0.
    const Vec3 centre = cam->ScreenToWorldPoint({270, 480, 10});
    EXPECT_NEAR(centre.x, 3, 1e-4f);
    EXPECT_NEAR(centre.y, 4, 1e-4f);
    EXPECT_NEAR(centre.z, 0, 1e-4f);
    const Vec3 back = cam->WorldToScreenPoint(cam->ScreenToWorldPoint({17, 901, 0}));
    EXPECT_NEAR(back.x, 17, 1e-2f);
    EXPECT_NEAR(back.y, 901, 1e-2f);
}

// A tagged camera wins over an earlier untagged one, but only while it is enabled. Without one the
// choice falls back to the first usable camera, and it is null when none is left.
TEST(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
    Engine engine;
    auto* plain = GameObject::Create("a")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), plain) << "no tagged camera: the first one";
    auto* tagged = GameObject::Create("b")->AddComponent<Camera>();
    tagged->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), plain);
    plain->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderTest, LineRendererDrawsMitredSegmentsWithWidthAndColourRamps) {
    auto* line = GameObject::Create("l")->AddComponent<LineRenderer>();
    // Three points make two segments, so two solid quads are expected, joined at the middle point.
    line->positions = {{-2, 0, 0}, {0, 0, 0}, {0, 2, 0}};
    line->SetWidth(0.4f);  // 4 px
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 1};
    RenderSystem::RenderFrame();
    ASSERT_EQ(device.calls.size(), 2u);
    EXPECT_EQ(device.calls[0].kind, RecordingDevice::Call::Solid);
    // Horizontal segment from output (30, 50) to the corner (50, 50); the corner's mitre
    // point lies on the diagonal, sqrt(2) * 2 px from the joint.
    const Quad& q = device.calls[0].quad;
    // The line turns up (towards smaller output y), so the outer corner is bottom-right.
    ExpectNear(q[0], {30, 52}, "start, outer side");
    ExpectNear(q[3], {30, 48}, "start, inner side");
    ExpectNear(q[1], {52, 52}, "outer mitre");
    ExpectNear(q[2], {48, 48}, "inner mitre");
    // Only the direction of the ramp is checked: red falls and blue rises from the first segment
    // to the second.
    EXPECT_GT(device.calls[0].color.r, device.calls[1].color.r);
    EXPECT_LT(device.calls[0].color.b, device.calls[1].color.b);
    // Local positions follow the object.
    line->useWorldSpace = false;
    // The same positions now count from the object, so moving it by 1 unit shifts the start from x
    // 30 to x 40.
    line->transform().localPosition = {1, 0, 0};
    RenderSystem::RenderFrame();
    ExpectNear(device.calls[0].quad[0], {40, 52}, "local space");
}

TEST(RichTextTest, TagsSplitRuns) {
    const Color w = Color::white();
    const Color red = Color::RGBA8(255, 0, 0);
    struct Case {
        const char* text;
        bool rich;
        std::vector<TextRun> expect;
    };
    // Runs are text, bold, colour and size. An unclosed tag lasts to the end of the text, while
    // unknown tags, bad colours and stray closing tags stay as literal text instead of being
    // dropped.
    const Case cases[] = {
        {"plain", true, {{"plain", false, w, 20}}},
        {"a <b>bold</b> c", true, {{"a ", false, w, 20}, {"bold", true, w, 20}, {" c", false, w, 20}}},
        {"<color=#ff0000>red</color>!", true, {{"red", false, red, 20}, {"!", false, w, 20}}},
        {"<size=40>Big<b>Bold</b></size>", true, {{"Big", false, w, 40}, {"Bold", true, w, 40}}},
        {"<b>x", true, {{"x", true, w, 20}}},
        {"1 < 2 <i>", true, {{"1 < 2 <i>", false, w, 20}}},
        {"<color=#zz0000>x</color>", true, {{"<color=#zz0000>x</color>", false, w, 20}}},
        {"<b>raw</b>", false, {{"<b>raw</b>", false, w, 20}}},
        {"</b>x", true, {{"</b>x", false, w, 20}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.text, c.rich, false, w, 20), c.expect) << c.text;
}

TEST(RichTextTest, Utf8Decoding) {
    // The sample holds one character each of one, two, three and four bytes.
    EXPECT_EQ(DecodeUtf8("a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80"),
              (std::u32string{U'a', 0xF1, 0x20AC, 0x1F600}));
    EXPECT_EQ(DecodeUtf8("\xC3"), std::u32string{0xFFFD});
    // A lead byte without its continuation becomes one replacement character, and the byte after
    // it is still decoded, so the x is not lost.
    EXPECT_EQ(DecodeUtf8("\xC3x"), (std::u32string{0xFFFD, U'x'}));
}

TEST_F(RenderTest, ParticlesDrawSheetFramesAtTheirSizeAndFade) {
    device.sizes["sheet"] = {200, 200};
    auto* go = GameObject::Create("fx");
    go->transform().localPosition = {1, 0, 0};
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->sprite = "sheet";
    ps->tilesX = ps->tilesY = 2;
    // Frames count from 0 at the top-left, row by row, so 3 is the bottom-right of a 2 x 2 sheet.
    ps->startFrame = 3;
    ps->startSpeed = 0;
    ps->startSize = 0.5f;  // 5 px
    ps->startLifetime = 1;
    ps->endAlphaMultiplier = 0;
    ps->startColor = {1, 0, 0, 1};
    ps->bursts = {{0, 2}};
    ps->Simulate(0.5f);
    RenderSystem::RenderFrame();
    ASSERT_EQ(device.calls.size(), 2u);
    const auto& c = device.calls[0];
    EXPECT_EQ(c.uv, (UvRect{0.5f, 0.5f, 1, 1})) << "bottom-right frame of the sheet";
    // With no speed the particle stays at the emitter, output (60, 50), and its 5 px size reaches
    // 2.5 px to each side.
    ExpectNear(c.quad[0], {57.5f, 47.5f}, "top-left");
    ExpectNear(c.quad[2], {62.5f, 52.5f}, "bottom-right");
    // Alpha goes from 1 to the end multiplier 0 over a life of 1 s, so it is 0.5 after 0.5 s.
    EXPECT_NEAR(c.color.a, 0.5f, 1e-3f) << "half way through its life";
    EXPECT_EQ(c.color.r, 1);
    // The request covers the whole sheet: two frames across at 5 px each make 10 px.
    EXPECT_EQ(device.asked.back().w, 10) << "the sheet is asked for two frames wide";
    ps->gameObject()->SetActive(false);
    RenderSystem::RenderFrame();
    EXPECT_TRUE(device.calls.empty());
}

}  // namespace
