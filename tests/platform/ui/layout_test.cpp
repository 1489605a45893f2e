// Canvas scaling, anchors, pivots, size deltas, nesting, scale and rotation.
#include <gtest/gtest.h>

#include "platform/ui/ui_fixture.h"

namespace mirlobo {
namespace {

using testing::ExpectRect;
using testing::UiWorld;

// The expected scale is the smaller of w / 1080 and h / 1920, so that the whole 1080 x 1920
// reference fits: 1280 x 720 gives min(1.185, 0.375) = 0.375.
struct ScreenCase {
    int w, h;
    float scale;  // screen pixels per canvas unit
};

class CanvasScaling : public ::testing::TestWithParam<ScreenCase> {};

// The expected rectangles are built from the scale written in the case, not from the canvas's own
// factor, so an error in that factor cannot cancel itself out. No frame is stepped here, so the
// layout has to be right as soon as the elements exist.
TEST_P(CanvasScaling, AnchoredElementsLandAtTheirEdges) {
    const ScreenCase sc = GetParam();
    UiWorld ui(sc.w, sc.h);
    Canvas* canvas = MakeCanvas();
    GameObject* root = canvas->gameObject();
    const float s = sc.scale;
    const float W = static_cast<float>(sc.w), H = static_cast<float>(sc.h);

    EXPECT_NEAR(canvas->scaleFactor(), s, 1e-4f);
    // The whole reference area is visible: one side is exactly the reference, the other longer.
    const Vec2 size = canvas->size();
    EXPECT_GE(size.x, 1080 - 0.01f);
    EXPECT_GE(size.y, 1920 - 0.01f);
    // On 1280 x 720 the canvas measures 1280 / 0.375 = 3413.3 by 1920 units, so the height is the
    // side that matches. On a 9:16 screen both sides do.
    EXPECT_TRUE(std::fabs(size.x - 1080) < 0.01f || std::fabs(size.y - 1920) < 0.01f);

    auto* topLeft = MakeRect(root, "TL", AnchorPreset::TopLeft, {10, -20}, {100, 50});
    auto* center = MakeRect(root, "C", AnchorPreset::Center, {0, 0}, {200, 200});
    auto* bottomRight = MakeRect(root, "BR", AnchorPreset::BottomRight, {-30, 40}, {60, 80});
    auto* stretch = MakeRect(root, "S", AnchorPreset::Stretch, {0, 0}, {-40, -40});
    auto* top = MakeRect(root, "Top", AnchorPreset::StretchTop, {0, 0}, {0, 300});

    // A rectangle is its lower-left corner plus its size, with y going up, so an element hung from
    // the top subtracts both its offset and its height from H. On 540 x 960 that is 960 - 10 - 25
    // = 925.
    ExpectRect(topLeft->screenRect(), {10 * s, H - 20 * s - 50 * s, 100 * s, 50 * s});
    ExpectRect(center->screenRect(), {W / 2 - 100 * s, H / 2 - 100 * s, 200 * s, 200 * s});
    ExpectRect(bottomRight->screenRect(), {W - 30 * s - 60 * s, 40 * s, 60 * s, 80 * s});
    // Along a stretched axis the size delta is added to the parent's size, so -40 leaves a margin
    // of 20 units on each side, and the 0 of the next element keeps the full width.
    ExpectRect(stretch->screenRect(), {20 * s, 20 * s, W - 40 * s, H - 40 * s});
    ExpectRect(top->screenRect(), {0, H - 300 * s, W, 300 * s});

    // Canvas points and screen pixels convert both ways.
    const Vec2 p = canvas->CanvasToScreen({540, 960});
    EXPECT_NEAR(p.x, 540 * s, 1e-3f);
    EXPECT_NEAR(canvas->ScreenToCanvas(p).y, 960, 1e-3f);
    EXPECT_NEAR(center->ScreenPosition().x, W / 2, 0.01f);
    EXPECT_NEAR(center->ScreenPosition().y, H / 2, 0.01f);
}

// The first three screens have the reference's 9:16 shape, so both ratios agree. The wide one is
// limited by its height, the 1080 x 2340 one by its width.
INSTANTIATE_TEST_SUITE_P(Windows, CanvasScaling,
                         ::testing::Values(ScreenCase{540, 960, 0.5f}, ScreenCase{1080, 1920, 1.f},
                                           ScreenCase{720, 1280, 720.f / 1080},
                                           ScreenCase{1280, 720, 720.f / 1920}, ScreenCase{1080, 2340, 1.f}));

TEST(CanvasScalingModes, MatchWidthOrHeightBlendsInLogSpace) {
    UiWorld ui(1280, 720);
    Canvas* canvas = MakeCanvas();
    canvas->scaleMode = CanvasScaleMode::MatchWidthOrHeight;
    canvas->matchWidthOrHeight = 0;
    EXPECT_NEAR(canvas->scaleFactor(), 1280.f / 1080, 1e-4f);
    canvas->matchWidthOrHeight = 1;
    EXPECT_NEAR(canvas->scaleFactor(), 720.f / 1920, 1e-4f);
    canvas->matchWidthOrHeight = 0.5f;
    // Halfway in log space is the geometric mean: sqrt(1.1852 * 0.375) = 0.6667, where a plain
    // average would give 0.78.
    EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(1280.f / 1080 * 720.f / 1920), 1e-4f);
}

// pos is the anchored position, and want holds the lower-left corner and the size.
struct AnchorCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, pos;
    Rect want;  // canvas units
};

