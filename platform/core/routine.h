#pragma once
// Routines: C++20 coroutines that wait and resume on the frame loop.
//
//   Routine Blink(Ref<Item> item) {
//       co_await WaitForSeconds(0.1f);
//       if (!item) co_return;          // the piece was destroyed meanwhile
//       co_await OtherRoutine();        // runs inside this one and resumes it when done
//   }
//   StartCoroutine(Blink(this));
//
// A routine starts at once and runs until its first wait. Game-time waits do not advance
// while Time::timeScale() is 0; real-time waits do. A wait that is set up in one frame never
// ends in the same frame (except WaitForEndOfFrame and WaitForFixedUpdate).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/handle.h"

namespace mirlobo {

class Component;
using RoutineId = uint64_t;

class Routine {
  public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    bool valid() const { return static_cast<bool>(h_); }
    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

    // Awaiting a routine runs it as part of the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent);
    void await_resume() const noexcept {}

  private:
    Handle h_;
};

enum class WaitKind { None, Frame, Seconds, SecondsRealtime, FixedUpdate, EndOfFrame, Until, While };

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};
// Resumes in the first later frame in which pred() is true (checked once per frame).
struct WaitUntil {
    std::function<bool()> pred;
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}
};
// Resumes in the first later frame in which pred() is false.
struct WaitWhile {
    std::function<bool()> pred;
    explicit WaitWhile(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}
};

// A plain function called once per fixed step for its owner (see StartFixedStep).
using FixedStepFn = void (*)(Component* owner);

// Runs the routines of the engine. One per Engine.
class RoutineScheduler {
  public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineId Start(Component* owner, Routine r);
    // Calls fn(owner) in every later fixed step, after the routines resumed in that step:
    // what a routine that only waits for each fixed step does, without a coroutine to resume
    // (every piece on a board has one). Its id is stopped, counted and asked for like a
    // routine's, and it stops with its owner's routines.
    RoutineId StartFixedStep(Component* owner, FixedStepFn fn);
    void Stop(RoutineId id);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineId id) const;
    int Count() const;
    // Resumes the routines whose wait belongs to the phase and is over.
    void RunFixed();
    void RunFrame(int frame, double gameTime, double realTime);
    void RunEndOfFrame();
    void Clear();

    struct Task;

  private:
    void Resume(Task& t);
    void Compact();
    void Finish(Task& t);
    std::vector<std::unique_ptr<Task>> tasks_;
    // Kept by value in one dense list: every fixed step walks all of them.
    struct FixedStep {
        RoutineId id;
        Component* owner;
        FixedStepFn fn;
        bool stopped;
    };
    std::vector<FixedStep> steps_;
    bool stepsStopped_ = false;  // a fixed step was stopped since the last compaction
    RoutineId nextId_ = 0;
    int depth_ = 0;
    bool finished_ = false;  // a task ended since the last compaction
};

}  // namespace mirlobo
