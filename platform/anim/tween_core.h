#pragma once
// Private to the tween files: the play head every kind of tween shares, the value tween,
// the sequence's core, and the factory that hands new tweens to the running ones.
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/anim/tween.h"
#include "platform/core/object.h"

namespace mirlobo {

namespace detail {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline thread_local int g_silent = 0;  // > 0 while a sequence rewinds on this thread: no callbacks

inline void Fire(const std::function<void()>& f) {
    if (f && g_silent == 0) {
        auto copy = f;  // the callback may replace itself
        copy();
    }
}

inline float Lerp(float a, float b, float k) {
    return a + (b - a) * k;
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float k) {
    return a + (b - a) * k;
}
inline Color Lerp(Color a, Color b, float k) {
    return Color::Lerp(a, b, k);
}
inline float Add(float a, float b) {
    return a + b;
}
inline Vec3 Add(Vec3 a, Vec3 b) {
    return a + b;
}
inline Color Add(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

class TweenCore {
  public:
    virtual ~TweenCore() = default;

    Ease ease = kDefaultEase;
    float delay = 0, duration = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool realtime = false, relative = false, paused = false;
    std::function<void()> onComplete, onUpdate, onStepComplete;
    Ref<Object> target;
    bool hasTarget = false;
    const GameObject* targetObject = nullptr;  // object of the target (itself or its component's)

    double position = 0;  // delay included; double so that frame steps add up exactly enough
    bool started = false, completed = false, killed = false;
    int createdFrame = 0;
    TweenCore* parent = nullptr;  // set when driven by a sequence
    int depth = 0;
    bool pendingComplete = false;

    bool Alive() const { return !killed && !completed; }
    bool TargetLost() const { return hasTarget && !target; }
    double FullDuration() const { return loops < 0 ? kInf : double(delay) + double(loops) * duration; }
    void Bind(Object* o) {
        target = o;
        hasTarget = o != nullptr;
        targetObject = nullptr;
        if (auto* g = dynamic_cast<GameObject*>(o)) targetObject = g;
        if (auto* c = dynamic_cast<Component*>(o)) targetObject = c->gameObject();
    }
    bool BoundTo(const Object* o) const {
        if (!hasTarget || !target || !o) return false;
        return target.get() == o || targetObject == o;
    }

    // Moves the play head to t (seconds from the start, delay included), applying every
    // pass crossed on the way.
    void SeekTo(double t);
    void Complete();

    virtual void Startup() {}
    // Applies the play head moving from `from` to `to` within one pass (yoyo already mapped).
    virtual void Apply(float from, float to) = 0;
    // The play head enters a new pass (not called for the first one).
    virtual void BeginPass(bool /*forward*/) {}
    virtual void MakeFrom() {}
    virtual void RelativeChanged() {}
    virtual bool IsSequence() const { return false; }
    virtual int KillBoundChildren(const Object*) { return 0; }

  protected:
    float Progress(float local) const { return duration > 0 ? Evaluate(ease, local / duration) : 1.f; }
};

template <class T>
class ValueCore final : public TweenCore {
  public:
    std::function<T()> get;
    std::function<void(T)> set;
    T start{}, end{}, given{};
    bool isFrom = false;

    void Startup() override {
        if (isFrom) return;
        start = get();
        end = relative ? Add(start, given) : given;
    }
    void MakeFrom() override {
        if (started) return;
        isFrom = true;
        end = get();
        start = relative ? Add(end, given) : given;
        set(start);
    }
    void RelativeChanged() override {
        if (isFrom && !started) {
            start = relative ? Add(end, given) : given;
            set(start);
        }
    }
    void Apply(float, float to) override { set(Lerp(start, end, Progress(to))); }
};

// A timeline of tweens and callbacks (tween_sequence.cpp).
class SequenceCore final : public TweenCore {
  public:
    struct Item {
        float start;
        std::shared_ptr<TweenCore> tween;  // or a callback
        std::function<void()> callback;
    };
    std::vector<Item> items;  // ordered by start, insertion order among equals
    float lastStart = 0;
    bool passStart = true;

    SequenceCore() { ease = Ease::Linear; }
    bool IsSequence() const override { return true; }

    static float Span(const TweenCore& t);
    void Add(Item it);
    void Shift(float s);
    void Startup() override { passStart = true; }
    void BeginPass(bool forward) override;
    float Eased(float x) const;
    void Apply(float from, float to) override;
    int KillBoundChildren(const Object* o) override;
};

}  // namespace detail

struct TweenFactory {
    template <class H>
    static H Make(std::shared_ptr<detail::TweenCore> core, float duration, Object* target) {
        core->duration = std::max(0.f, duration);
        if (target) core->Bind(target);
        H h;
        h.core_ = core;
        Track(std::move(core));
        return h;
    }
    static std::shared_ptr<detail::SequenceCore> Seq(const Sequence& s) {
        return std::static_pointer_cast<detail::SequenceCore>(s.core_.lock());
    }
    static std::shared_ptr<detail::TweenCore> Adopt(const Sequence& s, const TweenRef& t);
    // Hands a new tween to the running tweens of the current Engine.
    static void Track(std::shared_ptr<detail::TweenCore> core);
};

namespace detail {

template <class T>
TweenHandle MakeValue(std::function<T()> get, std::function<void(T)> set, T end, float duration,
                      Object* target) {
    auto c = std::make_shared<ValueCore<T>>();
    c->get = std::move(get);
    c->set = std::move(set);
    c->given = end;
    return TweenFactory::Make<TweenHandle>(c, duration, target);
}

}  // namespace detail

}  // namespace mirlobo
