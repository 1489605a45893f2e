// What a player reads at a glance in the game scene: the goal counters each in a slot of
// their own, clear of one another and of the limit and the score, and the chain's count that
// follows the finger.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "match/item.h"
#include "match/level_manager.h"
#include "match/line.h"
#include "match/settings_keys.h"
#include "match/square.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/world_text.h"
#include "platform/sdl/sdl_device.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "shell/hud/target_gui.h"
#include "shell/prefabs/chain_look.h"
#include "shell/scenes/game_scene.h"
#include "tests/shell/real_game_scene.h"
#include "tests/support/label_fit.h"

namespace mirlobo {
namespace {

// The game scene with the real assets on a w x h screen, drawn offscreen so that texts are
// measured with the real font, playing level n.
class Glance : public RealGameScene {
  protected:
    void Play(int n, int w, int h) {
        RealGameScene::Play(n, w, h);
        if (HasFatalFailure()) return;
        runner_->RunFor(0.5f);
    }

    static Rect ScreenRectOf(GameObject* go) { return go->GetComponent<RectTransform>()->screenRect(); }
};

bool Overlap(const Rect& a, const Rect& b) {
    constexpr float kSlack = 0.5f;  // pixels shared by edges that touch
    return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
           b.y + kSlack < a.y + a.height;
}

bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.x + kSlack >= outer.x && inner.y + kSlack >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

struct GoalCase {
    int level;
    size_t goals;
    int w, h;
};

void PrintTo(const GoalCase& c, std::ostream* os) {
    *os << "level " << c.level << " at " << c.w << "x" << c.h;
}

class GoalSlots : public Glance, public ::testing::WithParamInterface<GoalCase> {};

// Every goal's slot lies between the limit and the score and clear of the others, and its
// count, drawn with the real font, keeps inside its slot.
TEST_P(GoalSlots, NeverRunTogether) {
    const GoalCase c = GetParam();
    Play(c.level, c.w, c.h);
    LevelManager* lm = LevelManager::i();
    std::vector<GameObject*> entries;
    for (GameObject* display : {lm->hud().blocksObject, lm->hud().scoreTargetObject,
                                lm->hud().cageTargetObject, lm->hud().bombTargetObject})
        if (display && display->activeInHierarchy()) entries.push_back(display);
    if (lm->hud().ingrObject && lm->hud().ingrObject->activeInHierarchy())
        for (auto& child : lm->hud().ingrObject->children())
            if (child->activeInHierarchy()) entries.push_back(child.get());
    ASSERT_EQ(entries.size(), c.goals) << "level " << c.level;

    GameObject* panel = lm->hud().panelTop;
    const Rect limit = ScreenRectOf(panel->FindChild("LimitTitle"));
    const Rect score = ScreenRectOf(panel->FindChild("ScoreTitle"));
    const Rect bar = ScreenRectOf(panel);
    const Rect middle{limit.x + limit.width, bar.y, score.x - (limit.x + limit.width), bar.height};
    std::vector<Rect> slots;
    for (GameObject* e : entries) {
        const Rect slot = ScreenRectOf(e->FindChild("Slot"));
        EXPECT_TRUE(Inside(slot, middle)) << "level " << c.level << " " << e->name;
        for (const Rect& other : slots)
            EXPECT_FALSE(Overlap(slot, other)) << "level " << c.level << " " << e->name;
        slots.push_back(slot);

        auto* gui = e->GetComponent<TargetGUI>();
        ASSERT_NE(gui, nullptr);
        auto* count = gui->text->GetComponent<Text>();
        ASSERT_FALSE(count->text.empty()) << e->name;
        EXPECT_TRUE(Inside(ScreenRectOf(count->gameObject()), slot)) << "level " << c.level << " " << e->name;
    }
    // Every text of the panel as drawn with the real font: each count inside its capsule
    // (clear of the capsule's rim), the titles and numbers inside their insets, none below
    // the readable size (16 pixels on a 540-pixel-wide screen, in proportion on others).
    RenderSystem::RenderFrame();
    mirlobo::testing::FitRules rules;
    rules.minFontPx *= static_cast<float>(c.w) / 540;
    for (const std::string& misfit : mirlobo::testing::LabelMisfits(rules))
        if (misfit.find("/PanelTop/") != std::string::npos)
            ADD_FAILURE() << "level " << c.level << ": " << misfit;
    for (GameObject* e : entries) {
        const GameObject* count = e->GetComponent<TargetGUI>()->text;
        bool seen = false;
        for (const auto& l : mirlobo::testing::ShownLabels(rules))
            if (l.text->gameObject() == count) {
                seen = true;
                EXPECT_EQ(l.backing, e->FindChild("Slot")) << "level " << c.level << " " << e->name;
            }
        EXPECT_TRUE(seen) << "level " << c.level << " " << e->name << ": its count is not drawn";
    }
}

// One goal (ingredients, cages, bombs), two goals (of 3 and of 35 pieces), three and four
// goals, at the default window and at a larger one of the same shape.
INSTANTIATE_TEST_SUITE_P(Levels, GoalSlots,
                         ::testing::Values(GoalCase{8, 1, 540, 960}, GoalCase{6, 1, 540, 960},
                                           GoalCase{11, 1, 540, 960}, GoalCase{20, 2, 540, 960},
                                           GoalCase{3, 2, 540, 960}, GoalCase{19, 3, 540, 960},
                                           GoalCase{56, 4, 540, 960}, GoalCase{8, 1, 810, 1440},
                                           GoalCase{20, 2, 810, 1440}, GoalCase{3, 2, 810, 1440},
                                           GoalCase{19, 3, 810, 1440}));

// The count follows the finger from the third piece on, in white, and turns gold at the
// sixth, where the chain's bonus piece falls.
TEST_F(Glance, TheChainsCountShowsFromThreeAndTurnsGoldAtTheBonusPiece) {
    Play(2, 540, 960);
    LevelManager* lm = LevelManager::i();
    ChainLook* look = lm->chain().line() ? lm->chain().line()->GetComponent<ChainLook>() : nullptr;
    ASSERT_NE(look, nullptr);
    // Row 1 is a row of plain pieces: seven of one colour.
    std::vector<Item*> row;
    for (int col = 0; col < 7; ++col) {
        Square* sq = lm->GetSquare(col, 1);
        ASSERT_TRUE(sq && sq->item) << col;
        sq->item->SetColor(1);
        row.push_back(sq->item.get());
    }
    const Camera* cam = Camera::main();
    auto screen = [&](Item* it) {
        const Vec3 p = cam->WorldToScreenPoint(it->transform().position());
        return Vec2{p.x, p.y};
    };
    WorldText* count = look->countLabel();
    const struct {
        size_t length;
        bool shown;
        const char* text;
        bool gold;
    } steps[] = {{1, false, "", false}, {2, false, "", false}, {3, true, "3", false},
                 {5, true, "5", false}, {6, true, "6", true},  {7, true, "7", true}};
    size_t taken = 0;
    for (const auto& s : steps) {
        while (taken < s.length) {
            if (taken == 0)
                runner_->Press(screen(row[0]));
            else
                runner_->Move(screen(row[taken]));
            runner_->Step();
            ++taken;
        }
        ASSERT_EQ(lm->chain().destroyAnyway().size(), s.length);
        EXPECT_EQ(count->gameObject()->activeInHierarchy(), s.shown) << s.length;
        if (!s.shown) continue;
        EXPECT_EQ(count->text, s.text);
        const Color want = ChainLook::CountColor(s.gold);
        EXPECT_EQ(count->color.r, want.r) << s.length;
        EXPECT_EQ(count->color.b, want.b) << s.length;
        // Near the finger, not left at the first piece.
        const Vec3 at = cam->WorldToScreenPoint(count->transform().position());
        const Vec2 finger = screen(row[s.length - 1]);
        const float cell = (screen(row[1]) - screen(row[0])).magnitude();
        EXPECT_LT((Vec2{at.x, at.y} - finger).magnitude(), 1.5f * cell) << s.length;
    }
    // Stepping back below three hides it again; lifting the finger clears the line's looks.
    runner_->Move(screen(row[5]));
    runner_->Step();
    runner_->Move(screen(row[4]));
    runner_->Step();
    EXPECT_EQ(count->text, "5");
    EXPECT_FALSE(ChainLook::CountColor(false) == ChainLook::CountColor(true));
    runner_->Release();
    runner_->Step();
    EXPECT_FALSE(count->gameObject()->activeInHierarchy());
    EXPECT_FALSE(look->tail()->gameObject()->activeInHierarchy());
}

}  // namespace
}  // namespace mirlobo