class AnchorLayout : public ::testing::TestWithParam<AnchorCase> {};

// Parent: 1000 x 800 in the middle of a 1080 x 1920 canvas, so it spans x 40..1040, y 560..1360.
TEST_P(AnchorLayout, RectInsideParent) {
    const AnchorCase c = GetParam();
    UiWorld ui;
    Canvas* canvas = MakeCanvas();
    auto* parent = MakeRect(canvas->gameObject(), "Parent", AnchorPreset::Center, {0, 0}, {1000, 800});
    auto* rt = MakeRect(parent->gameObject(), "Child", AnchorPreset::Center, {0, 0}, {0, 0});
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.sizeDelta;
    rt->SetAnchoredPosition(c.pos);
    // ExpectRect's checks fail inside the shared helper, so this trace is what names the case in
    // the message. It covers both calls below.
    SCOPED_TRACE(c.what);
    ExpectRect(rt->canvasRect(), c.want);
    EXPECT_NEAR(rt->size().x, c.want.width, 0.01f);
    // The edges seen as offsets rebuild the same rectangle.
    const Vec2 mn = rt->offsetMin(), mx = rt->offsetMax();
    // Size and position are overwritten after the offsets were read, so SetOffsets has to restore
    // both. Anchors and pivot stay as the case set them.
    rt->sizeDelta = {1, 1};
    rt->SetAnchoredPosition({333, 333});
    rt->SetOffsets(mn, mx);
    ExpectRect(rt->canvasRect(), c.want);
}

// In the partial stretch the anchors span x 290..790 of the parent. The size delta widens 500 to
// 520, and with the pivot on the left the position 5 moves the left edge to 295.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorLayout,
    ::testing::Values(
        AnchorCase{
            "centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {490, 935, 100, 50}},
        AnchorCase{"bottom-left", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {50, 580, 100, 50}},
        AnchorCase{"top-right", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}, {930, 1290, 100, 50}},
        AnchorCase{"stretch inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -200}, {0, 0}, {90, 660, 900, 600}},
        AnchorCase{"top band", {0, 1}, {1, 1}, {0.5f, 1}, {0, 120}, {0, -30}, {40, 1210, 1000, 120}},
        AnchorCase{"partial stretch, left pivot",
                   {0.25f, 0.5f},
                   {0.75f, 0.5f},
                   {0, 0.5f},
                   {20, 40},
                   {5, 0},
                   {295, 940, 520, 40}},
        AnchorCase{"pivot right-bottom",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {1, 0},
                   {100, 50},
                   {0, 0},
                   {440, 960, 100, 50}}));

