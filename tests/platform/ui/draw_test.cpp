// What canvases draw: order, placement in output pixels, alpha of groups, texts, fills, slices.
#include <gtest/gtest.h>

#include "platform/ui/ui_fixture.h"

namespace mirlobo {
namespace {

using testing::RecordingDevice;
using testing::UiWorld;

// Runs one step and then reads the names the device recorded, so a change made to the tree before
// the call shows in the result. The names come back in drawing order, the first at the bottom.
std::vector<std::string> Drawn(UiWorld& ui) {
    ui.runner.Step();
    return ui.device.DrawnNames();
}

// Compares only corners 0 and 2, which are opposite each other. Corner 0 is the graphic's own
// top-left and turns with it, so for a rotated quad `topLeft` can lie to the right of and below
// `bottomRight`.
void ExpectQuad(const Quad& q, Vec2 topLeft, Vec2 bottomRight) {
    EXPECT_NEAR(q[0].x, topLeft.x, 0.01f);
    EXPECT_NEAR(q[0].y, topLeft.y, 0.01f);
    EXPECT_NEAR(q[2].x, bottomRight.x, 0.01f);
    EXPECT_NEAR(q[2].y, bottomRight.y, 0.01f);
}

// The order is depth first: a parent, then its children, then the parent's next sibling. So a1 and
// a2 come between a and b although B hangs directly under the root.
TEST(CanvasDraw, ChildOrderLaterSiblingsOnTopSkippingInactiveAndDisabled) {
    UiWorld ui;
    GameObject* root = MakeCanvas()->gameObject();
    Image* a = MakeImage(root, "A", AnchorPreset::Center, {}, {100, 100}, "a");
    MakeImage(a->gameObject(), "A1", AnchorPreset::Center, {}, {50, 50}, "a1");
    Image* a2 = MakeImage(a->gameObject(), "A2", AnchorPreset::Center, {}, {50, 50}, "a2");
    Image* b = MakeImage(root, "B", AnchorPreset::Center, {}, {100, 100}, "b");
    Image* hidden = MakeImage(b->gameObject(), "Hidden", AnchorPreset::Center, {}, {10, 10}, "hidden");
    MakeImage(hidden->gameObject(), "UnderHidden", AnchorPreset::Center, {}, {10, 10}, "under");
    // Deactivating the object takes its whole subtree out. UnderHidden was never deactivated
    // itself, yet "under" must be missing from the list as well.
    hidden->gameObject()->SetActive(false);
    EXPECT_EQ(Drawn(ui), (std::vector<std::string>{"a", "a1", "a2", "b"}));

    // This switches off the component and leaves the object active, the other way for a graphic to
    // drop out of the list.
    a2->SetEnabled(false);
    // A moves behind B in the sibling order and takes its children along, so a and a1 are now
    // drawn after b, on top of it.
    a->transform().SetAsLastSibling();
    EXPECT_EQ(Drawn(ui), (std::vector<std::string>{"b", "a", "a1"}));
}

// The popup is created first but has the higher order, so the first expectation fails if canvases
// are drawn in the order of their creation.
TEST(CanvasDraw, SortingOrderBetweenCanvasesAndDisabledCanvasDrawsNothing) {
    UiWorld ui;
    Canvas* popup = MakeCanvas("Popup", 10);
    Canvas* hud = MakeCanvas("Hud", 0);
    MakeImage(popup->gameObject(), "P", AnchorPreset::Center, {}, {10, 10}, "popup");
    Image* h = MakeImage(hud->gameObject(), "H", AnchorPreset::Center, {}, {10, 10}, "hud");
    EXPECT_EQ(Drawn(ui), (std::vector<std::string>{"hud", "popup"}));
    // 20 is above the popup's 10, so the two canvases change places without being created again.
    hud->SetSortingOrder(20);
    EXPECT_EQ(Drawn(ui), (std::vector<std::string>{"popup", "hud"}));
    popup->gameObject()->SetActive(false);
    EXPECT_EQ(Drawn(ui), (std::vector<std::string>{"hud"}));
    // A canvas inside another canvas's tree is drawn once, as part of that tree.
    h->gameObject()->AddComponent<Canvas>();
    EXPECT_EQ(Drawn(ui), (std::vector<std::string>{"hud"}));
}

// The canvas is 1080 x 1920 units, so this window gives a scale of 0.5. Canvas y points up, output
// y down: the offset (20, -40) becomes pixel (10, 20), and 200 x 100 units become 100 x 50 pixels,
// ending at (110, 70).
TEST(CanvasDraw, ImagePlacementInOutputPixelsOnAHalfSizeWindow) {
    UiWorld ui(540, 960);
    GameObject* root = MakeCanvas()->gameObject();
    Image* img = MakeImage(root, "Logo", AnchorPreset::TopLeft, {20, -40}, {200, 100}, "logo");
    MakeImage(root, "Fade", AnchorPreset::Stretch, {}, {}, "", Color{0, 0, 0, 0.5f});
    ui.runner.Step();
    ASSERT_EQ(ui.device.calls.size(), 2u);
    // Output y runs down from the top: 40 canvas units from the top are 20 pixels.
    ExpectQuad(ui.device.calls[0].quad, {10, 20}, {110, 70});
    // The picture must be requested at the size it covers in output pixels, 100 x 50, and not at
    // its 200 x 100 canvas units.
    ASSERT_FALSE(ui.device.asked.empty());
    EXPECT_EQ(ui.device.asked.back().w, 100);
    EXPECT_EQ(ui.device.asked.back().h, 50);
    // No picture: a plain rectangle of the colour over the whole screen.
    EXPECT_EQ(ui.device.calls[1].kind, RecordingDevice::Call::Solid);
    ExpectQuad(ui.device.calls[1].quad, {0, 0}, {540, 960});
    EXPECT_FLOAT_EQ(ui.device.calls[1].color.a, 0.5f);

    // Rotation turns the quad's corners around the pivot (the top-left corner here).
    img->transform().localRotation = 180;
    ui.runner.Step();
    // The far corner lies (100, 50) from the pivot at (10, 20). Half a turn makes that (-100,
    // -50), which puts it at (-90, -30), while the pivot corner stays where it was.
    ExpectQuad(ui.device.calls[0].quad, {10, 20}, {-90, -30});
}

// A graphic's alpha is its own colour's alpha times that of each group from its object upwards.
// The colour's alpha of a parent graphic is not passed on; only groups are.
TEST(CanvasDraw, CanvasGroupAlphaMultipliesDownTheTree) {
    UiWorld ui;
    GameObject* root = MakeCanvas()->gameObject();
    Image* panel = MakeImage(root, "Panel", AnchorPreset::Center, {}, {100, 100}, "panel",
                             Color{1, 1, 1, 0.8f});
    Image* icon = MakeImage(panel->gameObject(), "Icon", AnchorPreset::Center, {}, {10, 10}, "icon");
    Image* badge = MakeImage(icon->gameObject(), "Badge", AnchorPreset::Center, {}, {5, 5}, "badge");
    panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* inner = icon->gameObject()->AddComponent<CanvasGroup>();
    inner->alpha = 0.5f;
    ui.runner.Step();
    ASSERT_EQ(ui.device.calls.size(), 3u);
    // The panel has 0.8 of its own times its group's 0.5. The icon has 1 x 0.5 x 0.5 = 0.25, and
    // the badge, without a group of its own, gets the same 0.25 from the two groups above it.
    EXPECT_FLOAT_EQ(ui.device.calls[0].color.a, 0.4f);
    EXPECT_FLOAT_EQ(ui.device.calls[1].color.a, 0.25f);
    EXPECT_FLOAT_EQ(ui.device.calls[2].color.a, 0.25f);
    // The inner group now cuts off the panel's group, for the icon and for the badge below it. The
    // icon rises to 0.5; the badge stays at 0.25, but now as its own 0.5 times the inner 0.5.
    inner->ignoreParentGroups = true;
    badge->color.a = 0.5f;
    ui.runner.Step();
    EXPECT_FLOAT_EQ(ui.device.calls[1].color.a, 0.5f);
    EXPECT_FLOAT_EQ(ui.device.calls[2].color.a, 0.25f);
    // GroupAlpha gives the product of the groups alone, so the badge's own colour alpha of 0.5 is
    // not in it.
    EXPECT_FLOAT_EQ(GroupAlpha(badge->gameObject()), 0.5f);
    // Fully transparent graphics are not sent to the device.
    inner->alpha = 0;
    EXPECT_EQ(Drawn(ui), (std::vector<std::string>{"panel"}));
}

struct TextCase {
    TextAnchor align;
    Vec2 topLeft;  // expected output pixels of the text quad
};

class TextPlacement : public ::testing::TestWithParam<TextCase> {};

// 540 x 960 window (scale 0.5): the rect 400 x 200 at the centre spans output x 170..370,
// y 430..530; the fake device makes "abc" 30 px wide and as tall as the font's pixel size (20).
TEST_P(TextPlacement, AlignsInsideTheRect) {
    UiWorld ui(540, 960);
    Text* t = MakeText(MakeCanvas()->gameObject(), "T", AnchorPreset::Center, {}, {400, 200}, "abc", 40);
    t->alignment = GetParam().align;
    ui.runner.Step();
    ASSERT_EQ(ui.device.calls.size(), 1u);
    EXPECT_EQ(ui.device.calls[0].texture, "text:abc");
    ExpectQuad(ui.device.calls[0].quad, GetParam().topLeft, GetParam().topLeft + Vec2{30, 20});
    EXPECT_FLOAT_EQ(ui.device.textStyles.back().sizePx, 20);
}

// The spare room is 200 - 30 = 170 pixels across and 100 - 20 = 80 down. Centred text starts after
// half of it, at 170 + 85 = 255 and 430 + 40 = 470; right and lower text after all of it, at 340
// and 510.
INSTANTIATE_TEST_SUITE_P(NinePositions, TextPlacement,
                         ::testing::Values(TextCase{TextAnchor::UpperLeft, {170, 430}},
                                           TextCase{TextAnchor::UpperCenter, {255, 430}},
                                           TextCase{TextAnchor::UpperRight, {340, 430}},
                                           TextCase{TextAnchor::MiddleLeft, {170, 470}},
                                           TextCase{TextAnchor::MiddleCenter, {255, 470}},
                                           TextCase{TextAnchor::MiddleRight, {340, 470}},
                                           TextCase{TextAnchor::LowerLeft, {170, 510}},
                                           TextCase{TextAnchor::LowerCenter, {255, 510}},
                                           TextCase{TextAnchor::LowerRight, {340, 510}}));

TEST(TextDraw, StyleFollowsTheCanvasScaleAndFadesThroughTheTint) {
    UiWorld ui(540, 960);
    Text* t = MakeText(MakeCanvas()->gameObject(), "T", AnchorPreset::Center, {}, {400, 200},
                       "<size=60>big</size> small", 40, Color{1, 0, 0, 0.5f});
    t->bold = true;
    t->bestFit = false;  // one measure, at the size asked for
    auto* outline = t->gameObject()->AddComponent<Outline>();
    outline->effectColor = Color{0, 0, 1, 1};
    outline->effectDistance = 4;
    ui.runner.Step();
    // With best fit on, the device could be asked to measure several sizes, and index 0 would not
    // have to be the style that is drawn.
    ASSERT_EQ(ui.device.textStyles.size(), 1u);
    const TextStyle& st = ui.device.textStyles[0];
    // Lengths in the style are output pixels, so all are halved here: font 40 to 20, wrap width
    // 400 to 200, outline 4 to 2.
    EXPECT_FLOAT_EQ(st.sizePx, 20);
    EXPECT_FLOAT_EQ(st.wrapWidthPx, 200);
    EXPECT_FLOAT_EQ(st.outlineWidthPx, 2);
    EXPECT_EQ(st.outlineColor, (Color{0, 0, 1, 1}));
    EXPECT_TRUE(st.bold);
    EXPECT_EQ(st.color, (Color{1, 0, 0, 1}));           // opaque in the texture ...
    EXPECT_FLOAT_EQ(ui.device.calls[0].color.a, 0.5f);  // ... alpha in the tint
    // Size tags are canvas units too.
    EXPECT_EQ(ui.device.calls[0].texture, "text:<size=30>big</size> small");
    // Without wrapping the line only breaks at new lines; the object's scale enlarges the font.
    t->wrap = false;
    t->transform().localScale = {2, 2, 1};
    ui.runner.Step();
    // A wrap width of 0 stands for no wrapping. The font size below is 40 units x 0.5 for the
    // canvas x 2 for the object = 40 pixels.
    EXPECT_FLOAT_EQ(ui.device.textStyles.back().wrapWidthPx, 0);
    EXPECT_FLOAT_EQ(ui.device.textStyles.back().sizePx, 40);
}

// One canvas unit is one pixel here. The rect is 50 high and the text as tall as its font, so the
// height sets the limit: the search must come down from 100 to about 50, well above the minimum of
// 20.
TEST(TextDraw, BestFitShrinksUntilTheTextFits) {
    UiWorld ui;
    Text* t = MakeText(MakeCanvas()->gameObject(), "T", AnchorPreset::Center, {}, {400, 50}, "fits", 100);
    t->bestFit = true;
    t->minFontSize = 20;
    ui.runner.Step();
    EXPECT_LE(t->drawnFontSize(), 50.5f);  // the fake device's text is as tall as its font
    // Within about 1 % of the largest size that fits, not a whole step of a tenth below it.
    EXPECT_GT(t->drawnFontSize(), 49.5f);
    // Now the minimum is larger than what fits. It wins, and the text is drawn taller than its
    // rect.
    t->minFontSize = 80;
    ui.runner.Step();
    EXPECT_FLOAT_EQ(t->drawnFontSize(), 80);  // never below the minimum
}

TEST(ScaleSizeTags, ScalesOnlyWellFormedTags) {
    // Sizes are rounded to whole numbers: 9 x 0.5 = 4.5 becomes 5. The second tag is scaled
    // although no closing tag follows it.
    EXPECT_EQ(ScaleSizeTags("<size=40>a</size><size=9>b", 0.5f), "<size=20>a</size><size=5>b");
    // A size that is not a number and a tag cut off by the end of the text are both copied as they
    // stand.
    EXPECT_EQ(ScaleSizeTags("<size=x>a <size=", 2), "<size=x>a <size=");
    EXPECT_EQ(ScaleSizeTags("plain", 3), "plain");
}

TEST(ImageDraw, FilledBarShowsTheFractionFromItsOrigin) {
    UiWorld ui;
    Image* bar = MakeImage(MakeCanvas()->gameObject(), "Bar", AnchorPreset::Center, {}, {400, 40}, "bar");
    bar->type = ImageType::Filled;
    bar->fillAmount = 0.25f;
    ui.runner.Step();
    ASSERT_EQ(ui.device.calls.size(), 1u);
    // The full bar spans x 340 to 740, and a quarter of its 400 units is 100. The uv is cut by the
    // same fraction, so the picture is uncovered bit by bit and not squeezed into the shorter
    // quad.
    ExpectQuad(ui.device.calls[0].quad, {340, 940}, {440, 980});
    EXPECT_EQ(ui.device.calls[0].uv, (UvRect{0, 0, 0.25f, 1}));
    bar->fillOrigin = 1;
    ui.runner.Step();
    // Origin 1 fills from the right end: the last 100 units, 640 to 740, with the last quarter of
    // the picture.
    ExpectQuad(ui.device.calls[0].quad, {640, 940}, {740, 980});
    EXPECT_EQ(ui.device.calls[0].uv, (UvRect{0.75f, 0, 1, 1}));
    bar->fillAmount = 0;
    EXPECT_TRUE(Drawn(ui).empty());
}

TEST(ImageDraw, SlicedKeepsCornersAndStretchesTheMiddle) {
    UiWorld ui;
    // The picture's size is needed to turn the border into uv: 20 of 100 pixels is 0.2.
    ui.device.sizes["panel"] = {100, 100};
    Image* panel = MakeImage(MakeCanvas()->gameObject(), "Panel", AnchorPreset::BottomLeft, {}, {500, 300},
                             "panel");
    panel->type = ImageType::Sliced;
    // The order is left, bottom, right, top. The different values for bottom and top would show up
    // a swap of the two.
    panel->border = {20, 10, 20, 30};
    ui.runner.Step();
    ASSERT_EQ(ui.device.calls.size(), 9u);
    // First piece: bottom-left corner, 20 x 10 units, the picture's bottom-left uv corner.
    ExpectQuad(ui.device.calls[0].quad, {0, 1910}, {20, 1920});
    EXPECT_EQ(ui.device.calls[0].uv, (UvRect{0, 0.9f, 0.2f, 1}));
    // Middle piece stretches over 460 x 260.
    ExpectQuad(ui.device.calls[4].quad, {20, 1650}, {480, 1910});
    // The uv's v runs down from the picture's top, so the top border of 30 gives 0.3 and the
    // bottom border of 10 gives 1 - 0.1 = 0.9.
    EXPECT_EQ(ui.device.calls[4].uv, (UvRect{0.2f, 0.3f, 0.8f, 0.9f}));
    // Last piece: top-right corner.
    ExpectQuad(ui.device.calls[8].quad, {480, 1620}, {500, 1650});
}

// The 200 x 100 picture grows by 2 to 400 x 200, as the width runs out first. The 200 units left
// over in height are split evenly, 100 below and 100 above.
TEST(ImageDraw, PreserveAspectFitsThePictureInside) {
    UiWorld ui;
    ui.device.sizes["wide"] = {200, 100};
    Image* img = MakeImage(MakeCanvas()->gameObject(), "I", AnchorPreset::BottomLeft, {}, {400, 400}, "wide");
    img->preserveAspect = true;
    ui.runner.Step();
    ExpectQuad(ui.device.calls[0].quad, {0, 1920 - 300}, {400, 1920 - 100});
}

// A greyed graphic asks the device for the grey copy of its picture or text and draws with
// a grey tint; the same graphic ungreyed draws its own colours again.
TEST(GrayDraw, GreyedGraphicsDrawTheGreyCopiesWithAGreyTint) {
    UiWorld ui;
    ui.device.sizes["panel"] = {100, 100};
    GameObject* root = MakeCanvas()->gameObject();
    Image* plain = MakeImage(root, "Plain", AnchorPreset::Center, {}, {100, 100}, "icon");
    plain->color = {1, 0, 0, 1};
    Image* sliced = MakeImage(root, "Sliced", AnchorPreset::Center, {}, {300, 300}, "panel");
    sliced->type = ImageType::Sliced;
    sliced->border = {20, 20, 20, 20};
    Image* solid = MakeImage(root, "Solid", AnchorPreset::Center, {}, {10, 10}, "", Color(0, 0, 1, 0.5f));
    Text* label = MakeText(root, "Label", AnchorPreset::Center, {}, {400, 100}, "Buy", 40, Color(0, 1, 0, 1));
    for (Graphic* g : std::initializer_list<Graphic*>{plain, sliced, solid, label}) g->gray = true;
    ui.runner.Step();
    ASSERT_EQ(ui.device.calls.size(), 12u);  // one picture, nine slices, one solid, one text
    EXPECT_EQ(ui.device.calls[0].texture, "gray:icon");
    // Pure red becomes its luma weight, 0.299, in all three channels. The blue rectangle further
    // down becomes 0.114 in the same way.
    EXPECT_NEAR(ui.device.calls[0].color.r, 0.299f, 1e-4f);
    EXPECT_NEAR(ui.device.calls[0].color.g, 0.299f, 1e-4f);
    EXPECT_NEAR(ui.device.calls[0].color.b, 0.299f, 1e-4f);
    for (size_t k = 1; k < 10; ++k) EXPECT_EQ(ui.device.calls[k].texture, "gray:panel");
    const Color s = ui.device.calls[10].color;
    EXPECT_NEAR(s.r, 0.114f, 1e-4f);
    EXPECT_FLOAT_EQ(s.r, s.b);
    EXPECT_FLOAT_EQ(s.a, 0.5f) << "greying keeps the alpha";
    EXPECT_EQ(ui.device.calls[11].texture, "graytext:Buy");
    EXPECT_TRUE(ui.device.textStyles.back().gray);
    EXPECT_FLOAT_EQ(ui.device.textStyles.back().color.r, ui.device.textStyles.back().color.g);

    for (Graphic* g : std::initializer_list<Graphic*>{plain, sliced, solid, label}) g->gray = false;
    // Emptied so that the last style read below must come from the ungreyed frame and cannot be
    // the grey one left from before.
    ui.device.textStyles.clear();
    ui.runner.Step();
    ASSERT_EQ(ui.device.calls.size(), 12u);
    EXPECT_EQ(ui.device.calls[0].texture, "icon");
    EXPECT_FLOAT_EQ(ui.device.calls[0].color.g, 0);
    EXPECT_EQ(ui.device.calls[1].texture, "panel");
    EXPECT_FLOAT_EQ(ui.device.calls[10].color.b, 1);
    EXPECT_EQ(ui.device.calls[11].texture, "text:Buy");
    ASSERT_FALSE(ui.device.textStyles.empty());
    EXPECT_FALSE(ui.device.textStyles.back().gray);
}

TEST(RectMaskDraw, ClipsChildrenToTheMaskRect) {
    // Notes each clip change in order; an empty optional means that clipping is off.
    struct ClipDevice : RecordingDevice {
        std::vector<std::optional<Rect>> clips;
        void SetClipRect(std::optional<Rect> r) override { clips.push_back(r); }
    } dev;
    UiWorld ui(540, 960);
    // This device replaces the one in `ui`, so it has to report the same 540 x 960 output for the
    // canvas scale to be 0.5.
    dev.width = 540;
    dev.height = 960;
    RenderSystem::SetDevice(&dev);
    Image* view = MakeImage(MakeCanvas()->gameObject(), "View", AnchorPreset::TopLeft, {0, 0}, {200, 100},
                            "v");
    view->gameObject()->AddComponent<RectMask>();
    MakeImage(view->gameObject(), "Row", AnchorPreset::Center, {}, {50, 50}, "row");
    ui.runner.Step();
    bool sawMask = false;
    for (auto& c : dev.clips)
        if (c && c->x == 0 && c->y == 0 && c->width == 100 && c->height == 50) sawMask = true;
    EXPECT_TRUE(sawMask);
    ASSERT_FALSE(dev.clips.empty());
    EXPECT_FALSE(dev.clips.back().has_value());  // cleared again after the canvas
    // The render system was given a pointer to a local object, so the world's own device is put
    // back before the test's locals are destroyed.
    RenderSystem::SetDevice(&ui.device);
}

}  // namespace
}  // namespace mirlobo
