/*
 * Builds the effect objects in code and registers their makers by resource path. A maker creates
 * an object under the given parent, adds its renderer or particle system, and returns it. Effects
 * that run once are moved by a clip that AddClipPlayedOnStart plays at the object's start, so the
 * caller can place the object first. The item explosion instead uses an Animator, whose controller
 * is built once per context, shared by its explosions, and driven by the parameters "color" and
 * "stop".
 */
#include "shell/prefabs/effect_prefabs.h"

#include <string>
#include <utility>

#include "match/color_mix.h"
#include "match/item_anim_events.h"
#include "match/stripes.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/core/context.h"
#include "platform/io/resources.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"
#include "shell/prefabs/board_prefabs.h"

namespace mirlobo {

namespace {

using Key = AnimationCurve;

SpriteRenderer* AddSprite(GameObject* go, std::string sprite, int order) {
    auto* sr = go->AddComponent<SpriteRenderer>(std::move(sprite));
    sr->sortingOrder = order;
    return sr;
}

void AddClip(GameObject* go, AnimationClip clip) {
    AddClipPlayedOnStart(go, std::move(clip));
}

// Grows by `to` times its placed scale while fading out.
AnimationClip GrowFade(std::string name, float length, float from, float to) {
    // Keys are pairs of time in seconds and value. Width and height share one curve so the picture
    // keeps its shape. Alpha holds at 1 for the first 40% of the clip: with a length of 0.5 the
    // fade runs from 0.2 s to 0.5 s.
    AnimationClip c(std::move(name), length);
    c.SetCurve(ClipChannel::ScaleFactorX, Key{{0, from}, {length, to}});
    c.SetCurve(ClipChannel::ScaleFactorY, Key{{0, from}, {length, to}});
    c.SetCurve(ClipChannel::Alpha, Key{{0, 1}, {length * 0.4f, 1}, {length, 0}});
    return c;
}

GameObject* MakeItemExpl(GameObject* parent) {
    GameObject* go = GameObject::Create("ItemExpl", parent);
    // The sprite starts disabled because the object is made ahead of its use; creating it must not
    // show an explosion.
    AddSprite(go, "fx_explosion", board_order::kEffect)->SetEnabled(false);
    go->AddComponent<Animator>(ExplosionAnimatorController());
    go->AddComponent<ItemAnimEvents>()->particals = std::string(prefabs::kItemParticles);
    return go;
}

GameObject* MakeItemParticles(GameObject* parent) {
    GameObject* go = GameObject::Create("ItemParticles", parent);
    auto* ps = go->AddComponent<ParticleSystem>();
    // Creating the object emits nothing; the burst waits until something plays the system.
    ps->playOnAwake = false;
    ps->sprite = "fx_pop_sheet";  // one tile per piece colour
    ps->tilesX = 6;
    ps->tilesY = 1;
    ps->sortingOrder = board_order::kEffect + 1;
    ps->duration = 0.5f;
    ps->startLifetime = {0.35f, 0.6f};
    ps->startSpeed = {1.5f, 3.5f};
    ps->startSize = {0.12f, 0.26f};
    ps->gravityModifier = 0.4f;
    ps->endAlphaMultiplier = 0;
    ps->endSizeMultiplier = 0.35f;
    // Twelve particles at time 0. They may live up to 0.6 s, longer than the 0.5 s duration, so
    // removing the object when the duration ends would cut off the last of them.
    ps->bursts = {{0, 12}};
    return go;
}

GameObject* MakeStripeGlow(GameObject* parent) {
    GameObject* go = GameObject::Create("StripeGlow", parent);
    auto* sr = AddSprite(go, "selection", board_order::kPiece);
    sr->size = Vec2{0.62f, 0.62f};
    sr->color = Color(1, 1, 1, 0.6f);
    return go;
}

GameObject* MakeStripeEffect(GameObject* parent) {
    GameObject* go = GameObject::Create("StripeEffect", parent);
    auto* fx = go->AddComponent<StripesWrappEffect>();
    // The glow is handed over as a path, not as an object, so MakeStripeGlow has to stay
    // registered under this same constant.
    fx->bombSelection1 = std::string(prefabs::kStripeGlow);
    // Two sparks peek out above and below the piece and travel along its stripes.
    for (const auto& [name, y] : {std::pair{"TopArrow", 0.5f}, std::pair{"BottomArrow", -0.5f}}) {
        GameObject* arrow = GameObject::Create(name, go);
        // The sign of y also picks the field filled below: the spark at 0.5 becomes topArrow, the
        // one at -0.5 bottomArrow.
        arrow->transform().localPosition = {0, y, 0};
        auto* sr = AddSprite(arrow, "fx_spark", board_order::kPiece);
        sr->size = Vec2{0.34f, 0.34f};
        (y > 0 ? fx->topArrow : fx->bottomArrow) = arrow;
    }
    return go;
}

GameObject* MakeStripesBeam(GameObject* parent) {
    GameObject* go = GameObject::Create("StripesEffect", parent);
    auto* sr = AddSprite(go, "fx_beam", board_order::kEffect + 2);
    sr->size = Vec2{14.f, 0.8f};
    AnimationClip beam("beam", 0.6f);
    // Only the height is scaled, so the beam keeps its length of 14. From its base of 0.8 it goes
    // from 0.16 to 1.04 at 0.08 s, then thins to 0.08.
    beam.SetCurve(ClipChannel::ScaleFactorY, Key{{0, 0.2f}, {0.08f, 1.3f}, {0.6f, 0.1f}});
    beam.SetCurve(ClipChannel::Alpha, Key{{0, 1}, {0.25f, 1}, {0.6f, 0}});
    AddClip(go, std::move(beam));
    return go;
}

GameObject* MakeAppearing(GameObject* parent) {
    GameObject* go = GameObject::Create("Appearing", parent);
    AddSprite(go, "fx_appear", board_order::kEffect)->size = Vec2{1.3f, 1.3f};
    // On the 1.3 sprite this runs from 0.65 to 1.95 units across.
    AddClip(go, GrowFade("ring", 0.5f, 0.5f, 1.5f));
    return go;
}

GameObject* MakeColorfulMix(GameObject* parent) {
    GameObject* go = GameObject::Create("colorful_mix", parent);
    AddSprite(go, "boost_colorful_bomb", board_order::kEffect + 3)->size = Vec2{2.f, 2.f};
    // Swells in, spins while the pieces change colour, bursts and is gone.
    AnimationClip mix("mix", 1.8f);
    mix.SetCurve(ClipChannel::ScaleFactorX,
                 Key{{0, 0}, {0.3f, 1.2f}, {0.5f, 1}, {1.4f, 1}, {1.5f, 1.5f}, {1.8f, 0.2f}});
    mix.SetCurve(ClipChannel::ScaleFactorY,
                 Key{{0, 0}, {0.3f, 1.2f}, {0.5f, 1}, {1.4f, 1}, {1.5f, 1.5f}, {1.8f, 0.2f}});
    // 540 degrees in 1.5 s is one and a half turns, at a steady full turn per second.
    mix.SetCurve(ClipChannel::Rotation, Key{{0, 0}, {1.5f, 540}});
    mix.SetCurve(ClipChannel::Alpha, Key{{0, 1}, {1.5f, 1}, {1.8f, 0}});
    // The events are tied to the curves by time alone: 0.5 is where the swelling settles at scale
    // 1, 1.5 is the peak of the burst, where the fade begins, and 1.8 is the clip's end. Move a
    // key and its event has to move too.
    mix.AddEvent(0.5f, "StartAction");
    mix.AddEvent(1.5f, "Explosion");
    mix.AddEvent(1.8f, "OnFinish");
    AddClip(go, std::move(mix));
    go->AddComponent<ColorMix>();
    return go;
}

GameObject* MakeColorMixFlash(GameObject* parent) {
    GameObject* go = GameObject::Create("bomb_selection", parent);
    auto* sr = AddSprite(go, "selection", board_order::kEffect + 2);
    sr->size = Vec2{0.6f, 0.6f};
    AnimationClip fade("fade", 0.5f);
    // Alpha is the only channel used, so the clip leaves the object's scale and position to other
    // code.
    fade.SetCurve(ClipChannel::Alpha, Key{{0, 0.9f}, {0.5f, 0}});
    AddClip(go, std::move(fade));
    go->AddComponent<BombExplosion>();
    return go;
}

GameObject* MakeColorMixBoom(GameObject* parent) {
    GameObject* go = GameObject::Create("boom", parent);
    AddSprite(go, "fx_explosion", board_order::kEffect + 3)->size = Vec2{1.6f, 1.6f};
    AddClip(go, GrowFade("boom", 0.5f, 0.3f, 2.2f));
    return go;
}

GameObject* MakeScorePopup(GameObject* parent) {
    GameObject* go = GameObject::Create("ScorePopup", parent);
    auto* text = go->AddComponent<WorldText>("0");
    text->fontSize = 0.8f;
    text->bold = true;
    text->color = Color::white();
    text->outlineColor = Color::RGBA8(60, 40, 90);
    text->outlineWidth = 0.07f;
    text->sortingOrder = board_order::kEffect + 4;
    AnimationClip rise("rise", 1.4f);
    // The number rises 0.55 in the first 0.4 s, then only 0.35 more over the last second, and
    // stays opaque until 0.9 s so it can be read while it slows.
    rise.SetCurve(ClipChannel::PositionOffsetY, Key{{0, 0}, {0.4f, 0.55f}, {1.4f, 0.9f}});
    rise.SetCurve(ClipChannel::ScaleFactorX, Key{{0, 0.6f}, {0.12f, 1.15f}, {0.25f, 1}});
    rise.SetCurve(ClipChannel::ScaleFactorY, Key{{0, 0.6f}, {0.12f, 1.15f}, {0.25f, 1}});
    rise.SetCurve(ClipChannel::Alpha, Key{{0, 1}, {0.9f, 1}, {1.4f, 0}});
    AddClip(go, std::move(rise));
    return go;
}

}  // namespace

PlayOnStart::PlayOnStart(std::string c) : clip(std::move(c)) {}

// The Animation is looked up here, not in the constructor, so the clip may be added after this
// component. Without an Animation nothing is played.
void PlayOnStart::Start() {
    if (auto* a = GetComponent<Animation>()) a->Play(clip);
}

Animation* AddClipPlayedOnStart(GameObject* go, AnimationClip clip) {
    auto* anim = go->GetComponent<Animation>();
    if (!anim) anim = go->AddComponent<Animation>();
    // The name has to be copied before the clip is moved on the next line. Each call adds another
    // PlayOnStart, so a second clip on the same object gets its own play request at start.
    go->AddComponent<PlayOnStart>(clip.name);
    anim->AddClip(std::move(clip));
    return anim;
}

namespace {
// One controller per context: games on other threads never share its reference count.
struct ExplosionControllerSlot {
    std::shared_ptr<const AnimatorController> controller;
};
}  // namespace

std::shared_ptr<const AnimatorController> ExplosionAnimatorController() {
    // A reference, so the assignment below fills the context's slot. With a copy the slot would
    // stay empty and each call would build a new controller.
    std::shared_ptr<const AnimatorController>& controller =
        Context::Current().Get<ExplosionControllerSlot>().controller;
    if (!controller)
        controller = [] {
            auto ctl = std::make_shared<AnimatorController>();
            ctl->AddTrigger("stop");
            // The default of 10 fails the "below 10" test, so a new explosion stays in "rest".
            // Setting 3, for example, starts it.
            ctl->AddInt("color", 10);
            ctl->AddState("rest");
            // A star bursts open, turns a little and fades; the end reports to the piece.
            AnimationClip boom("explode", 0.35f);
            boom.SetCurve(ClipChannel::LocalScaleX, Key{{0, 0.3f}, {0.12f, 1.f}, {0.35f, 1.25f}});
            boom.SetCurve(ClipChannel::LocalScaleY, Key{{0, 0.3f}, {0.12f, 1.f}, {0.35f, 1.25f}});
            boom.SetCurve(ClipChannel::Alpha, Key{{0, 1}, {0.15f, 1}, {0.35f, 0}});
            // Placed at the clip's very end; if the length of 0.35 changes, this time has to
            // change with it.
            boom.AddEvent(0.35f, "SetAnimationDestroyingFinished");
            ctl->AddState("explode", std::move(boom));
            // Holds the finished explosion. Going straight back to "rest" would start it again at
            // once while "color" is still below 10.
            ctl->AddState("spent");
            ctl->AddTransition("rest", "explode").WhenInt("color", AnimatorCondition::Mode::Less, 10);
            ctl->AddTransition("explode", "spent").ExitTime(1);
            ctl->AddTransition("spent", "rest").When("stop");
            // Lets "stop" cut a running explosion short, in which case the event at the clip's end
            // is not reached. Since "rest" tests "color" again, the number has to be back at 10 or
            // more, or the explosion restarts.
            ctl->AddTransition("explode", "rest").When("stop");
            // Handed out as const because several animators share it; their own state must not be
            // kept in it.
            return std::shared_ptr<const AnimatorController>(std::move(ctl));
        }();
    return controller;
}

// Only the functions are stored here. Objects are created when a maker is run, and the explosion
// controller on its first request.
void RegisterEffectPrefabs() {
    Resources::Register(std::string(prefabs::kItemExpl), MakeItemExpl);
    Resources::Register(std::string(prefabs::kItemParticles), MakeItemParticles);
    Resources::Register(std::string(prefabs::kStripeEffect), MakeStripeEffect);
    Resources::Register(std::string(prefabs::kStripeGlow), MakeStripeGlow);
    Resources::Register(std::string(prefabs::kStripesBeam), MakeStripesBeam);
    Resources::Register(std::string(prefabs::kAppearing), MakeAppearing);
    Resources::Register(std::string(prefabs::kColorfulMix), MakeColorfulMix);
    Resources::Register(std::string(prefabs::kColorMixFlash), MakeColorMixFlash);
    Resources::Register(std::string(prefabs::kColorMixBoom), MakeColorMixBoom);
    Resources::Register(std::string(prefabs::kScorePopup), MakeScorePopup);
}

}  // namespace mirlobo