// Unscaled, the box spans x 540..740 and y 910..1010. Doubling it around its central pivot (640,
// 960) gives x 440..840 and y 860..1060, and the 10-unit corner child becomes 20 units wide.
TEST(RectNesting, ScaleAppliesAroundThePivotAndToChildren) {
    UiWorld ui;
    Canvas* canvas = MakeCanvas();
    auto* box = MakeRect(canvas->gameObject(), "Box", AnchorPreset::Center, {100, 0}, {200, 100});
    box->transform().localScale = {2, 2, 1};
    auto* corner = MakeRect(box->gameObject(), "Corner", AnchorPreset::TopLeft, {0, 0}, {10, 10});
    ExpectRect(box->canvasRect(), {440, 860, 400, 200});
    ExpectRect(corner->canvasRect(), {440, 1040, 20, 20});
    EXPECT_TRUE(box->ContainsScreenPoint({830, 1050}));  // inside only because of the scale
    // Just 10 units past the scaled right edge at 840.
    EXPECT_FALSE(box->ContainsScreenPoint({850, 960}));
    // The local position is the anchored position: moving it moves the rectangle.
    box->transform().localPosition.y = 50;
    EXPECT_NEAR(box->anchoredPosition().y, 50, 1e-4f);
    // The child rises by the full 50, from 1040 to 1090, because the box's own scale does not
    // multiply its own position.
    ExpectRect(corner->canvasRect(), {440, 1090, 20, 20});
}

TEST(RectNesting, RotationTurnsTheHitArea) {
    UiWorld ui;
    Canvas* canvas = MakeCanvas();
    auto* bar = MakeRect(canvas->gameObject(), "Bar", AnchorPreset::Center, {0, 0}, {200, 20});
    EXPECT_TRUE(bar->ContainsScreenPoint({620, 960}));
    EXPECT_FALSE(bar->ContainsScreenPoint({540, 1040}));
    // The angle is in degrees. A quarter turn around the centre changes the bar from x 440..640, y
    // 950..970 to x 530..550, y 860..1060, so the two test points swap results.
    bar->transform().localRotation = 90;
    EXPECT_FALSE(bar->ContainsScreenPoint({620, 960}));
    EXPECT_TRUE(bar->ContainsScreenPoint({540, 1040}));
    ExpectRect(bar->canvasRect(), {530, 860, 20, 200}, 0.05f);
}

TEST(RectNesting, ScreenPositionRoundTripsUnderAScaledParentOnAHalfSizeScreen) {
    UiWorld ui(540, 960);
    Canvas* canvas = MakeCanvas();
    auto* panel = MakeRect(canvas->gameObject(), "Panel", AnchorPreset::TopRight, {-100, -100}, {400, 400});
    panel->transform().localScale = {0.5f, 0.5f, 1};
    auto* icon = MakeRect(panel->gameObject(), "Icon", AnchorPreset::BottomLeft, {30, 30}, {50, 50});
    // The setter has to work back through the screen scale and the panel's offset and scale to
    // find the icon's local position.
    icon->SetScreenPosition({100, 200});
    EXPECT_NEAR(icon->ScreenPosition().x, 100, 0.01f);
    EXPECT_NEAR(icon->ScreenPosition().y, 200, 0.01f);
    // Local points map to the screen and back.
    const Vec2 local = icon->ScreenToLocal({90, 210});
    const Vec2 back = icon->LocalToScreen(local);
    EXPECT_NEAR(back.x, 90, 0.01f);
    EXPECT_NEAR(back.y, 210, 0.01f);
    // 1 canvas unit of the icon is 0.5 (screen scale) * 0.5 (panel scale) pixels.
    EXPECT_NEAR(icon->screenRect().width, 50 * 0.25f, 0.01f);
}

}  // namespace
}  // namespace mirlobo
