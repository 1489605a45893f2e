// Slider values from touches and scroll lists: dragging, clamping, elasticity, inertia.
#include <gtest/gtest.h>

#include "platform/ui/ui_fixture.h"

namespace mirlobo {
namespace {

using testing::UiWorld;

// A 1000-unit track centred on a 1080 x 1920 screen: x 40..1040 at y 960.
struct SliderTest : ::testing::Test {
    UiWorld ui;
    Canvas* canvas = MakeCanvas();
    EventSystem* events = MakeEventSystem();
    Slider* slider = MakeSlider(canvas->gameObject(), "Volume", AnchorPreset::Center, {}, {1000, 40}, "track",
                                "fill", "knob");
    std::vector<float> changes;
    SliderTest() {
        slider->onValueChanged.Add([this](float v) { changes.push_back(v); });
    }
    static Vec2 At(float fraction) { return {40 + 1000 * fraction, 960}; }
};

TEST_F(SliderTest, PressAndDragOnTheTrackSetTheValue) {
    ui.runner.Press(At(0.25f));
    ui.runner.Step();
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    ui.runner.Move(At(0.75f));
    ui.runner.Step();
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    ui.runner.Move(At(1.4f));  // past the end
    ui.runner.Release();
    ui.runner.Step(2);
    EXPECT_FLOAT_EQ(slider->value(), 1);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_FLOAT_EQ(changes.back(), 1);
    // The fill spans 0..value of its area, the handle sits at the value.
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 1);
    EXPECT_NEAR(slider->handleRect->screenRect().x + slider->handleRect->screenRect().width / 2, 1040, 0.01f);
}

TEST_F(SliderTest, GrabbingTheHandleMovesByTheDragNotToThePointer) {
    slider->SetValue(0.5f);
    changes.clear();
    // Press 20 units right of the handle's centre: the value stays ...
    ui.runner.Press(At(0.52f));
    ui.runner.Step();
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_TRUE(changes.empty());
    // ... and follows the movement from there.
    ui.runner.Move(At(0.62f));
    ui.runner.Step();
    EXPECT_NEAR(slider->value(), 0.6f, 1e-4f);
}

TEST_F(SliderTest, WholeNumbersReversedRangeAndNonInteractable) {
    slider->wholeNumbers = true;
    slider->SetRange(0, 10);
    slider->direction = SliderDirection::RightToLeft;
    ui.runner.Press(At(0.26f));  // 74 % from the right end
    ui.runner.Step();
    EXPECT_FLOAT_EQ(slider->value(), 7);
    ui.runner.Release();
    ui.runner.Step();
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMin.x, 0.3f);
    slider->interactable = false;
    ui.Tap(At(0.9f));
    EXPECT_FLOAT_EQ(slider->value(), 7);
    // Code may still set it; out-of-range values are held to the range.
    slider->SetValue(25);
    EXPECT_FLOAT_EQ(slider->value(), 10);
}

// A vertical list: view 600 x 1000 centred (y 460..1460), content 2000 tall anchored at
// its top, so the content position runs from 0 (top shown) to 1000 (bottom shown).
struct ScrollTest : ::testing::Test {
    UiWorld ui;
    Canvas* canvas = MakeCanvas();
    EventSystem* events = MakeEventSystem();
    ScrollRect* list = MakeScrollList(canvas->gameObject(), "List", AnchorPreset::Center, {}, {600, 1000},
                                      true, 2000);

    void Drag(Vec2 from, Vec2 by, int steps = 10) {
        ui.runner.Press(from);
        for (int i = 1; i <= steps; ++i) ui.runner.Move(from + by * (static_cast<float>(i) / steps));
    }
};

TEST_F(ScrollTest, ClampedStopsAtBothEnds) {
    list->movementType = MovementType::Clamped;
    Drag({540, 600}, {0, 400});
    ui.runner.Step(11);
    EXPECT_NEAR(list->contentPosition().y, 400, 0.01f);  // follows the finger
    EXPECT_TRUE(list->dragging());
    ui.runner.Move({540, 600 + 1600});
    ui.runner.Step();
    EXPECT_NEAR(list->contentPosition().y, 1000, 0.01f);
    EXPECT_NEAR(list->verticalNormalizedPosition(), 0, 1e-4f);
    ui.runner.Release();
    ui.runner.RunFor(1);
    EXPECT_NEAR(list->contentPosition().y, 1000, 0.01f);
    Drag({540, 1400}, {0, -1800});
    ui.runner.Step(11);
    EXPECT_NEAR(list->contentPosition().y, 0, 0.01f);
    EXPECT_NEAR(list->verticalNormalizedPosition(), 1, 1e-4f);
    EXPECT_FLOAT_EQ(list->contentPosition().x, 0);  // the other axis never moves
}

TEST_F(ScrollTest, ElasticOvershootsLessThanTheDragAndSettlesBack) {
    list->inertia = false;
    Drag({540, 1000}, {0, -300});
    ui.runner.Step(11);
    const float y = list->contentPosition().y;
    EXPECT_LT(y, 0);
    EXPECT_GT(y, -300);
    ui.runner.Release();
    ui.runner.RunFor(1);
    EXPECT_NEAR(list->contentPosition().y, 0, 0.5f);
    EXPECT_FALSE(list->dragging());
}

TEST_F(ScrollTest, InertiaCarriesOnAfterReleaseAndStaysInBounds) {
    Drag({540, 600}, {0, 300}, 5);
    ui.runner.Release();
    ui.runner.Step(7);
    const float atRelease = list->contentPosition().y;
    EXPECT_GT(list->velocity.y, 0);
    ui.runner.RunFor(0.2f);
    EXPECT_GT(list->contentPosition().y, atRelease);
    ui.runner.RunFor(5);
    EXPECT_FLOAT_EQ(list->velocity.y, 0);
    EXPECT_GE(list->contentPosition().y, -0.5f);
    EXPECT_LE(list->contentPosition().y, 1000.5f);
}

TEST_F(ScrollTest, NormalizedPositionAndTheInputSwitch) {
    list->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(list->contentPosition().y, 1000, 0.01f);
    list->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(list->contentPosition().y, 750, 0.01f);
    list->SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(list->contentPosition().y, 0, 0.01f);
    // With input off the list does not move.
    events->SetInput(false);
    Drag({540, 600}, {0, 400});
    ui.runner.Release();
    ui.runner.Step(12);
    EXPECT_NEAR(list->contentPosition().y, 0, 0.01f);
}

}  // namespace
}  // namespace mirlobo
