// The keys' focus over the interface: the order of Tab and the arrows, a dialog that takes the
// focus and gives it back, Confirm through the button's own pointer path, the ring hidden
// while the pointer is used, and regions.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/ui/focus.h"
#include "platform/ui/ui_fixture.h"

namespace mirlobo {
namespace {

using testing::UiWorld;

// Four buttons in two rows on a 1080 x 1920 screen, a greyed-out one and a hidden one.
//   A (-300, 300)   B (300, 300)
//   C (-300, -300)  D (300, -300)     Off (0, -700, not interactable), Hidden (0, 700)
struct FocusTest : ::testing::Test {
    UiWorld ui;
    Canvas* canvas = MakeCanvas();
    EventSystem* events = MakeEventSystem();
    std::map<std::string, int> clicks;
    Button* a = Add("A", {-300, 300});
    Button* b = Add("B", {300, 300});
    Button* c = Add("C", {-300, -300});
    Button* d = Add("D", {300, -300});
    Button* off = Add("Off", {0, -700});
    Button* hidden = Add("Hidden", {0, 700});

    FocusTest() {
        off->interactable = false;
        hidden->gameObject()->SetActive(false);
    }
    Button* Add(const std::string& name, Vec2 at, GameObject* parent = nullptr) {
        return MakeButton(parent ? parent : canvas->gameObject(), name, AnchorPreset::Center, at, {300, 200},
                          "", [this, name] { ++clicks[name]; });
    }
    void Key(KeyCode k) {
        ui.runner.KeyPress(k);
        ui.runner.Step(2);
    }
    void ShiftTab() {
        ui.runner.KeyDown(KeyCode::Shift);
        Key(KeyCode::Tab);
        ui.runner.KeyUp(KeyCode::Shift);
        ui.runner.Step();
    }
    static std::string Focused() {
        const GameObject* go = Focus::currentButton();
        return go ? go->name : "";
    }
};

TEST_F(FocusTest, TabGoesInReadingOrderAndTheArrowsToTheNearestThatWay) {
    ui.runner.Step();
    EXPECT_EQ(Focused(), "A");  // the screen's first
    EXPECT_FALSE(Focus::shown());
    Key(KeyCode::Tab);  // the first key only shows the ring
    EXPECT_TRUE(Focus::shown());
    EXPECT_EQ(Focused(), "A");
    std::string order;
    for (int k = 0; k < 5; ++k) {
        Key(KeyCode::Tab);
        order += Focused();
    }
    EXPECT_EQ(order, "BCDAB");  // round, past the greyed-out and the hidden ones
    ShiftTab();
    EXPECT_EQ(Focused(), "A");
    ShiftTab();
    EXPECT_EQ(Focused(), "D");
    struct Move {
        KeyCode key;
        const char* to;
    };
    for (const Move& m : {Move{KeyCode::Up, "B"}, Move{KeyCode::Left, "A"}, Move{KeyCode::Down, "C"},
                          Move{KeyCode::Down, "C"},  // nothing further down that can take it
                          Move{KeyCode::Right, "D"}}) {
        Key(m.key);
        ui.runner.RunFor(0.1f);  // past the wait for a second key of a diagonal
        EXPECT_EQ(Focused(), m.to) << KeyName(m.key);
    }
    EXPECT_TRUE(clicks.empty());
}

TEST_F(FocusTest, ADialogTakesTheFocusAndGivesItBack) {
    Key(KeyCode::Tab);
    Key(KeyCode::Tab);
    ASSERT_EQ(Focused(), "B");
    // A dialog: a shade over the whole screen that takes the touches, with two buttons on it.
    GameObject* dialog =
        MakeImage(canvas->gameObject(), "Dialog", AnchorPreset::Stretch, {}, {})->gameObject();
    Add("Cancel", {-200, 0}, dialog);
    Add("Ok", {200, 0}, dialog)->gameObject()->AddComponent<FocusFirst>();
    ui.runner.Step();
    EXPECT_EQ(Focused(), "Ok");
    std::string order;
    for (int k = 0; k < 3; ++k) {
        Key(KeyCode::Tab);
        order += Focused();
    }
    EXPECT_EQ(order, "CancelOkCancel");  // nothing under the shade
    dialog->SetActive(false);
    ui.runner.Step();
    EXPECT_EQ(Focused(), "B");
}

TEST_F(FocusTest, ConfirmPressesOnTheKeyAndClicksOnItsRelease) {
    Key(KeyCode::Tab);
    Key(KeyCode::Tab);  // B
    ui.runner.KeyDown(KeyCode::Return);
    ui.runner.Step();
    EXPECT_TRUE(b->pressed());  // looks pressed as under a finger
    EXPECT_TRUE(clicks.empty());
    ui.runner.KeyUp(KeyCode::Return);
    ui.runner.Step();
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(clicks["B"], 1);
    // A key that goes down while the input is off presses nothing.
    events->SetInput(false);
    Key(KeyCode::Space);
    events->SetInput(true);
    Key(KeyCode::Tab);  // C
    EXPECT_EQ(clicks.size(), 1u);
    // The focus moved while the key was down: the press is let go without a click.
    ui.runner.KeyDown(KeyCode::Return);
    ui.runner.Step();
    Key(KeyCode::Tab);
    ui.runner.KeyUp(KeyCode::Return);
    ui.runner.Step();
    EXPECT_FALSE(c->pressed());
    EXPECT_EQ(clicks.size(), 1u);
    // An animated button is pressed by its own press: the click after its delay.
    int animated = 0;
    AnimatedButton* anim = MakeAnimatedButton(canvas->gameObject(), "Anim", AnchorPreset::Center, {0, 0},
                                              {200, 100}, "", [&] { ++animated; });
    anim->clickDelay = 0.3f;
    ui.runner.Step();
    Focus::Set({anim, nullptr});
    Key(KeyCode::Return);
    EXPECT_EQ(animated, 0);
    ui.runner.RunFor(0.4f);
    EXPECT_EQ(animated, 1);
}

TEST_F(FocusTest, TheRingHidesWhileThePointerIsUsedAndTheFirstKeyOnlyShowsIt) {
    Key(KeyCode::Tab);
    Key(KeyCode::Tab);  // B
    ASSERT_TRUE(Focus::shown());
    // The ring is drawn around the focused button, over the canvas: its bright band.
    auto ringDrawn = [&] {
        RenderSystem::RenderFrame();
        for (const auto& call : ui.device.calls)
            if (call.kind == testing::RecordingDevice::Call::Solid &&
                std::abs(call.color.g - 0.92f) < 1e-3f && call.quad[0].x > 300 && call.quad[0].x < 1000 &&
                call.quad[0].y < 900)
                return true;
        return false;
    };
    EXPECT_TRUE(ringDrawn());
    ui.runner.Move({10, 10});  // the mouse moves over nothing
    ui.runner.Step();
    EXPECT_FALSE(Focus::shown());
    EXPECT_FALSE(ringDrawn());
    Key(KeyCode::Return);  // shows the ring again, presses nothing
    EXPECT_TRUE(Focus::shown());
    EXPECT_EQ(Focused(), "B");
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(ringDrawn());
}

// A region that counts its steps and pages, as the map's markers do.
struct Pages : Component, FocusRegion {
    int at = 0;
    bool keys = false;
    bool FocusAvailable() const override { return true; }
    Rect FocusRect() const override { return {490, 1400, 100, 100}; }  // above the buttons
    bool OwnsKeys() const override { return keys; }
    bool FocusStep(Step s) override {
        if (s.y == 0) return false;
        at += s.y;
        return true;
    }
    bool FocusPage(int p) override {
        at += 10 * p;
        return true;
    }
    void OnEnable() override { Focus::AddRegion(this); }
    void OnDisable() override { Focus::RemoveRegion(this); }
};

TEST_F(FocusTest, ARegionComesFirstTakesItsStepsAndPagesFromAButton) {
    Pages* region = GameObject::Create("Region")->AddComponent<Pages>();
    ui.runner.Step();
    Key(KeyCode::Tab);
    EXPECT_TRUE(Focus::IsFocused(region));  // the screen's first
    Key(KeyCode::Up);
    Key(KeyCode::Up);
    ui.runner.RunFor(0.1f);
    EXPECT_EQ(region->at, 2);
    Key(KeyCode::Right);  // its sides are the buttons'
    ui.runner.RunFor(0.1f);
    EXPECT_EQ(Focused(), "B");
    Key(KeyCode::PageDown);
    EXPECT_TRUE(Focus::IsFocused(region));
    EXPECT_EQ(region->at, -8);
    EXPECT_TRUE(Focus::KeysTaken());
    // A region that reads the keys itself keeps them: only Tab leaves it.
    region->keys = true;
    EXPECT_FALSE(Focus::KeysTaken());
    Key(KeyCode::Right);
    ui.runner.RunFor(0.1f);
    EXPECT_TRUE(Focus::IsFocused(region));
    Key(KeyCode::Return);
    EXPECT_TRUE(clicks.empty());
    Key(KeyCode::Tab);
    EXPECT_EQ(Focused(), "A");
    EXPECT_TRUE(Focus::KeysTaken());
    region->gameObject()->SetActive(false);  // gone: the focus stays where it is
    ui.runner.Step();
    EXPECT_EQ(Focused(), "A");
}

// A context whose focus is off (the bot's plays) follows nothing: no key moves or presses it,
// no ring shows; a reset keeps it off, and on again it works as before.
TEST_F(FocusTest, TurnedOffItFollowsNothingUntilTurnedOn) {
    Focus::SetEnabled(false);
    ui.runner.Step();
    EXPECT_EQ(Focused(), "") << "nothing was chosen";
    Key(KeyCode::Tab);
    Key(KeyCode::Return);
    EXPECT_FALSE(Focus::shown());
    EXPECT_TRUE(clicks.empty());
    Focus::Reset();
    EXPECT_FALSE(Focus::enabled());
    Focus::SetEnabled(true);
    ui.runner.Step();
    EXPECT_EQ(Focused(), "A");
    Key(KeyCode::Tab);
    EXPECT_TRUE(Focus::shown());
}

}  // namespace
}  // namespace mirlobo
