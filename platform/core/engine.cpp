/*
 * Runs one game: it owns the tree of objects, keeps the clocks and calls components, systems and
 * routines in a fixed order each frame. Tick drives all of it and ends with the work that changes
 * the structure: due destroys, closing gaps in the lists, then a requested scene load. Component
 * lists hold plain pointers, and a component that leaves is replaced by null so that a loop in
 * progress keeps its indices. Objects are owned by roots_ or by their parent, and DestroyNow sends
 * the last callbacks before it frees them. The engine is found through the current Context, which
 * must be the same one from construction to destruction.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/core/input_actions.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace mirlobo {

Engine::Engine() {
    // A reference to the context's own pointer, so the assignment below is what makes Engine::Get
    // work.
    Engine*& instance_ = Context::Current().engine;
    if (instance_) {
        Log::Error("a second Engine was created while one exists");
        std::abort();
    }
    instance_ = this;
    // The clocks live in the context and outlast an Engine, so a second one made after the first
    // is gone must start them afresh.
    Time::time() = Time::deltaTime() = Time::unscaledTime() = Time::unscaledDeltaTime() = 0;
    Time::realtimeSinceStartup() = Time::fixedTime() = 0;
    Time::timeScale() = 1;
    Time::frameCount() = 0;
    Time::inFixedTimeStep() = false;
}

// Each DestroyNow takes its root off the list, and the loop also catches roots created by the
// callbacks. The context's pointer is cleared last because OnDisable and OnDestroy may still call
// Engine::Get.
Engine::~Engine() {
    // Everything goes, persistent objects included, with the usual OnDisable/OnDestroy calls.
    while (!roots_.empty()) DestroyNow(roots_.back().get());
    routines_.Clear();
    Context::Current().engine = nullptr;
}

Engine& Engine::Get() {
    Engine* instance_ = Context::Current().engine;
    if (!instance_) {
        Log::Error("no Engine exists");
        std::abort();
    }
    return *instance_;
}

Engine::SystemId Engine::AddSystem(SystemPhase phase, std::function<void()> fn) {
    // The function sits behind a unique_ptr so that its address holds when systems_ grows during a
    // call.
    systems_.push_back({++nextSystem_, phase, std::make_unique<std::function<void()>>(std::move(fn))});
    return nextSystem_;
}
void Engine::RemoveSystem(SystemId id) {
    // Freeing a function while it runs would destroy its captures under it, so RunSystems drops it
    // after it returns. Id 0 means that no system is running.
    if (id != 0 && id == runningSystem_) {
        runningRemoved_ = true;
        return;
    }
    // The entry stays as an empty place, since RunSystems may be walking the list; Tick erases it
    // at the end of the frame.
    for (auto& s : systems_)
        if (s.id == id) s.fn = nullptr;
}

// Each list position is stored in the component, which lets Unregister clear its places without a
// search. An index of a phase the component is not listed in is not set here.
void Engine::Register(Component* c) {
    c->registryIndex_ = static_cast<int>(components_.size());
    components_.push_back(c);
    // A call its type is known not to override is left out from the start.
    const unsigned base = Component::BaseCallsOfType(c);
    if (base & Component::kNoFixedUpdate) {
        c->noFixedUpdate_ = true;
    } else {
        c->fixedIndex_ = static_cast<int>(fixedList_.size());
        fixedList_.push_back(c);
    }
    if (base & Component::kNoUpdate) {
        c->noUpdate_ = true;
    } else {
        c->updateIndex_ = static_cast<int>(updateList_.size());
        updateList_.push_back(c);
    }
    if (base & Component::kNoLateUpdate) {
        c->noLateUpdate_ = true;
    } else {
        c->lateIndex_ = static_cast<int>(lateList_.size());
        lateList_.push_back(c);
    }
    pendingStart_.push_back(c);
    NoteActivation();
}
void Engine::Unregister(Component* c) {
    // Index and pointer must both match, so a repeated call, which finds -1, clears nothing and
    // does not count a hole twice.
    if (c->registryIndex_ >= 0 && c->registryIndex_ < static_cast<int>(components_.size()) &&
        components_[c->registryIndex_] == c) {
        components_[c->registryIndex_] = nullptr;
        ++registryHoles_;
    }
    c->registryIndex_ = -1;
    const std::pair<std::vector<Component*>*, int Component::*> phases[] = {
        {&fixedList_, &Component::fixedIndex_},
        {&updateList_, &Component::updateIndex_},
        {&lateList_, &Component::lateIndex_}};
    for (auto [list, slot] : phases) {
        const int i = c->*slot;
        if (i >= 0 && i < static_cast<int>(list->size()) && (*list)[i] == c) (*list)[i] = nullptr;
        c->*slot = -1;
    }
    // Only a component that has not started waits for Start (the start takes it off the list):
    // a started one is not looked for, as the list also holds every inactive component that
    // never started (hidden panels), and a search for each destroyed piece made tearing a
    // board down grow with their number. Components waiting were added recently and sit at
    // the end.
    if (!c->started_)
        for (size_t i = pendingStart_.size(); i-- > 0;)
            if (pendingStart_[i] == c) {
                pendingStart_[i] = nullptr;
                break;
            }
    componentsDirty_ = true;
}
int Engine::componentCount() const {
    return static_cast<int>(std::count_if(components_.begin(), components_.end(), [](auto* c) { return c; }));
}

template <class F>
void Engine::ForEachComponent(std::vector<Component*>& list, bool Component::*skip, int Component::*slot,
                              F&& f) {
    // The length is taken once, so components registered during the pass wait for the next one.
    // Access goes by index because such a registration can move the vector's storage.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        // A component whose skip flag has been set since it was listed gives up its place here;
        // the -1 tells Unregister that there is nothing to clear.
        if (c->*skip) {
            list[i] = nullptr;
            c->*slot = -1;
            componentsDirty_ = true;
            continue;
        }
        if (c->started_ && c->isActiveAndEnabled()) f(c);
    }
}

void Engine::CompactList(std::vector<Component*>& list, int Component::*slot) {
    // Places before the first empty one stay as they are.
    size_t k = static_cast<size_t>(std::find(list.begin(), list.end(), nullptr) - list.begin());
    // Keeps the call order. For A, null, B, null, C, k starts at 1, B moves to 1 and C to 2, and
    // the list is cut to 3.
    for (size_t i = k; i < list.size(); ++i)
        if (Component* c = list[i]) {
            c->*slot = static_cast<int>(k);
            list[k++] = c;
        }
    list.resize(k);
}

void Engine::RunPendingStarts() {
    // Nothing waiting can have become ready since the last look.
    if (activationsSeen_ == activations_) return;
    // Noted before the loop, so an activation counted while a Start runs leads to another look at
    // the next call.
    activationsSeen_ = activations_;
    // Components added by a Start wait for the next call.
    const size_t n = pendingStart_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = pendingStart_[i];
        if (c && !c->started_ && c->isActiveAndEnabled()) {
            // Marked and taken off the list before the call, so a Start that destroys its own
            // component leaves nothing for Unregister to find here.
            c->started_ = true;
            pendingStart_[i] = nullptr;
            c->Start();
        }
    }
    std::erase(pendingStart_, nullptr);
}

// A system may add systems while it runs (an input handler that starts the first tween):
// index the list and call through the function's own place, which does not move when the
// list grows; a system that removes itself goes once it has returned.
void Engine::RunSystems(SystemPhase phase) {
    // The size is read anew each time, so a system added to the running phase is called in this
    // same pass.
    for (size_t i = 0; i < systems_.size(); ++i) {
        if (!systems_[i].fn || systems_[i].phase != phase || !*systems_[i].fn) continue;
        std::function<void()>& fn = *systems_[i].fn;
        runningSystem_ = systems_[i].id;
        runningRemoved_ = false;
        fn();
        runningSystem_ = 0;
        if (runningRemoved_) {
            runningRemoved_ = false;
            systems_[i].fn = nullptr;
        }
    }
}

void Engine::Tick(float realDelta) {
    ++frame_;
    Time::frameCount() = frame_;
    if (realDelta < 0) realDelta = 0;
    unscaled_ += realDelta;
    // Only game time is capped and scaled; the unscaled clocks take the full real delta.
    const float scaled = std::min(realDelta, Time::maximumDeltaTime) * Time::timeScale();
    time_ += scaled;
    Time::unscaledDeltaTime() = realDelta;
    Time::unscaledTime() = static_cast<float>(unscaled_);
    Time::realtimeSinceStartup() = static_cast<float>(unscaled_);
    InputActions::Update(realDelta);  // the frame's input is in: presses, repeats, steps

    RunPendingStarts();

    // Fixed steps catch game time up in steps of 0.02 s.
    int steps = 0;
    // From 1.00 with game time at 1.05, steps run at 1.02 and 1.04 and the remaining 0.01 waits
    // for a later frame. The small tolerance keeps rounding from delaying a step that is exactly
    // due. At most 8 steps, 0.16 s, run in one frame, so slow steps cannot pile up ever more work.
    while (fixedTime_ + Time::fixedDeltaTime <= time_ + 1e-9 && steps < 8) {
        fixedTime_ += Time::fixedDeltaTime;
        ++steps;
        Time::time() = static_cast<float>(fixedTime_);
        Time::fixedTime() = Time::time();
        Time::deltaTime() = Time::fixedDeltaTime;
        Time::inFixedTimeStep() = true;
        ForEachComponent(fixedList_, &Component::noFixedUpdate_, &Component::fixedIndex_,
                         [](Component* c) { c->FixedUpdate(); });
        routines_.RunFixed();
        Time::inFixedTimeStep() = false;
    }
    // If 0.5 s is owed, 8 steps cover 0.16 and the other 0.34 is skipped. A remainder shorter than
    // one step is kept.
    if (steps == 8 && fixedTime_ + Time::fixedDeltaTime <= time_)
        fixedTime_ = time_;  // drop what cannot be caught up

    // The fixed steps left their own time and delta in place; Update and what follows need the
    // frame's values.
    Time::time() = static_cast<float>(time_);
    Time::deltaTime() = scaled;

    RunSystems(SystemPhase::Input);
    // A second look, so that components made by fixed steps or input systems get Start before
    // their first Update.
    RunPendingStarts();
    ForEachComponent(updateList_, &Component::noUpdate_, &Component::updateIndex_,
                     [](Component* c) { c->Update(); });
    routines_.RunFrame(frame_, time_, unscaled_);
    ForEachComponent(lateList_, &Component::noLateUpdate_, &Component::lateIndex_,
                     [](Component* c) { c->LateUpdate(); });
    RunSystems(SystemPhase::Late);
    RunSystems(SystemPhase::Render);
    routines_.RunEndOfFrame();
    // Runs after rendering, so an object scheduled during the frame stays allocated until its end.
    // It comes before the compaction, which then closes the gaps it leaves.
    ProcessDestroys(false);
    std::erase_if(systems_, [](const System& s) { return !s.fn || !*s.fn; });
    // Compacts only when at least half the places are empty: 5 holes in 10 trigger it, 3 do not.
    // This keeps the cost of moving entries in proportion to the number removed.
    if (registryHoles_ * 2 >= components_.size() && registryHoles_ > 0) {
        CompactList(components_, &Component::registryIndex_);
        registryHoles_ = 0;
    }
    if (componentsDirty_) {
        CompactList(fixedList_, &Component::fixedIndex_);
        CompactList(updateList_, &Component::updateIndex_);
        CompactList(lateList_, &Component::lateIndex_);
        componentsDirty_ = false;
    }
    if (pendingScene_ >= 0) {
        const int idx = pendingScene_;
        // Cleared before the load, so a LoadScene called by the builder is kept for the end of the
        // next frame.
        pendingScene_ = -1;
        DoSceneLoad(idx);
    }
}

// Delays count in game time, so they stand still while the time scale is 0. Without a delay the
// object is marked at once, which makes repeated calls do nothing, but it is freed only in
// ProcessDestroys.
void Engine::ScheduleDestroy(GameObject* go, float delay) {
    if (!go || go->destroyed_) return;
    if (delay <= 0) go->destroyed_ = true;  // Find and FindChild no longer see it
    destroys_.push_back({go, nullptr, time_ + std::max(0.f, delay)});
}
void Engine::ScheduleDestroy(Component* c, float delay) {
    if (!c || c->dying_) return;
    destroys_.push_back({nullptr, c, time_ + std::max(0.f, delay)});
}

void Engine::ProcessDestroys(bool all) {
    // Destruction may schedule more destruction; those run in the same pass when due.
    for (size_t i = 0; i < destroys_.size(); ++i) {
        if (!all && destroys_[i].at > time_ + 1e-9) continue;
        // A copy, because the callbacks below may schedule more and move the vector's storage.
        PendingDestroy d = destroys_[i];
        destroys_[i].at = -1;  // mark done
        if (d.go) DestroyNow(d.go.get());
        if (d.comp) DestroyNow(d.comp.get());
    }
    std::erase_if(destroys_, [](const PendingDestroy& d) { return d.at < 0 || (!d.go && !d.comp); });
}

// Works in three passes: OnDisable for this object's components, the full teardown of the
// children, then OnDestroy here, so children are finished before their parent. The flag wasActive
// tells whether the parents were active. Nothing is freed; the caller drops the owning pointer
// afterwards.
void Engine::TearDownObject(GameObject* go, bool wasActive) {
    go->destroyed_ = true;
    const bool active = wasActive && go->activeSelf_;
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->dying_) continue;
        if (active && c->enabledCalled_) {
            // Cleared before the call, so that OnDisable is sent once for each time the component
            // was enabled.
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
    for (size_t i = 0; i < go->children_.size(); ++i) TearDownObject(go->children_[i].get(), active);
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->dying_) continue;
        // Set before OnDestroy, so a destroy call for the same component from inside a callback
        // returns at once.
        c->dying_ = true;
        if (c->routinesStarted_) routines_.StopAll(c);
        // A component that was never awoken gets no OnDestroy.
        if (c->awoken_) c->OnDestroy();
        Unregister(c);
        c->EndLife();
    }
    go->EndLife();
}

void Engine::DestroyNow(GameObject* go) {
    if (!go || !go->IsAlive()) return;
    TearDownObject(go, go->activeInHierarchy());
    auto& list = go->parent_ ? go->parent_->children_ : roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == go) {
            // Moved out before the erase, so the destructors run when the list no longer holds the
            // object. The break is required, as the erase invalidates the iterator.
            std::unique_ptr<GameObject> doomed = std::move(*it);
            list.erase(it);
            break;  // doomed deletes the object and its children here
        }
}

// Removes one component and leaves its object and siblings in place, with the same order of steps
// as TearDownObject.
void Engine::DestroyNow(Component* c) {
    if (!c || c->dying_) return;
    GameObject* go = c->go_;
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    c->dying_ = true;
    if (c->routinesStarted_) routines_.StopAll(c);
    if (c->awoken_) c->OnDestroy();
    Unregister(c);
    c->EndLife();
    auto& list = go->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            std::unique_ptr<Component> doomed = std::move(*it);
            list.erase(it);
            break;
        }
}

void Engine::RegisterScene(int index, std::string name, std::function<void()> build) {
    // Registering an index again replaces the earlier entry.
    std::erase_if(scenes_, [&](const SceneEntry& s) { return s.index == index; });
    scenes_.push_back({index, std::move(name), std::move(build)});
}

void Engine::LoadScene(int index) {
    // Only noted here; Tick loads it at the end of the frame, and the last request wins.
    pendingScene_ = index;
}
void Engine::LoadSceneNow(int index) {
    // The old scene's objects are gone when this returns, so a caller must not go on using one of
    // them.
    DoSceneLoad(index);
}

void Engine::DoSceneLoad(int index) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const SceneEntry& s) { return s.index == index; });
    // An unknown index leaves the current scene untouched.
    if (it == scenes_.end()) {
        Log::Error("scene {} is not registered", index);
        return;
    }
    // Snapshot: destruction callbacks may create objects.
    std::vector<GameObject*> doomed;
    for (auto& r : roots_)
        if (!r->persistent_) doomed.push_back(r.get());
    for (GameObject* g : doomed) DestroyNow(g);
    // Empties the queue whatever the due times, so no delayed destroy from the old scene comes due
    // in the new one.
    ProcessDestroys(true);
    sceneIndex_ = index;
    sceneName_ = it->name;
    auto build = it->build;  // the builder may register scenes
    if (build) build();
}

namespace {
template <class F>
void ForActive(const std::vector<std::unique_ptr<GameObject>>& list, F&& f) {
    for (size_t i = 0; i < list.size(); ++i) {
        GameObject* g = list[i].get();
        // An inactive object hides its whole subtree, since the recursion below is not reached.
        if (g->destroyed() || !g->activeSelf()) continue;
        for (size_t k = 0; k < g->components().size(); ++k) {
            Component* c = g->components()[k].get();
            if (c->isActiveAndEnabled()) f(c);
        }
        ForActive(g->children(), f);
    }
}
}  // namespace

void Engine::ApplicationPause(bool paused) {
    ForActive(roots_, [&](Component* c) { c->OnApplicationPause(paused); });
}
void Engine::ApplicationFocus(bool focused) {
    ForActive(roots_, [&](Component* c) { c->OnApplicationFocus(focused); });
}
void Engine::ApplicationQuit() {
    if (quitSent_) return;
    // Set before the callbacks, so a quit requested from inside one does not send them again.
    quitSent_ = true;
    ForActive(roots_, [&](Component* c) { c->OnApplicationQuit(); });
}

}  // namespace mirlobo
