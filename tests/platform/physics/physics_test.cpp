/*
 * Checks 2D hit tests and falling bodies on a live engine. Tests place colliders through game
 * objects and then query Physics2D by point or by segment, mostly with positions just inside and
 * just outside an edge. Layers, activity, parent scale and destruction must all be reflected in
 * the answers. Where the outcome depends on time passing, the test drives the engine with Tick.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/physics/physics2d.h"

using namespace mirlobo;

namespace {

// Every test gets a new Engine, so objects from one test do not take part in the queries of
// another. Circle() leaves the scale alone, so the radius given is also the world radius.
class PhysicsTest : public ::testing::Test {
  protected:
    GameObject* Circle(Vec2 at, float r, int layer) {
        auto* go = GameObject::Create("c");
        go->layer = layer;
        go->transform().localPosition = Vec3(at);
        go->AddComponent<CircleCollider2D>()->radius = r;
        return go;
    }
    // Declared before item so that the engine exists when the layer name is looked up.
    Engine engine;
    int item = LayerMask::NameToLayer("Item");
};

TEST_F(PhysicsTest, OverlapPointRespectsLayersAndActivity) {
    auto* a = Circle({0, 0}, 0.5f, item);
    Circle({3, 0}, 0.5f, 0);
    // 0.4 lies inside the radius of 0.5 and 0.6 outside it.
    EXPECT_EQ(Physics2D::OverlapPoint({0.4f, 0}, LayerMask::GetMask({"Item"}))->gameObject(), a);
    EXPECT_EQ(Physics2D::OverlapPoint({0.6f, 0}, LayerMask::GetMask({"Item"})), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}, LayerMask::GetMask({"Item"})), nullptr) << "other layer";
    // With no mask given, the circle on layer 0 is found too.
    EXPECT_NE(Physics2D::OverlapPoint({3, 0}), nullptr);
    a->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, LayerMask::GetMask({"Item"})), nullptr);
}

TEST_F(PhysicsTest, CollidersFollowScaleAndParent) {
    auto* parent = GameObject::Create("p");
    parent->transform().localPosition = {10, 0, 0};
    parent->transform().localScale = {2, 2, 1};
    auto* child = GameObject::Create("c", parent);
    child->transform().localPosition = {1, 0, 0};            // world (12, 0)
    child->AddComponent<CircleCollider2D>()->radius = 0.5f;  // world radius 1
    // The parent's scale of 2 puts the centre at 10 + 2 * 1 = 12 and the right edge at 13, between
    // the two points tested.
    EXPECT_NE(Physics2D::OverlapPoint({12.9f, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({13.1f, 0}), nullptr);
    auto* box = GameObject::Create("b");
    box->transform().localRotation = 45;
    box->AddComponent<BoxCollider2D>()->size = {2, 0.2f};
    // Turned by 45 degrees, the long side runs along the diagonal. (0.6, 0.6) is 0.85 along it,
    // within the half length of 1; (0.6, -0.6) is 0.85 to the side, far beyond the half height of
    // 0.1.
    EXPECT_NE(Physics2D::OverlapPoint({0.6f, 0.6f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0.6f, -0.6f}), nullptr);
}

TEST_F(PhysicsTest, NearestCentreWinsWhenCollidersOverlap) {
    Circle({0, 0}, 1, item);
    auto* b = Circle({1, 0}, 1, item);
    // The point is inside both circles, 0.7 from the first centre and 0.3 from b, so b is returned
    // although it was created later.
    EXPECT_EQ(Physics2D::OverlapPoint({0.7f, 0})->gameObject(), b);
    EXPECT_EQ(Physics2D::OverlapPointAll({0.5f, 0}).size(), 2u);
}

TEST_F(PhysicsTest, OverlapSegmentFindsEachColliderOnceInTheOrderPassed) {
    const int mask = LayerMask::GetMask({"Item"});
    auto* a = Circle({0, 0}, 0.45f, item);
    // Centres 1.2 apart with radii of 0.45 leave a gap of 0.3 between neighbours, so the point 0.5
    // used below lies in none of them.
    auto* b = Circle({1.2f, 0}, 0.45f, item);
    auto* c = Circle({2.4f, 0}, 0.45f, item);
    Circle({1.2f, 0.85f}, 0.45f, item);  // beside the path: 0.85 away, never reached
    Circle({1.2f, 0}, 0.45f, 0);         // another layer
    auto ids = [](const std::vector<Collider2D*>& v) {
        std::vector<GameObject*> out;
        for (Collider2D* col : v) out.push_back(col->gameObject());
        return out;
    };
    using List = std::vector<GameObject*>;
    EXPECT_EQ(ids(Physics2D::OverlapSegment({-0.2f, 0}, {2.5f, 0}, 0.05f, mask)), (List{a, b, c}));
    EXPECT_EQ(ids(Physics2D::OverlapSegment({2.5f, 0}, {-0.2f, 0}, 0.05f, mask)), (List{c, b, a}));
    // A segment of zero length acts as a single point: 0.5 hits nothing, and 1.3 is 0.1 from the
    // centre of b.
    EXPECT_EQ(ids(Physics2D::OverlapSegment({0.5f, 0}, {0.5f, 0}, 0.05f, mask)), (List{}));
    EXPECT_EQ(ids(Physics2D::OverlapSegment({1.3f, 0}, {1.3f, 0}, 0.05f, mask)), (List{b}));
    // Along the middle between two centres the nearest one wins at every point.
    auto* d = Circle({0, 1.2f}, 0.7f, item);
    EXPECT_EQ(ids(Physics2D::OverlapSegment({0, -0.1f}, {0, 1.3f}, 0.05f, mask)), (List{a, d}));
}

TEST_F(PhysicsTest, DestroyedCollidersLeaveTheHitTest) {
    auto* a = Circle({0, 0}, 1, item);
    Destroy(a);
    // The checks come after a full tick, so removal is required by the end of that frame and not
    // straight after Destroy.
    engine.Tick(1.f / 60);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(Physics2D::ActiveColliderCount(), 0);
}

TEST_F(PhysicsTest, RigidbodyFallsUnderGravityInFixedSteps) {
    auto* go = GameObject::Create("r");
    go->AddComponent<Rigidbody2D>();
    // 60 ticks make one second, or about 50 fixed steps. If speed is updated before position, 50
    // steps fall 9.8 * 0.0004 * 1275 = 5.0 instead of 4.9, which the tolerance of 0.3 allows.
    for (int i = 0; i < 60; ++i) engine.Tick(1.f / 60);
    // About half g t^2 after one second of 0.02 s steps.
    EXPECT_NEAR(go->transform().position().y, -4.9f, 0.3f);
}

}  // namespace
