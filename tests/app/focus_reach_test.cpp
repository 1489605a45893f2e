// Every button a finger can press on every screen and dialog of the game (the walk of
// screen_walk.h) is reached by Tab from the screen's first focus, and Tab comes round to
// that first focus again. A button counts as pressable when a touch somewhere on it (a grid
// of points over it) reaches it: shown, interactable and not under another screen.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "match/settings_keys.h"
#include "platform/core/engine.h"
#include "platform/io/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/focus.h"
#include "platform/ui/rect_transform.h"
#include "tests/app/screen_walk.h"
#include "tests/app/scripted_game.h"

using namespace mirlobo;
using mirlobo::testing::ScriptedGame;
using mirlobo::testing::ScriptedGameTest;

namespace {

std::string PathOf(const GameObject* go) {
    std::string path = go->name;
    for (const Transform* t = go->transform().parent(); t; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

bool Interactable(const Component* c) {
    if (const auto* b = dynamic_cast<const Button*>(c)) return b->IsInteractable();
    if (const auto* b = dynamic_cast<const AnimatedButton*>(c)) return b->IsInteractable();
    return false;
}

// The buttons a touch reaches now: some point of a 7 x 7 grid over the button, on the screen.
std::vector<Component*> Pressable() {
    std::vector<Component*> all;
    for (const auto& root : Engine::Get().roots()) {
        root->ForEachComponentInChildren<Button>([&](Button* b) { all.push_back(b); });
        root->ForEachComponentInChildren<AnimatedButton>([&](AnimatedButton* b) { all.push_back(b); });
    }
    std::vector<Component*> out;
    for (Component* c : all) {
        const auto* rt = c->GetComponent<RectTransform>();
        if (!rt || !c->isActiveAndEnabled() || !Interactable(c)) continue;
        const Rect r = rt->screenRect();
        bool reached = false;
        for (int i = 0; i < 7 && !reached; ++i)
            for (int j = 0; j < 7 && !reached; ++j) {
                const Vec2 p{r.x + r.width * (0.5f + static_cast<float>(i)) / 7,
                             r.y + r.height * (0.5f + static_cast<float>(j)) / 7};
                if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(Screen::width()) ||
                    p.y >= static_cast<float>(Screen::height()))
                    continue;
                GameObject* hit = RaycastUI(p);
                reached = hit && EventSystem::FindPressHandler(hit) == c;
            }
        if (reached) out.push_back(c);
    }
    return out;
}

class FocusReach : public ScriptedGameTest, public mirlobo::testing::ScreenWalker {
  protected:
    FocusReach() : ScriptedGameTest(11) {}
    void SetUp() override {
        ScriptedGameTest::SetUp();
        Settings::SetInt(kLanguageIndexKey, 0);
        game = std::make_unique<ScriptedGame>(true);
        Run("frame 0.016\nframe 0.016\n");
    }
    void Run(const std::string& lines) override {
        if (!HasFatalFailure()) ScriptedGameTest::Run(lines);
    }
    void RunUntil(const std::function<bool()>& done) override {
        if (!HasFatalFailure()) {
            ASSERT_TRUE(game->runner.RunUntil(done, 60));
        }
    }

    void Look(const std::string& screen) override {
        if (HasFatalFailure()) return;
        ++screens_;
        Focus::Refresh();
        const std::vector<Component*> pressable = Pressable();
        if (!Focus::shown()) Run("key Tab\n");  // the first key only shows the focus
        const FocusItem first = Focus::current();
        if (!pressable.empty() && !first) {
            misses_.push_back(screen + ": nothing has the focus");
            return;
        }
        std::set<const Component*> reached;
        if (first.button) reached.insert(first.button);
        const size_t places = Focus::Candidates().size();
        for (size_t k = 0; k < places; ++k) {
            Run("key Tab\n");
            if (Component* b = Focus::current().button) reached.insert(b);
        }
        if (Focus::current() != first)
            misses_.push_back(screen + ": Tab does not come round to the first focus");
        for (const Component* c : pressable)
            if (!reached.count(c)) misses_.push_back(screen + ": " + PathOf(c->gameObject()));
        pressed_ += pressable.size();
    }

    std::vector<std::string> misses_;
    int screens_ = 0;
    size_t pressed_ = 0;
};

TEST_F(FocusReach, EveryPressableButtonOfEveryScreenIsReachedByTab) {
    mirlobo::testing::WalkEveryScreen(*this);
    std::string all;
    for (const std::string& m : misses_) all += "\n  " + m;
    EXPECT_TRUE(misses_.empty()) << misses_.size() << " not reached on " << screens_ << " screens:" << all;
    EXPECT_GT(screens_, 40);
    EXPECT_GT(pressed_, 100u);  // the walk saw the buttons of its screens
}

}  // namespace
