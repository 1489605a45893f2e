#include "platform/anim/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/context.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/tintable.h"

namespace mirlobo {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kMaxPassesPerStep = 64;  // a huge step plays at most this many passes in full
thread_local int g_silent = 0;         // > 0 while a sequence rewinds on this thread: no callbacks

void Fire(const std::function<void()>& f) {
    if (f && g_silent == 0) {
        auto copy = f;  // the callback may replace itself
        copy();
    }
}

float Lerp(float a, float b, float k) {
    return a + (b - a) * k;
}
Vec3 Lerp(Vec3 a, Vec3 b, float k) {
    return a + (b - a) * k;
}
Color Lerp(Color a, Color b, float k) {
    return Color::Lerp(a, b, k);
}
float Add(float a, float b) {
    return a + b;
}
Vec3 Add(Vec3 a, Vec3 b) {
    return a + b;
}
Color Add(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
}  // namespace

namespace detail {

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

void TweenCore::SeekTo(double t) {
    if (killed) return;
    if (TargetLost()) {
        killed = true;
        return;
    }
    const double full = FullDuration();
    t = std::clamp(t, 0.0, full);
    if (started && t == position) return;
    const double old = position;
    const bool forward = t >= old;
    const double dur = duration;
    ++depth;
    if (t < delay) {
        if (!forward && started && duration > 0)
            Apply(static_cast<float>(std::clamp(old - delay, 0.0, dur)), 0);
        position = t;
        if (!forward) completed = false;
        --depth;
        return;
    }
    if (!started) {
        started = true;
        Startup();
    }
    const double p0 = std::max(0.0, old - delay), p1 = t - delay;
    const int lastLoop = loops < 0 ? std::numeric_limits<int>::max() : std::max(0, loops - 1);
    auto loopOf = [&](double p) {
        if (duration <= 0) return 0;
        return static_cast<int>(std::min<double>(std::floor(p / dur), lastLoop));
    };
    auto local = [&](double p, int l) { return static_cast<float>(std::clamp(p - l * dur, 0.0, dur)); };
    auto map = [&](int l, float x) { return loopType == LoopType::Yoyo && (l % 2) == 1 ? duration - x : x; };

    if (duration <= 0) {
        Apply(0, 0);
    } else if (forward) {
        const int first = loopOf(p0), l1 = loopOf(p1);
        const int l0 = std::max(first, l1 - kMaxPassesPerStep);  // passes skipped whole in a huge step
        for (int l = l0; l <= l1 && !killed; ++l) {
            if (l != first) BeginPass(true);
            const float a = l == first ? local(p0, l) : 0;
            const float b = l == l1 ? local(p1, l) : duration;
            Apply(map(l, a), map(l, b));
            if (killed) break;
            if (l != l1 || (loops >= 0 && l == lastLoop && b >= duration)) Fire(onStepComplete);
        }
    } else {
        const int l0 = loopOf(p0), l1 = loopOf(p1);
        for (int l = l0; l >= l1 && !killed; --l) {
            if (l != l0) BeginPass(false);
            const float a = l == l0 ? local(p0, l) : duration;
            const float b = l == l1 ? local(p1, l) : 0;
            Apply(map(l, a), map(l, b));
        }
        completed = false;
    }
    --depth;
    if (killed) return;
    position = t;
    Fire(onUpdate);
    if (killed) return;
    if (t >= full && !completed) {
        completed = true;
        Fire(onComplete);
    }
    if (depth == 0 && pendingComplete) {
        pendingComplete = false;
        Complete();
    }
}

void TweenCore::Complete() {
    if (!Alive()) return;
    if (depth > 0) {  // asked from one of its own callbacks: finish once that returns
        pendingComplete = true;
        return;
    }
    double end = FullDuration();
    if (loops < 0) {
        const double p = std::max(0.0, position - delay);
        const double pass = duration > 0 ? std::floor(p / duration) + 1 : 1;
        end = delay + pass * duration;
        loops = static_cast<int>(pass);
    }
    SeekTo(end);
    if (!killed && !completed) {  // e.g. zero-length end already reached
        completed = true;
        Fire(onComplete);
    }
}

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

// Swings through a list of offsets from the start value and ends on it.
class PunchCore final : public TweenCore {
  public:
    std::function<Vec3()> get;
    std::function<void(Vec3)> set;
    Vec3 base;
    std::vector<Vec3> offsets;  // ends with zero
    std::vector<float> ends;    // cumulative end time of each swing

