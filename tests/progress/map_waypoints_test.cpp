/*
 * Tests the path geometry, the curve formula, the trips of the mover along straight and curved
 * paths, and the bobbing of the avatar picture. MakePath lays waypoints and puts a mover beside
 * them; a test then starts a trip with Move and counts frames until it ends. Expected times come
 * from length / speed * 60, as the runner steps 60 frames a second, with a small tolerance for the
 * frames in which parts change. Arrival is seen through a callback that adds to arrivals.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "progress/map_fixture.h"
#include "progress/waypoints.h"

using namespace mirlobo;
using mirlobo::testing::MapFixture;

namespace {

class WaypointsTest : public MapFixture {
  protected:
    // A path through the points, and a mover of the given speed at the first one.
    void MakePath(std::vector<Vec2> points, bool curved, float speed = 4) {
        // May be called again within a test: path and mover then refer to the newest pair.
        GameObject* pathGo = GameObject::Create("Path");
        path = pathGo->AddComponent<Path>();
        path->IsCurved = curved;
        for (size_t i = 0; i < points.size(); ++i) {
            GameObject* w = GameObject::Create("W" + std::to_string(i), pathGo);
            w->transform().localPosition = {points[i].x, points[i].y, 0};
            path->Waypoints.emplace_back(w);
        }
        GameObject* avatar = GameObject::Create("Character");
        // The depth of -1 differs from the waypoints' 0, so the checks on position also show that
        // a trip keeps the mover's own depth.
        avatar->transform().localPosition = {0, 0, -1};
        mover = avatar->AddComponent<WaypointsMover>();
        mover->Path = path;
        mover->Speed = speed;
        runner.Step();
    }
    GameObject* W(int i) const { return path->Waypoints[i].get(); }
    // Frames until the trip ends (the frame it ends in included), at most limit.
    int FramesToArrive(int limit = 1000) {
        int frames = 0;
        // The limit keeps a trip that never ends from hanging the test.
        while (mover->IsRunning() && frames < limit) {
            runner.Step();
            ++frames;
        }
        return frames;
    }
    int arrivals = 0;
};

TEST_F(WaypointsTest, PathLengthsAndCurvePoints) {
    MakePath({{0, 0}, {3, 0}, {3, 4}}, false);
    EXPECT_FLOAT_EQ(path->GetLength(0), 3);
    EXPECT_FLOAT_EQ(path->GetLength(1), 4);
    EXPECT_FLOAT_EQ(path->GetLength(2), 5);  // back to the first
    EXPECT_FLOAT_EQ(path->GetLength(), 12);
    // Four control points for the part that starts at base, clamped at the ends of the path:
    // forward from 0 the point before it would be -1 and becomes 0. Backward the order is
    // mirrored, so from 1 it is 2, 1, 0 and again 0.
    const struct {
        int base;
        bool forward;
        std::array<int, 4> expected;
    } cases[] = {
        {0, true, {0, 0, 1, 2}},  {1, true, {0, 1, 2, 2}},  {2, true, {1, 2, 2, 2}},
        {2, false, {2, 2, 1, 0}}, {1, false, {2, 1, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(path->GetSplinePointIndexes(c.base, c.forward), c.expected) << c.base << " " << c.forward;
}

TEST(SplineCurve, CatmullRomFromTheSecondPointToTheThird) {
    SplineCurve curve;
    curve.ApplyPoints({0, 0}, {1, 0}, {2, 1}, {3, 3});
    EXPECT_EQ(curve.GetPoint(0), (Vec2{1, 0}));
    EXPECT_EQ(curve.GetPoint(1), (Vec2{2, 1}));
    // Half way the formula is (-p0 + 9 p1 + 9 p2 - p3) / 16: x = (0 + 9 + 18 - 3) / 16 = 1.5 and y
    // = (0 + 0 + 9 - 3) / 16 = 0.375.
    const Vec2 mid = curve.GetPoint(0.5f);
    EXPECT_FLOAT_EQ(mid.x, 1.5f);
    EXPECT_FLOAT_EQ(mid.y, 0.375f);
}

TEST_F(WaypointsTest, ATripToItselfEndsAtOnce) {
    for (bool curved : {false, true}) {
        MakePath({{0, 0}, {3, 0}, {3, 4}}, curved);
        arrivals = 0;
        // The callback runs inside Move, before any frame, and the mover is put on the waypoint
        // although it stood at the first one.
        mover->Move(W(1), W(1), [&] { ++arrivals; });
        EXPECT_EQ(arrivals, 1) << curved;
        EXPECT_FALSE(mover->IsRunning()) << curved;
        EXPECT_EQ(mover->transform().position(), (Vec3{3, 0, -1})) << curved;
    }
}

TEST_F(WaypointsTest, StraightTripsGoFromWaypointToWaypointAtSpeed) {
    MakePath({{0, 0}, {3, 0}, {3, 4}}, false);
    mover->Move(W(0), W(2), [&] { ++arrivals; });
    // Adds 10 instead of 1, so a callback from the refused trip would show in the count.
    mover->Move(W(2), W(0), [&] { arrivals += 10; });  // refused: a trip is running
    runner.Step(44);                                   // 2.93 units along: not round the corner yet
    EXPECT_FLOAT_EQ(mover->transform().position().y, 0);
    const int frames = 44 + FramesToArrive();
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(mover->transform().position(), (Vec3{3, 4, -1}));
    EXPECT_NEAR(frames, 7.f / 4 * 60, 2);  // 7 units at 4 units a second
    // And back.
    mover->Move(W(2), W(0), [&] { ++arrivals; });
    EXPECT_NEAR(FramesToArrive(), 7.f / 4 * 60, 2);
    EXPECT_EQ(arrivals, 2);
    EXPECT_EQ(mover->transform().position(), (Vec3{0, 0, -1}));
}

TEST_F(WaypointsTest, ACurvedPartTakesItsStraightLengthAtSpeed) {
    MakePath({{0, 0}, {3, 0}, {3, 4}, {0, 4}}, true);
    mover->Move(W(0), W(3), [&] { ++arrivals; });
    EXPECT_FLOAT_EQ(mover->partTime(), 3.f / 4);
    // The first part takes 0.75 s or 45 frames. For control points 0, 0, 1, 2 the formula gives y
    // = -4 / 16 = -0.25 half way, clearly off the straight line.
    runner.Step(22);  // half way along the first part: off the straight line, the curve bends
    EXPECT_NE(mover->transform().position().y, 0);
    runner.Step(24);  // the second part
    EXPECT_EQ(mover->nextIndex(), 2);
    EXPECT_FLOAT_EQ(mover->partTime(), 4.f / 4);
    const int frames = 46 + FramesToArrive();
    EXPECT_EQ(arrivals, 1);
    // 3 + 4 + 3 units of straight length: 2.5 s, plus a frame for each part's change.
    EXPECT_NEAR(frames, 2.5f * 60, 4);
    // Backwards the part from waypoint 3 to 2 is the length from 2 to 3.
    mover->Move(W(3), W(1), [&] { ++arrivals; });
    EXPECT_EQ(mover->nextIndex(), 2);
    // 3 units / 4 = 0.75 s. Taking the length that starts at waypoint 3, the 4 units back to the
    // first point, would give 1 s.
    EXPECT_FLOAT_EQ(mover->partTime(), 3.f / 4);
    FramesToArrive();
    EXPECT_EQ(arrivals, 2);
}

TEST_F(WaypointsTest, TripsRunInRealTime) {
    MakePath({{0, 0}, {4, 0}}, false);
    // The scale is global and has to be set back at the end. The checks between are EXPECT, which
    // go on after a failure, so that line is still reached.
    Time::timeScale() = 0;
    mover->Move(W(0), W(1), [&] { ++arrivals; });
    EXPECT_NEAR(FramesToArrive(), 60, 2);
    EXPECT_EQ(arrivals, 1);
    Time::timeScale() = 1;
}

TEST_F(WaypointsTest, AWaypointOffThePathIsRefusedWithAMessage) {
    MakePath({{0, 0}, {4, 0}}, false);
    GameObject* stray = GameObject::Create("Stray");
    LogCapture log;
    // A refused trip does not call back either, so a caller waiting for the arrival gets only the
    // error.
    mover->Move(W(0), stray, [&] { ++arrivals; });
    EXPECT_FALSE(mover->IsRunning());
    EXPECT_EQ(arrivals, 0);
    EXPECT_TRUE(log.Contains("'Stray' is not a waypoint of the path 'Path'", LogLevel::Error));
}

TEST_F(WaypointsTest, TheAvatarBobsWhileEnabled) {
    GameObject* go = GameObject::Create("Avatar");
    GameObject* picture = GameObject::Create("Picture", go);
    auto* avatar = go->AddComponent<PlayerAvatar>();
    avatar->image = picture;
    Time::timeScale() = 0;  // the bob goes on in real time
    runner.Step();          // starts: the bob's first frame is at 0 s
    EXPECT_FALSE(picture->activeSelf());
    // The frames add up over the rows: 45, 90, 135, 180 and 270. The height goes from 0 to 0.5 and
    // back in 180 frames, or 3 s, so frame 270 is at the top again.
    const struct {
        int frames;  // more frames
        float y;
    } steps[] = {{45, 0.25f}, {45, 0.5f}, {45, 0.25f}, {45, 0}, {90, 0.5f}};
    for (const auto& s : steps) {
        runner.Step(s.frames);
        EXPECT_NEAR(go->transform().localPosition.y, s.y, 0.01f) << s.frames;
    }
    avatar->SetEnabled(false);
    runner.Step(45);
    EXPECT_NEAR(go->transform().localPosition.y, 0.5f, 0.01f);
    avatar->SetEnabled(true);
    // Time spent disabled does not count: 45 frames after the top the height is 0.25, whereas
    // counting all 90 would give 0.
    runner.Step(45);
    EXPECT_NEAR(go->transform().localPosition.y, 0.25f, 0.01f);
    Time::timeScale() = 1;
}

}  // namespace
