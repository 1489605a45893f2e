/*
 * Turns anchors, pivot, size delta and the Transform into a rectangle plus an affine map to canvas
 * units, and converts points between that space and the screen. No layout is stored: LayoutOf
 * climbs to the layout root, then applies ChildLayout down the chain, so a query reflects the
 * fields as they are now and costs the object's depth in the tree. Corners, bounds, pivot
 * positions and hit tests build on that result, with the canvas scale factor as the last step to
 * or the first step from pixels. Setters change only anchors, pivot, sizeDelta or the local
 * position.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <vector>

#include "platform/core/input.h"
#include "platform/ui/canvas.h"

namespace mirlobo {

// The right operand acts first, and its translation passes through this map's linear part. Order
// therefore matters: Translate({10, 0}) * Scale({2, 2}) takes (1, 1) to (12, 2), while the swapped
// product gives (22, 2).
Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::Inverse() const {
    const float det = a * d - b * c;
    // A scale of zero on either axis makes the determinant zero; returning the identity here keeps
    // the divisions below finite.
    if (std::fabs(det) < 1e-12f) return {};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// Positive angles turn counter-clockwise with y up: 90 degrees takes (1, 0) to (0, 1).
Affine2 Affine2::Rotate(float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

// Y grows upwards, so top is 1. Equal corners pin an axis to one line of the parent, different
// ones make the size follow the parent.
void PresetAnchors(AnchorPreset p, Vec2& mn, Vec2& mx) {
    switch (p) {
        case AnchorPreset::TopLeft:
            mn = mx = {0, 1};
            break;
        case AnchorPreset::TopCenter:
            mn = mx = {0.5f, 1};
            break;
        case AnchorPreset::TopRight:
            mn = mx = {1, 1};
            break;
        case AnchorPreset::MiddleLeft:
            mn = mx = {0, 0.5f};
            break;
        case AnchorPreset::Center:
            mn = mx = {0.5f, 0.5f};
            break;
        case AnchorPreset::MiddleRight:
            mn = mx = {1, 0.5f};
            break;
        case AnchorPreset::BottomLeft:
            mn = mx = {0, 0};
            break;
        case AnchorPreset::BottomCenter:
            mn = mx = {0.5f, 0};
            break;
        case AnchorPreset::BottomRight:
            mn = mx = {1, 0};
            break;
        case AnchorPreset::StretchTop:
            mn = {0, 1}, mx = {1, 1};
            break;
        case AnchorPreset::StretchMiddle:
            mn = {0, 0.5f}, mx = {1, 0.5f};
            break;
        case AnchorPreset::StretchBottom:
            mn = {0, 0}, mx = {1, 0};
            break;
        case AnchorPreset::StretchLeft:
            mn = {0, 0}, mx = {0, 1};
            break;
        case AnchorPreset::StretchCenter:
            mn = {0.5f, 0}, mx = {0.5f, 1};
            break;
        case AnchorPreset::StretchRight:
            mn = {1, 0}, mx = {1, 1};
            break;
        case AnchorPreset::Stretch:
            mn = {0, 0}, mx = {1, 1};
            break;
    }
}

Vec2 RectTransform::anchoredPosition() const {
    return transform().localPosition.xy();
}

// Only x and y are written, so the local z survives.
void RectTransform::SetAnchoredPosition(Vec2 p) {
    transform().localPosition.x = p.x;
    transform().localPosition.y = p.y;
}

// sizeDelta and the anchored position keep their values, so the rectangle can move and resize.
// With the default sizeDelta of 100, Stretch gives a rectangle 100 units larger than its parent on
// both axes.
void RectTransform::SetAnchors(AnchorPreset preset, bool setPivot) {
    PresetAnchors(preset, anchorMin, anchorMax);
    if (!setPivot) return;
    // The pivot sits on the anchored side; stretched axes keep the centre.
    pivot = {anchorMin.x == anchorMax.x ? anchorMin.x : 0.5f,
             anchorMin.y == anchorMax.y ? anchorMin.y : 0.5f};
}

namespace {

// The parent's rectangle size as laid out now.
Vec2 ParentSize(const GameObject* go) {
    const GameObject* p = go->parent();
    // Screen pixels match the stand-alone rectangle that RootLayout assumes for an object without
    // a parent.
    if (!p) return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const Rect r = RectTransform::LayoutOf(p).local;
    return {r.width, r.height};
}

// These defaults apply to objects without a RectTransform and differ from the component's own,
// which are centre anchors and a size of 100 x 100.
struct Params {
    Vec2 anchorMin{0, 0}, anchorMax{1, 1}, pivot{0.5f, 0.5f}, sizeDelta{0, 0};
};

Params ParamsOf(const GameObject* go) {
    Params p;
    if (auto* rt = go->GetComponent<RectTransform>()) {
        p.anchorMin = rt->anchorMin;
        p.anchorMax = rt->anchorMax;
        p.pivot = rt->pivot;
        p.sizeDelta = rt->sizeDelta;
    }
    return p;
}

// The object that roots this one's layout: its nearest root canvas, or its topmost
// ancestor when it is under no canvas.
bool IsLayoutRoot(const GameObject* go) {
    auto* c = go->GetComponent<Canvas>();
    // A canvas that is not a root canvas does not end the climb; it is laid out as an ordinary
    // child.
    return (c && c->isRootCanvas()) || !go->parent();
}

// A root canvas takes its rectangle from the canvas size alone; its own anchors and Transform are
// not read. At 1080 x 1920 the local rectangle starts at (-540, -960) and the translation (540,
// 960) brings that corner to (0, 0).
RectLayout RootLayout(const GameObject* go) {
    RectLayout l;
    if (auto* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) {
        const Vec2 s = c->size();
        l.local = {-s.x / 2, -s.y / 2, s.x, s.y};
        l.toCanvas = Affine2::Translate(s / 2);
        return l;
    }
    // Not under a canvas: a rectangle in screen pixels, as if on a canvas of scale 1.
    const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    RectLayout parent;
    parent.local = {-screen.x / 2, -screen.y / 2, screen.x, screen.y};
    parent.toCanvas = Affine2::Translate(screen / 2);
    return RectTransform::ChildLayout(go, parent);
}

}  // namespace

// Example: a parent rectangle (-100, -50, 200, 100) and a child with anchors (0, 0) to (1, 0),
// pivot (0.5, 0), sizeDelta (-20, 30) and no offset give size (180, 30), pivot point (0, -50) and
// local rectangle (-90, 0, 180, 30).
RectLayout RectTransform::ChildLayout(const GameObject* child, const RectLayout& parent) {
    const Params p = ParamsOf(child);
    const Rect& pr = parent.local;
    const Vec2 amin{pr.x + p.anchorMin.x * pr.width, pr.y + p.anchorMin.y * pr.height};
    const Vec2 amax{pr.x + p.anchorMax.x * pr.width, pr.y + p.anchorMax.y * pr.height};
    const Vec2 size = amax - amin + p.sizeDelta;
    const Transform& t = child->transform();
    // The pivot is interpolated over the anchor span, without sizeDelta, so changing sizeDelta
    // grows the rectangle around a fixed pivot point.
    const Vec2 pivotPos = amin + Vec2{(amax.x - amin.x) * p.pivot.x, (amax.y - amin.y) * p.pivot.y} +
                          t.localPosition.xy();
    RectLayout l;
    l.local = {-p.pivot.x * size.x, -p.pivot.y * size.y, size.x, size.y};
    // Read from right to left: scale and rotate around the pivot, move to the pivot point, then
    // apply the parent's map, which passes its own scale and rotation on.
    l.toCanvas = parent.toCanvas * Affine2::Translate(pivotPos) * Affine2::Rotate(t.localRotation) *
                 Affine2::Scale({t.localScale.x, t.localScale.y});
    return l;
}

// The object must not be null, since the root is read from the end of a chain that would then be
// empty.
RectLayout RectTransform::LayoutOf(const GameObject* go) {
    std::vector<const GameObject*> chain;
    for (const GameObject* g = go; g; g = g->parent()) {
        chain.push_back(g);
        if (IsLayoutRoot(g)) break;
    }
    RectLayout l = RootLayout(chain.back());
    // The test decrements before the body runs, so the first index used is the one just below the
    // root. A chain of three lays out 1, then 0; a chain of one skips the loop.
    for (size_t i = chain.size() - 1; i-- > 0;) l = ChildLayout(chain[i], l);
    return l;
}

Vec2 RectTransform::size() const {
    return {rect().width, rect().height};
}

// Solves the size formula for sizeDelta: with a parent 400 wide and anchors 0 to 1, asking for 300
// stores -100. A stretched axis will still follow later changes of the parent's size.
void RectTransform::SetSize(Vec2 s) {
    const Vec2 ps = ParentSize(gameObject());
    sizeDelta = {s.x - (anchorMax.x - anchorMin.x) * ps.x, s.y - (anchorMax.y - anchorMin.y) * ps.y};
}

// The rectangle's corners are anchorMin point + anchoredPosition - pivot * sizeDelta and
// anchorMax point + anchoredPosition + (1 - pivot) * sizeDelta.
Vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - Vec2{pivot.x * sizeDelta.x, pivot.y * sizeDelta.y};
}

Vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vec2{(1 - pivot.x) * sizeDelta.x, (1 - pivot.y) * sizeDelta.y};
}

void RectTransform::SetOffsets(Vec2 mn, Vec2 mx) {
    // The position below is derived from the new sizeDelta, so this comes first. With pivot 0.5
    // and offsets 10 and -20, sizeDelta is -30 and the position 10 - 15 = -5.
    sizeDelta = mx - mn;
    SetAnchoredPosition({mn.x + pivot.x * sizeDelta.x, mn.y + pivot.y * sizeDelta.y});
}

// The climb goes on after a hit, so with nested canvases the outermost one is returned.
Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (const GameObject* g = gameObject(); g; g = g->parent())
        if (auto* c = g->GetComponent<Canvas>()) found = c;
    return found;
}

RectLayout RectTransform::layout() const {
    return LayoutOf(gameObject());
}

void RectTransform::GetCanvasCorners(Vec2 out[4]) const {
    const RectLayout l = layout();
    const Rect& r = l.local;
    out[0] = l.toCanvas.Apply({r.x, r.y});
    out[1] = l.toCanvas.Apply({r.x, r.y + r.height});
    out[2] = l.toCanvas.Apply({r.x + r.width, r.y + r.height});
    out[3] = l.toCanvas.Apply({r.x + r.width, r.y});
}

namespace {
float ScaleOf(const RectTransform& rt) {
    const Canvas* c = rt.canvas();
    // Without a canvas the layout is already in screen pixels, hence 1.
    return c ? c->scaleFactor() : 1.f;
}
Rect Bounds(const Vec2 p[4]) {
    // Starting from a real corner instead of zero keeps the origin out of the bounds.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, p[i].x), x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y), y1 = std::max(y1, p[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

void RectTransform::GetScreenCorners(Vec2 out[4]) const {
    GetCanvasCorners(out);
    const float s = ScaleOf(*this);
    for (int i = 0; i < 4; ++i) out[i] = out[i] * s;
}

Rect RectTransform::canvasRect() const {
    Vec2 p[4];
    GetCanvasCorners(p);
    return Bounds(p);
}

Rect RectTransform::screenRect() const {
    Vec2 p[4];
    GetScreenCorners(p);
    return Bounds(p);
}

Vec2 RectTransform::CanvasPosition() const {
    // The local space has its origin at the pivot, so mapping zero gives the pivot point.
    return layout().toCanvas.Apply({0, 0});
}

Vec2 RectTransform::ScreenPosition() const {
    return CanvasPosition() * ScaleOf(*this);
}

void RectTransform::SetScreenPosition(Vec2 screenPx) {
    // Move in the parent's space by the difference, so anchors and scale are respected.
    const GameObject* p = gameObject()->parent();
    const float s = ScaleOf(*this);
    const Vec2 target = screenPx / s;
    const Vec2 now = CanvasPosition();
    Affine2 parentToCanvas;
    // The identity suffices for a layout root: without a canvas, its parent space differs from
    // canvas units by a translation only, which a difference ignores.
    if (p && !IsLayoutRoot(gameObject())) parentToCanvas = LayoutOf(p).toCanvas;
    // Both points are in canvas units, so their difference is converted as a vector, without
    // translation. Under a parent scaled by 2, a canvas distance of 100 becomes a move of 50.
    const Vec2 delta = parentToCanvas.Inverse().ApplyVector(target - now);
    SetAnchoredPosition(anchoredPosition() + delta);
}

Vec2 RectTransform::ScreenToLocal(Vec2 screenPx) const {
    return layout().toCanvas.Inverse().Apply(screenPx / ScaleOf(*this));
}

Vec2 RectTransform::LocalToScreen(Vec2 local) const {
    return layout().toCanvas.Apply(local) * ScaleOf(*this);
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPx) const {
    const RectLayout l = layout();
    // Testing in local space follows a rotated rectangle exactly, where its screen bounds would
    // also accept the empty corners.
    return l.local.Contains(l.toCanvas.Inverse().Apply(screenPx / ScaleOf(*this)));
}

}  // namespace mirlobo
