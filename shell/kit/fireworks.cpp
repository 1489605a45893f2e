#include "shell/kit/fireworks.h"

#include <array>

#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/io/resources.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_context.h"

namespace mirlobo {

namespace {

constexpr float kWait = 0.5f;

// Bright colours, one picked for each burst.
const std::array<Color, 5> kColours{Color::RGBA8(255, 92, 120), Color::RGBA8(255, 210, 70),
                                    Color::RGBA8(120, 230, 110), Color::RGBA8(90, 190, 255),
                                    Color::RGBA8(210, 130, 255)};

GameObject* MakeMenuFirework(GameObject* parent) {
    GameObject* go = GameObject::Create("MenuFirework", parent);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = false;
    ps->simulationSpace = SimulationSpace::World;
    ps->sprite = "fx_firework_spark";
    ps->duration = 1.2f;
    ps->bursts = {{0, 110}};
    ps->startLifetime = {0.8f, 1.4f};
    ps->startSpeed = {3.5f, 9};
    ps->startSize = {0.8f, 1.6f};
    ps->angularVelocity = {-180, 180};
    ps->gravityModifier = 0.35f;
    ps->shapeRadius = 0.2f;
    ps->endSizeMultiplier = 0.3f;
    ps->endAlphaMultiplier = 0;
    return go;
}

void Fire(ParticleSystem* ps) {
    if (!ps) return;
    ps->startColor = kColours[static_cast<size_t>(Random::Range(0, static_cast<int>(kColours.size())))];
    ps->Stop();
    ps->Play();
}

}  // namespace

void RegisterFireworkPrefab() {
    Resources::Register(std::string(prefabs::kMenuFirework), MakeMenuFirework);
}

Vec3 Fireworks::RandomPoint() {
    const Vec2 p = Random::insideUnitCircle() * kRadius;
    return {p.x, p.y, 0};
}

ParticleSystem* Fireworks::Particles(const Ref<GameObject>& go) const {
    return go ? go->GetComponent<ParticleSystem>() : nullptr;
}

void Fireworks::OnEnable() {
    Fire();
}

void Fireworks::Draw(UiDrawContext& ui, const RectLayout&, float) {
    // Drawn over the whole interface, the sparks covered the complete menu's title and score;
    // in the dialog's own drawing pass they go where the dialog puts this object.
    Camera* main = Camera::main();
    if (!main || (!firework && !firework1)) return;
    // The main camera's view, moved over the origin: the bursts fill the screen around
    // the dialog rather than gather where the board has put the origin.
    if (!view_) {
        view_ = GameObject::Create("FireworksView");
        view_->AddComponent<Camera>();
        view_->SetActive(false);  // never the main camera; only its view is used
    }
    Camera* cam = view_->GetComponent<Camera>();
    cam->orthographicSize = main->orthographicSize;
    cam->transform().SetPosition({0, 0, main->transform().position().z});
    RenderDevice& dev = ui.device;
    RenderContext ctx{dev, *cam, dev.outputWidth(), dev.outputHeight(),
                      cam->PixelsPerUnit(dev.outputHeight())};
    for (const Ref<GameObject>* go : {&firework, &firework1})
        if (ParticleSystem* ps = Particles(*go)) ps->Draw(ctx);
}

void Fireworks::Fire() {
    if (routine_) StopCoroutine(routine_);
    routine_ = StartCoroutine(Run());
}

void Fireworks::OnDisable() {
    Clear();
}

void Fireworks::OnDestroy() {
    Clear();
}

void Fireworks::Clear() {
    routine_ = 0;
    if (holder_) Destroy(holder_.get());
    holder_ = {};
    if (view_) Destroy(view_.get());
    view_ = {};
    firework = {};
    firework1 = {};
}

void Fireworks::Update() {
    // The copies' own components are off (the world pass would draw them under the
    // interface): they are moved on here, in game time, like any particle system.
    for (const Ref<GameObject>* go : {&firework, &firework1})
        if (ParticleSystem* ps = Particles(*go); ps && ps->isPlaying()) ps->Simulate(Time::deltaTime());
}

Routine Fireworks::Run() {
    if (!holder_) holder_ = GameObject::Create("FireworksWorld");
    for (Ref<GameObject>* slot : {&firework, &firework1}) {
        if (*slot) Destroy(slot->get());
        GameObject* copy = Resources::Instantiate(fireworkPrefab, holder_.get());
        if (!copy) co_return;
        copy->transform().SetPosition(RandomPoint());
        *slot = copy;
        if (ParticleSystem* ps = Particles(*slot)) {
            ps->SetEnabled(false);
            mirlobo::Fire(ps);
        }
    }
    for (int k = 0; k < kRounds; ++k)
        for (Ref<GameObject>* slot : {&firework, &firework1}) {
            co_await WaitForSeconds(kWait);
            if (!*slot) co_return;
            (*slot)->transform().SetPosition(RandomPoint());
            mirlobo::Fire(Particles(*slot));
        }
}

}  // namespace mirlobo
