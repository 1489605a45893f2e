#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/io/language_table.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_builder.h"
#include "progress/map_camera.h"
#include "progress/map_fixture.h"

using namespace mirlobo;
using mirlobo::testing::MapFixture;

namespace {

// 540 x 960 screen, orthographic size 5: the view is 5.625 x 10 world units, 96 pixels each.
constexpr float kHalfWidth = 2.8125f, kHalfHeight = 5, kPixelsPerUnit = 96;
constexpr Vec2 kCentre{270, 480};

class MapCameraTest : public MapFixture {
  protected:
    Vec2 CameraAt() const { return camera->transform().position().xy(); }
    // A drag of finger 0 from the centre by the given screen offsets, then its release.
    void Drag(std::vector<Vec2> steps) {
        runner.Press(kCentre);
        for (Vec2 s : steps) runner.Move(kCentre + s);
        runner.Release(kCentre + steps.back());
    }
};

TEST_F(MapCameraTest, ApplyBoundsKeepsTheViewInsideTheBox) {
    const struct {
        Bounds bounds;
        Vec2 position, expected;
    } cases[] = {
        {{{0, 0}, {10, 10}}, {1, 2}, {1, 2}},
        {{{0, 0}, {10, 10}}, {20, -20}, {10 - kHalfWidth, -10 + kHalfHeight}},
        {{{0, 0}, {10, 10}}, {-20, 20}, {-10 + kHalfWidth, 10 - kHalfHeight}},
        // Narrower or lower than the view: the camera is pinned at max - half the view.
        {{{0, 0}, {1, 10}}, {0, 0}, {1 - kHalfWidth, 0}},
        {{{0, 0}, {1, 10}}, {-30, 0}, {1 - kHalfWidth, 0}},
        {{{3, 4}, {10, 2}}, {3, 40}, {3, 6 - kHalfHeight}},
    };
    MakeCamera();
    for (const auto& c : cases) {
        mapCamera->Bounds = c.bounds;
        const Vec2 got = mapCamera->ApplyBounds(c.position);
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.position.x << "," << c.position.y;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.position.x << "," << c.position.y;
        mapCamera->SetPosition(c.position);
        EXPECT_EQ(CameraAt(), got);
        EXPECT_EQ(camera->transform().position().z, -10);  // the depth is kept
    }
}

TEST_F(MapCameraTest, TheMapFollowsTheFingerExactly) {
    MakeCamera();
    runner.Press(kCentre);
    runner.Move(kCentre + Vec2{48, 96});
    runner.Step(3);
    EXPECT_TRUE(mapCamera->dragging());
    EXPECT_FLOAT_EQ(CameraAt().x, -0.5f);
    EXPECT_FLOAT_EQ(CameraAt().y, -1.f);
    // The world point first touched is under the finger again.
    const Vec3 under = camera->ScreenToWorldPoint({kCentre.x + 48, kCentre.y + 96, 0});
    EXPECT_NEAR(under.x, 0, 1e-5);
    EXPECT_NEAR(under.y, 0, 1e-5);
    EXPECT_EQ(mapCamera->velocity(), (Vec2{-48, -96}));
}

TEST_F(MapCameraTest, TheSlideDecaysAndStopsAtTheBounds) {
    MakeCamera({{0, 0}, {10, 8}});  // the camera's y stays within -3 ... 3
    Time::timeScale() = 0;          // left at 0 by a paused level: the map slides all the same
    Drag({{0, -48}});
    runner.Step(2);  // press and move
    const float afterDrag = CameraAt().y;
    EXPECT_FLOAT_EQ(afterDrag, 0.5f);
    runner.Step();  // release
    EXPECT_FALSE(mapCamera->dragging());
    float previous = CameraAt().y, previousSpeed = 1e9f;
    for (int frame = 0; frame < 120; ++frame) {
        runner.Step();
        const float y = CameraAt().y, speed = y - previous;
        EXPECT_GE(speed, 0) << frame;
        EXPECT_LE(speed, previousSpeed + 1e-6f) << frame;
        EXPECT_LE(y, 3.f) << frame;
        previous = y;
        previousSpeed = speed;
    }
    EXPECT_FLOAT_EQ(CameraAt().y, 3.f);
    EXPECT_LT(mapCamera->velocity().magnitude(), 1e-3f);
    Time::timeScale() = 1;
}

TEST_F(MapCameraTest, TheSlideWithoutBoundsGoesOnInTheDragsDirection) {
    MakeCamera();
    Drag({{0, -30}});
    runner.Step(3);
    const float released = CameraAt().y;
    runner.Step(120);
    // 30 px of velocity, losing a sixth per frame and moving a 30th of itself per frame: 5 units.
    EXPECT_NEAR(CameraAt().y - released, 5.f, 0.01f);
}

TEST_F(MapCameraTest, ALongFrameStopsTheSlideInsteadOfTurningItRound) {
    MakeCamera();
    Drag({{0, -30}});
    runner.Step(4);  // press, move, release, one sliding frame
    const float before = CameraAt().y;
    runner.StepFrame(0.5f);
    EXPECT_GE(CameraAt().y, before);
    runner.Step(30);
    EXPECT_GE(CameraAt().y, before);
    EXPECT_EQ(mapCamera->velocity(), Vec2{});
}

TEST_F(MapCameraTest, ADragThatStartsOnTheInterfaceDoesNotMoveTheMap) {
    MakeCamera();
    MakeEventSystem();
    Canvas* canvas = MakeCanvas("Popup");
    MakeButton(canvas->gameObject(), "Play", AnchorPreset::Center, {0, 0}, {200, 200}, "");
    runner.Step();
    // Within the button, then far beyond it.
    Drag({{0, 20}, {0, 60}, {200, 400}});
    runner.Step(60);
    EXPECT_EQ(CameraAt(), Vec2{});
    EXPECT_EQ(mapCamera->velocity(), Vec2{});
}

TEST_F(MapCameraTest, TwoFingersStopTheDragButNotASlide) {
    MakeCamera();
    // A drag in progress: while a second finger is down, moving the first does nothing.
    runner.Press(kCentre);
    runner.Move(kCentre + Vec2{0, 96});
    runner.Press(kCentre + Vec2{100, 0}, 1);
    runner.Move(kCentre + Vec2{0, 300});
    runner.Step(4);
    EXPECT_FLOAT_EQ(CameraAt().y, -1.f);
    runner.Release(1);
    runner.Release(0);
    runner.Step(3);

    // A slide in progress goes on under two fingers that come down together.
    mapCamera->SetPosition({0, 0});
    Drag({{0, -30}});
    runner.Step(4);
    const float sliding = CameraAt().y;
    runner.Press(kCentre, 0);
    runner.Press(kCentre + Vec2{100, 0}, 1);
    runner.StepFrame(HeadlessRunner::kFrame);
    ASSERT_EQ(Input::touchCount(), 2);
    runner.Step(5);
    EXPECT_GT(CameraAt().y, sliding);
}

// When the second finger lifts, the first one's drag goes on from where that finger is now:
// the map does not jump by the way it went while two fingers were down.
TEST_F(MapCameraTest, TheFingerLeftAfterTwoDoesNotMakeTheMapJump) {
    MakeCamera();
    runner.Press(kCentre);
    runner.Move(kCentre + Vec2{0, 96});
    runner.Press(kCentre + Vec2{100, 0}, 1);
    runner.Move(kCentre + Vec2{0, 300});
    runner.Release(1);
    runner.Move(kCentre + Vec2{0, 396});
    runner.Step(7);
    EXPECT_FLOAT_EQ(CameraAt().y, -2.f);
}

// The note is the language table's text, fetched again when the language changes; it is kept
// over its point of the map as the map moves, and hidden while that takes it off the screen.
TEST_F(MapCameraTest, TheMoreLevelsNoteSpeaksTheLanguageAndMovesWithTheMap) {
    MakeCamera();
    Canvas* canvas = MakeCanvas("End");
    Text* note = MakeText(canvas->gameObject(), "More", AnchorPreset::BottomLeft, {0, 0}, {400, 100}, "", 40);
    note->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    mapCamera->textMoreLevels = note;
    mapCamera->moreLevelsAt = Vec2{1, 2};
    mapCamera->SetEnabled(false);  // as the map enables it when it shows
    mapCamera->SetEnabled(true);
    runner.Step();
    EXPECT_EQ(note->text, LocalizedText("GameCompleteMore"));
    EXPECT_NE(note->text, "GameCompleteMore not found");
    EXPECT_TRUE(note->isActiveAndEnabled());
    const Vec2 pivot = note->GetComponent<RectTransform>()->ScreenPosition();
    EXPECT_NEAR(pivot.x, kCentre.x + 1 * kPixelsPerUnit, 0.01f);
    EXPECT_NEAR(pivot.y, kCentre.y + 2 * kPixelsPerUnit, 0.01f);

    SetTextSource([](std::string_view key) { return "[" + std::string(key) + "]"; });
    LanguageSetEvent().Invoke();
    EXPECT_EQ(note->text, "[GameCompleteMore]") << "refreshed when the language changes";
    mapCamera->SetEnabled(false);
    SetTextSource([](std::string_view key) { return "{" + std::string(key) + "}"; });
    LanguageSetEvent().Invoke();
    mapCamera->SetEnabled(true);
    EXPECT_EQ(note->text, "{GameCompleteMore}") << "a change while the map was hidden shows when it shows";
    SetTextSource(nullptr);

    mapCamera->SetPosition({0, 2 + kHalfHeight + 1});  // the note's point is below the view
    runner.Step();
    EXPECT_FALSE(note->isActiveAndEnabled());
    mapCamera->SetPosition({0, 2 + kHalfHeight});  // half of the note shows at the bottom
    runner.Step();
    EXPECT_TRUE(note->isActiveAndEnabled());
    EXPECT_NEAR(note->GetComponent<RectTransform>()->ScreenPosition().y, 0, 0.01f);
}

// With a width to fit, the view shows that width on every window and at least the given
// height; a window wider than that sees past the box's sides, the box widening about its
// centre, so that the view is centred on it instead of pinned to one side.
TEST_F(MapCameraTest, TheViewFitsTheWidthOnEveryWindowShape) {
    MakeCamera({{1, 50}, {4, 50}});
    mapCamera->FitWidth = 8;
    mapCamera->MinHalfHeight = 5;
    const struct {
        int w, h;
        float size;  // the orthographic size
    } cases[] = {
        {540, 960, 4 * 960.f / 540},  // portrait: the width fits exactly
        {400, 1000, 10},
        {1000, 1000, 5},  // the least height
        {1280, 720, 5},
        {2000, 600, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen::width() = c.w;
        Screen::height() = c.h;
        runner.Step();
        EXPECT_NEAR(camera->orthographicSize, c.size, 1e-4f);
        const float halfWidth = camera->orthographicSize * static_cast<float>(c.w) / static_cast<float>(c.h);
        EXPECT_GE(halfWidth, 4 - 1e-4f) << "the width shows";
        EXPECT_NEAR(mapCamera->Bounds.extents.x, std::max(4.f, halfWidth), 1e-4f);
        for (const float x : {-100.f, 1.f, 100.f}) {
            mapCamera->SetPosition({x, 50});
            EXPECT_NEAR(CameraAt().x, 1, 1e-4f) << "centred on the box";
        }
    }
    Screen::width() = 540;
    Screen::height() = 960;
}

}  // namespace
