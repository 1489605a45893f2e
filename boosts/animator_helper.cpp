#include "boosts/animator_helper.h"

#include <utility>

#include "match/game_sounds.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"

namespace mirlobo {

namespace {

constexpr float kBonusSpeed = 10.f;   // flight speed during the end-of-level bonus
constexpr float kShortFlight = 0.5f;  // a bomb this close to the end point does not fly
constexpr float kGrowth = 2.f;        // the bomb arrives at twice its size
constexpr float kTrembleTime = 1.f;
constexpr float kTrembleIntensity = 0.03f;
constexpr float kTrembleDecay = 0.002f;  // per physics step
constexpr float kTilt = 0.2f;            // share of the intensity that turns the bomb
constexpr float kBurstTime = 1.f;
constexpr int kMarkerOrder = 3;
constexpr int kBurstOrder = 5;

void SetOrder(GameObject* go, int order) {
    if (!go) return;
    for (Renderer* r : go->GetComponents<Renderer>()) r->sortingOrder = order;
}

}  // namespace

void AnimatorHelper::Start() {
    Instance() = this;
    BombFailureShow::current() = this;
}

void AnimatorHelper::OnDestroy() {
    if (Instance() == this) Instance() = nullptr;
    if (BombFailureShow::current() == this) BombFailureShow::current() = nullptr;
}

void AnimatorHelper::BombFailed(GameObject* obj, Vec3 startPos, Vec3 endPos, float speed,
                                Callback myCallback) {
    StartCoroutine(BombFailedCor(obj, startPos, endPos, speed, std::move(myCallback)));
}

Routine AnimatorHelper::BombFailedCor(Ref<GameObject> obj, Vec3 startPos, Vec3 endPos, float speed,
                                      Callback myCallback) {
    float startTime = Time::time();
    if (LevelManager::i() && LevelManager::i()->gameStatus() == GameState::PreWinAnimations)
        speed = kBonusSpeed;
    Ref<GameObject> marker = obj ? obj->FindChild("BombSelection") : nullptr;
    SetOrder(marker.get(), kMarkerOrder);
    const float distance = Vec3::Distance(startPos, endPos);
    const Vec2 startScale = obj ? obj->transform().localScale.xy() : Vec2{1, 1};
    const Vec2 endScale = startScale * kGrowth;
    float progress = 0;

    // Flight to the end point, growing on the way.
    if (distance > kShortFlight) {
        while (progress < 1) {
            co_await WaitForFixedUpdate();
            if (!obj) break;
            progress = (Time::time() - startTime) * speed / distance;
            const float t = Mathf::Clamp01(progress);
            const Vec3 at = Vec3::Lerp(startPos, endPos, t);
            obj->transform().SetPosition({at.x, at.y, 0});
            const Vec2 s = Vec2::Lerp(startScale, endScale, t);
            obj->transform().localScale = {s.x, s.y, obj->transform().localScale.z};
        }
    }

    // Tremble in place for a second, calming down.
    startTime = Time::time();
    const Vec3 restPos = obj ? obj->transform().position() : Vec3{};
    const float restRotation = obj ? obj->transform().localRotation : 0.f;
    float intensity = kTrembleIntensity;
    while (Time::time() - startTime < kTrembleTime) {
        co_await WaitForFixedUpdate();
        const Vec3 shake = Random::insideUnitSphere() * intensity;
        // The tilts about the other two axes do not show on a flat board; they are drawn all
        // the same, in that order, so the show takes the same random numbers everywhere.
        (void)Random::Range(-intensity, intensity);
        (void)Random::Range(-intensity, intensity);
        const float turn = Random::Range(-intensity, intensity) * kTilt;
        if (obj) {
            obj->transform().SetPosition(restPos + shake);
            obj->transform().localRotation = restRotation + turn;
        }
        intensity -= kTrembleDecay;
    }

    // Burst: the bomb's picture goes, its marker flares on top.
    startTime = Time::time();
    if (obj)
        if (auto* sr = obj->GetComponent<SpriteRenderer>()) sr->SetEnabled(false);
    SetOrder(marker.get(), kBurstOrder);
    if (GameSounds::current()) GameSounds::current()->PlayClip("bombExplosion");
    Log::Info("Boom");

    while (Time::time() - startTime < kBurstTime) co_await WaitForFixedUpdate();
    if (marker) marker->SetActive(false);
    if (LevelManager* lm = LevelManager::i()) {
        lm->FindMatches();
        for (Item* piece : lm->GetItems())
            if (piece->CurrentType == ItemsTypes::BOMB && piece->bombTimer < 1) Destroy(piece->gameObject());
    }
    if (marker) Destroy(marker.get());
    callbackFct = std::move(myCallback);
    if (callbackFct) callbackFct();
}

}  // namespace mirlobo