    void Startup() override { base = get(); }
    void Apply(float, float to) override {
        size_t i = 0;
        while (i + 1 < ends.size() && to > ends[i]) ++i;
        const float s0 = i == 0 ? 0 : ends[i - 1];
        const float len = ends[i] - s0;
        const float k = len > 0 ? Evaluate(ease, (to - s0) / len) : 1.f;
        const Vec3 from = i == 0 ? Vec3{} : offsets[i - 1];
        set(base + Lerp(from, offsets[i], k));
    }
};

// Adds its change to whatever else moves the transform.
class BlendMoveCore final : public TweenCore {
  public:
    Transform* t = nullptr;
    Vec3 by;
    float last = 0;
    void BeginPass(bool forward) override {
        if (loopType == LoopType::Restart) last = forward ? 0.f : 1.f;
    }
    void Apply(float, float to) override {
        const float k = Progress(to);
        t->localPosition += by * (k - last);
        last = k;
    }
};

class DelayCore final : public TweenCore {
  public:
    void Apply(float, float) override {}
};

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

    static float Span(const TweenCore& t) {
        const double f = t.FullDuration();
        return std::isfinite(f) ? static_cast<float>(f) : t.delay + t.duration;
    }
    void Add(Item it) {
        if (started) {
            Log::Warning("a tween was added to a sequence that has already started; ignored");
            return;
        }
        auto pos = std::upper_bound(items.begin(), items.end(), it.start,
                                    [](float s, const Item& x) { return s < x.start; });
        lastStart = it.start;
        const float end = it.start + (it.tween ? Span(*it.tween) : 0.f);
        items.insert(pos, std::move(it));
        duration = std::max(duration, end);
    }
    void Shift(float s) {
        for (auto& it : items) it.start += s;
        duration += s;
        lastStart += s;
    }
    void Startup() override { passStart = true; }
    void BeginPass(bool forward) override {
        passStart = true;
        if (loopType != LoopType::Restart) return;
        ++g_silent;  // put every tween back where the pass starts, quietly
        if (forward) {
            for (size_t i = items.size(); i-- > 0;)
                if (auto& tw = items[i].tween; tw && tw->started && !tw->killed) tw->SeekTo(0);
        } else {
            for (auto& it : items)
                if (it.tween && !it.tween->killed) it.tween->SeekTo(Span(*it.tween));
        }
        --g_silent;
    }
    float Eased(float x) const {
        if (ease == Ease::Linear || duration <= 0) return x;
        return std::clamp(Evaluate(ease, x / duration), 0.f, 1.f) * duration;
    }
    void Apply(float from, float to) override {
        from = Eased(from);
        to = Eased(to);
        const bool includeFrom = passStart;
        passStart = false;
        const size_t n = items.size();
        if (from <= to) {
            for (size_t i = 0; i < n && !killed; ++i) {
                Item& it = items[i];
                if (!it.tween) {
                    if ((it.start > from || (includeFrom && it.start == from)) && it.start <= to)
                        Fire(it.callback);
                    continue;
                }
                auto tw = it.tween;  // the item list is fixed once started; keep the tween alive anyway
                if (tw->killed) continue;
                if (to < it.start || from > it.start + Span(*tw)) continue;
                tw->SeekTo(to - it.start);
            }
        } else {
            for (size_t i = n; i-- > 0 && !killed;) {
                Item& it = items[i];
                if (!it.tween) {
                    if ((it.start < from || (includeFrom && it.start == from)) && it.start >= to)
                        Fire(it.callback);
                    continue;
                }
                auto tw = it.tween;
                if (tw->killed || !tw->started) continue;
                if (from < it.start || to > it.start + Span(*tw)) continue;
                tw->SeekTo(std::max(0.f, to - it.start));
            }
        }
    }
    int KillBoundChildren(const Object* o) override {
        int n = 0;
        for (auto& it : items) {
            if (!it.tween || it.tween->killed) continue;
            if (it.tween->BoundTo(o)) {
                it.tween->killed = true;
                ++n;
            } else {
                n += it.tween->KillBoundChildren(o);
            }
        }
        return n;
    }
};

// The running tweens of the current Engine.
struct Manager {
    std::vector<std::shared_ptr<TweenCore>> list;
    bool updating = false;
    bool registered = false;

