/*
 * Answers point, segment and circle hit tests against the colliders of the current context, names
 * its layers and moves simple bodies under its gravity. Colliders join a shared list in OnEnable
 * and leave it in OnDisable, and the queries scan that list, skip what is inactive or outside the
 * layer mask, then ask the shape itself. The list keeps the order of enabling, which decides ties
 * between equally near centres. Rigidbody2D uses only the gravity: its step looks at no colliders,
 * so bodies pass through each other.
 */
#include "platform/physics/physics2d.h"

#include "platform/core/context.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/time.h"

namespace mirlobo {

namespace {
// The layer names and the enabled colliders of the current context.
struct PhysicsState {
    std::map<int, std::string> layers{
        {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}, {8, "Item"}};
    // Plain pointers that own nothing. Newly enabled colliders go at the end, and the tie rule in
    // the point queries relies on that order.
    std::vector<Collider2D*> active;
    Vec2 gravity{0, -9.81f};
};
PhysicsState& State() {
    return Context::Current().Get<PhysicsState>();
}
std::map<int, std::string>& Layers() {
    return State().layers;
}
std::vector<Collider2D*>& Active() {
    return State().active;
}
// Everything is -1 and accepts even layers outside 0 to 31. For other masks the range check comes
// first, because shifting by a negative or too large count is undefined. Layer 8 matches a mask
// holding 256.
bool InMask(int layer, int mask) {
    return mask == LayerMask::Everything || (layer >= 0 && layer < 32 && (mask & (1 << layer)));
}
}  // namespace

// Hands out a reference, so assigning to the result changes gravity for the whole context.
Vec2& Physics2D::gravity() {
    return State().gravity;
}

// Walks the layers in ascending number, so if two share a name the lowest number is returned.
int LayerMask::NameToLayer(std::string_view name) {
    for (auto& [k, v] : Layers())
        if (v == name) return k;
    return -1;
}
// The view points into the stored name, so it must not be kept across a Define of the same layer.
// An unknown layer gives an empty view.
std::string_view LayerMask::LayerToName(int layer) {
    auto it = Layers().find(layer);
    return it == Layers().end() ? std::string_view{} : std::string_view(it->second);
}
// Unknown names are skipped: "UI" and "Item" give 32 + 256 = 288, while a list of only unknown
// names gives 0, which matches no layer.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int m = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) m |= 1 << l;
    return m;
}
void LayerMask::Define(int layer, std::string name) {
    Layers()[layer] = std::move(name);
}

void Collider2D::OnEnable() {
    Active().push_back(this);
}
void Collider2D::OnDisable() {
    std::erase(Active(), this);
}

// The larger of the x and y scales sets the world radius, so radius 0.5 under scale (2, 1) reaches
// 1 unit in each direction. Comparing squares saves a root, and a point exactly on the rim counts
// as inside.
bool CircleCollider2D::OverlapPoint(Vec2 world) const {
    const Vec3 s = transform().lossyScale();
    const float r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
    const Vec2 c = transform().TransformPoint(Vec3(offset)).xy();
    return (world - c).sqrMagnitude() <= r * r;
}

bool BoxCollider2D::OverlapPoint(Vec2 world) const {
    // Testing in local space lets the inverse transform deal with rotation and scale. The object's
    // own z puts the point in the object's plane.
    const Vec3 local = transform().InverseTransformPoint(Vec3(world.x, world.y, transform().position().z));
    return std::fabs(local.x - offset.x) <= size.x * 0.5f && std::fabs(local.y - offset.y) <= size.y * 0.5f;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, int layerMask) {
    std::vector<Collider2D*> out;
    for (Collider2D* c : Active())
        if (c->isActiveAndEnabled() && InMask(c->gameObject()->layer, layerMask) && c->OverlapPoint(point))
            out.push_back(c);
    return out;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) {
    Collider2D* best = nullptr;
    float bestD = 0;
    for (Collider2D* c : OverlapPointAll(point, layerMask)) {
        const float d = (c->transform().TransformPoint(Vec3(c->offset)).xy() - point).sqrMagnitude();
        // With <= a later collider replaces an equally near one, so the most recently enabled
        // wins.
        if (!best || d <= bestD) {
            best = c;
            bestD = d;
        }
    }
    return best;
}

