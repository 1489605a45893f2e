/*
 * Draws the UI tree of each root canvas and finds the object under a screen point. An enabled
 * canvas registers an overlay whose callback runs Draw; RaycastUI goes through DrawOrder
 * backwards, from the topmost canvas. Both walk the tree parent first, passing layout and canvas
 * group state down, so DrawWalk and HitWalk must keep the same order for touches to match the
 * picture. Canvas coordinates times scaleFactor give screen pixels. The list of enabled canvases
 * and the serial that breaks ties in sorting belong to the context.
 */
#include "platform/ui/canvas.h"

#include "platform/core/context.h"

#include <algorithm>
#include <optional>

#include "platform/core/input.h"
#include "platform/ui/graphic.h"

namespace mirlobo {

namespace {

// The canvases of the current context and the counter that orders them.
struct CanvasState {
    std::vector<Canvas*> all;
    long serial = 0;
};
std::vector<Canvas*>& EnabledCanvases() {
    return Context::Current().Get<CanvasState>().all;
}
long& CanvasSerial() {
    return Context::Current().Get<CanvasState>().serial;
}

// What the canvas groups above an object allow.
struct GroupState {
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
};

GroupState Apply(GroupState s, const GameObject* go) {
    for (auto* g : go->GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        // The reset comes before this group's own values are applied, so those still count: under
        // a parent at alpha 0.5, a group at 0.5 gives 0.25, or 0.5 when it ignores parents.
        if (g->ignoreParentGroups) s = {};
        s.alpha *= g->alpha;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        s.interactable = s.interactable && g->interactable;
    }
    return s;
}

// Group state of an object: the groups from its root down to it, honouring ignoreParentGroups.
GroupState GroupsOf(const GameObject* go) {
    std::vector<const GameObject*> chain;
    for (const GameObject* g = go; g; g = g->parent()) chain.push_back(g);
    GroupState s;
    // The chain runs from the object up, so it is applied backwards, root first, for
    // ignoreParentGroups to drop what lies above. The test i-- > 0 ends after index 0 is used.
    for (size_t i = chain.size(); i-- > 0;) s = Apply(s, chain[i]);
    return s;
}

// All four corners are transformed in case toCanvas turns the rect. The result is the upright box
// round them, so a rotated mask clips to that box and not to its own outline.
Rect ScreenBounds(const RectLayout& l, float scale) {
    const Rect& r = l.local;
    const Vec2 p[4] = {l.toCanvas.Apply({r.x, r.y}), l.toCanvas.Apply({r.x, r.y + r.height}),
                       l.toCanvas.Apply({r.x + r.width, r.y + r.height}),
                       l.toCanvas.Apply({r.x + r.width, r.y})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {x0 * scale, y0 * scale, (x1 - x0) * scale, (y1 - y0) * scale};
}

Rect Intersect(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rects that do not overlap give zero size: spans 0 to 10 and 20 to 30 give x0 20, x1 10,
    // width 0.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool HasMask(const GameObject* go) {
    for (auto* m : go->GetComponents<RectMask>())
        if (m->enabled()) return true;
    return false;
}

struct DrawWalk {
    UiDrawContext& ctx;
    std::optional<Rect> clip;  // screen pixels

    void SetClip() {
        if (!clip) {
            ctx.device.SetClipRect(std::nullopt);
            return;
        }
        const Rect& c = *clip;
        // Screen y counts from the bottom, the device's from the top: with a screen height of
        // 1080, a clip at y 100 and 200 high starts at 780, before outY scales it to output
        // pixels.
        ctx.device.SetClipRect(Rect{c.x * ctx.outX, (ctx.screenHeight - c.y - c.height) * ctx.outY,
                                    c.width * ctx.outX, c.height * ctx.outY});
    }

    void Visit(GameObject* go, const RectLayout& layout, GroupState groups) {
        groups = Apply(groups, go);
        // The object's own graphics are drawn before its mask is set, so the mask limits only what
        // lies below it.
        for (auto* g : go->GetComponents<Graphic>())
            if (g->enabled()) g->Draw(ctx, layout, groups.alpha);
        const bool masked = HasMask(go);
        const std::optional<Rect> saved = clip;
        if (masked) {
            const Rect mine = ScreenBounds(layout, ctx.canvasScale);
            clip = clip ? Intersect(*clip, mine) : mine;
            SetClip();
        }
        for (auto& child : go->children()) {
            if (!child->activeSelf() || child->destroyed()) continue;
            Visit(child.get(), RectTransform::ChildLayout(child.get(), layout), groups);
        }
        if (masked) {
            // Puts back the outer clip, so siblings drawn next are not cut by this mask.
            clip = saved;
            SetClip();
        }
    }
};

struct HitWalk {
    Vec2 canvasPoint;
    Vec2 screenPoint;
    float scale;
    GameObject* hit = nullptr;

    void Visit(GameObject* go, const RectLayout& layout, GroupState groups) {
        groups = Apply(groups, go);
        // Stops hits on this object only; the children are still visited, as a group below with
        // ignoreParentGroups can let them be hit.
        if (groups.blocksRaycasts) {
            const Vec2 local = layout.toCanvas.Inverse().Apply(canvasPoint);
            for (auto* g : go->GetComponents<Graphic>())
                if (g->enabled() && g->raycastTarget && g->HitTest(local, layout)) {
                    hit = go;  // later in drawing order wins
                    break;
                }
        }
        // Children outside the mask are not seen, so they cannot be hit either; a hit already
        // found is kept.
        if (HasMask(go) && !ScreenBounds(layout, scale).Contains(screenPoint)) return;
        for (auto& child : go->children()) {
            if (!child->activeSelf() || child->destroyed()) continue;
            Visit(child.get(), RectTransform::ChildLayout(child.get(), layout), groups);
        }
    }
};

// Leaves out the object's own groups, which Visit applies itself; counting them twice would turn
// alpha 0.5 into 0.25.
GroupState GroupsAbove(const GameObject* go) {
    return go->parent() ? GroupsOf(go->parent()) : GroupState{};
}

}  // namespace

Canvas::~Canvas() {
    std::erase(EnabledCanvases(), this);
}

void Canvas::SetSortingOrder(int order) {
    sortingOrder_ = order;
    if (overlay_) {
        RenderSystem::RemoveOverlay(overlay_);
        // The new serial places the canvas last among those of equal order, even if the order is
        // the same as before.
        serial_ = ++CanvasSerial();
        overlay_ = RenderSystem::AddOverlay(sortingOrder_, [this](RenderDevice& d) { Draw(d); });
    }
}

float Canvas::scaleFactor() const {
    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    if (sw <= 0 || sh <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const float wx = sw / referenceResolution.x, hy = sh / referenceResolution.y;
    switch (scaleMode) {
        case CanvasScaleMode::Expand:
            // The smaller ratio keeps the canvas at least as large as the reference both ways.
            return std::min(wx, hy);
        case CanvasScaleMode::MatchWidthOrHeight: {
            const float m = Mathf::Clamp01(matchWidthOrHeight);
            // Blends logarithms so that doubling and halving cancel out: wx 2, hy 0.5 and m 0.5
            // give 1, where a plain average gives 1.25.
            return std::exp2(std::log2(wx) * (1 - m) + std::log2(hy) * m);
        }
    }
    return 1;
}

Vec2 Canvas::size() const {
    const float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

Vec2 Canvas::ScreenToCanvas(Vec2 screenPx) const {
    return screenPx / scaleFactor();
}

// A canvas below another is drawn and hit by the root canvas's walk; its own Draw and Raycast
// return at once, and its sorting order has no effect.
bool Canvas::isRootCanvas() const {
    for (const GameObject* g = gameObject()->parent(); g; g = g->parent())
        if (g->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::OnEnable() {
    serial_ = ++CanvasSerial();
    EnabledCanvases().push_back(this);
    overlay_ = RenderSystem::AddOverlay(sortingOrder_, [this](RenderDevice& d) { Draw(d); });
}

void Canvas::OnDisable() {
    std::erase(EnabledCanvases(), this);
    if (overlay_) RenderSystem::RemoveOverlay(overlay_);
    // Zero stands for no overlay, so SetSortingOrder then just stores the order for the next
    // OnEnable.
    overlay_ = 0;
}

std::vector<Canvas*> Canvas::DrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : EnabledCanvases())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder_ != b->sortingOrder_ ? a->sortingOrder_ < b->sortingOrder_
                                                    : a->serial_ < b->serial_;
    });
    return out;
}

void Canvas::Draw(RenderDevice& device) const {
    if (!isRootCanvas() || !isActiveAndEnabled() || Screen::width() <= 0 || Screen::height() <= 0) return;
    UiDrawContext ctx{device, scaleFactor(), static_cast<float>(device.outputWidth()) / Screen::width(),
                      static_cast<float>(device.outputHeight()) / Screen::height(),
                      static_cast<float>(Screen::height())};
    DrawWalk walk{ctx, std::nullopt};
    walk.Visit(gameObject(), RectTransform::LayoutOf(gameObject()), GroupsAbove(gameObject()));
    device.SetClipRect(std::nullopt);
}

GameObject* Canvas::Raycast(Vec2 screenPx) const {
    if (!isRootCanvas() || !isActiveAndEnabled()) return nullptr;
    const float s = scaleFactor();
    HitWalk walk{screenPx / s, screenPx, s};
    walk.Visit(gameObject(), RectTransform::LayoutOf(gameObject()), GroupsAbove(gameObject()));
    return walk.hit;
}

float GroupAlpha(const GameObject* go) {
    return GroupsOf(go).alpha;
}

// Counts the groups on the object itself too, unlike GroupsAbove.
bool GroupsInteractable(const GameObject* go) {
    return GroupsOf(go).interactable;
}

GameObject* RaycastUI(Vec2 screenPx) {
    const auto order = Canvas::DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (GameObject* hit = (*it)->Raycast(screenPx)) return hit;
    return nullptr;
}

}  // namespace mirlobo