    void Update() {
        updating = true;
        const int frame = Time::frameCount();
        for (size_t i = 0; i < list.size(); ++i) {
            std::shared_ptr<TweenCore> t = list[i];  // callbacks may grow the list
            if (!t->Alive() || t->parent) continue;
            if (t->TargetLost()) {
                t->killed = true;
                continue;
            }
            if (t->paused) continue;
            const float dt =
                t->createdFrame == frame ? 0.f : (t->realtime ? Time::unscaledDeltaTime() : Time::deltaTime());
            t->SeekTo(t->position + dt);
        }
        updating = false;
        Compact();
    }
    void Compact() {
        std::erase_if(list, [](const std::shared_ptr<TweenCore>& t) { return !t->Alive() || t->parent; });
    }
    void Add(std::shared_ptr<TweenCore> t) {
        EnsureSystem();
        t->createdFrame = Time::frameCount();
        list.push_back(std::move(t));
    }
    void EnsureSystem();
};

// One per context, destroyed with it (after its Engine, which has killed the tweens).
Manager& M() {
    return Context::Current().Get<Manager>();
}

// Lives inside the Late system; the Engine destroys it with its systems, which tells us the
// next tween belongs to a new Engine.
struct Registration {
    ~Registration() {
        Manager& m = M();
        m.registered = false;
        auto doomed = std::move(m.list);
        m.list.clear();
        for (auto& t : doomed) t->killed = true;
    }
};

void Manager::EnsureSystem() {
    if (registered) return;
    Engine* e = Engine::Instance();
    if (!e) {
        Log::Error("a tween was made with no Engine running; it will not play until one exists");
        return;
    }
    registered = true;
    e->AddSystem(SystemPhase::Late, [reg = std::make_shared<Registration>()] { M().Update(); });
}

}  // namespace detail

using detail::M;
using detail::TweenCore;

// ---- handles ----

bool TweenRef::IsActive() const {
    auto c = core_.lock();
    return c && c->Alive() && !c->TargetLost();
}
bool TweenRef::IsPlaying() const {
    auto c = core_.lock();
    return IsActive() && !c->paused;
}
void TweenRef::Kill(bool complete) {
    auto c = core_.lock();
    if (!c || !c->Alive()) return;
    if (complete && !c->parent) c->Complete();
    c->killed = true;
    if (!M().updating && !c->parent) M().Compact();
}
void TweenRef::Complete() {
    auto c = core_.lock();
    if (!c || c->parent) return;
    c->Complete();
    if (!M().updating) M().Compact();
}
void TweenRef::Pause() {
    if (auto c = core_.lock()) c->paused = true;
}
void TweenRef::Play() {
    if (auto c = core_.lock()) c->paused = false;
}
float TweenRef::Elapsed() const {
    auto c = core_.lock();
    return c ? static_cast<float>(c->position) : 0.f;
}
float TweenRef::Duration() const {
    auto c = core_.lock();
    return c ? c->duration : 0.f;
}
WaitWhile TweenRef::WaitForCompletion() const {
    return WaitWhile([w = core_] {
        auto c = w.lock();
        return c && c->Alive() && !c->TargetLost();
    });
}

