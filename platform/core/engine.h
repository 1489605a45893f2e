#pragma once
// The frame loop. One Engine exists per context at a time (tests make a fresh one per test);
// it must be destroyed while its context is current.
//
// Order of one Tick:
//   fixed steps (0.02 s of game time each, at most 8) with FixedUpdate and the routines
//   waiting for a physics step; the Input systems; pending Start calls; Update; routines
//   waiting for a frame, seconds or a condition; LateUpdate; the Late systems (tweens,
//   animators); the Render systems; routines waiting for the end of the frame; deferred
//   destruction; a pending scene load.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/context.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace mirlobo {

enum class SystemPhase { Input, Late, Render };

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static Engine* Instance() { return Context::Current().engine; }

    // One frame; realDelta is the real time since the previous frame.
    void Tick(float realDelta);
    int frame() const { return frame_; }

    using SystemId = int;
    SystemId AddSystem(SystemPhase phase, std::function<void()> fn);
    void RemoveSystem(SystemId id);

    RoutineScheduler& routines() { return routines_; }

    // Scenes: builders registered by index; a load happens at the end of the frame and
    // destroys every root object that was not marked to survive scene loads.
    void RegisterScene(int index, std::string name, std::function<void()> build);
    void LoadScene(int index);
    void LoadSceneNow(int index);
    int activeSceneIndex() const { return sceneIndex_; }
    const std::string& activeSceneName() const { return sceneName_; }
    bool sceneLoadPending() const { return pendingScene_ >= 0; }

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // Application lifecycle, sent to every component of active objects.
    void ApplicationPause(bool paused);
    void ApplicationFocus(bool focused);
    void ApplicationQuit();
    // Lets the quit lifecycle be sent again: the app is started anew in this process.
    void ResetApplicationQuit() { quitSent_ = false; }
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Objects and components (used by GameObject and Component).
    void Register(Component* c);
    void Unregister(Component* c);
    void ScheduleDestroy(GameObject* go, float delay);
    void ScheduleDestroy(Component* c, float delay);
    void DestroyNow(GameObject* go);
    void DestroyNow(Component* c);
    std::vector<std::unique_ptr<GameObject>>& rootList() { return roots_; }
    int componentCount() const;

  private:
    // Calls f on the started, active components of a phase list; a component whose base
    // version of the call ran (it does not override it) leaves the list for good.
    template <class F>
    void ForEachComponent(std::vector<Component*>& list, bool Component::*skip, int Component::*slot, F&& f);
    // Drops the emptied places of a component list; slot keeps each component's position.
    static void CompactList(std::vector<Component*>& list, int Component::*slot);
    void RunPendingStarts();

  public:
    // A component may have become ready for its Start: one was added, an object became
    // active or a component enabled (components waiting on inactive objects, the menus of a
    // level among them, are looked at again only then).
    void NoteActivation() { ++activations_; }

  private:
    void RunSystems(SystemPhase phase);
    void ProcessDestroys(bool all);
    void DoSceneLoad(int index);
    void TearDownObject(GameObject* go, bool wasActive);

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> components_;
    std::vector<Component*> fixedList_, updateList_, lateList_, pendingStart_;
    bool componentsDirty_ = false;
    // Emptied places of components_, which is compacted only once they are half of it (it
    // holds every component; only componentCount reads it).
    size_t registryHoles_ = 0;
    unsigned long long activations_ = 1, activationsSeen_ = 0;
    RoutineScheduler routines_;
    // Each function is held on its own, so it stays in place while the list grows under it.
    struct System {
        SystemId id;
        SystemPhase phase;
        std::unique_ptr<std::function<void()>> fn;
    };
    std::vector<System> systems_;
    SystemId nextSystem_ = 0;
    SystemId runningSystem_ = 0;   // the system being called (0: none)
    bool runningRemoved_ = false;  // it was removed meanwhile: it goes once it returns
    struct PendingDestroy {
        Ref<GameObject> go;
        Ref<Component> comp;
        double at;
    };
    std::vector<PendingDestroy> destroys_;
    struct SceneEntry {
        int index;
        std::string name;
        std::function<void()> build;
    };
    std::vector<SceneEntry> scenes_;
    int pendingScene_ = -1;
    int sceneIndex_ = -1;
    std::string sceneName_;
    int frame_ = 0;
    double time_ = 0, unscaled_ = 0, fixedTime_ = 0;
    bool quitRequested_ = false;
    bool quitSent_ = false;
};

}  // namespace mirlobo
