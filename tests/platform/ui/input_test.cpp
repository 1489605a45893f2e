// Hit testing and pointer dispatch: topmost target, clicks, the input switch, touches on
// the interface versus the world, buttons and the animated button.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/ui/ui_fixture.h"

namespace mirlobo {
namespace {

using testing::UiWorld;

// Screen 1080 x 1920, so canvas units are screen pixels. Button A spans x 240..440 and
// B x 640..840, both y 860..1060.
struct TwoButtons : ::testing::Test {
    UiWorld ui;
    Canvas* canvas = MakeCanvas();
    EventSystem* events = MakeEventSystem();
    int clicksA = 0, clicksB = 0;
    Button* a = MakeButton(canvas->gameObject(), "A", AnchorPreset::Center, {-200, 0}, {200, 200}, "a",
                           [this] { ++clicksA; });
    Button* b = MakeButton(canvas->gameObject(), "B", AnchorPreset::Center, {200, 0}, {200, 200}, "b",
                           [this] { ++clicksB; });
    static constexpr Vec2 kA{340, 960}, kB{740, 960}, kOutside{540, 300};
};

TEST_F(TwoButtons, HitTestPicksTheTopmostTarget) {
    EXPECT_EQ(RaycastUI(kA), a->gameObject());
    EXPECT_EQ(RaycastUI(kOutside), nullptr);
    // A later sibling over A is on top ...
    Image* cover = MakeImage(canvas->gameObject(), "Cover", AnchorPreset::Center, {-200, 0}, {100, 100}, "c");
    EXPECT_EQ(RaycastUI(kA), cover->gameObject());
    EXPECT_EQ(RaycastUI(kA + Vec2{80, 0}), a->gameObject());  // outside the cover
    // ... unless it is no raycast target, inactive, or in a group that lets touches through.
    cover->raycastTarget = false;
    EXPECT_EQ(RaycastUI(kA), a->gameObject());
    cover->raycastTarget = true;
    cover->gameObject()->SetActive(false);
    EXPECT_EQ(RaycastUI(kA), a->gameObject());
    cover->gameObject()->SetActive(true);
    auto* group = cover->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(RaycastUI(kA), a->gameObject());
    // Labels do not catch touches by default.
    MakeText(b->gameObject(), "Label", AnchorPreset::Stretch, {}, {}, "B");
    EXPECT_EQ(RaycastUI(kB), b->gameObject());
}

TEST_F(TwoButtons, HigherCanvasIsHitFirstAndMasksClipHits) {
    Canvas* popup = MakeCanvas("Popup", 5);
    Image* shade = MakeImage(popup->gameObject(), "Shade", AnchorPreset::Stretch, {}, {}, "",
                             Color{0, 0, 0, 0.5f});
    EXPECT_EQ(RaycastUI(kA), shade->gameObject());
    popup->SetSortingOrder(-5);
    EXPECT_EQ(RaycastUI(kA), a->gameObject());
    popup->gameObject()->SetActive(false);

    Image* view = MakeImage(canvas->gameObject(), "View", AnchorPreset::BottomLeft, {0, 0}, {300, 300}, "v");
    view->gameObject()->AddComponent<RectMask>();
    Image* row = MakeImage(view->gameObject(), "Row", AnchorPreset::BottomLeft, {200, 0}, {300, 100}, "r");
    EXPECT_EQ(RaycastUI({250, 50}), row->gameObject());
    EXPECT_EQ(RaycastUI({400, 50}), nullptr);  // the row goes on there, but outside the mask
}

TEST_F(TwoButtons, ClickOnlyWhenReleasedOverThePressedElement) {
    ui.Tap(kA);
    EXPECT_EQ(clicksA, 1);
    // Pressed on A, released on B: nobody clicks.
    ui.runner.Press(kA);
    ui.runner.Move(kB);
    ui.runner.Release(kB);
    ui.runner.Step(4);
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);
    // Pressed outside, released on A: no click either.
    ui.runner.Press(kOutside);
    ui.runner.Release(kA);
    ui.runner.Step(3);
    EXPECT_EQ(clicksA, 1);
    // Leaving and coming back before the release still clicks.
    ui.runner.Press(kA);
    ui.runner.Move(kOutside);
    ui.runner.Move(kA);
    ui.runner.Release(kA);
    ui.runner.Step(5);
    EXPECT_EQ(clicksA, 2);
    // A child image of the button passes the click up to it.
    MakeImage(b->gameObject(), "Icon", AnchorPreset::Center, {}, {50, 50}, "icon");
    ui.Tap(kB);
    EXPECT_EQ(clicksB, 1);
}

// A touchpad tap or a synthetic click: press and release arrive within one frame.
TEST_F(TwoButtons, APressAndReleaseInOneFrameClicks) {
    ui.runner.Click(kA);
    ui.runner.Step();
    EXPECT_TRUE(a->pressed());  // the frame of the press shows the button pressed
    EXPECT_EQ(clicksA, 0);
    ui.runner.Step();
    EXPECT_FALSE(a->pressed());
    EXPECT_EQ(clicksA, 1);
    ui.runner.Click(kB);
    ui.runner.Click(kB);
    ui.runner.Step(6);
    EXPECT_EQ(clicksB, 2);
    EXPECT_EQ(clicksA, 1);
}

TEST_F(TwoButtons, InputSwitchBlocksPressAndClickUntilBackOn) {
    events->SetInput(false);
    ui.Tap(kA);
    EXPECT_EQ(clicksA, 0);
    EXPECT_FALSE(a->pressed());
    events->SetInput(true);
    ui.Tap(kA);
    EXPECT_EQ(clicksA, 1);

    // A press in progress when input goes off is released without a click.
    ui.runner.Press(kA);
    ui.runner.Step();
    EXPECT_TRUE(a->pressed());
    events->SetInput(false);
    ui.runner.Step();
    EXPECT_FALSE(a->pressed());
    events->SetInput(true);
    ui.runner.Release(kA);
    ui.runner.Step(2);
    EXPECT_EQ(clicksA, 1);

    // A touch that began while input was off stays ignored after it comes back.
    events->SetInput(false);
    ui.runner.Press(kA);
    ui.runner.Step();
    events->SetInput(true);
    ui.runner.Release(kA);
    ui.runner.Step(2);
    EXPECT_EQ(clicksA, 1);
}

TEST_F(TwoButtons, TouchesStartingOnTheInterfaceAreReportedForTheWorldBelow) {
    ui.runner.Press(kA);
    ui.runner.Step();
    EXPECT_TRUE(EventSystem::PointerStartedOnUI(0));
    EXPECT_TRUE(EventSystem::IsPointerOverUI(0));
    ui.runner.Move(kOutside);
    ui.runner.Step();
    EXPECT_TRUE(EventSystem::PointerStartedOnUI(0));
    EXPECT_FALSE(EventSystem::IsPointerOverUI(0));
    // Still reported in the frame the touch ends, when game code sees the release.
    ui.runner.Release(kOutside);
    bool startedOnUiAtRelease = false;
    struct Probe : Component {
        bool* out;
        void Update() override {
            for (const Touch& t : Input::touches())
                if (t.phase == TouchPhase::Ended) *out = EventSystem::PointerStartedOnUI(t.fingerId);
        }
    };
    GameObject::Create("Probe")->AddComponent<Probe>()->out = &startedOnUiAtRelease;
    ui.runner.Step();
    EXPECT_TRUE(startedOnUiAtRelease);

    // A touch that starts on the world is not the interface's, even over a button later;
    // so is a second finger, tracked on its own.
    ui.runner.Press(kOutside, 0);
    ui.runner.Press(kB, 1);
    ui.runner.Step(2);
    EXPECT_FALSE(EventSystem::PointerStartedOnUI(0));
    EXPECT_TRUE(EventSystem::PointerStartedOnUI(1));
    ui.runner.Move(kA, 0);
    ui.runner.Step();
    EXPECT_FALSE(EventSystem::PointerStartedOnUI(0));
    EXPECT_TRUE(EventSystem::IsPointerOverUI(0));
    // Tracking goes on while input is off: a blocked popup still shields the board.
    ui.runner.Release(kA, 0);
    ui.runner.Step(2);
    events->SetInput(false);
    ui.runner.Press(kA, 0);
    ui.runner.Step();
    EXPECT_TRUE(EventSystem::PointerStartedOnUI(0));
}

TEST_F(TwoButtons, ButtonTintAndInteractable) {
    ui.runner.Press(kA);
    ui.runner.Step();
    EXPECT_EQ(a->targetGraphic->transitionTint, a->pressedColor);
    ui.runner.Release(kA);
    ui.runner.Step();
    EXPECT_EQ(a->targetGraphic->transitionTint, a->normalColor);
    a->interactable = false;
    ui.Tap(kA);
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(a->targetGraphic->transitionTint, a->disabledColor);
    // A group above that is not interactable blocks the click too.
    a->interactable = true;
    canvas->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    ui.Tap(kA);
    EXPECT_EQ(clicksA, 1);
}

TEST_F(TwoButtons, ScaleTransitionShrinksWhilePressed) {
    b->transition = ButtonTransition::Scale;
    ui.runner.Press(kB);
    ui.runner.Step();
    EXPECT_FLOAT_EQ(b->transform().localScale.x, b->pressedScale);
    ui.runner.Release(kB);
    ui.runner.Step();
    EXPECT_FLOAT_EQ(b->transform().localScale.x, 1);
    EXPECT_EQ(clicksB, 1);
}

// Both kinds of button act only on a release over the one that was pressed, and look pressed
// only while the touch is on it. Each path presses at its first point, moves through the
// others one frame each and releases at the last.
TEST(ButtonRelease, OnlyAReleaseOverThePressedButtonActsAndItsLookFollowsTheTouch) {
    // Buttons A (x 240..440) and B (x 640..840), y 860..1060, on a 1080 x 1920 screen.
    constexpr Vec2 kA{340, 960}, kB{740, 960}, kAway{340, 1405};  // 445 px above A
    struct Path {
        const char* name;
        std::vector<Vec2> points;
        std::vector<bool> pressedLook;  // of A, at each point
        int clicksA, clicksB;
    };
    const Path paths[] = {
        {"released inside", {kA, kA + Vec2{60, 40}}, {true, true}, 1, 0},
        {"released outside", {kA, kAway}, {true, false}, 0, 0},
        {"released on another button", {kA, kB}, {true, false}, 0, 0},
        {"left and came back", {kA, kAway, kA}, {true, false, true}, 1, 0},
        {"left for another button and came back", {kA, kB, kA}, {true, false, true}, 1, 0},
    };
    for (const bool animated : {false, true}) {
        for (const Path& c : paths) {
            SCOPED_TRACE(std::string(animated ? "animated, " : "plain, ") + c.name);
            UiWorld ui;
            Canvas* canvas = MakeCanvas();
            MakeEventSystem();
            int clicksA = 0, clicksB = 0;
            std::function<bool()> looksPressed;
            if (animated) {
                AnimatedButton* a = MakeAnimatedButton(canvas->gameObject(), "A", AnchorPreset::Center,
                                                       {-200, 0}, {200, 200}, "a", [&] { ++clicksA; });
                MakeAnimatedButton(canvas->gameObject(), "B", AnchorPreset::Center, {200, 0}, {200, 200}, "b",
                                   [&] { ++clicksB; });
                looksPressed = [a] { return a->transform().localScale.x < 0.999f; };
            } else {
                Button* a = MakeButton(canvas->gameObject(), "A", AnchorPreset::Center, {-200, 0}, {200, 200},
                                       "a", [&] { ++clicksA; });
                MakeButton(canvas->gameObject(), "B", AnchorPreset::Center, {200, 0}, {200, 200}, "b",
                           [&] { ++clicksB; });
                looksPressed = [a] {
                    EXPECT_EQ(a->pressed(), a->targetGraphic->transitionTint == a->pressedColor);
                    return a->pressed();
                };
            }
            for (size_t k = 0; k < c.points.size(); ++k) {
                if (k == 0)
                    ui.runner.Press(c.points[k]);
                else
                    ui.runner.Move(c.points[k]);
                ui.runner.Step();
                EXPECT_EQ(looksPressed(), c.pressedLook[k]) << "at point " << k;
                EXPECT_EQ(clicksA + clicksB, 0) << "nothing acts before the release";
            }
            ui.runner.Release(c.points.back());
            ui.runner.RunFor(0.5f);
            EXPECT_EQ(clicksA, c.clicksA);
            EXPECT_EQ(clicksB, c.clicksB);
            EXPECT_FALSE(looksPressed()) << "released";
        }
    }
}

struct AnimatedButtons : ::testing::Test {
    UiWorld ui;
    Canvas* canvas = MakeCanvas();
    EventSystem* events = MakeEventSystem();
    int clicks = 0;
    AnimatedButton* button = MakeAnimatedButton(canvas->gameObject(), "Play", AnchorPreset::Center, {},
                                                {300, 150}, "play", [this] { ++clicks; });
    static constexpr Vec2 kAt{540, 960};
};

TEST_F(AnimatedButtons, TheReleasePunchesAndClicksAfterTheDelay) {
    ui.runner.Press(kAt);
    ui.runner.RunFor(0.3f);
    EXPECT_EQ(clicks, 0) << "a press alone does nothing";
    EXPECT_FLOAT_EQ(button->transform().localScale.x, button->heldScale);
    ui.runner.Release(kAt);
    ui.runner.Step(4);
    EXPECT_EQ(clicks, 0);
    EXPECT_LT(button->transform().localScale.x, 1);  // the default press animation
    ui.runner.Step(5);                               // 0.15 s after the release: past the click delay
    EXPECT_EQ(clicks, 1);
    ui.runner.RunFor(0.5f);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(button->transform().localScale.x, 1);

    // Not interactable: no held look, no animation, no click. A zero delay clicks in the
    // release frame.
    button->interactable = false;
    ui.runner.Press(kAt);
    ui.runner.Step();
    EXPECT_FALSE(button->held());
    ui.runner.Release(kAt);
    ui.runner.RunFor(0.3f);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(button->transform().localScale.x, 1);
    button->interactable = true;
    button->clickDelay = 0;
    ui.runner.Press(kAt);
    ui.runner.Step();
    EXPECT_EQ(clicks, 1);
    ui.runner.Release(kAt);
    ui.runner.Step();
    EXPECT_EQ(clicks, 2);
}

// A press right after the last one, in the middle of its punch, is held from the rest scale
// and gives it back when released.
TEST_F(AnimatedButtons, AQuickSecondPressKeepsTheRestScale) {
    ui.Tap(kAt);
    ui.runner.Press(kAt);
    ui.runner.Step();
    EXPECT_FLOAT_EQ(button->transform().localScale.x, button->heldScale);
    ui.runner.Release(kAt);
    ui.runner.RunFor(0.5f);
    EXPECT_EQ(clicks, 2);
    EXPECT_FLOAT_EQ(button->transform().localScale.x, 1);
}

TEST_F(AnimatedButtons, APressAndReleaseInOneFrameClicks) {
    ui.runner.Click(kAt);
    ui.runner.RunFor(0.3f);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(EventSystem::PointerStartedOnUI(0));  // the touch has ended
}

TEST_F(AnimatedButtons, UsesTheAnimatorTriggerWhenThereIsOne) {
    auto ctl = std::make_shared<AnimatorController>();
    ctl->AddTrigger(AnimatedButton::kPressedTrigger);
    ctl->AddState("Normal");
    ctl->AddState("Pressed");
    ctl->AddTransition("Normal", "Pressed").When(AnimatedButton::kPressedTrigger);
    auto* animator = button->gameObject()->AddComponent<Animator>(ctl);
    ui.runner.Step();
    EXPECT_TRUE(animator->IsInState("Normal"));
    ui.runner.Press(kAt);
    ui.runner.Release(kAt);
    ui.runner.Step(3);
    EXPECT_TRUE(animator->IsInState("Pressed"));
    EXPECT_FLOAT_EQ(button->transform().localScale.x, 1);  // no punch of its own
    ui.runner.RunFor(0.2f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(AnimatedButtons, InsideAScrollListItPressesOnClickNotOnDrag) {
    ScrollRect* list = MakeScrollList(canvas->gameObject(), "List", AnchorPreset::Center, {0, -500},
                                      {600, 400}, true, 1200);
    int rowClicks = 0;
    MakeAnimatedButton(list->content->gameObject(), "Row", AnchorPreset::TopCenter, {0, -100}, {500, 150},
                       "row", [&] { ++rowClicks; });
    // The view spans y 260..660; the row hangs 100 below the content top: y 410..560.
    const Vec2 row{540, 485};
    ASSERT_NE(RaycastUI(row), nullptr);
    ui.runner.Press(row);
    ui.runner.RunFor(0.3f);
    EXPECT_EQ(rowClicks, 0);  // a press alone does nothing yet
    ui.runner.Release(row);
    ui.runner.RunFor(0.3f);
    EXPECT_EQ(rowClicks, 1);
    // Dragging the list from the row scrolls and never presses it.
    ui.runner.Press(row);
    for (int i = 1; i <= 6; ++i) ui.runner.Move(row + Vec2{0, 15.f * i});
    ui.runner.Release(row + Vec2{0, 90});
    ui.runner.RunFor(0.3f);
    EXPECT_EQ(rowClicks, 1);
    EXPECT_GT(list->contentPosition().y, 10);
}

}  // namespace
}  // namespace mirlobo