void TweenRef::DoEase(Ease e) {
    if (auto c = core_.lock()) c->ease = e;
}
void TweenRef::DoDelay(float s) {
    if (auto c = core_.lock()) c->delay = std::max(0.f, s);
}
void TweenRef::DoLoops(int n, LoopType t) {
    if (auto c = core_.lock()) {
        c->loops = n < 0 ? -1 : std::max(1, n);
        c->loopType = t;
    }
}
void TweenRef::DoUpdate(bool realtime) {
    if (auto c = core_.lock()) c->realtime = realtime;
}
void TweenRef::DoRelative(bool r) {
    if (auto c = core_.lock()) {
        c->relative = r;
        c->RelativeChanged();
    }
}
void TweenRef::DoFrom() {
    if (auto c = core_.lock()) c->MakeFrom();
}
void TweenRef::DoTarget(Object* o) {
    if (auto c = core_.lock()) c->Bind(o);
}
void TweenRef::DoOnComplete(std::function<void()> f) {
    if (auto c = core_.lock()) c->onComplete = std::move(f);
}
void TweenRef::DoOnUpdate(std::function<void()> f) {
    if (auto c = core_.lock()) c->onUpdate = std::move(f);
}
void TweenRef::DoOnStepComplete(std::function<void()> f) {
    if (auto c = core_.lock()) c->onStepComplete = std::move(f);
}

struct TweenFactory {
    template <class H>
    static H Make(std::shared_ptr<TweenCore> core, float duration, Object* target) {
        core->duration = std::max(0.f, duration);
        if (target) core->Bind(target);
        H h;
        h.core_ = core;
        M().Add(std::move(core));
        return h;
    }
    static std::shared_ptr<detail::SequenceCore> Seq(const Sequence& s) {
        return std::static_pointer_cast<detail::SequenceCore>(s.core_.lock());
    }
    static std::shared_ptr<TweenCore> Adopt(const Sequence& s, const TweenRef& t) {
        auto seq = Seq(s);
        auto c = t.core_.lock();
        if (!seq || !c) return nullptr;
        if (!c->Alive()) {
            Log::Warning("a finished or killed tween cannot join a sequence");
            return nullptr;
        }
        if (c->parent || c.get() == seq.get()) {
            Log::Warning("a tween can belong to one sequence only");
            return nullptr;
        }
        if (c->loops < 0) Log::Warning("an endless tween in a sequence plays one pass");
        c->parent = seq.get();
        if (!M().updating) M().Compact();
        return c;
    }
};

Sequence& Sequence::Append(const TweenRef& t) {
    if (auto c = TweenFactory::Adopt(*this, t)) {
        auto seq = TweenFactory::Seq(*this);
        seq->Add({seq->duration, c, {}});
    }
    return *this;
}
Sequence& Sequence::Join(const TweenRef& t) {
    if (auto c = TweenFactory::Adopt(*this, t)) {
        auto seq = TweenFactory::Seq(*this);
        seq->Add({seq->lastStart, c, {}});
    }
    return *this;
}
Sequence& Sequence::Insert(float at, const TweenRef& t) {
    if (auto c = TweenFactory::Adopt(*this, t)) TweenFactory::Seq(*this)->Add({std::max(0.f, at), c, {}});
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    if (auto seq = TweenFactory::Seq(*this); seq && !seq->started) seq->duration += std::max(0.f, seconds);
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    if (auto seq = TweenFactory::Seq(*this); seq && !seq->started) seq->Shift(std::max(0.f, seconds));
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> f) {
    if (auto seq = TweenFactory::Seq(*this)) seq->Add({seq->duration, nullptr, std::move(f)});
    return *this;
}
Sequence& Sequence::InsertCallback(float at, std::function<void()> f) {
    if (auto seq = TweenFactory::Seq(*this)) seq->Add({std::max(0.f, at), nullptr, std::move(f)});
    return *this;
}

// ---- helpers ----

