/*
 * Drives an Engine by hand, frame by frame through Tick, and checks what game code sees of it:
 * lifecycle order, deferred destruction, game time, scene loads, transforms and systems. Recorder
 * components append their calls to the fixture's list through g_calls. Tests clear that list
 * between steps, so that a comparison covers only what the last step caused. Objects live until a
 * Tick carries out their destruction, so raw pointers to them are good only up to that Tick.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/time.h"

using namespace mirlobo;

namespace {

constexpr float kFrame = 1.f / 60;

std::vector<std::string>* g_calls = nullptr;
// The pointer is null once TearDown has run, so any call made while the fixture's engine is being
// destroyed is dropped.
void Note(const std::string& s) {
    if (g_calls) g_calls->push_back(s);
}

// Overrides the lifecycle calls only to note them as "name.Call"; the name tells several recorders
// apart in one list.
class Recorder : public Component {
  public:
    explicit Recorder(std::string n = "r") : name(std::move(n)) {}
    std::string name;
    void Awake() override { Note(name + ".Awake"); }
    void OnEnable() override { Note(name + ".OnEnable"); }
    void Start() override { Note(name + ".Start"); }
    void Update() override { Note(name + ".Update"); }
    void FixedUpdate() override { Note(name + ".FixedUpdate"); }
    void LateUpdate() override { Note(name + ".LateUpdate"); }
    void OnDisable() override { Note(name + ".OnDisable"); }
    void OnDestroy() override { Note(name + ".OnDestroy"); }
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kFrame);
    }
    // Declared before the engine, so it is destroyed after it.
    std::vector<std::string> calls;
    Engine engine;
};

TEST_F(EngineTest, LifecycleOrderOfOneComponent) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>("a");
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    calls.clear();
    // Fixed steps come about 50 to the second, 0.02 s each, so 0.025 s holds one and leaves 0.005
    // s over.
    engine.Tick(0.025f);  // one fixed step is due
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    calls.clear();
    Destroy(go);
    EXPECT_TRUE(calls.empty()) << "destruction is deferred to the end of the frame";
    // A frame of zero length adds no fixed step, yet the doomed object still gets its Update and
    // LateUpdate before it is torn down.
    engine.Tick(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(EngineTest, InactiveObjectDefersAwakeUntilActivated) {
    auto* go = GameObject::Create("a");
    // Must come before AddComponent, which would otherwise call Awake and OnEnable at once.
    go->SetActive(false);
    go->AddComponent<Recorder>("a");
    Frames(2);
    EXPECT_TRUE(calls.empty());
    go->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    calls.clear();
    // No frame has run since the activation, so OnDisable arrives even though Start never did.
    go->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable"}));
}

TEST_F(EngineTest, ParentDeactivationReachesChildrenButKeepsTheirOwnFlag) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent);
    child->AddComponent<Recorder>("c");
    calls.clear();
    parent->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable"}));
    calls.clear();
    Frames(1);
    EXPECT_TRUE(calls.empty()) << "no Update on an inactive object";
    // Awake already ran when the component was added, so reactivation brings OnEnable alone.
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnEnable"}));
}

TEST_F(EngineTest, FixedStepsFollowGameTime) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>("a");
    Frames(60);  // one second
    auto fixed = std::count(calls.begin(), calls.end(), "a.FixedUpdate");
    // 60 frames add up to about 1 s, or 50 steps of 0.02 s; float rounding may push the last step
    // into the next frame, hence the tolerance of one.
    EXPECT_NEAR(fixed, 50, 1);
    calls.clear();
    Time::timeScale() = 0;
    Frames(30);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.FixedUpdate"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.Update"), 30) << "Update still runs while paused";
    calls.clear();
    Time::timeScale() = 1;
    // Without the limit, 5 s would call for 250 steps.
    engine.Tick(5.f);  // a long stall: at most 8 steps in one frame
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.FixedUpdate"), 8);
}

TEST_F(EngineTest, TimeScaleAffectsGameTimeOnly) {
    Frames(60);
    EXPECT_NEAR(Time::time(), 1.0, 1e-3);
    // The second 60 frames add only 0.5 s of game time, giving 1.5, while the unscaled clocks go
    // on to 2.0.
    Time::timeScale() = 0.5f;
    Frames(60);
    EXPECT_NEAR(Time::time(), 1.5, 1e-3);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0, 1e-3);
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-3);
}

TEST_F(EngineTest, HandlesGoEmptyOnlyAfterTheDeferredDestruction) {
    auto* go = GameObject::Create("a");
    auto* child = GameObject::Create("b", go);
    auto* comp = child->AddComponent<Recorder>("b");
    // Unlike the raw pointers, these handles may still be asked after the Tick below, when the
    // objects are gone.
    Ref<GameObject> ref = go;
    Ref<GameObject> childRef = child;
    Ref<Recorder> compRef = comp;
    Destroy(go);
    EXPECT_TRUE(ref);
    EXPECT_EQ(go->FindChild("b"), child);
    // Destroying the root takes its child and the child's component with it, so all three handles
    // empty in the same frame.
    engine.Tick(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(compRef.get(), nullptr);
    EXPECT_TRUE(engine.roots().empty());
}

TEST_F(EngineTest, DestroyAfterADelayUsesGameTime) {
    auto* go = GameObject::Create("a");
    Ref<GameObject> ref = go;
    // 20 frames use up 0.33 s of the 0.5 s, the paused frames nothing, and 15 more bring it to
    // 0.58 s, past the delay.
    Destroy(go, 0.5f);
    Frames(20);
    EXPECT_TRUE(ref);
    Time::timeScale() = 0;
    Frames(60);
    EXPECT_TRUE(ref) << "a paused game does not run the delay down";
    Time::timeScale() = 1;
    Frames(15);
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, DestroyingOneComponentKeepsTheObject) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>("a");
    calls.clear();
    Destroy(r);
    engine.Tick(kFrame);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    // Searches the list because the same frame also logs other calls, such as Update.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "a.OnDestroy"), calls.end());
    Ref<GameObject> ref = go;
    EXPECT_TRUE(ref);
}

TEST_F(EngineTest, ComponentAddedDuringUpdateStartsNextFrame) {
    class Spawner : public Component {
      public:
        void Update() override {
            // Without this flag another Recorder would be added in every frame.
            if (!done) {
                done = true;
                gameObject()->AddComponent<Recorder>("late");
            }
        }
        bool done = false;
    };
    auto* go = GameObject::Create("a");
    go->AddComponent<Spawner>();
    engine.Tick(kFrame);
    // Awake and OnEnable run inside AddComponent, in the middle of the frame; the newcomer gets
    // neither Start nor LateUpdate until the next one.
    EXPECT_EQ(calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    calls.clear();
    engine.Tick(kFrame);
    EXPECT_EQ(calls.front(), "late.Start");
}

TEST_F(EngineTest, ScenesDestroyAllButPersistentRoots) {
    int built = 0;
    engine.RegisterScene(0, "splash", [&] {
        ++built;
        GameObject::Create("splashThing");
    });
    // Scenes are known by the number given here, not by their order: this is the second one
    // registered, yet its index is 2.
    engine.RegisterScene(2, "game", [&] { GameObject::Create("board"); });
    // Builds the scene before returning, so splashThing can be found below without a Tick.
    engine.LoadSceneNow(0);
    auto* service = GameObject::Create("service");
    // Marks the root to survive the scene change; it has to be set before the Tick that carries
    // out the load.
    service->DontDestroyOnLoad();
    Ref<GameObject> splashThing = GameObject::Find("splashThing");
    ASSERT_TRUE(splashThing);
    engine.LoadScene(2);
    EXPECT_TRUE(splashThing) << "a load waits for the end of the frame";
    engine.Tick(kFrame);
    EXPECT_FALSE(splashThing);
    EXPECT_EQ(GameObject::Find("service"), service);
    EXPECT_NE(GameObject::Find("board"), nullptr);
    EXPECT_EQ(engine.activeSceneName(), "game");
    EXPECT_EQ(engine.activeSceneIndex(), 2);
    EXPECT_EQ(built, 1);
}

TEST_F(EngineTest, TransformTreeComposesPositionRotationAndScale) {
    auto* p = GameObject::Create("p");
    auto* c = GameObject::Create("c", p);
    p->transform().localPosition = {10, 0, 0};
    p->transform().localRotation = 90;
    p->transform().localScale = {2, 2, 1};
    c->transform().localPosition = {1, 0, -0.5f};
    // Scale, then rotation, then offset: (1, 0) doubles to (2, 0), turns by 90 degrees to (0, 2)
    // and moves to (10, 2). The z scale is 1, so z stays -0.5.
    const Vec3 w = c->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    EXPECT_NEAR(w.z, -0.5, 1e-5);
    EXPECT_NEAR(c->transform().rotation(), 90, 1e-5);
    // The same steps undone: (10, 4) less the parent's position is (0, 4), turned back it is (4,
    // 0), and halved (2, 0).
    c->transform().SetPosition({10, 4, 0});
    EXPECT_NEAR(c->transform().localPosition.x, 2, 1e-5);
    EXPECT_NEAR(c->transform().localPosition.y, 0, 1e-5);
    // Reparenting keeps the world position by default.
    auto* q = GameObject::Create("q");
    q->transform().localPosition = {-3, 1, 0};
    c->transform().SetParent(&q->transform());
    EXPECT_NEAR(c->transform().position().x, 10, 1e-4);
    EXPECT_NEAR(c->transform().position().y, 4, 1e-4);
    EXPECT_EQ(p->transform().childCount(), 0);
    EXPECT_EQ(q->transform().GetChild(0), &c->transform());
}

TEST_F(EngineTest, FindChildFollowsPaths) {
    auto* banner = GameObject::Create("Banner");
    auto* targets = GameObject::Create("Targets", banner);
    auto* check = GameObject::Create("TargetCheck1", targets);
    // Each name between slashes goes one level down, and a name that is not there makes the whole
    // lookup null.
    EXPECT_EQ(banner->FindChild("Targets/TargetCheck1"), check);
    EXPECT_EQ(banner->FindChild("Targets/Nope"), nullptr);
    EXPECT_EQ(banner->transform().Find("Targets")->gameObject(), targets);
}

}  // namespace

// A component made on an inactive object, or disabled, waits for its Start; it starts in the
// first frame after whatever held it back let go, however many idle frames came between.
TEST_F(EngineTest, AWaitingComponentStartsOnceItIsReady) {
    // One way of holding a component back: make builds it unable to start, and release removes
    // just that obstacle. Both receive a parent that is active at first, and cases that do not
    // need it ignore it.
    struct Case {
        const char* what;
        std::function<Recorder*(GameObject* parent)> make;
        std::function<void(Recorder*, GameObject* parent)> release;
    };
    const Case cases[] = {
        {"its object activated",
         [](GameObject*) {
             auto* go = GameObject::Create("held");
             go->SetActive(false);
             return go->AddComponent<Recorder>("held");
         },
         [](Recorder* r, GameObject*) { r->gameObject()->SetActive(true); }},
        {"its parent activated",
         [](GameObject* parent) {
             parent->SetActive(false);
             return GameObject::Create("held", parent)->AddComponent<Recorder>("held");
         },
         [](Recorder*, GameObject* parent) { parent->SetActive(true); }},
        {"it was enabled",
         [](GameObject*) {
             // Here the object is active, so Awake and OnEnable run at once; disabling before the
             // first frame is what holds back Start.
             auto* r = GameObject::Create("held")->AddComponent<Recorder>("held");
             r->SetEnabled(false);
             return r;
         },
         [](Recorder* r, GameObject*) { r->SetEnabled(true); }},
        {"moved under an active parent",
         [](GameObject* parent) {
             parent->SetActive(false);
             return GameObject::Create("held", parent)->AddComponent<Recorder>("held");
         },
         [](Recorder* r, GameObject*) { r->transform().SetParent(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* parent = GameObject::Create("parent");
        Recorder* r = c.make(parent);
        // Several idle frames, to show that the wait is not forgotten after the first one.
        Frames(5);
        EXPECT_FALSE(r->started());
        c.release(r, parent);
        // Drops any Awake or OnEnable that the release caused, so that Start must be the first
        // entry of the frame.
        calls.clear();
        engine.Tick(kFrame);
        EXPECT_TRUE(r->started());
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "held.Start");
        Destroy(parent);
        // r is still valid although its object may sit under the parent destroyed above, since
        // nothing goes before the Tick. That Tick clears both away for the next case.
        Destroy(r->gameObject());
        engine.Tick(kFrame);
    }
}

// Components of a type that does not override a call leave it out; a type derived from it
// that does override it is still called, also after the base type was seen.
TEST_F(EngineTest, ACallATypeDoesNotOverrideIsLeftOutOnlyForThatType) {
    class Quiet : public Component {
      public:
        void Start() override { Note("quiet.Start"); }
    };
    class Loud : public Quiet {
      public:
        void Update() override { Note("loud.Update"); }
    };
    GameObject::Create("q1")->AddComponent<Quiet>();
    // Lets the engine run Quiet, which has no Update, before it meets the derived type that has
    // one.
    Frames(2);
    GameObject::Create("q2")->AddComponent<Quiet>();
    GameObject::Create("l")->AddComponent<Loud>();
    calls.clear();
    Frames(3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "loud.Update"), 3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "quiet.Start"), 2)
        << "the second Quiet and the Loud start";
}

TEST(EngineSystemsTest, ASystemMayAddSystemsAndRemoveItselfWhileItRuns) {
    Engine engine;
    std::vector<std::string> calls;
    // The use count tells whether the stored function still exists: it is 2 while the capture
    // lives and 1 when only this variable is left.
    auto state = std::make_shared<int>(0);  // held by the first system's capture
    // Declared on its own because the lambda reads it by reference; the id is assigned before the
    // Tick that first runs the lambda.
    Engine::SystemId first = 0;
    first = engine.AddSystem(SystemPhase::Input, [&, state] {
        ++*state;
        // Enough new systems that the list has to grow under the running one.
        for (int k = 0; k < 16; ++k)
            engine.AddSystem(SystemPhase::Late, [&calls, k] { calls.push_back("late" + std::to_string(k)); });
        // Removal must not destroy the running function yet, as the next line still reads its
        // captured state.
        engine.RemoveSystem(first);
        calls.push_back("first " + std::to_string(*state));  // its capture is still there
    });
    engine.Tick(kFrame);
    EXPECT_EQ(state.use_count(), 1) << "the removed system went once it returned";
    // The Late systems added during Input already run in this same frame, in the order they were
    // added: 1 + 16 = 17 calls.
    ASSERT_EQ(calls.size(), 17u);
    EXPECT_EQ(calls.front(), "first 1");
    EXPECT_EQ(calls.back(), "late15");
    calls.clear();
    engine.Tick(kFrame);
    EXPECT_EQ(calls.size(), 16u) << "the first system is not called again";
}
