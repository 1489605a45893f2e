/*
 * Runs each flight of the flower as a coroutine. StartFly switches the sprite on; Fly then waits
 * for the board, picks a piece, marks it with its coming kind in NextType and moves the flower to
 * it. Arrival goes through AnimCallBack, which hides the flower, has the piece change and may
 * unblock the board. If the piece joins a chain during the flight, Fly clears the mark and hands
 * over to a new flight from the flower's current place.
 */
#include "match/flower.h"

#include <cmath>
#include <vector>

#include "match/item.h"
#include "match/level_manager.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"

namespace mirlobo {

namespace {
constexpr float kTrailGravity = 0.1f;
}

SpriteRenderer* Flower::Sprite() const {
    return GetComponent<SpriteRenderer>();
}
ParticleSystem* Flower::Particles() const {
    return GetComponentInChildren<ParticleSystem>(true);
}

// The sprite's enabled flag doubles as the flight state: StartFly raises it, and Fly lowers it on
// arrival or when no target is found.
bool Flower::flying() const {
    SpriteRenderer* sr = Sprite();
    return sr && sr->enabled();
}

void Flower::Start() {
    if (ParticleSystem* ps = Particles()) {
        ps->Stop();
        ps->Clear();
    }
}

void Flower::Update() {
    transform().localRotation += kSpin * Time::deltaTime();
    Vec3 p = transform().position();
    // Fly interpolates z towards the target's as well, so the depth is put back on every update.
    p.z = kDepth;
    transform().SetPosition(p);
}

void Flower::StartFly(Vec3 pos1, bool directFly) {
    if (SpriteRenderer* sr = Sprite()) sr->SetEnabled(true);
    StartCoroutine(Fly(pos1, directFly));
}

Routine Flower::Fly(Vec3 pos1, bool directFly) {
    co_await WaitForFixedUpdate();
    transform().SetPosition(pos1);
    // The flower hovers until the cascade has ended.
    while (LevelManager::i() && LevelManager::i()->dragBlocked) co_await NextFrame();
    LevelManager* lm = LevelManager::i();
    const std::vector<Item*> targets = lm ? lm->GetRandomItems(1) : std::vector<Item*>{};
    item = targets.empty() ? nullptr : targets.front();
    if (!item) {
        if (ParticleSystem* ps = Particles()) ps->Stop();
        if (SpriteRenderer* sr = Sprite()) sr->SetEnabled(false);
        co_return;
    }
    item->NextType = static_cast<ItemsTypes>(Random::Range(1, 3));
    const Vec3 destination = item->transform().position();
    const float startTime = Time::time();
    const Vec3 startPos = transform().position();
    const float distance = Vec3::Distance(pos1, destination);
    const float speed = directFly ? kDirectSpeed : kSpeed;
    if (ParticleSystem* ps = Particles()) {
        ps->gravityModifier = kTrailGravity;
        ps->Play();
    }
    float fraction = 0;
    for (;;) {
        co_await WaitForFixedUpdate();
        // Tested before the next move, so the flower has already been placed at the destination
        // one fixed step earlier.
        if (fraction >= 1 || !item) {
            if (ParticleSystem* ps = Particles()) ps->gravityModifier = 0;
            AnimCallBack();
            co_return;
        }
        if (item->awaken) {
            // The target joined a chain: give it back and look for another one.
            item->NextType = ItemsTypes::NONE;
            StartFly(transform().position(), directFly);
            co_return;
        }
        // At distance 10 the flight takes 2 s at kSpeed and 0.2 s at kDirectSpeed. A zero distance
        // gives 0/0 while no time has passed, which becomes 0 below, and infinity afterwards,
        // which ends the flight.
        fraction = (Time::time() - startTime) * speed / distance;
        if (std::isnan(fraction)) fraction = 0;
        transform().SetPosition(Vec3::Lerp(startPos, destination, std::min(fraction, 1.f)));
    }
}

void Flower::AnimCallBack() {
    if (ParticleSystem* ps = Particles()) ps->Stop();
    if (SpriteRenderer* sr = Sprite()) sr->SetEnabled(false);
    if (item) item->ChangeType();
    // A chain made while the flower flew may be resolving now: its cascade unblocks the
    // board when it ends, and a second chain must not start on top of it.
    if (LevelManager::i() && LevelManager::i()->cascade().cascadesRunning() == 0)
        LevelManager::i()->dragBlocked = false;
}

}  // namespace mirlobo
