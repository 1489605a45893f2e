/*
 * Runs coroutines cooperatively, each tied to a component. Start runs a routine up to its first
 * wait; the await_suspend calls record in the current Task what it waits for, and RunFixed,
 * RunFrame or RunEndOfFrame resumes it when that is met. Resume sets g_current, which the waits
 * rely on, so a wait outside it aborts the program. A finished or stopped routine leaves an entry
 * in the list, which Compact removes once nothing is running.
 */
#include "platform/core/routine.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/time.h"

namespace mirlobo {

struct RoutineScheduler::Task {
    RoutineId id = 0;
    Component* owner = nullptr;
    // The raw pointer is only compared in StopAll; this reference is tested before a later resume,
    // so a routine whose owner is gone ends instead.
    Ref<Component> ownerRef;
    std::coroutine_handle<> root;  // owned: destroying it destroys the awaited children too
    std::coroutine_handle<> leaf;  // innermost routine, the one that is suspended
    WaitKind kind = WaitKind::None;
    int frame = 0;  // frame in which the wait was set up
    double until = 0;
    std::function<bool()> pred;
    bool running = false;
    bool stopped = false;
};

namespace {
thread_local RoutineScheduler::Task* g_current = nullptr;
thread_local int g_frame = 0;
thread_local double g_gameTime = 0, g_realTime = 0;

RoutineScheduler::Task& Current() {
    if (!g_current) {
        Log::Error("a routine waited outside the routine scheduler");
        std::abort();
    }
    return *g_current;
}
void SetWait(WaitKind kind, double until = 0) {
    auto& t = Current();
    t.kind = kind;
    t.frame = Time::frameCount();
    t.until = until;
    if (t.pred) t.pred = nullptr;
}
void SetWait(WaitKind kind, std::function<bool()> pred) {
    // Must come first, as it clears the predicate of an earlier wait.
    SetWait(kind);
    Current().pred = std::move(pred);
}
}  // namespace

// When an awaited routine ends, its parent becomes the leaf and continues at once within the same
// resume. A root has no continuation, so control falls back to Resume, which finds it done.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto cont = h.promise().continuation;
    if (cont) {
        if (g_current) g_current->leaf = cont;
        return cont;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine failed: {}", e.what());
    } catch (...) {
        Log::Error("routine failed with an unknown exception");
    }
    std::abort();
}

// Starts the awaited routine at once and makes it the leaf. If A awaits B and B waits a second,
// Resume later continues B directly, and A follows when B ends.
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> parent) {
    h_.promise().continuation = parent;
    Current().leaf = h_;
    return h_;
}

void WaitForSeconds::await_suspend(std::coroutine_handle<>) const {
    SetWait(WaitKind::Seconds, static_cast<double>(Time::time()) + seconds);
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<>) const {
    SetWait(WaitKind::SecondsRealtime, static_cast<double>(Time::realtimeSinceStartup()) + seconds);
}
void NextFrame::await_suspend(std::coroutine_handle<>) const {
    SetWait(WaitKind::Frame);
}
void WaitForFixedUpdate::await_suspend(std::coroutine_handle<>) const {
    SetWait(WaitKind::FixedUpdate);
}
void WaitForEndOfFrame::await_suspend(std::coroutine_handle<>) const {
    SetWait(WaitKind::EndOfFrame);
}
void WaitUntil::await_suspend(std::coroutine_handle<>) {
    SetWait(WaitKind::Until, std::move(pred));
}
void WaitWhile::await_suspend(std::coroutine_handle<>) {
    SetWait(WaitKind::While, std::move(pred));
}

RoutineScheduler::RoutineScheduler() = default;
RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::Clear() {
    // A running routine keeps its frame and entry, because destroying a coroutine that is not
    // suspended is undefined behaviour.
    for (auto& t : tasks_)
        if (t->root && !t->running) {
            t->root.destroy();
            t->root = nullptr;
        }
    std::erase_if(tasks_, [](auto& t) { return !t->running; });
    steps_.clear();
    stepsStopped_ = false;
}

RoutineId RoutineScheduler::Start(Component* owner, Routine r) {
    if (!r.valid()) return 0;
    auto task = std::make_unique<Task>();
    task->id = ++nextId_;
    task->owner = owner;
    task->ownerRef = owner;
    task->root = r.Release();
    task->leaf = task->root;
    // Tasks live on the heap, so this reference holds even when the routine starts others and
    // tasks_ grows.
    Task& t = *task;
    tasks_.push_back(std::move(task));
    const RoutineId id = t.id;
    Resume(t);
    return id;
}

RoutineId RoutineScheduler::StartFixedStep(Component* owner, FixedStepFn fn) {
    if (!fn) return 0;
    steps_.push_back({++nextId_, owner, fn, false});
    return nextId_;
}

