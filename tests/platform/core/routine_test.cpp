/*
 * Drives coroutine routines and fixed-step callbacks through an engine that the tests tick by
 * hand, so elapsed time depends on the number of ticks and not on the wall clock. A component
 * starts a routine, which runs to its first wait inside the start call, and later ticks resume it.
 * The fixture supplies the engine, one object and one component on it, while small counting
 * routines and local lambdas record what ran through pointers into the test body. Stopping is
 * tested by id, for a whole component, by deactivation and by destruction, with the engine's
 * routine count showing whether anything is left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/time.h"

using namespace mirlobo;

namespace {

constexpr float kFrame = 1.f / 60;

class Host : public Component {};

class RoutineTest : public ::testing::Test {
  protected:
    // Each tick advances by a sixtieth of a second, so Frames(60) is about one second. Tests that
    // wait for a whole number of frames often run one more, because the summed floats may fall
    // just short.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kFrame);
    }
    // Frames of one fixed step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(Time::fixedDeltaTime);
    }
    // Members are initialised in declaration order: the engine exists before the object is
    // created, and host needs go. Keep this order.
    Engine engine;
    GameObject* go = GameObject::Create("host");
    Host* host = go->AddComponent<Host>();
};

// Never finishes by itself, so it has to be stopped or lose its owner. With every at 0 it resumes
// once per frame, and *n then counts frames.
Routine Count(int* n, float every) {
    for (;;) {
        co_await WaitForSeconds(every);
        ++*n;
    }
}
Routine CountRealtime(int* n, float every) {
    for (;;) {
        co_await WaitForSecondsRealtime(every);
        ++*n;
    }
}

TEST_F(RoutineTest, StartsAtOnceAndRunsToItsFirstWait) {
    std::vector<int> log;
    // The log is passed as an argument and not captured. Arguments are kept in the coroutine
    // frame, while captures stay in the lambda object, which would then have to outlive the
    // routine.
    auto r = [](std::vector<int>* out) -> Routine {
        out->push_back(1);
        co_await NextFrame();
        out->push_back(2);
    };
    host->StartCoroutine(r(&log));
    EXPECT_EQ(log, std::vector<int>{1});
    engine.Tick(kFrame);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

// Real time here is the time given to Tick, not a clock. After 61 + 120 = 181 frames about 3 s
// have passed, so real is 3, while game time stood still for the 120 paused frames and game stays
// 1.
TEST_F(RoutineTest, GameTimeWaitsStopWhilePausedRealTimeWaitsDoNot) {
    int game = 0, real = 0;
    host->StartCoroutine(Count(&game, 1.f));
    host->StartCoroutine(CountRealtime(&real, 1.f));
    Frames(61);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(real, 1);
    Time::timeScale() = 0;
    Frames(120);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(real, 3);
    Time::timeScale() = 1;
    Frames(60);
    EXPECT_EQ(game, 2);
}

TEST_F(RoutineTest, WaitForSecondsResumesInTheFirstFrameAtOrAfterTheTime) {
    float resumedAt = -1;
    auto r = [](float* at) -> Routine {
        co_await WaitForSeconds(0.1f);
        *at = Time::time();
    };
    host->StartCoroutine(r(&resumedAt));
    Frames(5);
    // Five frames make 0.083 s, less than 0.1 s, so the -1 marker must still be there.
    EXPECT_LT(resumedAt, 0);
    Frames(2);  // 0.1 s is frame 6
    EXPECT_NEAR(resumedAt, 0.1f, kFrame);
    EXPECT_GE(resumedAt, 0.1f - 1e-4f);
}

TEST_F(RoutineTest, ARoutineStopsWhenItsObjectIsDestroyedOrDeactivated) {
    int n = 0;
    host->StartCoroutine(Count(&n, 0.f));
    Frames(3);
    EXPECT_EQ(n, 3);
    go->SetActive(false);
    Frames(3);
    EXPECT_EQ(n, 3);
    go->SetActive(true);
    Frames(3);
    EXPECT_EQ(n, 3) << "deactivation stops routines for good";
    host->StartCoroutine(Count(&n, 0.f));
    // Destruction takes effect at the end of a frame. The new routine therefore resumes once in
    // the next tick, taking n from 3 to 4, and is gone before the second.
    Destroy(go);
    Frames(3);
    EXPECT_EQ(n, 4) << "it still runs in the frame that ends with the destruction, then never";
    EXPECT_EQ(engine.routines().Count(), 0);
}

TEST_F(RoutineTest, LocalsAreReleasedWhenARoutineIsStopped) {
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    auto r = [](std::shared_ptr<int> keep) -> Routine {
        co_await WaitForSeconds(100);
        (void)keep;
    };
    // The only strong reference moves into the routine, so watch expires exactly when the
    // routine's frame is destroyed. No tick follows the stop: the release has to happen inside
    // StopCoroutine.
    const RoutineId id = host->StartCoroutine(r(std::move(token)));
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(host->IsRunning(id));
    host->StopCoroutine(id);
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(host->IsRunning(id));
}

TEST_F(RoutineTest, AwaitingARoutineRunsItInsideAndResumesAfter) {
    std::vector<std::string> log;
    auto inner = [](std::vector<std::string>* out) -> Routine {
        out->push_back("inner start");
        co_await WaitForSeconds(0.05f);
        out->push_back("inner end");
    };
    // The reference to inner sits in the lambda object, not in the coroutine frame, so both
    // lambdas must stay in scope until the routine has ended.
    auto outer = [&inner](std::vector<std::string>* out) -> Routine {
        out->push_back("outer start");
        co_await inner(out);
        out->push_back("outer end");
        co_await inner(out);
        out->push_back("outer done");
    };
    host->StartCoroutine(outer(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
    // 0.05 s is 3 frames, and the fourth allows for rounding. The first inner routine ends, outer
    // goes on in the same frame and the second inner starts at once, which makes five entries.
    Frames(4);
    EXPECT_EQ(log.size(), 5u);
    EXPECT_EQ(log[2], "inner end");
    EXPECT_EQ(log[3], "outer end");
    Frames(4);
    EXPECT_EQ(log.back(), "outer done");
    EXPECT_EQ(engine.routines().Count(), 0);
}

TEST_F(RoutineTest, StoppingDuringANestedWaitDestroysTheWholeChain) {
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    auto inner = [](std::shared_ptr<int> keep) -> Routine {
        co_await WaitForSeconds(10);
        (void)keep;
    };
    // The token is moved on into the inner routine, so its release shows that the nested frame was
    // destroyed and not just the outer one.
    auto outer = [&inner](std::shared_ptr<int> keep) -> Routine { co_await inner(std::move(keep)); };
    host->StartCoroutine(outer(std::move(token)));
    Frames(2);
    host->StopAllCoroutines();
    EXPECT_TRUE(watch.expired());
}

TEST_F(RoutineTest, ConditionWaitsArePolledOncePerFrame) {
    int flag = 0, polls = 0;
    bool until = false, whileDone = false;
    auto r1 = [](int* f, int* count, bool* done) -> Routine {
        co_await WaitUntil([=] {
            ++*count;
            return *f == 1;
        });
        *done = true;
    };
    auto r2 = [](int* f, bool* done) -> Routine {
        co_await WaitWhile([=] { return *f == 0; });
        *done = true;
    };
    host->StartCoroutine(r1(&flag, &polls, &until));
    host->StartCoroutine(r2(&flag, &whileDone));
    Frames(3);
    // Three frames give three polls, so starting the routine does not evaluate the condition.
    EXPECT_EQ(polls, 3);
    EXPECT_FALSE(until);
    flag = 1;
    Frames(1);
    EXPECT_TRUE(until);
    EXPECT_TRUE(whileDone);
}

TEST_F(RoutineTest, FixedUpdateAndEndOfFrameWaits) {
    int fixed = 0, ends = 0;
    auto rf = [](int* n) -> Routine {
        for (;;) {
            co_await WaitForFixedUpdate();
            ++*n;
        }
    };
    auto re = [](int* n) -> Routine {
        for (;;) {
            co_await WaitForEndOfFrame();
            ++*n;
        }
    };
    host->StartCoroutine(rf(&fixed));
    host->StartCoroutine(re(&ends));
    EXPECT_EQ(ends, 0);
    Frames(60);
    // Sixty frames are one second, about 50 fixed steps. The tolerance of 1 covers a step that
    // rounding moves over the edge, whereas end-of-frame waits resume exactly once per frame.
    EXPECT_NEAR(fixed, 50, 1);
    EXPECT_EQ(ends, 60);
    Time::timeScale() = 0;
    Frames(10);
    EXPECT_NEAR(fixed, 50, 1) << "no physics steps while paused";
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndStartOthers) {
    int after = 0, other = 0;
    auto self = [](Host* h, int* resumed, int* started) -> Routine {
        co_await NextFrame();
        h->StartCoroutine(Count(started, 0.f));
        // The call returns into the body that it has just stopped, which runs on to its next
        // co_await and is never resumed. The started Count has only reached its first wait, so
        // other stays 0.
        h->StopAllCoroutines();  // includes this one and the one just started
        co_await NextFrame();
        ++*resumed;
    };
    host->StartCoroutine(self(host, &after, &other));
    Frames(4);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(engine.routines().Count(), 0);
}

TEST_F(RoutineTest, HandleSeesADestroyedObjectAfterAWait) {
    auto* piece = GameObject::Create("piece");
    bool sawGone = false;
    // The routine belongs to host, so destroying piece does not stop it. Ref tests false once its
    // object is gone, where a raw pointer would dangle after the wait.
    auto r = [](Ref<GameObject> p, bool* gone) -> Routine {
        co_await WaitForSeconds(0.1f);
        *gone = !p;
    };
    host->StartCoroutine(r(piece, &sawGone));
    Destroy(piece);
    Frames(10);
    EXPECT_TRUE(sawGone);
}

// A fixed step counts the steps of its owner, like a routine that waits for each fixed step.
class Stepper : public Component {
  public:
    int steps = 0;
    RoutineId Begin() {
        // The callback captures nothing and gets its owner as a Component. The cast is valid
        // because the Stepper that registers it is the component passed in.
        return StartFixedStep([](Component* c) { ++static_cast<Stepper*>(c)->steps; });
    }
};

TEST_F(RoutineTest, AFixedStepRunsEachFixedStepUntilStoppedLikeARoutine) {
    enum class End { None, Stop, StopAll, Deactivate, Destroy };
    // Each way to end the step gets a new object. Only None keeps counting, from 5 to 10; the
    // others stay at 5.
    for (End end : {End::None, End::Stop, End::StopAll, End::Deactivate, End::Destroy}) {
        SCOPED_TRACE(static_cast<int>(end));
        auto* obj = GameObject::Create("stepper");
        auto* s = obj->AddComponent<Stepper>();
        const RoutineId id = s->Begin();
        ASSERT_NE(id, 0u);
        EXPECT_EQ(s->steps, 0) << "waits for the next fixed step";
        Steps(5);
        EXPECT_EQ(s->steps, 5);
        EXPECT_TRUE(s->IsRunning(id));
        switch (end) {
            case End::None:
                break;
            case End::Stop:
                s->StopCoroutine(id);
                break;
            case End::StopAll:
                s->StopAllCoroutines();
                break;
            case End::Deactivate:
                obj->SetActive(false);
                obj->SetActive(true);
                break;
            case End::Destroy:
                Destroy(obj);
                break;
        }
        const bool runs = end == End::None;
        // A destroyed object lives until the end of the frame, so its step still counts as running
        // here, and after the next ticks s must not be touched. Both checks therefore leave out
        // End::Destroy.
        if (end != End::Destroy) {
            EXPECT_EQ(s->IsRunning(id), runs);
            EXPECT_EQ(engine.routines().Count(), runs ? 1 : 0);
        }
        Steps(5);
        if (end != End::Destroy) {
            EXPECT_EQ(s->steps, runs ? 10 : 5);
            Destroy(obj);
        }
        // One more tick lets the destruction requested above take effect. In the None case this is
        // what ends the step that is still running.
        Steps(1);
        EXPECT_EQ(engine.routines().Count(), 0);
    }
}

TEST_F(RoutineTest, AFixedStepStartedByARoutineInAFixedStepWaitsForTheNextOne) {
    auto* s = go->AddComponent<Stepper>();
    int resumed = 0;
    auto r = [](Stepper* st, int* n) -> Routine {
        co_await WaitForFixedUpdate();
        ++*n;
        // Begin is called while a fixed step is being processed. The new callback must not join
        // that same step, so steps is 0 after the first tick and 1 after the second.
        st->Begin();
    };
    host->StartCoroutine(r(s, &resumed));
    Steps(1);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(s->steps, 0);
    Steps(1);
    EXPECT_EQ(s->steps, 1);
    go->SetActive(false);
    LogCapture log;
    EXPECT_EQ(s->Begin(), 0u) << "an inactive object starts none";
}

}  // namespace
