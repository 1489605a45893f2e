#pragma once
// The avatar's way between level markers: a path of waypoints, the curve a curved path follows
// between two of them, the mover that takes the avatar from one waypoint to another and the
// avatar's idle bob.
#include <array>
#include <functional>
#include <vector>

#include "platform/anim/tween.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace mirlobo {

// An ordered list of waypoints (each level marker's PathPivot is one of them).
class Path : public Component {
  public:
    std::vector<Ref<GameObject>> Waypoints;
    bool IsCurved = false;

    int count() const { return static_cast<int>(Waypoints.size()); }
    // Index of the waypoint object, or -1 when it is not on this path.
    int IndexOf(const GameObject* waypoint) const;
    // World position (x, y) of waypoint i; the origin for a destroyed waypoint.
    Vec2 PointAt(int i) const;
    // The four waypoints a curve part starting at baseInd is built on: the one before it, itself,
    // the one after and the one after that, in the direction of travel, clamped into the path.
    std::array<int, 4> GetSplinePointIndexes(int baseInd, bool isForwardDirection) const;
    // Straight distance from waypoint startInd to the next one (the last one's next is the first).
    float GetLength(int startInd) const;
    // Sum of GetLength over every waypoint, the closing step from the last to the first included.
    float GetLength() const;
};

// The uniform Catmull-Rom spline through four points, from the second (t = 0) to the third (t = 1).
class SplineCurve {
  public:
    void ApplyPoints(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4);
    Vec2 GetPoint(float t) const;
    const std::array<Vec2, 4>& points() const { return points_; }

  private:
    std::array<Vec2, 4> points_{};
};

// Moves its object along a Path from one waypoint to another, one trip at a time.
class WaypointsMover : public Component {
  public:
    Ref<mirlobo::Path> Path;
    float Speed = 1;  // world units per second

    // Starts a trip from one waypoint to another; ignored while a trip is running. finishedAction
    // runs when the avatar has arrived (at once for a trip from a waypoint to itself).
    void Move(GameObject* from, GameObject* to, std::function<void()> finishedAction);
    bool IsRunning() const { return _isRunning; }
    int nextIndex() const { return _nextInd; }
    float partTime() const { return _partTime; }
    const SplineCurve& splineCurve() const { return _splineCurve; }

    void Start() override;
    void Update() override;

  private:
    // Ends the trip at its last waypoint, or heads for the next one (and, on a curved path,
    // builds the curve of the part ahead and the time it takes).
    void TakeNextWaypoint();
    void BuildPart();
    void PlaceAt(Vec2 p);

    int _nextInd = 0;
    int _finishInd = 0;
    bool _isForwardDirection = true;
    bool _isRunning = false;
    std::function<void()> _finishedAction;
    SplineCurve _splineCurve;
    float _splineT = 0;
    float _partTime = 0;
};

// The player's avatar on the map: it bobs up and down while it is enabled. Put it on an object
// of its own below the mover's object, since the bob moves its object's local height.
class PlayerAvatar : public Component {
  public:
    static constexpr float kBobHeight = 0.5f;
    static constexpr float kBobHalfPeriod = 1.5f;  // seconds up, and as many down

    Ref<GameObject> image;  // the player's picture, hidden at start
    Sequence oscillate;     // the looping bob

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace mirlobo