namespace Tweens {

namespace {
template <class T>
TweenHandle MakeValue(std::function<T()> get, std::function<void(T)> set, T end, float duration,
                      Object* target) {
    auto c = std::make_shared<detail::ValueCore<T>>();
    c->get = std::move(get);
    c->set = std::move(set);
    c->given = end;
    return TweenFactory::Make<TweenHandle>(c, duration, target);
}
TweenHandle MakePunch(Transform& t, bool scale, Vec3 punch, float duration, int vibrato, float elasticity) {
    auto c = std::make_shared<detail::PunchCore>();
    Transform* tp = &t;
    if (scale) {
        c->get = [tp] { return tp->localScale; };
        c->set = [tp](Vec3 v) { tp->localScale = v; };
    } else {
        c->get = [tp] { return tp->localPosition; };
        c->set = [tp](Vec3 v) { tp->localPosition = v; };
    }
    duration = std::max(0.f, duration);
    elasticity = Mathf::Clamp01(elasticity);
    // Swing k of n lasts in proportion to k: quick first push, slower settling.
    const int n = std::max(2, static_cast<int>(static_cast<float>(std::max(0, vibrato)) * duration));
    float strength = punch.magnitude();
    const float decay = strength / static_cast<float>(n);
    const Vec3 dir = strength > 0 ? punch / strength : Vec3{};
    float sum = 0;
    for (int i = 0; i < n; ++i) sum += static_cast<float>(i + 1);
    float at = 0;
    for (int i = 0; i < n; ++i) {
        Vec3 off{};
        if (i == 0)
            off = punch;
        else if (i < n - 1)
            off = (i % 2 == 1) ? dir * -(strength * elasticity) : dir * strength;
        if (i < n - 1) strength -= decay;
        c->offsets.push_back(off);
        at += duration * static_cast<float>(i + 1) / sum;
        c->ends.push_back(at);
    }
    c->ends.back() = duration;
    return TweenFactory::Make<TweenHandle>(c, duration, t.gameObject());
}
}  // namespace

TweenHandle To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return MakeValue<float>(std::move(get), std::move(set), end, duration, nullptr);
}
TweenHandle To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration) {
    return MakeValue<Vec3>(std::move(get), std::move(set), end, duration, nullptr);
}
TweenHandle To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
    return MakeValue<Color>(std::move(get), std::move(set), end, duration, nullptr);
}

TweenHandle Move(Transform& t, Vec3 end, float duration) {
    Transform* p = &t;
    return MakeValue<Vec3>([p] { return p->position(); }, [p](Vec3 v) { p->SetPosition(v); }, end, duration,
                           t.gameObject());
}
TweenHandle MoveX(Transform& t, float end, float duration) {
    Transform* p = &t;
    return MakeValue<float>([p] { return p->position().x; },
                            [p](float x) {
                                Vec3 v = p->position();
                                v.x = x;
                                p->SetPosition(v);
                            },
                            end, duration, t.gameObject());
}
TweenHandle MoveY(Transform& t, float end, float duration) {
    Transform* p = &t;
    return MakeValue<float>([p] { return p->position().y; },
                            [p](float y) {
                                Vec3 v = p->position();
                                v.y = y;
                                p->SetPosition(v);
                            },
                            end, duration, t.gameObject());
}
TweenHandle LocalMove(Transform& t, Vec3 end, float duration) {
    Transform* p = &t;
    return MakeValue<Vec3>([p] { return p->localPosition; }, [p](Vec3 v) { p->localPosition = v; }, end,
                           duration, t.gameObject());
}
TweenHandle LocalMoveX(Transform& t, float end, float duration) {
    Transform* p = &t;
    return MakeValue<float>([p] { return p->localPosition.x; }, [p](float x) { p->localPosition.x = x; }, end,
                            duration, t.gameObject());
}
TweenHandle LocalMoveY(Transform& t, float end, float duration) {
    Transform* p = &t;
    return MakeValue<float>([p] { return p->localPosition.y; }, [p](float y) { p->localPosition.y = y; }, end,
                            duration, t.gameObject());
}
TweenHandle BlendableLocalMoveBy(Transform& t, Vec3 by, float duration) {
    auto c = std::make_shared<detail::BlendMoveCore>();
    c->t = &t;
    c->by = by;
    return TweenFactory::Make<TweenHandle>(c, duration, t.gameObject());
}
TweenHandle Scale(Transform& t, Vec3 end, float duration) {
    Transform* p = &t;
    return MakeValue<Vec3>([p] { return p->localScale; }, [p](Vec3 v) { p->localScale = v; }, end, duration,
                           t.gameObject());
}
TweenHandle Scale(Transform& t, float end, float duration) {
    Transform* p = &t;
    return MakeValue<Vec3>([p] { return p->localScale; }, [p](Vec3 v) { p->localScale = v; },
                           Vec3{end, end, t.localScale.z}, duration, t.gameObject());
}
TweenHandle ScaleX(Transform& t, float end, float duration) {
    Transform* p = &t;
    return MakeValue<float>([p] { return p->localScale.x; }, [p](float v) { p->localScale.x = v; }, end,
                            duration, t.gameObject());
}
TweenHandle ScaleY(Transform& t, float end, float duration) {
    Transform* p = &t;
    return MakeValue<float>([p] { return p->localScale.y; }, [p](float v) { p->localScale.y = v; }, end,
                            duration, t.gameObject());
}
TweenHandle Rotate(Transform& t, float degrees, float duration) {
    Transform* p = &t;
    return MakeValue<float>([p] { return p->localRotation; }, [p](float v) { p->localRotation = v; }, degrees,
                            duration, t.gameObject());
}
TweenHandle PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    return MakePunch(t, true, punch, duration, vibrato, elasticity);
}
TweenHandle PunchPosition(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    return MakePunch(t, false, punch, duration, vibrato, elasticity);
}

