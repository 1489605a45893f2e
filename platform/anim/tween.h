#pragma once
// Tweens: values driven from a start to an end over a duration with an easing, updated
// once per frame in the engine's Late phase (after LateUpdate).
//
//   Tweens::Scale(logo->transform(), 1.f, 0.5f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   Tweens::Fade(overlay, 0.f, 0.5f).SetUpdate(true);             // real time: runs in pause
//   auto s = Tweens::NewSequence();
//   s.Append(Tweens::LocalMoveY(t, 0.5f, 1.5f).SetRelative()).Append(...).SetLoops(-1);
//   Tweens::DelayedCall(0.25f, [] { ... });                        // real time by default
//
// Timing: a tween's clock starts when it is made; its first update in that frame applies
// the state at 0 s, later frames add Time::deltaTime (or Time::unscaledDeltaTime() with
// SetUpdate(true)). A tween bound to an object (every Transform and Tintable helper is)
// ends silently, without callbacks, once that object is destroyed. Callbacks may start or
// kill tweens freely. Every tween is dropped when the Engine goes away.
#include <functional>
#include <memory>

#include "platform/anim/easing.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace mirlobo {

class GameObject;
class Transform;
class Tintable;

enum class LoopType { Restart, Yoyo };

// Ease of a new tween when none is set (that of the common tween libraries).
inline constexpr Ease kDefaultEase = Ease::OutQuad;

namespace detail {
class TweenCore;
}

// What every handle can do. A handle never keeps a tween alive; once the tween has
// completed or been killed every call is a harmless no-op.
class TweenRef {
  public:
    bool IsActive() const;   // not yet completed or killed
    bool IsPlaying() const;  // active and not paused
    void Kill(bool complete = false);
    void Complete();  // jumps to the end (end of the current pass for endless loops), callbacks fire
    void Pause();
    void Play();
    float Elapsed() const;   // seconds played, delay included
    float Duration() const;  // one pass, without delay
    // For routines: `co_await tween.WaitForCompletion();` resumes once the tween has ended.
    WaitWhile WaitForCompletion() const;
    explicit operator bool() const { return IsActive(); }

  protected:
    void DoEase(Ease e);
    void DoDelay(float s);
    void DoLoops(int n, LoopType t);
    void DoUpdate(bool realtime);
    void DoRelative(bool r);
    void DoFrom();
    void DoTarget(Object* o);
    void DoOnComplete(std::function<void()> f);
    void DoOnUpdate(std::function<void()> f);
    void DoOnStepComplete(std::function<void()> f);

    friend class Sequence;
    friend struct TweenFactory;
    std::weak_ptr<detail::TweenCore> core_;
};

template <class Self>
class TweenChain : public TweenRef {
  public:
    Self& SetEase(Ease e) { return DoEase(e), self(); }
    Self& SetDelay(float seconds) { return DoDelay(seconds), self(); }
    // n passes, -1 for endless; Yoyo plays every other pass backwards.
    Self& SetLoops(int n, LoopType type = LoopType::Restart) { return DoLoops(n, type), self(); }
    // true: real time (Time::unscaledDeltaTime()), runs while Time::timeScale() is 0.
    Self& SetUpdate(bool realtime) { return DoUpdate(realtime), self(); }
    // The end value is an offset from the value at the tween's start.
    Self& SetRelative(bool relative = true) { return DoRelative(relative), self(); }
    // Plays from the given value to the current one; the given value is applied at once.
    Self& From() { return DoFrom(), self(); }
    // Binds to an object: the tween ends silently when it is destroyed.
    Self& SetTarget(Object* target) { return DoTarget(target), self(); }
    Self& OnComplete(std::function<void()> f) { return DoOnComplete(std::move(f)), self(); }
    Self& OnUpdate(std::function<void()> f) { return DoOnUpdate(std::move(f)), self(); }
    Self& OnStepComplete(std::function<void()> f) { return DoOnStepComplete(std::move(f)), self(); }

  private:
    Self& self() { return static_cast<Self&>(*this); }
};

class TweenHandle final : public TweenChain<TweenHandle> {};

// A timeline of tweens and callbacks that plays as one tween. Tweens put into a sequence
// are driven by it (their own handles can still kill them). Default ease: Linear.
class Sequence final : public TweenChain<Sequence> {
  public:
    Sequence& Append(const TweenRef& t);            // after everything so far
    Sequence& Join(const TweenRef& t);              // at the start of the last one added
    Sequence& Insert(float at, const TweenRef& t);  // at a given time
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);  // shifts everything later
    Sequence& AppendCallback(std::function<void()> f);
    Sequence& InsertCallback(float at, std::function<void()> f);
};

namespace Tweens {

TweenHandle To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
TweenHandle To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration);
TweenHandle To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);

// Transform helpers; all are bound to the transform's object.
TweenHandle Move(Transform& t, Vec3 end, float duration);  // world position
TweenHandle MoveX(Transform& t, float end, float duration);
TweenHandle MoveY(Transform& t, float end, float duration);
TweenHandle LocalMove(Transform& t, Vec3 end, float duration);
TweenHandle LocalMoveX(Transform& t, float end, float duration);
TweenHandle LocalMoveY(Transform& t, float end, float duration);
// Adds `by` to the local position over the duration, on top of any other movement.
TweenHandle BlendableLocalMoveBy(Transform& t, Vec3 by, float duration);
TweenHandle Scale(Transform& t, Vec3 end, float duration);   // local scale
TweenHandle Scale(Transform& t, float end, float duration);  // uniform x and y (z kept)
TweenHandle ScaleX(Transform& t, float end, float duration);
TweenHandle ScaleY(Transform& t, float end, float duration);
TweenHandle Rotate(Transform& t, float degrees, float duration);  // local rotation
// Swings away by `punch` and back to the start, `vibrato` swings per second (0: out and
// back once), each back swing `elasticity` (0..1) of the forward one.
TweenHandle PunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenHandle PunchPosition(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

// Colour helpers; bound to the target when it is an engine object (a component).
TweenHandle Fade(Tintable& target, float alpha, float duration);
TweenHandle ColorTo(Tintable& target, Color end, float duration);

// Calls fn after `seconds`; real time unless realtime is false.
TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool realtime = true);

Sequence NewSequence();

// Kills every tween (delayed calls included); with complete, each jumps to its end first.
// Returns how many were killed.
int KillAll(bool complete = false);
// Kills the tweens bound to target, or to a component of target when it is an object.
int Kill(const Object* target, bool complete = false);
bool IsTweening(const Object* target);
int ActiveCount();  // running top-level tweens and sequences

}  // namespace Tweens

}  // namespace mirlobo
