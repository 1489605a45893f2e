/*
 * Carries an object along a list of waypoints and runs the endless bob of an avatar. A trip begins
 * in Move, which turns both ends into indexes. From then on Update moves the object each frame,
 * and TakeNextWaypoint shifts the target by one index until it equals the final one, where the
 * finishing callback runs. On a curved path each shift also rebuilds the spline and its duration,
 * so Update just advances a parameter from 0 to 1.
 */
#include "progress/waypoints.h"

#include <utility>

#include "platform/anim/easing.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace mirlobo {

int Path::IndexOf(const GameObject* waypoint) const {
    // Without this check a null argument would match an empty slot in the list.
    if (!waypoint) return -1;
    for (int i = 0; i < count(); ++i)
        if (Waypoints[i].get() == waypoint) return i;
    return -1;
}

Vec2 Path::PointAt(int i) const {
    if (i < 0 || i >= count() || !Waypoints[i]) return {};
    return Waypoints[i]->transform().position().xy();
}

std::array<int, 4> Path::GetSplinePointIndexes(int baseInd, bool isForwardDirection) const {
    const int d = isForwardDirection ? 1 : -1;
    const int last = std::max(0, count() - 1);
    auto clamp = [&](int i) { return Mathf::Clamp(i, 0, last); };
    // baseInd itself is not clamped, so it must be a valid index. With 5 waypoints, base 0 forward
    // gives {0, 0, 1, 2} and base 4 backward gives {4, 4, 3, 2}: at an end of the path the end
    // point is doubled.
    return {clamp(baseInd - d), baseInd, clamp(baseInd + d), clamp(baseInd + 2 * d)};
}

float Path::GetLength(int startInd) const {
    // Also keeps the modulo below from dividing by zero.
    if (count() == 0) return 0;
    return Vec2::Distance(PointAt(startInd), PointAt((startInd + 1) % count()));
}

float Path::GetLength() const {
    float sum = 0;
    for (int i = 0; i < count(); ++i) sum += GetLength(i);
    return sum;
}

void SplineCurve::ApplyPoints(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4) {
    points_ = {p1, p2, p3, p4};
}

Vec2 SplineCurve::GetPoint(float t) const {
    const auto& [p1, p2, p3, p4] = points_;
    const float t2 = t * t, t3 = t2 * t;
    // At t = 0 only p2 * 2 is left, which halved is p2; at t = 1 the factors of p1, p2 and p4
    // cancel out and p3 * 2 remains.
    return ((-p1 + p2 * 3 - p3 * 3 + p4) * t3 + (p1 * 2 - p2 * 5 + p3 * 4 - p4) * t2 + (-p1 + p3) * t +
            p2 * 2) *
           0.5f;
}

void WaypointsMover::Start() {
    if (Path && Path->IsCurved && Path->count() > 0) BuildPart();
}

void WaypointsMover::Move(GameObject* from, GameObject* to, std::function<void()> finishedAction) {
    if (_isRunning) return;
    if (!Path) {
        Log::Error("WaypointsMover '{}': no path to move along", gameObject()->name);
        return;
    }
    // Both ends are looked up before any state changes, so a refused trip leaves the object where
    // it is and does not run finishedAction.
    const int fromInd = Path->IndexOf(from), toInd = Path->IndexOf(to);
    if (fromInd < 0 || toInd < 0) {
        Log::Error("WaypointsMover '{}': '{}' is not a waypoint of the path '{}'", gameObject()->name,
                   fromInd < 0 ? (from ? from->name : "(none)") : (to ? to->name : "(none)"),
                   Path->gameObject()->name);
        return;
    }
    _finishedAction = std::move(finishedAction);
    _nextInd = fromInd;
    _finishInd = toInd;
    _isForwardDirection = _nextInd < _finishInd;
    _splineT = 0;
    PlaceAt(Path->PointAt(fromInd));
    // Set before TakeNextWaypoint, which clears it again at once when both ends are the same
    // waypoint.
    _isRunning = true;
    TakeNextWaypoint();
}

void WaypointsMover::TakeNextWaypoint() {
    if (_nextInd == _finishInd) {
        _isRunning = false;
        // The callback may start the next trip at once.
        std::function<void()> done = std::move(_finishedAction);
        // Emptied before the call, because a Move made inside the callback stores its own
        // finishedAction here.
        _finishedAction = nullptr;
        if (done) done();
        return;
    }
    _nextInd += _isForwardDirection ? 1 : -1;
    if (Path->IsCurved) BuildPart();
}

void WaypointsMover::BuildPart() {
    const int n = Path->count();
    const int d = _isForwardDirection ? 1 : -1;
    // With 5 waypoints, heading forward for 3 gives base 2, and heading backward for 2 gives base
    // 3. GetLength(i) measures from i to i + 1, so the length below uses index 2 in both cases.
    const int base = (_nextInd - d + n) % n;  // the waypoint being left
    const std::array<int, 4> at = Path->GetSplinePointIndexes(base, _isForwardDirection);
    _splineCurve.ApplyPoints(Path->PointAt(at[0]), Path->PointAt(at[1]), Path->PointAt(at[2]),
                             Path->PointAt(at[3]));
    // A part takes its straight length at Speed, however long the curve through it is.
    _partTime = Path->GetLength((_nextInd - (_isForwardDirection ? 1 : 0) + n) % n) / Speed;
}

void WaypointsMover::Update() {
    if (!_isRunning || !Path) return;
    // Real time: the map is never paused, and the game's time scale may still be 0 when the map
    // comes back from a paused level.
    const float dt = Time::unscaledDeltaTime();
    if (Path->IsCurved) {
        _splineT += dt / _partTime;
        if (_splineT > 1) {
            _splineT = 0;
            TakeNextWaypoint();
        } else {
            PlaceAt(_splineCurve.GetPoint(_splineT));
        }
        return;
    }
    const Vec2 here = transform().position().xy();
    const Vec2 target = Path->PointAt(_nextInd);
    const float stepLength = Speed * dt;
    // Landing on the target when it is within reach prevents overshooting; at most one waypoint is
    // reached per frame.
    if (Vec2::Distance(here, target) <= stepLength) {
        PlaceAt(target);
        TakeNextWaypoint();
    } else {
        PlaceAt(here + (target - here).normalized() * stepLength);
    }
}

void WaypointsMover::PlaceAt(Vec2 p) {
    const Vec3 now = transform().position();
    transform().SetPosition({p.x, p.y, now.z});
}

void PlayerAvatar::Start() {
    if (image) image->SetActive(false);
    Transform& t = transform();
    oscillate = Tweens::NewSequence();
    oscillate.Append(Tweens::LocalMoveY(t, kBobHeight, kBobHalfPeriod).SetRelative().SetEase(Ease::InOutSine))
        .Append(Tweens::LocalMoveY(t, -kBobHeight, kBobHalfPeriod).SetRelative().SetEase(Ease::InOutSine))
        .SetLoops(-1)
        // Real time, as the map's other motions.
        .SetUpdate(true);
    if (!isActiveAndEnabled()) oscillate.Pause();
}

void PlayerAvatar::OnEnable() {
    oscillate.Play();
}

void PlayerAvatar::OnDisable() {
    oscillate.Pause();
}

void PlayerAvatar::OnDestroy() {
    // The loop has no end of its own, so it has to be stopped along with the object it moves.
    oscillate.Kill();
}

}  // namespace mirlobo
