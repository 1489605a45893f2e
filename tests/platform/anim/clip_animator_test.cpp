/*
 * Plays clips and an animator state machine inside a real engine, mostly in steps of 1/60 s, and
 * checks transforms, tints, raised events and the current state after a counted number of frames.
 * Handlers made by Note append to one log, so both the number and the order of events can be
 * compared. The animator tests share a controller graph that SetUp builds anew for each of them.
 * The frame counts are tied to the clip lengths and to the one frame given to the component at the
 * start, so a change to either means recounting.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "anim_test_support.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"

using namespace mirlobo;
using mirlobo::test::Tint;

namespace {

// Handlers from Note write to log through this, so they are valid only while the fixture lives.
class ClipTest : public mirlobo::test::EngineFixture {
  protected:
    // The engine is a member of the base class, so it already exists when this initializer creates
    // the object.
    GameObject* go = GameObject::Create("obj");
    std::vector<std::string> log;
    std::function<void()> Note(std::string s) {
        return [this, s] { log.push_back(s); };
    }
    static ClipPtr Share(AnimationClip c) { return std::make_shared<const AnimationClip>(std::move(c)); }
};

// The board's entry: slides in from 15 units right and raises its end event at 1 s.
TEST_F(ClipTest, BoardSlideInEndsWithItsEventOnce) {
    const Vec2 pos{-3.2f, 2.857f};
    // With a resting x of -3.2 the curve runs from 11.8 down to -3.4 at 0.7 s and back to -3.2 at
    // 0.8 s. The clip itself lasts until 1 s, so the last 0.2 s only hold the position before the
    // event.
    AnimationClip appear("appear", 1);
    appear
        .SetCurve(ClipChannel::LocalPositionX,
                  AnimationCurve{{0, pos.x + 15}, {0.7f, pos.x - 0.2f}, {0.8f, pos.x}})
        .SetCurve(ClipChannel::LocalPositionY, AnimationCurve{{0, pos.y}, {1, pos.y}})
        .AddEvent(1, "EndAnimGamField");
    go->transform().localPosition = {pos.x + 15, pos.y, 0};
    auto* anim = go->AddComponent<Animation>();
    anim->AddClip(std::move(appear));
    anim->On("EndAnimGamField", Note("end"));
    Frames(1);                          // the component starts
    ASSERT_TRUE(anim->Play("appear"));  // counts from the next frame on
    EXPECT_FLOAT_EQ(go->transform().localPosition.x, pos.x + 15);
    Frames(42);  // 0.7 s
    EXPECT_NEAR(go->transform().localPosition.x, pos.x - 0.2f, 1e-3f);
    // 59 frames make about 0.983 s, just short of the event at 1 s. The next frame reaches it and
    // ends the clip as well.
    Frames(17);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(anim->IsPlaying("appear"));
    Frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"end"});
    EXPECT_FLOAT_EQ(go->transform().localPosition.x, pos.x);
    EXPECT_FLOAT_EQ(go->transform().localPosition.y, pos.y);
    EXPECT_FALSE(anim->IsPlaying());
    // Another full second shows that the finished clip neither wraps round nor raises its event
    // again.
    Frames(60);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(ClipTest, EventsFireOncePerPassEvenInAHugeStep) {
    AnimationClip once("once", 1);
    // The event at 3 s lies beyond the clip's length of 1 s and is still expected, in time order
    // after the one at the end.
    once.AddEvent(0, "start").AddEvent(0.5f, "half").AddEvent(1, "end").AddEvent(3, "late");
    AnimationClip loop("loop", 1, WrapMode::Loop);
    loop.AddEvent(0.5f, "tick");
    auto* anim = go->AddComponent<Animation>();
    anim->realtime = true;  // real time: a long stall is not capped
    anim->AddClip(std::move(once));
    anim->AddClip(std::move(loop));
    for (auto n : {"start", "half", "end", "late", "tick"}) anim->On(n, Note(n));
    Frames(1);
    anim->Play("once");
    Frames(1);
    engine->Tick(5);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "half", "end", "late"}));
    log.clear();
    anim->Play("loop");
    Frames(1);
    // With the frame before it, this step brings the loop to about 3.217 s. That passes 0.5, 1.5
    // and 2.5 s but not 3.5 s, hence three ticks from a single step.
    engine->Tick(3.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "tick", "tick"}));
    EXPECT_TRUE(anim->IsPlaying());
}

TEST_F(ClipTest, OffsetScaleRotationAndAlphaChannels) {
    GameObject* child = GameObject::Create("child", go);
    auto* own = go->AddComponent<Tint>();
    auto* childTint = child->AddComponent<Tint>();
    go->transform().localPosition = {1, 2, 0};
    AnimationClip c("pop", 1);
    // The offset channel adds to the position the object already had: half-way through, y is 2 +
    // 0.5 = 2.5. Since only the y offset has a curve, x must stay at 1.
    c.SetCurve(ClipChannel::PositionOffsetY, AnimationCurve::Linear(0, 0, 1, 1))
        .SetCurve(ClipChannel::LocalScaleX, AnimationCurve::Linear(0, 1, 1, 3))
        .SetCurve(ClipChannel::Rotation, AnimationCurve::Linear(0, 0, 1, 90))
        .SetCurve(ClipChannel::Alpha, AnimationCurve::Linear(0, 1, 1, 0));
    auto* anim = go->AddComponent<Animation>();
    anim->AddClip(std::move(c));
    Frames(1);
    anim->Play("pop");
    Frames(30);
    const Transform& t = go->transform();
    EXPECT_NEAR(t.localPosition.y, 2.5f, 1e-3f);
    EXPECT_FLOAT_EQ(t.localPosition.x, 1);
    EXPECT_NEAR(t.localScale.x, 2, 1e-3f);
    EXPECT_NEAR(t.localRotation, 45, 1e-2f);
    EXPECT_NEAR(own->color.a, 0.5f, 1e-3f);
    // The alpha curve reaches tints on child objects too, not just the one beside the Animation.
    EXPECT_NEAR(childTint->color.a, 0.5f, 1e-3f);
}

TEST_F(ClipTest, UnhandledEventWarnsOnceAndPlayingGoesOn) {
    LogCapture logs;
    AnimationClip c("blink", 0.5f, WrapMode::Loop);
    c.AddEvent(0.25f, "Nope").AddEvent(0.3f, "Known");
    auto* anim = go->AddComponent<Animation>();
    anim->AddClip(std::move(c));
    anim->On("Known", Note("known"));
    Frames(1);
    anim->Play("blink");
    // 91 frames are about 1.517 s. "Known" comes at 0.3, 0.8 and 1.3 s, so it is logged three
    // times, while the unhandled event passes just as often but may warn only once.
    Frames(91);  // three passes
    EXPECT_EQ(logs.Count("\"Nope\"", LogLevel::Warning), 1);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FALSE(anim->Play("missing"));
    EXPECT_TRUE(logs.Contains("\"missing\"", LogLevel::Warning));
}

// A piece: idle until "destroy", whose clip ends with the call that finishes the destruction.
class AnimatorTest : public ClipTest {
  protected:
    // States are added before the transitions that name them. The closing frame starts the
    // animator and leaves "idle" 1/60 s into its clip, which later frame counts include.
    void SetUp() override {
        ctl->AddTrigger("destroy").AddTrigger("stop").AddInt("color", 0).AddBool("awake");
        AnimationClip idle("idle", 1, WrapMode::Loop);
        idle.SetCurve(ClipChannel::LocalScaleX, AnimationCurve::Linear(0, 1, 1, 2));
        AnimationClip destroy("destroy", 0.5f);
        destroy.SetCurve(ClipChannel::LocalScaleY, AnimationCurve::Linear(0, 1, 0.5f, 0))
            .AddEvent(0.5f, "SetAnimationDestroyingFinished");
        ctl->AddState("idle", Share(std::move(idle)));
        ctl->AddState("destroy", Share(std::move(destroy)));
        ctl->AddState("gone");
        ctl->AddState("red");
        ctl->AddState("lit");
        ctl->AddState("stopped");
        ctl->AddTransition("idle", "destroy").When("destroy");
        // The exit time is a share of the clip's length, not seconds: 1 means the end of the 0.5 s
        // clip.
        ctl->AddTransition("destroy", "gone").ExitTime(1);
        ctl->AddTransition("idle", "red").WhenInt("color", AnimatorCondition::Mode::Equals, 3);
        ctl->AddTransition("idle", "lit").When("awake");
        ctl->AddTransition("lit", "idle").WhenNot("awake");
        // This transition has no source state, so "stop" can be taken from wherever the animator
        // is.
        ctl->AddAnyStateTransition("stopped").When("stop");
        animator = go->AddComponent<Animator>(ctl);
        animator->On("SetAnimationDestroyingFinished", Note("finished"));
        Frames(1);
    }
    std::shared_ptr<AnimatorController> ctl = std::make_shared<AnimatorController>();
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggerLeadsThroughTheClipToItsEndEventAndNextState) {
    EXPECT_TRUE(animator->IsInState("idle"));
    animator->SetTrigger("destroy");
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), "destroy");  // and already 1/60 s into it
    // 1 + 28 frames are about 0.483 s, so the clip is still running. The 30th frame reaches 0.5 s,
    // where the event and the exit fall together.
    Frames(28);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(animator->IsInState("destroy"));
    Frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"finished"});
    EXPECT_TRUE(animator->IsInState("gone"));
    // An exact 0 means the clip's last value was applied before the state was left, and "gone",
    // which has no clip, did not undo it.
    EXPECT_FLOAT_EQ(go->transform().localScale.y, 0);
    // The trigger was used up: back in idle nothing happens until it is set again.
    animator->Play("idle");
    Frames(5);
    EXPECT_TRUE(animator->IsInState("idle"));
}

TEST_F(AnimatorTest, EndEventAndTransitionSurviveAHugeStep) {
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    animator->SetTrigger("destroy");
    Frames(1);
    // This one step passes both the event and the exit at 0.5 s. Leaving the state must not
    // swallow the event.
    engine->Tick(4);
    EXPECT_EQ(log, std::vector<std::string>{"finished"});
    EXPECT_TRUE(animator->IsInState("gone"));
}

// The setter runs before a single frame, after which the animator must be in the expected state.
// The name becomes part of the test's name, so it has to be unique and limited to letters, digits
// and underscores.
struct ConditionCase {
    const char* name;
    std::function<void(Animator&)> set;
    const char* expected;
};

class AnimatorConditions : public AnimatorTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(AnimatorConditions, ParametersChooseTheTransition) {
    GetParam().set(*animator);
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    IntBoolTrigger, AnimatorConditions,
    ::testing::Values(ConditionCase{"int_match", [](Animator& a) { a.SetInteger("color", 3); }, "red"},
                      ConditionCase{"int_other", [](Animator& a) { a.SetInteger("color", 2); }, "idle"},
                      ConditionCase{"bool_true", [](Animator& a) { a.SetBool("awake", true); }, "lit"},
                      ConditionCase{"any_state", [](Animator& a) { a.SetTrigger("stop"); }, "stopped"},
                      ConditionCase{"reset_trigger",
                                    [](Animator& a) {
                                        // Both calls come before the next frame, so no transition
                                        // gets to see the trigger.
                                        a.SetTrigger("destroy");
                                        a.ResetTrigger("destroy");
                                    },
                                    "idle"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AnimatorTest, BoolGoesBackAndParametersResetOnReenable) {
    animator->SetBool("awake", true);
    // The transition to "red" needs exactly 3, so 7 leaves the way to "lit" open and shows that
    // the value survives a change of state.
    animator->SetInteger("color", 7);
    Frames(1);
    EXPECT_TRUE(animator->IsInState("lit"));
    EXPECT_EQ(animator->GetInteger("color"), 7);
    animator->SetBool("awake", false);
    Frames(1);
    EXPECT_TRUE(animator->IsInState("idle"));
    // Disabling and enabling puts parameters back to the defaults given in SetUp: 0 for the
    // integer and false for the bool.
    animator->SetEnabled(false);
    animator->SetEnabled(true);
    EXPECT_EQ(animator->GetInteger("color"), 0);
    EXPECT_FALSE(animator->GetBool("awake"));
}

TEST_F(AnimatorTest, SpeedZeroPausesAndUnscaledModeRunsInPause) {
    Frames(29);  // with the set-up frame: half of the idle clip
    const float half = go->transform().localScale.x;
    EXPECT_NEAR(half, 1.5f, 1e-3f);
    // If time had gone on during either pause, the scale would jump once playback resumes. It must
    // go on from 1.5: six unscaled frames add 0.1 s and give 1.6.
    animator->speed = 0;
    Frames(20);
    EXPECT_FLOAT_EQ(go->transform().localScale.x, half);
    animator->speed = 1;
    Time::timeScale() = 0;
    Frames(6);
    EXPECT_FLOAT_EQ(go->transform().localScale.x, half);
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    Frames(6);
    EXPECT_NEAR(go->transform().localScale.x, 1.6f, 1e-3f);
}

TEST_F(AnimatorTest, HandlerThatChangesStateWinsAndUnknownNamesWarn) {
    LogCapture logs;
    animator->On("SetAnimationDestroyingFinished", [this] { animator->Play("red"); });
    animator->SetTrigger("destroy");
    // The clip ends at frame 30. The handler's Play runs in that frame and must beat the exit to
    // "gone". The ten frames left change nothing, as "red" can be left only through "stop".
    Frames(40);
    EXPECT_TRUE(animator->IsInState("red"));  // not "gone": the handler moved it first
    animator->SetTrigger("nope");
    animator->SetTrigger("nope");
    animator->Play("nowhere");
    EXPECT_EQ(logs.Count("\"nope\"", LogLevel::Warning), 1);
    EXPECT_TRUE(logs.Contains("\"nowhere\"", LogLevel::Warning));
}

}  // namespace
