/*
 * Plays tweens by moving each one's play head once per frame. A new tween goes through the factory
 * into the manager's list, which owns it; a system in the engine's Late phase walks that list and
 * seeks each top-level tween forward, which applies values and fires callbacks. Handles hold only
 * weak pointers and act on the shared state directly. Ending a tween just sets a flag; entries
 * leave the list in a compaction, which must not run while the update loop is walking it.
 */
#include "platform/anim/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/anim/tween_core.h"
#include "platform/core/context.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/time.h"

namespace mirlobo {

namespace {
constexpr int kMaxPassesPerStep = 64;  // a huge step plays at most this many passes in full
}  // namespace

namespace detail {

void TweenCore::SeekTo(double t) {
    if (killed) return;
    if (TargetLost()) {
        killed = true;
        return;
    }
    const double full = FullDuration();
    t = std::clamp(t, 0.0, full);
    // The first seek passes even when t equals the position, so that Startup runs and the state at
    // 0 s is applied.
    if (started && t == position) return;
    const double old = position;
    const bool forward = t >= old;
    const double dur = duration;
    // While depth is above 0, a Complete() called from a callback is only noted and carried out at
    // the end of this function.
    ++depth;
    if (t < delay) {
        // Moving back into the delay puts the value back to the start of the first pass.
        if (!forward && started && duration > 0)
            Apply(static_cast<float>(std::clamp(old - delay, 0.0, dur)), 0);
        position = t;
        if (!forward) completed = false;
        --depth;
        return;
    }
    if (!started) {
        // Runs when the delay is over, not when the tween is made, so a value tween reads its
        // start value at this moment.
        started = true;
        Startup();
    }
    const double p0 = std::max(0.0, old - delay), p1 = t - delay;
    // Capping the pass index keeps the very end inside the last pass: with duration 2 and 3 loops,
    // p = 6 gives pass 2 at local time 2, not pass 3 at 0.
    const int lastLoop = loops < 0 ? std::numeric_limits<int>::max() : std::max(0, loops - 1);
    auto loopOf = [&](double p) {
        if (duration <= 0) return 0;
        return static_cast<int>(std::min<double>(std::floor(p / dur), lastLoop));
    };
    auto local = [&](double p, int l) { return static_cast<float>(std::clamp(p - l * dur, 0.0, dur)); };
    // Odd yoyo passes run mirrored: with duration 2, local time 0.5 becomes 1.5.
    auto map = [&](int l, float x) { return loopType == LoopType::Yoyo && (l % 2) == 1 ? duration - x : x; };

    if (duration <= 0) {
        Apply(0, 0);
    } else if (forward) {
        const int first = loopOf(p0), l1 = loopOf(p1);
        // Going from pass 0 to pass 200 starts at pass 136; the passes before it are neither
        // applied nor reported to onStepComplete.
        const int l0 = std::max(first, l1 - kMaxPassesPerStep);  // passes skipped whole in a huge step
        for (int l = l0; l <= l1 && !killed; ++l) {
            if (l != first) BeginPass(true);
            const float a = l == first ? local(p0, l) : 0;
            const float b = l == l1 ? local(p1, l) : duration;
            Apply(map(l, a), map(l, b));
            if (killed) break;
            // Fires for each pass left behind, and for the last one only when its end is reached.
            // Duration 1, 3 loops, moving from 0.5 to 3 fires three times.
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
        // Rewinding makes a completed tween alive again, so reaching the end once more can fire
        // onComplete again.
        completed = false;
    }
    --depth;
    if (killed) return;
    // Set after the passes are applied, so Elapsed() read in onStepComplete still gives the
    // position before this step.
    position = t;
    Fire(onUpdate);
    if (killed) return;
    if (t >= full && !completed) {
        // Set before the callback, which therefore sees the tween as ended and cannot complete it
        // twice.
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
    // An endless tween has no end to seek to, so it is cut to the passes begun so far. Delay 0.5,
    // duration 2, position 5.5: p = 5 lies in the third pass, so end = 6.5 and loops = 3, which
    // makes FullDuration() 6.5 as well.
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

// A tween without a value: its duration is the waiting time and onComplete the delayed call.
class DelayCore final : public TweenCore {
  public:
    void Apply(float, float) override {}
};

// The running tweens of the current Engine.
struct Manager {
    std::vector<std::shared_ptr<TweenCore>> list;
    // True while Update walks the list; code that ends tweens then leaves the compaction to
    // Update.
    bool updating = false;
    bool registered = false;

    void Update() {
        updating = true;
        const int frame = Time::frameCount();
        // The size is read anew on each turn, so tweens made by callbacks get their first update
        // in the same frame, with a step of 0.
        for (size_t i = 0; i < list.size(); ++i) {
            // Callbacks may grow the list (moving its entries), never shorten it before the
            // compaction below: the tween itself stays where it is, held by its entry.
            TweenCore* t = list[i].get();
            // A tween inside a sequence is moved by its parent; stepping it here too would advance
            // it twice.
            if (!t->Alive() || t->parent) continue;
            if (t->TargetLost()) {
                t->killed = true;
                continue;
            }
            if (t->paused) continue;
            const float dt = t->createdFrame == frame
                                 ? 0.f
                                 : (t->realtime ? Time::unscaledDeltaTime() : Time::deltaTime());
            t->SeekTo(t->position + dt);
        }
        updating = false;
        Compact();
    }
    void Compact() {
        // Tweens that joined a sequence leave the list too; from then on the pointer handed out by
        // Adopt has to keep them alive.
        std::erase_if(list, [](const std::shared_ptr<TweenCore>& t) { return !t->Alive() || t->parent; });
    }
    void Add(std::shared_ptr<TweenCore> t) {
        // Tried again on each new tween until an Engine exists; tweens added before that wait in
        // the list.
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
        // Moved out first because destroying the tweens also destroys what their callbacks
        // captured, and that must not meet a half-destroyed list.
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
    // Copies of the lambda share one Registration, so its destructor runs once, when the last copy
    // is gone.
    e->AddSystem(SystemPhase::Late, [reg = std::make_shared<Registration>()] { M().Update(); });
}

}  // namespace detail

using detail::M;
using detail::TweenCore;

// ---- handles ----

bool TweenRef::IsActive() const {
    auto c = core_.lock();
    // A destroyed target counts as ended at once, even before the next update marks the tween
    // killed.
    return c && c->Alive() && !c->TargetLost();
}
bool TweenRef::IsPlaying() const {
    auto c = core_.lock();
    return IsActive() && !c->paused;
}
void TweenRef::Kill(bool complete) {
    auto c = core_.lock();
    if (!c || !c->Alive()) return;
    // A tween inside a sequence is killed where it stands; complete has no effect on it.
    if (complete && !c->parent) c->Complete();
    c->killed = true;
    if (!M().updating && !c->parent) M().Compact();
}
void TweenRef::Complete() {
    // The locked pointer keeps the tween alive through its own callbacks, even if one of them
    // compacts the list.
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
    // Captures the weak pointer, not the handle, so the wait neither depends on the handle nor
    // prolongs the tween. A paused tween keeps the routine waiting.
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
        // Any negative count means endless, and 0 is raised to one pass.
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
        // Lets SetRelative() follow From(): with a current value of 5 and a given 2, From()
        // applies 2 and this then applies 7.
        c->RelativeChanged();
    }
}
void TweenRef::DoFrom() {
    if (auto c = core_.lock()) c->MakeFrom();
}
void TweenRef::DoTarget(Object* o) {
    // A null object unbinds the tween.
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

std::shared_ptr<TweenCore> TweenFactory::Adopt(const Sequence& s, const TweenRef& t) {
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
    // From here on Update skips the tween and the next compaction drops its list entry, so the
    // caller must store the returned pointer.
    c->parent = seq.get();
    if (!M().updating) M().Compact();
    return c;
}

void TweenFactory::Track(std::shared_ptr<TweenCore> core) {
    M().Add(std::move(core));
}

// ---- helpers ----

namespace Tweens {

using detail::MakeValue;

TweenHandle To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return MakeValue<float>(std::move(get), std::move(set), end, duration, nullptr);
}
TweenHandle To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration) {
    return MakeValue<Vec3>(std::move(get), std::move(set), end, duration, nullptr);
}
TweenHandle To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
    return MakeValue<Color>(std::move(get), std::move(set), end, duration, nullptr);
}

// Even with 0 seconds fn is not called from here but in the tween's first update.
TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool realtime) {
    auto c = std::make_shared<detail::DelayCore>();
    c->onComplete = std::move(fn);
    c->realtime = realtime;
    c->ease = Ease::Linear;
    return TweenFactory::Make<TweenHandle>(c, seconds, nullptr);
}

int KillAll(bool complete) {
    auto& m = M();
    auto snapshot = m.list;  // completion callbacks may start new tweens; those survive
    int n = 0;
    for (auto& t : snapshot) {
        // Tweens in a sequence are not counted; they end with it.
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
    // A copy, since completion callbacks may add to or compact the list during the loop.
    auto snapshot = m.list;
    int n = 0;
    for (auto& t : snapshot) {
        if (!t->Alive() || t->parent) continue;
        if (t->BoundTo(target)) {
            if (complete) t->Complete();
            t->killed = true;
            ++n;
        } else {
            // A sequence not bound to the target itself plays on and loses only its children bound
            // to it.
            n += t->KillBoundChildren(target);
        }
    }
    if (!m.updating) m.Compact();
    return n;
}

bool IsTweening(const Object* target) {
    // Looks at top-level tweens only: a target driven just from inside a sequence gives false,
    // while a paused tween still counts.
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
