/*
 * Runs tweens, delayed calls and sequences on a fresh engine and checks values, callbacks and
 * handle state after a counted number of frames. Tweens are started through static functions and
 * advance when the engine ticks, so nothing moves between Frames calls unless a handle is used
 * directly. Most durations are whole numbers of 1/60 s frames, which lets a test look at the exact
 * middle or end of a pass. The later tests cover changes made from inside callbacks, sequences,
 * punches, coroutines and a second engine.
 */
#include "platform/anim/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim_test_support.h"

using namespace mirlobo;
using mirlobo::test::kFrame;
using mirlobo::test::Tint;

namespace {

class TweenTest : public mirlobo::test::EngineFixture {
  protected:
    // The declaration order matters: tr is bound to this object's transform, so go has to be
    // initialized first.
    GameObject* go = GameObject::Create("target");
    Transform& tr = go->transform();
    std::vector<std::string> log;
    auto Note(std::string s) {
        return [this, s] { log.push_back(s); };
    }
};

TEST_F(TweenTest, LinearMoveFollowsTheVirtualClockAndCompletesOnce) {
    int done = 0;
    Tweens::LocalMoveX(tr, 6, 1).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    Frames(30);
    EXPECT_NEAR(tr.localPosition.x, 3, 1e-3f);
    // 59 of 60 frames: the move must not end early. The next frame sets exactly 6 and completes
    // it.
    Frames(29);
    EXPECT_LT(tr.localPosition.x, 6);
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(tr.localPosition.x, 6);
    EXPECT_EQ(done, 1);
    Frames(30);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, TweenMadeDuringAFrameStartsCountingFromThatFrame) {
    // Made inside the Late phase of frame 1 (by another tween's callback): 0.5 s later it ends.
    TweenHandle inner;
    // The last argument, false, puts the call on game time. With no delay it fires in frame 1, and
    // the tween it makes must not count that frame: 15 more frames then give 0.25 of 0.5 s and a
    // scale of 1.5, not 1.53.
    Tweens::DelayedCall(
        0, [&] { inner = Tweens::ScaleX(tr, 2, 0.5f).SetEase(Ease::Linear); }, false);
    Frames(1);
    ASSERT_TRUE(inner.IsActive());
    EXPECT_FLOAT_EQ(tr.localScale.x, 1);
    Frames(15);
    EXPECT_NEAR(tr.localScale.x, 1.5f, 1e-3f);
    Frames(15);
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndDelayHoldsTheStart) {
    // No ease is set, so at half time OutQuad gives 1 - 0.5 * 0.5 = 0.75 of the way, which is 3.
    Tweens::LocalMoveY(tr, 4, 1);
    Tweens::ScaleY(tr, 3, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    Frames(15);
    EXPECT_FLOAT_EQ(tr.localScale.y, 1);  // still in its delay
    Frames(15);
    EXPECT_NEAR(tr.localPosition.y, 4 * 0.75f, 1e-3f);
    // 45 frames are 0.75 s. Less the 0.5 s delay, the scale is half-way from 1 to 3.
    Frames(15);
    EXPECT_NEAR(tr.localScale.y, 2, 1e-3f);
}

// A loop count of -1 means endless. The active flag says whether the handle must still be live
// after the given frames.
struct LoopCase {
    LoopType type;
    int loops;
    int frames;  // of 1/60 s; one pass is 30 frames
    float expected;
    bool active;
};

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, PassesRepeatOrReverse) {
    const auto& c = GetParam();
    int steps = 0;
    auto h =
        Tweens::LocalMoveX(tr, 1, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnStepComplete([&] {
            ++steps;
        });
    Frames(c.frames);
    EXPECT_NEAR(tr.localPosition.x, c.expected, 1e-3f);
    EXPECT_EQ(h.IsActive(), c.active);
    // The step count is checked only for loops that have run out, where each pass must have been
    // reported once, the last one included.
    if (c.loops > 0 && !c.active) {
        EXPECT_EQ(steps, c.loops);
    }
}

// A yoyo of two passes is at 0.5 after 15 frames, turns at 1 after 30 and ends back at 0 after 60,
// whereas a restart ends at 1. In the endless yoyo 615 frames are 20.5 passes, so it is going
// forward again and at 0.5; 660 frames are 22 passes, which brings it back to 0.
INSTANTIATE_TEST_SUITE_P(RestartAndYoyo, TweenLoops,
                         ::testing::Values(LoopCase{LoopType::Yoyo, 2, 15, 0.5f, true},
                                           LoopCase{LoopType::Yoyo, 2, 30, 1.f, true},
                                           LoopCase{LoopType::Yoyo, 2, 45, 0.5f, true},
                                           LoopCase{LoopType::Yoyo, 2, 60, 0.f, false},
                                           LoopCase{LoopType::Restart, 3, 45, 0.5f, true},
                                           LoopCase{LoopType::Restart, 3, 90, 1.f, false},
                                           LoopCase{LoopType::Yoyo, -1, 615, 0.5f, true},
                                           LoopCase{LoopType::Yoyo, -1, 660, 0.f, true}));

TEST_F(TweenTest, KillStopsWithoutCallbackAndCompleteJumpsToTheEnd) {
    int killedDone = 0, completedDone = 0, killCompleteDone = 0;
    auto a = Tweens::LocalMoveX(tr, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++killedDone; });
    auto b = Tweens::ScaleX(tr, 5, 1).OnComplete([&] { ++completedDone; });
    auto c = Tweens::Rotate(tr, 90, 1).OnComplete([&] { ++killCompleteDone; });
    Frames(30);
    // Three ways to end: a plain Kill leaves x where it was, at 5, and skips the callback, while
    // Complete and Kill(true) jump to the end value and raise it.
    a.Kill();
    b.Complete();
    c.Kill(true);
    EXPECT_NEAR(tr.localPosition.x, 5, 1e-2f);
    EXPECT_FLOAT_EQ(tr.localScale.x, 5);
    EXPECT_FLOAT_EQ(tr.localRotation, 90);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    // This runs past the time at which the tweens would have ended, so a late callback would show.
    Frames(60);
    EXPECT_NEAR(tr.localPosition.x, 5, 1e-2f);
    EXPECT_EQ(killedDone, 0);
    EXPECT_EQ(completedDone, 1);
    EXPECT_EQ(killCompleteDone, 1);
    b.Complete();  // harmless on a finished tween
    EXPECT_EQ(completedDone, 1);
}

TEST_F(TweenTest, RealtimeTweensRunWhileTheGameIsPaused) {
    auto* overlay = go->AddComponent<Tint>();
    Time::timeScale() = 0;
    // SetUpdate(true) moves the fade to real time, so it goes on with the time scale at 0. The
    // move below stays on game time and starts only when the scale is back at 1.
    Tweens::Fade(*overlay, 0, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
    Tweens::LocalMoveX(tr, 1, 0.5f);
    Frames(15);
    EXPECT_NEAR(overlay->color.a, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(tr.localPosition.x, 0);
    Time::timeScale() = 1;
    Frames(30);
    EXPECT_FLOAT_EQ(tr.localPosition.x, 1);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensSilently) {
    int calls = 0;
    // Both callbacks add to one counter, so an update or a completion after the object is gone
    // would show in it.
    auto h = Tweens::LocalMove(tr, {3, 3, 0}, 1).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
    auto* tint = go->AddComponent<Tint>();
    Tweens::ColorTo(*tint, Color::black(), 1);
    Frames(10);
    const int before = calls;
    Destroy(go);
    Frames(1);  // destroyed at the end of this frame
    // Together with the earlier frames this passes the 1 s duration, so a surviving tween would
    // have completed by now.
    Frames(60);
    EXPECT_FALSE(h.IsActive());
    // One more update is allowed, as the object lives until the end of the frame in which Destroy
    // takes effect.
    EXPECT_LE(calls, before + 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillByObjectAndKillAllCancelDelayedCalls) {
    GameObject* other = GameObject::Create("other");
    int fired = 0;
    Tweens::LocalMoveX(tr, 5, 1);
    auto spared = Tweens::LocalMoveX(other->transform(), 5, 1);
    EXPECT_TRUE(Tweens::IsTweening(go));
    // The tween was started on the transform but is found through its object. The count returned
    // is that of the tweens ended.
    EXPECT_EQ(Tweens::Kill(go), 1);
    EXPECT_FALSE(Tweens::IsTweening(go));
    EXPECT_TRUE(spared.IsActive());
    Tweens::DelayedCall(0.1f, [&] { ++fired; });
    // The two are the spared move and the delayed call, so delayed calls are counted and killed
    // like other tweens. No frame has run yet, which is why the other object's x is still 0.
    EXPECT_EQ(Tweens::KillAll(), 2);
    Frames(30);
    EXPECT_EQ(fired, 0);
    EXPECT_FLOAT_EQ(other->transform().localPosition.x, 0);
}

TEST_F(TweenTest, DelayedCallUsesRealTimeUnlessAskedForGameTime) {
    Time::timeScale() = 0;
    int real = 0, game = 0;
    Tweens::DelayedCall(0.25f, [&] { ++real; });
    // Only this call passes false and so follows game time. It stays put through 75 paused frames
    // and then needs its full 15 frames, while the other fires at frame 15 despite the pause.
    Tweens::DelayedCall(
        0.25f, [&] { ++game; }, false);
    Frames(14);
    EXPECT_EQ(real, 0);
    Frames(1);
    EXPECT_EQ(real, 1);
    Frames(60);
    EXPECT_EQ(game, 0);
    Time::timeScale() = 1;
    Frames(15);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(real, 1);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweens) {
    std::vector<std::string>& l = log;
    TweenHandle victim = Tweens::ScaleX(tr, 9, 1).OnComplete(Note("victim"));
    TweenHandle started;
    Tweens::DelayedCall(0.1f, [&] {
        victim.Kill();
        started = Tweens::LocalMoveY(tr, 1, 0.1f).SetEase(Ease::Linear).OnComplete(Note("started"));
        // Adding 50 entries while the list is being updated may move its storage, so the update
        // must not hold on to references into it. The "second" call, due in the same frame, must
        // still run afterwards.
        for (int i = 0; i < 50; ++i) Tweens::DelayedCall(0.05f * i, [] {});  // grows the list mid-update
    });
    Tweens::DelayedCall(0.1f, [&] { l.push_back("second"); });
    Frames(6);
    EXPECT_TRUE(started.IsActive());
    // The move needs six frames counted from the one after it was made; the seventh is a margin.
    Frames(7);
    EXPECT_EQ(l, (std::vector<std::string>{"second", "started"}));
    EXPECT_FLOAT_EQ(tr.localPosition.y, 1);
    // KillAll from inside a callback: the other tweens stop at once.
    auto mover = Tweens::LocalMoveX(tr, 100, 1);
    // Some of the empty calls above wait for up to 2.45 s, so a count of 0 after half a second
    // shows that they were dropped too.
    Tweens::DelayedCall(0.05f, [] { Tweens::KillAll(); });
    Frames(30);
    EXPECT_FALSE(mover.IsActive());
    EXPECT_LT(tr.localPosition.x, 100);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, SequenceRunsItsPartsAndCallbacksInOrder) {
    auto s = Tweens::NewSequence();
    // On the timeline x runs from 0 to 0.5 s, then y and the joined scale run together to 1 s, and
    // the interval stretches the whole to 1.25 s. InsertCallback takes an absolute time, so
    // "quarter" comes before "after x" although it was added later.
    s.Append(Tweens::LocalMoveX(tr, 1, 0.5f).SetEase(Ease::Linear))
        .AppendCallback(Note("after x"))
        .Append(Tweens::LocalMoveY(tr, 1, 0.5f).SetEase(Ease::Linear))
        .Join(Tweens::ScaleX(tr, 3, 0.5f).SetEase(Ease::Linear))
        .InsertCallback(0.25f, Note("quarter"))
        .AppendInterval(0.25f)
        .AppendCallback(Note("end"))
        .OnComplete(Note("complete"));
    EXPECT_NEAR(s.Duration(), 1.25f, 1e-5f);
    // At 0.75 s x is done, and y and the scale are half-way through their parts.
    Frames(45);
    EXPECT_FLOAT_EQ(tr.localPosition.x, 1);
    EXPECT_NEAR(tr.localPosition.y, 0.5f, 1e-3f);
    EXPECT_NEAR(tr.localScale.x, 2, 1e-3f);
    EXPECT_EQ(log, (std::vector<std::string>{"quarter", "after x"}));
    Frames(30);
    EXPECT_EQ(log, (std::vector<std::string>{"quarter", "after x", "end", "complete"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceInOneHugeStepStillRaisesEveryCallbackOnce) {
    auto s = Tweens::NewSequence();
    // PrependInterval shifts all that was added before it, so "start" moves to 0.5 s and "last" to
    // 2.5 s. One step of 10 s passes the lot: callbacks must keep their order and x must end at 0,
    // the target of the second move.
    s.AppendCallback(Note("start"))
        .Append(Tweens::LocalMoveX(tr, 2, 1))
        .AppendCallback(Note("middle"))
        .Append(Tweens::LocalMoveX(tr, 0, 1))
        .AppendCallback(Note("last"))
        .PrependInterval(0.5f)
        .SetUpdate(true)
        .OnComplete(Note("complete"));
    engine->Tick(10);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "middle", "last", "complete"}));
    EXPECT_FLOAT_EQ(tr.localPosition.x, 0);
}

TEST_F(TweenTest, LoopingRelativeSequenceBobsAroundItsStart) {
    tr.localPosition = {0, 2, 0};
    int passes = 0;
    auto s = Tweens::NewSequence();
    // Relative moves add to the value found when they start: 2 goes up to 2.5 and back to 2 in 3
    // s. InOutSine is half-way at half time, hence 2.25 after 45 frames.
    s.Append(Tweens::LocalMoveY(tr, 0.5f, 1.5f).SetRelative().SetEase(Ease::InOutSine))
        .Append(Tweens::LocalMoveY(tr, -0.5f, 1.5f).SetRelative().SetEase(Ease::InOutSine))
        .SetLoops(-1)
        .OnStepComplete([&] { ++passes; });
    Frames(45);
    EXPECT_NEAR(tr.localPosition.y, 2.25f, 1e-3f);
    Frames(45);
    EXPECT_NEAR(tr.localPosition.y, 2.5f, 1e-3f);
    Frames(90);
    EXPECT_NEAR(tr.localPosition.y, 2.f, 1e-3f);
    Frames(90);
    EXPECT_NEAR(tr.localPosition.y, 2.5f, 1e-3f);
    // 270 frames are one and a half passes, so just one has been reported.
    EXPECT_EQ(passes, 1);
    s.Pause();
    Frames(30);
    EXPECT_NEAR(tr.localPosition.y, 2.5f, 1e-3f);
    s.Play();
    Frames(90);
    EXPECT_NEAR(tr.localPosition.y, 2.f, 1e-3f);
    EXPECT_EQ(passes, 2);
}

TEST_F(TweenTest, PunchSwingsOutAndSettlesOnTheStart) {
    tr.localScale = {2, 2, 1};
    auto h = Tweens::PunchScale(tr, {1.5f, 1.5f, 0}, 1, 0, 0);
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        peak = std::max(peak, tr.localScale.x);
    }
    EXPECT_NEAR(peak, 3.5f, 1e-2f);  // out by the punch, reached a third of the way in
    // The comparison is exact, so the start value has to be put back at the end and not merely
    // approached.
    EXPECT_EQ(tr.localScale, (Vec3{2, 2, 1}));
    EXPECT_FALSE(h.IsActive());

    tr.localPosition = {};
    // Unlike the first punch, this one has nonzero values in its last two arguments and must swing
    // more than half the punch to the other side.
    Tweens::PunchPosition(tr, {1, 0, 0}, 1, 10, 1);
    float low = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        low = std::min(low, tr.localPosition.x);
    }
    EXPECT_LT(low, -0.5f);  // elastic swings back past the start
    EXPECT_FLOAT_EQ(tr.localPosition.x, 0);
}

TEST_F(TweenTest, FromAppliesTheGivenValueAtOnceAndBlendableMovesAdd) {
    auto* tint = go->AddComponent<Tint>();
    // From turns the tween round: 0 becomes the start and is written at once, and the alpha of 1
    // found on the component becomes the end.
    Tweens::Fade(*tint, 0, 0.5f).From().SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(tint->color.a, 0);
    // Each move adds only its own change, so after 1 s y has gained 1 + 1 = 2. Had each written an
    // absolute position, y would have ended at 1.
    Tweens::BlendableLocalMoveBy(tr, {0, 1, 0}, 1).SetEase(Ease::Linear);
    Tweens::BlendableLocalMoveBy(tr, {1, 1, 0}, 1).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_NEAR(tint->color.a, 1, 1e-5f);
    EXPECT_NEAR(tr.localPosition.y, 1, 1e-3f);
    Frames(30);
    EXPECT_NEAR(tr.localPosition.x, 1, 1e-4f);
    EXPECT_NEAR(tr.localPosition.y, 2, 1e-4f);
}

class Waiter : public Component {
  public:
    bool resumed = false;
    // The handle is taken by value, so the coroutine keeps its own copy while it is suspended.
    Routine Wait(TweenHandle h) {
        co_await h.WaitForCompletion();
        resumed = true;
    }
};

TEST_F(TweenTest, RoutineWaitsForATween) {
    auto* w = go->AddComponent<Waiter>();
    w->StartCoroutine(w->Wait(Tweens::LocalMoveX(tr, 1, 0.5f)));
    Frames(30);
    EXPECT_FALSE(w->resumed);  // completes in this frame's Late phase
    Frames(1);
    EXPECT_TRUE(w->resumed);
}

// A plain test without the fixture, since it needs two engines one after the other. The first must
// be destroyed before the second is made, hence the inner scope. The old call was due after 1 s,
// so had it survived, the 60 frames could bring fired to 2.
TEST(TweenEngine, ANewEngineStartsWithNoTweens) {
    int fired = 0;
    {
        Engine e;
        Tweens::DelayedCall(1, [&] { ++fired; });
        EXPECT_EQ(Tweens::ActiveCount(), 1);
    }
    Engine e;
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    Tweens::DelayedCall(0.1f, [&] { ++fired; });
    for (int i = 0; i < 60; ++i) e.Tick(kFrame);
    EXPECT_EQ(fired, 1);
}

}  // namespace