void RoutineScheduler::Resume(Task& t) {
    // Restored afterwards because a routine may start another, and its own later waits must reach
    // its own task again.
    Task* saved = g_current;
    g_current = &t;
    // Reset before the resume, since the routine sets its next wait during it.
    t.kind = WaitKind::None;
    t.running = true;
    ++depth_;
    t.leaf.resume();
    --depth_;
    t.running = false;
    g_current = saved;
    if (t.root.done() || t.stopped) Finish(t);
}

// Takes two calls for a routine that stops itself: while it runs only the flag is set, and Resume
// calls again once it has suspended and can be destroyed.
void RoutineScheduler::Finish(Task& t) {
    t.stopped = true;
    t.pred = nullptr;
    if (t.root && !t.running) {
        t.root.destroy();
        t.root = nullptr;
        finished_ = true;
    }
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& t : tasks_)
        if (t->id == id && !t->stopped) Finish(*t);
    for (auto& s : steps_)
        if (s.id == id && !s.stopped) s.stopped = stepsStopped_ = true;
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (size_t i = 0; i < tasks_.size(); ++i)
        if (tasks_[i]->owner == owner && !tasks_[i]->stopped) Finish(*tasks_[i]);
    for (auto& s : steps_)
        if (s.owner == owner && !s.stopped) s.stopped = stepsStopped_ = true;
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return std::any_of(tasks_.begin(), tasks_.end(), [&](auto& t) { return t->id == id && !t->stopped; }) ||
           std::any_of(steps_.begin(), steps_.end(), [&](auto& s) { return s.id == id && !s.stopped; });
}

int RoutineScheduler::Count() const {
    return static_cast<int>(std::count_if(tasks_.begin(), tasks_.end(), [](auto& t) { return !t->stopped; }) +
                            std::count_if(steps_.begin(), steps_.end(), [](auto& s) { return !s.stopped; }));
}

void RoutineScheduler::Compact() {
    // Entries stay put while a routine or step runs, because the passes walk the lists by index.
    if (depth_ != 0) return;
    if (finished_) {
        std::erase_if(tasks_, [](auto& t) { return t->stopped && !t->root; });
        finished_ = false;
    }
    if (stepsStopped_) {
        std::erase_if(steps_, [](const FixedStep& s) { return s.stopped; });
        stepsStopped_ = false;
    }
}

void RoutineScheduler::RunFixed() {
    // Fixed steps started while the routines below run wait for the next step, as a routine
    // started meanwhile does.
    const size_t steps = steps_.size();
    const size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        Task& t = *tasks_[i];
        if (t.stopped || t.kind != WaitKind::FixedUpdate) continue;
        if (!t.ownerRef) {
            Finish(t);
            continue;
        }
        Resume(t);
    }
    ++depth_;  // a step that stops or starts others leaves the list in place until the end
    for (size_t i = 0; i < steps; ++i) {
        // Copied because fn may start a step and reallocate the list. The copy is made at the
        // step's turn, so a stop by an earlier step counts.
        const FixedStep s = steps_[i];
        if (!s.stopped) s.fn(s.owner);
    }
    --depth_;
    Compact();
}

void RoutineScheduler::RunFrame(int frame, double gameTime, double realTime) {
    g_frame = frame;
    g_gameTime = gameTime;
    g_realTime = realTime;
    const size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        Task& t = *tasks_[i];
        // A wait set up in frame 7 is first looked at in frame 8, so even a wait of 0 seconds
        // lasts until the next frame.
        if (t.stopped || t.frame >= frame) continue;
        if (!t.ownerRef) {
            Finish(t);
            continue;
        }
        bool ready = false;
        switch (t.kind) {
            case WaitKind::Frame:
                ready = true;
                break;
            case WaitKind::Seconds:
                // For a wait of 0.5 seconds from time 10, until is 10.5 and about 10.499999
                // already counts, which absorbs rounding.
                ready = gameTime >= t.until - 1e-6;
                break;
            case WaitKind::SecondsRealtime:
                ready = realTime >= t.until - 1e-6;
                break;
            case WaitKind::Until:
                // An empty predicate is never ready here, but under While it is ready at once.
                ready = t.pred && t.pred();
                break;
            case WaitKind::While:
                ready = !t.pred || !t.pred();
                break;
            default:
                break;
        }
        // The predicate may have stopped this routine.
        if (ready && !t.stopped) Resume(t);
    }
    Compact();
}

// Has no frame check, unlike RunFrame, so a wait set up earlier in the same frame can be met here.
void RoutineScheduler::RunEndOfFrame() {
    const size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        Task& t = *tasks_[i];
        if (t.stopped || t.kind != WaitKind::EndOfFrame) continue;
        if (!t.ownerRef) {
            Finish(t);
            continue;
        }
        Resume(t);
    }
    Compact();
}

}  // namespace mirlobo