// The same answers as OverlapPoint at each sample point, with each collider's place worked out
// once for the whole segment instead of at every point (a swipe samples dozens of points over
// every piece of the board).
std::vector<Collider2D*> Physics2D::OverlapSegment(Vec2 a, Vec2 b, float step, int layerMask) {
    struct Candidate {
        Collider2D* collider;
        Vec2 centre;
        float r2;     // squared world radius of a circle
        bool circle;  // other shapes are asked themselves
    };
    // A circle clear of the segment's box (by more than the rounding of the sample points)
    // contains none of them and is left out: a swipe passes a few pieces of the board.
    const float margin = 1e-3f +
                         1e-5f * std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)});
    const float x0 = std::min(a.x, b.x) - margin, x1 = std::max(a.x, b.x) + margin;
    const float y0 = std::min(a.y, b.y) - margin, y1 = std::max(a.y, b.y) + margin;
    std::vector<Candidate> candidates;
    for (Collider2D* c : Active()) {
        if (!c->isActiveAndEnabled() || !InMask(c->gameObject()->layer, layerMask)) continue;
        // The centre is needed for every shape, since the nearest centre decides between
        // overlapping colliders.
        Candidate k{c, c->transform().TransformPoint(Vec3(c->offset)).xy(), 0, false};
        // Only circles get a world radius and the early rejection; other shapes stay candidates
        // and run their own test at each sample.
        if (const auto* circle = dynamic_cast<const CircleCollider2D*>(c)) {
            const Vec3 s = c->transform().lossyScale();
            const float r = circle->radius * std::max(std::fabs(s.x), std::fabs(s.y));
            if (k.centre.x + r < x0 || k.centre.x - r > x1 || k.centre.y + r < y0 || k.centre.y - r > y1)
                continue;
            k.r2 = r * r;
            k.circle = true;
        }
        candidates.push_back(k);
    }
    std::vector<Collider2D*> out;
    const float length = (b - a).magnitude();
    // Rounding up keeps the spacing within step: length 10 with step 3 gives n = 4, so five points
    // 2.5 apart. A zero length leaves the single sample b and avoids dividing by n = 0 below.
    const int n = step > 0 && length > 0 ? static_cast<int>(std::ceil(length / step)) : 0;
    for (int k = 0; k <= n; ++k) {
        const Vec2 p = n == 0 ? b : a + (b - a) * (static_cast<float>(k) / static_cast<float>(n));
        Collider2D* best = nullptr;
        float bestD = 0;
        for (const Candidate& c : candidates) {
            if (c.circle ? (p - c.centre).sqrMagnitude() > c.r2 : !c.collider->OverlapPoint(p)) continue;
            const float d = (c.centre - p).sqrMagnitude();
            if (!best || d <= bestD) {
                best = c.collider;
                bestD = d;
            }
        }
        // Only the winner at each sample is added, and only once, which keeps the order of first
        // contact.
        if (best && std::find(out.begin(), out.end(), best) == out.end()) out.push_back(best);
    }
    return out;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 point, float radius, int layerMask) {
    std::vector<Collider2D*> out;
    for (Collider2D* c : Active()) {
        if (!c->isActiveAndEnabled() || !InMask(c->gameObject()->layer, layerMask)) continue;
        const Vec2 centre = c->transform().TransformPoint(Vec3(c->offset)).xy();
        const Vec2 d = centre - point;
        const float m = d.magnitude();
        // Test the collider's point nearest to the circle's centre along the line between them.
        const Vec2 probe = m > radius ? point + d * (radius / m) : centre;
        if (c->OverlapPoint(probe) || m <= radius) out.push_back(c);
    }
    return out;
}

int Physics2D::ActiveColliderCount() {
    return static_cast<int>(Active().size());
}

void Rigidbody2D::FixedUpdate() {
    if (isKinematic) return;
    // Velocity is updated before the move, so the new speed already counts in this step. From rest
    // with gravity -9.81 and a step of 0.02, velocity becomes -0.1962 and the move is -0.003924.
    velocity += Physics2D::gravity() * (gravityScale * Time::fixedDeltaTime);
    transform().Translate(Vec3(velocity * Time::fixedDeltaTime));
}

}  // namespace mirlobo
