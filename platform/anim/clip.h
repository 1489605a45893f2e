#pragma once
// Animation clips: key-frame curves on channels of one object plus events at given times
// that call named operations registered on that object (AnimationEvents). ClipPlayer plays
// one clip on one object; Animation and Animator use it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/curve.h"
#include "platform/core/object.h"

namespace mirlobo {

enum class ClipChannel {
    LocalPositionX,  // absolute local position
    LocalPositionY,
    PositionOffsetX,  // added to the local position the object had when the clip started
    PositionOffsetY,
    LocalScaleX,
    LocalScaleY,
    Rotation,      // local rotation in degrees
    Alpha,         // colour alpha of the object's Tintable components (and its children's)
    ScaleFactorX,  // multiplies the local scale the object had when the clip started
    ScaleFactorY,
};

enum class WrapMode { Once, Loop };

struct AnimationEvent {
    float time = 0;
    std::string name;
};

struct AnimationClip {
    struct Track {
        ClipChannel channel;
        AnimationCurve curve;
    };
    std::string name;
    float length = 1;  // seconds
    WrapMode wrap = WrapMode::Once;
    bool alphaIncludesChildren = true;
    std::vector<Track> tracks;
    std::vector<AnimationEvent> events;  // in time order; events past the end fire at the end

    AnimationClip() = default;
    AnimationClip(std::string n, float len, WrapMode w = WrapMode::Once)
        : name(std::move(n)), length(len), wrap(w) {}
    AnimationClip& SetCurve(ClipChannel channel, AnimationCurve curve);  // replaces that channel's curve
    AnimationClip& AddEvent(float time, std::string eventName);
};
using ClipPtr = std::shared_ptr<const AnimationClip>;

// The named operations that animation events of this object call.
class AnimationEvents : public Component {
  public:
    // Replaces any handler of that name. With an owner, the handler is skipped once the
    // owner has been destroyed.
    void On(std::string name, std::function<void()> fn, const Object* owner = nullptr);
    void Off(std::string_view name);
    bool Has(std::string_view name) const;
    // Calls the handler; false when there is none (or its owner is gone).
    bool Raise(std::string_view name);

  private:
    struct Handler {
        std::string name;
        std::function<void()> fn;
        bool owned = false;
        std::weak_ptr<char> owner;
    };
    std::vector<Handler> handlers_;
};

// The AnimationEvents of go, added when missing.
AnimationEvents& EventsOf(GameObject* go);

class ClipPlayer {
  public:
    // Starts clip on go at clip time `at`: remembers the position that offsets add to and
    // applies the pose at that time. Events at the start time fire on the next Advance.
    void Start(ClipPtr clip, GameObject* go, float at = 0);
    void Stop();
    // Moves to clip time t (counted across loops; a clip played once stops at its end),
    // applies the pose and raises every event passed, each once per pass, in time order.
    // Returns false when an event handler started or stopped this player meanwhile.
    bool AdvanceTo(double t);
    bool Advance(double dt) { return AdvanceTo(time_ + dt); }

    bool active() const { return clip_ != nullptr; }
    const ClipPtr& clip() const { return clip_; }
    double time() const { return time_; }
    float length() const { return clip_ ? clip_->length : 0.f; }
    float normalizedTime() const;  // 1 at the end of the first pass, more for later passes
    bool finished() const;         // a clip played once has reached its end

  private:
    void Sample(float local);
    void Raise(const AnimationEvent& e);

    ClipPtr clip_;
    Ref<GameObject> go_;
    Vec3 base_;
    Vec3 baseScale_;
    double time_ = 0;  // double so that frame steps add up exactly enough
    bool startPending_ = false;
    int serial_ = 0;
    std::vector<std::string> warned_;  // event names already reported as unhandled
};

}  // namespace mirlobo