TweenHandle Fade(Tintable& target, float alpha, float duration) {
    Tintable* p = &target;
    return MakeValue<float>([p] { return p->GetColor().a; },
                            [p](float a) {
                                Color c = p->GetColor();
                                c.a = a;
                                p->SetColor(c);
                            },
                            alpha, duration, dynamic_cast<Object*>(p));
}
TweenHandle ColorTo(Tintable& target, Color end, float duration) {
    Tintable* p = &target;
    return MakeValue<Color>([p] { return p->GetColor(); }, [p](Color c) { p->SetColor(c); }, end, duration,
                            dynamic_cast<Object*>(p));
}

TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool realtime) {
    auto c = std::make_shared<detail::DelayCore>();
    c->onComplete = std::move(fn);
    c->realtime = realtime;
    c->ease = Ease::Linear;
    return TweenFactory::Make<TweenHandle>(c, seconds, nullptr);
}

Sequence NewSequence() {
    return TweenFactory::Make<Sequence>(std::make_shared<detail::SequenceCore>(), 0, nullptr);
}

int KillAll(bool complete) {
    auto& m = M();
    auto snapshot = m.list;  // completion callbacks may start new tweens; those survive
    int n = 0;
    for (auto& t : snapshot) {
        if (!t->Alive() || t->parent) continue;
        if (complete) t->Complete();
        t->killed = true;
        ++n;
    }
    if (!m.updating) m.Compact();
    return n;
}

int Kill(const Object* target, bool complete) {
    if (!target) return 0;
    auto& m = M();
    auto snapshot = m.list;
    int n = 0;
    for (auto& t : snapshot) {
        if (!t->Alive() || t->parent) continue;
        if (t->BoundTo(target)) {
            if (complete) t->Complete();
            t->killed = true;
            ++n;
        } else {
            n += t->KillBoundChildren(target);
        }
    }
    if (!m.updating) m.Compact();
    return n;
}

bool IsTweening(const Object* target) {
    for (auto& t : M().list)
        if (t->Alive() && !t->parent && t->BoundTo(target)) return true;
    return false;
}

int ActiveCount() {
    int n = 0;
    for (auto& t : M().list)
        if (t->Alive() && !t->parent && !t->TargetLost()) ++n;
    return n;
}

}  // namespace Tweens

}  // namespace mirlobo
