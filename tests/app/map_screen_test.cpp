// The level map on windows of every shape: the land covers the window, every marker and the
// avatar fit across it, the avatar leaves the marker above it in sight, and the note at the
// end of the map speaks the player's language.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "app/state_dump.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/json_text.h"
#include "platform/core/random.h"
#include "platform/headless/headless.h"
#include "platform/io/language_table.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "progress/levels_map.h"
#include "progress/map_camera.h"
#include "progress/waypoints.h"
#include "shell/kit/language_manager.h"

using namespace mirlobo;

namespace {

// A rectangle in world units.
struct Box {
    float x0, y0, x1, y1;
    bool Inside(const Box& o, float slack = 1e-3f) const {
        return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
    }
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    Box Union(const Box& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

Box DrawnBox(const SpriteRenderer& sr) {
    const auto corners = sr.WorldCorners();
    Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Vec3& c : corners) b = b.Union({c.x, c.y, c.x, c.y});
    return b;
}

// Everything drawn of an object and its children.
Box DrawnBox(GameObject* go) {
    std::vector<SpriteRenderer*> all = go->GetComponentsInChildren<SpriteRenderer>();
    Box b = DrawnBox(*all.at(0));
    for (const SpriteRenderer* sr : all) b = b.Union(DrawnBox(*sr));
    return b;
}

class MapScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings::Use(std::make_unique<MemoryBackend>());
        Resources::ClearOverrides();
        Random::InitState(3);
    }
    void TearDown() override { Resources::ClearOverrides(); }

    // The game on its map, as a script starts it.
    void Start() {
        SceneRequest r;
        r.headless = true;
        r.script = "unused";
        ASSERT_EQ(StartScenes(engine, r), -1);
        runner.RunFor(0.1f);
        map = LevelsMap::instance();
        ASSERT_NE(map, nullptr);
        ASSERT_NE(map->MapCamera.get(), nullptr);
    }
    void Window(int w, int h) {
        Screen::width() = w;
        Screen::height() = h;
        runner.Step(2);
    }
    // Moves the map so that the view is centred on a point (as far as the map goes) and shows it.
    void Look(Vec2 at) {
        map->MapCamera->SetPosition(at);
        runner.Step();
    }
    // What the window shows, in world units.
    static Box View() {
        const Camera* cam = Camera::main();
        const float h = cam->orthographicSize;
        const float w = h * static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
        const Vec2 c = cam->transform().position().xy();
        return {c.x - w, c.y - h, c.x + w, c.y + h};
    }
    std::vector<Box> Land() const {
        std::vector<Box> tiles;
        for (SpriteRenderer* sr :
             map->gameObject()->FindChild("Land")->GetComponentsInChildren<SpriteRenderer>())
            if (sr->isActiveAndEnabled() && sr->sprite.starts_with("map_bg_")) tiles.push_back(DrawnBox(*sr));
        return tiles;
    }
    // Points of the view (a grid reaching its edges) that no land picture covers.
    std::vector<Vec2> Uncovered() const {
        const Box v = View();
        const std::vector<Box> tiles = Land();
        std::vector<Vec2> out;
        constexpr int kSteps = 24;
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j) {
                const Vec2 p{v.x0 + (v.x1 - v.x0) * static_cast<float>(i) / kSteps,
                             v.y0 + (v.y1 - v.y0) * static_cast<float>(j) / kSteps};
                if (std::none_of(tiles.begin(), tiles.end(), [&](const Box& t) {
                        return p.x >= t.x0 - 1e-3f && p.x <= t.x1 + 1e-3f && p.y >= t.y0 - 1e-3f &&
                               p.y <= t.y1 + 1e-3f;
                    }))
                    out.push_back(p);
            }
        return out;
    }
    GameObject* Character() const { return map->WaypointsMover->gameObject(); }

    Engine engine;
    HeadlessRunner runner{engine};
    LevelsMap* map = nullptr;
};

