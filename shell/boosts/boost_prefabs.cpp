#include "shell/boosts/boost_prefabs.h"

#include <string>
#include <utility>

#include "platform/anim/animation.h"
#include "platform/anim/clip.h"
#include "platform/io/resources.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "shell/prefabs/effect_prefabs.h"

namespace mirlobo {

namespace {

using Key = AnimationCurve;
using namespace boost_fx;

// The board is 1.6 units a cell in the game scene.
constexpr float kCell = 1.6f;

SpriteRenderer* AddSprite(GameObject* go, std::string sprite, int order, float size) {
    auto* sr = go->AddComponent<SpriteRenderer>(std::move(sprite));
    sr->sortingOrder = order;
    sr->size = Vec2{size, size};
    return sr;
}

GameObject* Part(GameObject* parent, std::string name) {
    return GameObject::Create(std::move(name), parent);
}

// Scale factor curve on both axes.
void SetScale(AnimationClip& c, const Key& k) {
    c.SetCurve(ClipChannel::ScaleFactorX, k);
    c.SetCurve(ClipChannel::ScaleFactorY, k);
}

// Parts are made in drawing order, lowest first: the board controller puts every renderer
// of a boost effect on one drawing order, and equal orders draw in the order they were made.

// The root of a boost effect: its BoostAnimation and the clip that raises its two moments.
// The clip has no tracks of its own (an alpha track would fade the parts and particles too);
// the parts animate themselves on the same clock, as they all start in the same frame.
GameObject* MakeBoostRoot(GameObject* parent, std::string name, float blast, float length) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    auto* boost = go->AddComponent<BoostAnimation>();
    AnimationClip clip("boost", length);
    clip.AddEvent(blast, "ShowEffect");
    clip.AddEvent(length, "OnFinished");
    AddClipPlayedOnStart(go, std::move(clip));
    AnimationEvents& events = EventsOf(go);
    events.On(
        "ShowEffect", [boost] { boost->ShowEffect(); }, boost);
    events.On(
        "OnFinished", [boost] { boost->OnFinished(BoostType::None); }, boost);
    return go;
}

// A burst of particles `delay` seconds after the object starts.
ParticleSystem* AddBurst(GameObject* go, std::string sprite, int order, float delay, int count) {
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->sprite = std::move(sprite);
    ps->sortingOrder = order;
    ps->duration = 2;
    ps->bursts = {{delay, count}};
    ps->endAlphaMultiplier = 0;
    return ps;
}

GameObject* MakeBomb(GameObject* parent) {
    GameObject* go = MakeBoostRoot(parent, "bomb", kBombBlast, kBombLength);
    const int order = board_order::kEffect;
    // The blast: a ring that grows over the 3 x 3 block, and a flash.
    GameObject* ring = Part(go, "Shockwave");
    AddSprite(ring, "fx_shockwave", order + 1, kCell);
    AnimationClip wave("wave", kBombLength);
    SetScale(wave, Key{{0, 0}, {kBombBlast, 0.3f}, {kBombLength, 3.4f}});
    wave.SetCurve(ClipChannel::Alpha, Key{{0, 0}, {kBombBlast, 1}, {0.5f, 0.8f}, {kBombLength, 0}});
    AddClipPlayedOnStart(ring, std::move(wave));
    GameObject* flash = Part(go, "Flash");
    AddSprite(flash, "fx_explosion", order + 2, kCell * 2.2f);
    AnimationClip burst("burst", kBombLength);
    SetScale(burst, Key{{0, 0}, {kBombBlast, 0}, {kBombBlast + 0.08f, 1.1f}, {kBombLength, 1.4f}});
    burst.SetCurve(ClipChannel::Alpha, Key{{0, 0}, {kBombBlast, 1}, {0.45f, 1}, {kBombLength, 0}});
    AddClipPlayedOnStart(flash, std::move(burst));
    // The bomb falls onto the square, squashes, swells and is gone in the blast.
    GameObject* bomb = Part(go, "Bomb");
    AddSprite(bomb, "fx_bomb", order + 3, 1.5f);
    AnimationClip drop("drop", kBombLength);
    drop.SetCurve(ClipChannel::PositionOffsetY, Key{{0, 2.4f}, {0.16f, 0}, {kBombLength, 0}});
    SetScale(drop,
             Key{{0, 0.7f}, {0.16f, 1}, {0.2f, 0.85f}, {0.26f, 1}, {kBombBlast, 1.4f}, {kBombLength, 1.4f}});
    drop.SetCurve(ClipChannel::Alpha,
                  Key{{0, 1}, {kBombBlast - 0.01f, 1}, {kBombBlast, 0}, {kBombLength, 0}});
    AddClipPlayedOnStart(bomb, std::move(drop));
    // Sparks fly out of the blast.
    ParticleSystem* sparks = AddBurst(Part(go, "Sparks"), "fx_star_particle", order + 4, kBombBlast, 26);
    sparks->startLifetime = {0.2f, 0.3f};
    sparks->startSpeed = {6, 11};
    sparks->startSize = {0.25f, 0.45f};
    sparks->angularVelocity = {-360, 360};
    sparks->endSizeMultiplier = 0.3f;
    return go;
}

GameObject* MakeShovel(GameObject* parent) {
    GameObject* go = MakeBoostRoot(parent, "shovel", kShovelBlast, kShovelLength);
    const int order = board_order::kEffect;
    // A dusty puff where the blade goes in.
    GameObject* puff = Part(go, "Puff");
    AddSprite(puff, "fx_appear", order + 1, kCell);
    puff->GetComponent<SpriteRenderer>()->color = Color::RGBA8(230, 200, 150);
    AnimationClip grow("puff", kShovelLength);
    SetScale(grow, Key{{0, 0}, {kShovelBlast, 0.3f}, {kShovelLength, 1.3f}});
    grow.SetCurve(ClipChannel::Alpha, Key{{0, 0}, {kShovelBlast, 1}, {kShovelLength, 0}});
    AddClipPlayedOnStart(puff, std::move(grow));
    // Clods of earth thrown up; they fall back under gravity.
    ParticleSystem* clods = AddBurst(Part(go, "Clods"), "fx_dirt", order + 2, kShovelBlast, 14);
    clods->arc = 120;
    clods->startLifetime = {0.3f, 0.35f};
    clods->startSpeed = {3, 6};
    clods->startSize = {0.2f, 0.4f};
    clods->gravityModifier = 1.5f;
    clods->startRotation = {0, 360};
    clods->angularVelocity = {-300, 300};
    clods->shapeRadius = 0.3f;
    clods->endAlphaMultiplier = 0.6f;
    // The shovel swings down from the upper right into the square, then lifts the earth out.
    GameObject* shovel = Part(go, "Shovel");
    AddSprite(shovel, "fx_shovel", order + 3, 1.6f);
    AnimationClip dig("dig", kShovelLength);
    dig.SetCurve(ClipChannel::PositionOffsetX,
                 Key{{0, 1.6f}, {kShovelBlast, 0.1f}, {0.5f, 0.4f}, {kShovelLength, 0.9f}});
    dig.SetCurve(ClipChannel::PositionOffsetY,
                 Key{{0, 2.2f}, {kShovelBlast, 0.35f}, {0.5f, 1.f}, {kShovelLength, 1.6f}});
    dig.SetCurve(ClipChannel::Rotation, Key{{0, 40}, {kShovelBlast, 10}, {0.5f, 35}, {kShovelLength, 55}});
    dig.SetCurve(ClipChannel::Alpha, Key{{0, 0}, {0.08f, 1}, {0.5f, 1}, {kShovelLength, 0}});
    AddClipPlayedOnStart(shovel, std::move(dig));
    return go;
}

GameObject* MakeEnergy(GameObject* parent) {
    GameObject* go = MakeBoostRoot(parent, "energy", kEnergyBlast, kEnergyLength);
    const int order = board_order::kEffect;
    // Light shoots along the whole row and the whole column (long enough to cross the
    // largest board from any square) ...
    for (const auto& [name, rotation] : {std::pair{"Row", 0.f}, std::pair{"Column", 90.f}}) {
        GameObject* beam = Part(go, name);
        beam->transform().localRotation = rotation;
        auto* sr = AddSprite(beam, "fx_beam", order + 3, 1);
        sr->size = Vec2{kCell * 20, kCell * 0.8f};
        AnimationClip shoot("shoot", kEnergyLength);
        shoot.SetCurve(ClipChannel::ScaleFactorX,
                       Key{{0, 0}, {kEnergyBlast, 0.02f}, {0.45f, 1}, {kEnergyLength, 1}});
        shoot.SetCurve(ClipChannel::ScaleFactorY,
                       Key{{0, 1}, {kEnergyBlast, 1.4f}, {0.45f, 1}, {kEnergyLength, 0.2f}});
        shoot.SetCurve(ClipChannel::Alpha, Key{{0, 0}, {kEnergyBlast, 1}, {0.5f, 1}, {kEnergyLength, 0}});
        AddClipPlayedOnStart(beam, std::move(shoot));
    }
    // ... from the bolt that strikes the square.
    GameObject* bolt = Part(go, "Bolt");
    AddSprite(bolt, "fx_bolt", order + 4, kCell * 1.2f);
    AnimationClip strike("strike", kEnergyLength);
    SetScale(strike, Key{{0, 0.2f}, {kEnergyBlast, 1.2f}, {0.3f, 1}, {0.55f, 1}, {kEnergyLength, 1.5f}});
    strike.SetCurve(ClipChannel::Alpha, Key{{0, 0.6f}, {kEnergyBlast, 1}, {0.55f, 1}, {kEnergyLength, 0}});
    AddClipPlayedOnStart(bolt, std::move(strike));
    // Sparks crackle around the bolt.
    ParticleSystem* sparks = AddBurst(Part(go, "Sparks"), "fx_spark", order + 5, kEnergyBlast, 20);
    sparks->startColor = Color::RGBA8(190, 240, 255);
    sparks->startLifetime = {0.25f, 0.45f};
    sparks->startSpeed = {3, 7};
    sparks->startSize = {0.2f, 0.4f};
    sparks->endSizeMultiplier = 0.2f;
    return go;
}

GameObject* MakeFirework(GameObject* parent) {
    GameObject* go = GameObject::Create("Firework", parent);
    const int order = board_order::kEffect + 4;
    // White sparks, so that the start colour (the struck piece's) shows as it is.
    ParticleSystem* ps = AddBurst(go, "fx_spark", order, 0, 36);
    ps->duration = kFireworkLength;
    ps->startLifetime = {0.5f, 0.9f};
    ps->startSpeed = {3, 7};
    ps->startSize = {0.3f, 0.55f};
    ps->gravityModifier = 0.6f;
    ps->endSizeMultiplier = 0.3f;
    ps->shapeRadius = 0.2f;
    GameObject* star = Part(go, "Star");
    AddSprite(star, "fx_firework", order - 1, kCell * 1.4f);
    AnimationClip pop("pop", 0.5f);
    SetScale(pop, Key{{0, 0.3f}, {0.12f, 1.2f}, {0.5f, 1.6f}});
    pop.SetCurve(ClipChannel::Rotation, Key{{0, 0}, {0.5f, 60}});
    pop.SetCurve(ClipChannel::Alpha, Key{{0, 1}, {0.2f, 1}, {0.5f, 0}});
    AddClipPlayedOnStart(star, std::move(pop));
    return go;
}

}  // namespace

void RegisterBoostPrefabs() {
    Resources::Register(std::string(prefabs::kBoostBomb), MakeBomb);
    Resources::Register(std::string(prefabs::kBoostShovel), MakeShovel);
    Resources::Register(std::string(prefabs::kBoostEnergy), MakeEnergy);
    Resources::Register(std::string(prefabs::kFirework), MakeFirework);
}

}  // namespace mirlobo
