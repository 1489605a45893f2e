#pragma once
// One Context per running game: the engine's state (time, input, screen, random generator,
// the running Engine, log captures) as plain members, plus typed slots in which the higher
// layers keep their own state without this file knowing their types.
//
// Every thread has at most one current context (Context::Current()); ContextScope makes a
// context current for a block and restores the previous one at its end. The app, each test,
// each game the bot plays on a thread and each benchmark make their own context, so two
// games can run in one process, one per thread, and nothing is left behind when a context
// is destroyed.
//
// No current context: Context::Current() prints what happened and aborts the process. There
// is no hidden process-wide fallback, so state can never silently be shared between games.
// Code that runs during static initialisation must not touch context state.
//
// Accessor convention: state keeps the name it has always had and is reached through a
// static function of that name returning a reference; reads call it, writes assign through
// it: `Time::deltaTime()`, `Time::timeScale() = 0;`, `LevelManager::i() = this;`,
// `LevelManager::OnWin().Invoke();`. A value that one owner changes through verbs reads
// through a function returning a copy instead (`LevelManager::Score()`).
//
// Slots: Get<T>() returns the context's T, default-constructing it on first use. Each type
// gets a slot index once per process, before main, so a lookup is the thread-local load, a
// bounds test and an indexed load. Slots are destroyed with their context, newest first,
// with the context current meanwhile. The Engine of a context is destroyed before it.
//
// Left process-wide on purpose: the log's terminal level (set once by main) and the slot
// counter; per thread: the routine being resumed and the "rewinding" flag of tweens.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/input_state.h"

namespace mirlobo {

class Engine;
class LogCapture;

struct TimeState {
    float time = 0;                  // game time of this frame
    float deltaTime = 0;             // game time since the last frame (fixed step inside FixedUpdate)
    float unscaledTime = 0;          // real time of this frame
    float unscaledDeltaTime = 0;     // real time since the last frame
    float realtimeSinceStartup = 0;  // real time, also advanced inside a frame by nothing else
    float fixedTime = 0;             // game time of the last fixed step
    float timeScale = 1;
    int frameCount = 0;
    bool inFixedTimeStep = false;
};

struct ScreenState {
    int width = 540;
    int height = 960;
    float dpi = 96;
};

// xoshiro256** state; a new context starts from the game's default seed.
struct RandomState {
    RandomState();
    uint64_t s[4];
};

class Context {
  public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The calling thread's context; aborts when there is none.
    static Context& Current() {
        if (!current_) NoContext();
        return *current_;
    }
    static Context* TryCurrent() { return current_; }

    TimeState time;
    ScreenState screen;
    InputState input;
    RandomState random;
    Engine* engine = nullptr;  // the running Engine of this game
    std::vector<LogCapture*> logCaptures;

    // The context's T, made on first use.
    template <class T>
    T& Get() {
        const size_t index = SlotIndex<T>();
        if (index < slots_.size() && slots_[index]) return static_cast<Holder<T>*>(slots_[index])->value;
        return MakeSlot<T>(index);
    }
    // The context's T if it was made, else null.
    template <class T>
    T* Find() {
        const size_t index = SlotIndex<T>();
        return index < slots_.size() && slots_[index] ? &static_cast<Holder<T>*>(slots_[index])->value
                                                      : nullptr;
    }
    int slotCount() const { return static_cast<int>(order_.size()); }

  private:
    friend class ContextScope;
    struct Slot {
        virtual ~Slot() = default;
    };
    template <class T>
    struct Holder final : Slot {
        T value{};
    };
    static size_t NextSlotIndex();
    // The slot of T, the same in every context, given out during static initialisation (a
    // plain load on every use, no guard).
    template <class T>
    static inline const size_t kSlotIndex = NextSlotIndex();
    template <class T>
    static size_t SlotIndex() {
        return kSlotIndex<T>;
    }
    Slot* Make(size_t index, std::unique_ptr<Slot> slot);
    // The first use of a slot, kept out of line so that lookups stay small.
    template <class T>
    [[gnu::noinline, gnu::cold]] T& MakeSlot(size_t index) {
        return static_cast<Holder<T>*>(Make(index, std::make_unique<Holder<T>>()))->value;
    }
    [[noreturn]] static void NoContext();

    static inline thread_local Context* current_ = nullptr;
    std::vector<Slot*> slots_;                  // by slot index
    std::vector<std::unique_ptr<Slot>> order_;  // in order of creation
};

// The static reference of a component that registers itself to be reached from everywhere
// (SoundBase::i(), TipsManager::THIS() ...): one pointer per context.
template <class T>
struct InstanceSlot {
    T* instance = nullptr;
};
template <class T>
T*& InstanceRef() {
    return Context::Current().Get<InstanceSlot<T>>().instance;
}

// Makes a context current on this thread for the scope's lifetime; scopes nest.
class ContextScope {
  public:
    explicit ContextScope(Context& c) : previous_(Context::current_) { Context::current_ = &c; }
    ~ContextScope() { Context::current_ = previous_; }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

  private:
    Context* previous_;
};

}  // namespace mirlobo