// Landscape, portrait, square-ish, very tall and very wide windows, each reached by resizing
// the window of the one before: the land covers the window wherever the map is scrolled, and
// each marker, scrolled up or down into view, is drawn whole inside the window with its stars;
// so is the avatar.
TEST_F(MapScreenTest, EveryWindowShapeIsCoveredByLandWithEveryMarkerInside) {
    for (int n = 1; n < 200; ++n) Settings::SetInt(LevelStarsKey(n), 1);  // every level open
    Start();
    const std::vector<MapLevel*> markers = map->GetMapLevels();
    ASSERT_GT(markers.size(), 20u);
    const struct {
        int w, h;
    } windows[] = {{1280, 720}, {540, 960},   {960, 540},  {1920, 1080}, {400, 1000},
                   {2000, 600}, {1000, 1000}, {300, 1400}, {3000, 500}};
    for (const auto& win : windows) {
        SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
        Window(win.w, win.h);
        for (const float y : {-1e6f, 40.f, 1e6f}) {  // the bottom, somewhere between, the top
            Look({0, y});
            const std::vector<Vec2> holes = Uncovered();
            EXPECT_TRUE(holes.empty())
                << holes.size() << " points of the window without land, the first at " << holes.front().x
                << "," << holes.front().y << " (camera at " << y << ")";
        }
        // The map shown again puts the view on the avatar; from there it is scrolled up and down
        // only, and each marker comes into view whole.
        map->Reset();
        runner.Step();
        const float x = Camera::main()->transform().position().x;
        for (MapLevel* m : markers) {
            Look({x, m->transform().position().y});
            EXPECT_TRUE(DrawnBox(m->gameObject()).Inside(View())) << "level " << m->Number;
        }
        // The avatar on the last level, at the top of the map.
        map->TeleportToLevelInternal(markers.back()->Number, true);
        Look(Character()->transform().position().xy());
        EXPECT_TRUE(DrawnBox(Character()).Inside(View())) << "the avatar";
        map->TeleportToLevelInternal(1, true);
    }
}

// The avatar stands beside its marker: wherever it stands, and all the way up and down its
// bob, its pin leaves its own number and every other marker in sight.
TEST_F(MapScreenTest, TheAvatarLeavesItsNumberAndTheMarkerAboveInSight) {
    for (int n = 1; n < 200; ++n) Settings::SetInt(LevelStarsKey(n), 1);
    Start();
    const std::vector<MapLevel*> markers = map->GetMapLevels();
    ASSERT_GT(markers.size(), 1u);
    // The bobbing pin is the avatar's second child (as the game shows and hides it).
    GameObject* pin = Character()->children().size() > 1 ? Character()->children()[1].get() : nullptr;
    ASSERT_NE(pin, nullptr);
    // Where the pin is drawn about the avatar's point over a whole bob.
    auto relative = [&] {
        const Box b = DrawnBox(pin);
        const Vec2 at = Character()->transform().position().xy();
        return Box{b.x0 - at.x, b.y0 - at.y, b.x1 - at.x, b.y1 - at.y};
    };
    Box bob = relative();
    for (int frame = 0; frame < 240; ++frame) {
        runner.Step();
        bob = bob.Union(relative());
    }
    ASSERT_GT(bob.y1 - bob.y0, 1.6f) << "the pin bobs";
    for (MapLevel* m : markers) {
        map->TeleportToLevelInternal(m->Number, true);
        runner.Step();
        const Vec2 at = Character()->transform().position().xy();
        const Box drawn{at.x + bob.x0, at.y + bob.y0, at.x + bob.x1, at.y + bob.y1};
        // The number in the middle of its own marker.
        const Vec2 own = m->transform().position().xy();
        EXPECT_FALSE(drawn.Overlaps({own.x - 0.45f, own.y - 0.4f, own.x + 0.45f, own.y + 0.4f}))
            << "the pin covers the number of level " << m->Number;
        for (MapLevel* other : markers) {
            if (other == m) continue;
            EXPECT_FALSE(drawn.Overlaps(DrawnBox(*other->GetComponent<SpriteRenderer>())))
                << "standing on level " << m->Number << ", the pin covers level " << other->Number;
        }
    }
}

// The note at the end of the map is the language table's text, in the language chosen, read
// where the player reads it: among the shown labels once the map is scrolled to its end.
TEST_F(MapScreenTest, TheMoreLevelsNoteSpeaksTheChosenLanguage) {
    Start();
    ASSERT_NE(LanguageManager::i(), nullptr);
    // The note among the shown labels of the dump, as one label of its own.
    auto shown = [](const std::string& text) {
        return DumpValue(DumpState(), "texts").find(JsonQuote(text)) != std::string::npos;
    };
    const std::string english = LocalizedText("GameCompleteMore");
    Look({0, 0});
    EXPECT_FALSE(shown(english)) << "far above the first level, the note is not on the screen";
    Look({0, 1e6f});
    EXPECT_TRUE(shown(english)) << DumpValue(DumpState(), "texts");
    LanguageManager::i()->SetLanguage(2);
    runner.Step();
    const std::string french = LocalizedText("GameCompleteMore");
    ASSERT_NE(french, english);
    EXPECT_TRUE(shown(french)) << "the note follows the change at once: " << DumpValue(DumpState(), "texts");
    EXPECT_FALSE(shown(english));
}

}  // namespace
