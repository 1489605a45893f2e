#include "shell/prefabs/board_prefabs.h"
#include "shell/prefabs/effect_prefabs.h"
#include "shell/prefabs/match_prefabs.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "match/cage.h"
#include "match/item.h"
#include "match/square.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/core/context.h"
#include "platform/io/resources.h"
#include "platform/physics/physics2d.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"

namespace mirlobo {

namespace {

// A short burst: the picture of the object grows and fades, and its child pieces fly out
// along fixed directions while fading. Fixed directions keep the game's random sequence
// free of purely visual draws.
class BurstEffect : public Component {
  public:
    float duration = 0.6f;
    float startScale = 0.4f;
    float endScale = 1.2f;
    float spread = 0.8f;           // how far the pieces fly, world units
    std::vector<Vec2> directions;  // one per child, in child order

    void Start() override {
        if (auto* sr = GetComponent<SpriteRenderer>()) {
            transform().localScale = {startScale, startScale, 1};
            Tweens::Scale(transform(), endScale, duration).SetEase(Ease::OutQuad);
            Tweens::Fade(*sr, 0.f, duration).SetEase(Ease::InQuad);
        }
        const auto& kids = gameObject()->children();
        for (size_t k = 0; k < kids.size() && k < directions.size(); ++k) {
            GameObject* piece = kids[k].get();
            Transform& t = piece->transform();
            const Vec2 d = directions[k] * spread;
            Tweens::LocalMove(t, t.localPosition + Vec3{d.x, d.y, 0}, duration).SetEase(Ease::OutCubic);
            Tweens::Rotate(t, t.localRotation + 180.f, duration);
            if (auto* sr = piece->GetComponent<SpriteRenderer>())
                Tweens::Fade(*sr, 0.f, duration).SetEase(Ease::InQuad);
        }
    }
};

GameObject* NewObject(std::string name, GameObject* parent) {
    return GameObject::Create(std::move(name), parent);
}

SpriteRenderer* AddSprite(GameObject* go, std::string sprite, int order) {
    auto* sr = go->AddComponent<SpriteRenderer>(std::move(sprite));
    sr->sortingOrder = order;
    return sr;
}

// The tumble of a layer that flies off when it is removed.
AnimationClip BrickRotateClip() {
    AnimationClip clip("BrickRotate", 0.8f, WrapMode::Loop);
    clip.SetCurve(ClipChannel::Rotation, AnimationCurve::Linear(0, 0, 0.8f, 360));
    return clip;
}

// A block layer or obstacle: picture, its own Square (the builder sets its kind) and the
// fly-off animation.
GameObject* NewLayer(std::string name, GameObject* parent, std::string sprite, int order) {
    GameObject* go = NewObject(std::move(name), parent);
    AddSprite(go, std::move(sprite), order);
    go->AddComponent<Square>();
    go->AddComponent<Animation>()->AddClip(BrickRotateClip());
    return go;
}

// Pieces that fly out of a burst, evenly spread around the centre.
std::vector<Vec2> EvenDirections(int count, float startDegrees) {
    std::vector<Vec2> out;
    for (int k = 0; k < count; ++k) {
        const float a = (startDegrees + 360.f * static_cast<float>(k) / static_cast<float>(count)) *
                        3.14159265f / 180.f;
        out.push_back({std::cos(a), std::sin(a)});
    }
    return out;
}

std::vector<std::string> Numbered(std::string_view stem, std::string_view suffix, int count) {
    std::vector<std::string> out;
    for (int c = 0; c < count; ++c)
        out.push_back(std::string(stem) + std::to_string(c) + std::string(suffix));
    return out;
}

// The picture names every piece carries, spelled out once per context: a cascade makes
// pieces by the thousand, and building the names each time was most of what one cost.
struct PieceNames {
    std::vector<std::string> items, itemsAnimation, bombItems, ingredientItems;
    std::vector<StripedItem> stripedItems;
};
struct PieceNamesSlot {
    std::unique_ptr<const PieceNames> names;
};
const PieceNames& PieceNamesOfContext() {
    std::unique_ptr<const PieceNames>& slot = Context::Current().Get<PieceNamesSlot>().names;
    if (!slot) {
        auto n = std::make_unique<PieceNames>();
        n->items = Numbered("item_", "", 6);
        n->itemsAnimation = Numbered("item_", "_chain", 6);
        for (int c = 0; c < 6; ++c)
            n->stripedItems.push_back(
                {"item_" + std::to_string(c) + "_stripe_h", "item_" + std::to_string(c) + "_stripe_v"});
        n->bombItems = Numbered("item_", "_bomb", 6);
        n->ingredientItems = Numbered("ingredient_", "", 4);
        slot = std::move(n);
    }
    return *slot;
}

GameObject* MakeSquare(GameObject* parent) {
    GameObject* go = NewObject("Square", parent);
    AddSprite(go, "floor_a", board_order::kFloor);
    auto* sq = go->AddComponent<Square>();
    sq->boomPrefab = std::string(prefabs::kBoom);
    sq->icePrefab = std::string(prefabs::kIce);
    return go;
}

GameObject* MakeWireBlock(GameObject* parent) {
    GameObject* go = NewLayer("WireBlock", parent, "cage", board_order::kObstacle);
    // The number sits in the lower right corner of the cage, over its frame.
    GameObject* number = NewObject("HP", go);
    number->transform().localPosition = {0.36f, -0.36f, -0.01f};
    auto* text = number->AddComponent<WorldText>("");
    text->fontSize = 0.5f;
    text->bold = true;
    text->color = Color::white();
    text->outlineColor = Color::RGBA8(40, 48, 64);
    text->outlineWidth = 0.04f;
    text->sortingOrder = board_order::kUpperObstacle + 1;
    // A dark badge under the number keeps it readable over any piece.
    GameObject* badge = NewObject("Badge", number);
    badge->transform().localPosition = {0, 0, 0.005f};
    auto* disc = AddSprite(badge, "chain_joint", board_order::kUpperObstacle);
    disc->size = Vec2{0.46f, 0.46f};
    disc->color = Color::RGBA8(40, 48, 64, 230);
    auto* cage = go->AddComponent<Cage>();
    cage->HP = text;
    return go;
}

GameObject* MakeItem(GameObject* parent) {
    GameObject* go = NewObject("Item", parent);
    go->layer = LayerMask::NameToLayer("Item");
    // The template has the piece's scale, so the appear clip starts from it.
    go->transform().localScale = {0.9f, 0.9f, 1};
    auto* sr = AddSprite(go, "item_0", board_order::kPiece);
    auto* anim = go->AddComponent<Animator>(PieceAnimatorController());
    // 0.432 world units at the piece's scale of 0.9 (cells are 1.2 apart): a straight
    // diagonal drag passes 0.85 from the centres of the two orthogonal neighbours, so a
    // finger may stray about 0.4 off that line before it touches one of them.
    go->AddComponent<CircleCollider2D>()->radius = 0.48f;
    auto* item = go->AddComponent<Item>();
    const PieceNames& names = PieceNamesOfContext();
    item->items = names.items;
    item->itemsAnimation = names.itemsAnimation;
    item->stripedItems = names.stripedItems;
    item->bombItems = names.bombItems;
    item->ingredientItems = names.ingredientItems;
    item->sprRenderer = sr;
    item->anim = anim;
    return go;
}

// The glow under a piece at a bonus position of the chain (and under a bomb in the chain).
// The picture is scaled so that the piece's marker scale of 2 makes it about a cell wide.
GameObject* MakeChainMarker(GameObject* parent) {
    GameObject* go = NewObject("BombSelection", parent);
    GameObject* glow = NewObject("Glow", go);
    glow->transform().localScale = {0.5f, 0.5f, 1};
    glow->transform().localPosition = {0, 0, 0.05f};  // just behind the piece
    AddSprite(glow, "selection", board_order::kPiece);
    return go;
}

GameObject* MakeItemExpl(GameObject* parent) {
    GameObject* go = NewObject("ItemExpl", parent);
    AddSprite(go, "fx_explosion", board_order::kEffect)->SetEnabled(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->sprite = "fx_spark";
    ps->sortingOrder = board_order::kEffect + 1;
    ps->duration = 0.5f;
    ps->startLifetime = {0.3f, 0.5f};
    ps->startSpeed = {1.5f, 3.f};
    ps->startSize = {0.1f, 0.2f};
    ps->endAlphaMultiplier = 0;
    ps->endSizeMultiplier = 0.3f;
    ps->bursts = {{0, 10}};
    return go;
}

GameObject* MakeBoom(GameObject* parent) {
    GameObject* go = NewObject("Boom", parent);
    AddSprite(go, "fx_explosion", board_order::kEffect)->color = Color::RGBA8(255, 210, 170);
    auto* burst = go->AddComponent<BurstEffect>();
    burst->directions = EvenDirections(8, 22.5f);
    for (size_t k = 0; k < burst->directions.size(); ++k) {
        GameObject* crumb = NewObject("crumb", go);
        crumb->transform().localScale = {1.6f, 1.6f, 1};
        AddSprite(crumb, "fx_spark", board_order::kEffect + 1)->color = Color::RGBA8(110, 60, 30);
    }
    return go;
}

GameObject* MakeIce(GameObject* parent) {
    GameObject* go = NewObject("Ice", parent);
    auto* burst = go->AddComponent<BurstEffect>();
    burst->duration = 0.5f;
    burst->spread = 0.7f;
    burst->directions = EvenDirections(6, 30.f);
    for (size_t k = 0; k < burst->directions.size(); ++k) {
        GameObject* shard = NewObject("shard", go);
        shard->transform().localRotation = 60.f * static_cast<float>(k);
        AddSprite(shard, "fx_ice", board_order::kEffect);
    }
    return go;
}

}  // namespace

namespace {
// One controller per context: games on other threads never share its reference count.
struct PieceControllerSlot {
    std::shared_ptr<const AnimatorController> controller;
};
}  // namespace

std::shared_ptr<const AnimatorController> PieceAnimatorController() {
    std::shared_ptr<const AnimatorController>& controller =
        Context::Current().Get<PieceControllerSlot>().controller;
    if (!controller)
        controller = [] {
            using Key = AnimationCurve;
            auto ctl = std::make_shared<AnimatorController>();
            for (const char* t : {"stop", "Idle", "IdleStop", "destroy", "appear", "disAppear"})
                ctl->AddTrigger(t);
            ctl->AddBool("package_idle");  // set on a piece that became a bomb
            // Scale keys are factors of the piece's own scale, so bombs and pieces look alike.
            ctl->AddState("idle");
            // A new piece pops in; the end reports that it has appeared.
            AnimationClip appear("appear", 0.25f);
            appear.SetCurve(ClipChannel::ScaleFactorX,
                            Key{{0, 1}, {0.1f, 1.16f}, {0.18f, 0.95f}, {0.25f, 1}});
            appear.SetCurve(ClipChannel::ScaleFactorY,
                            Key{{0, 1}, {0.1f, 1.16f}, {0.18f, 0.95f}, {0.25f, 1}});
            appear.AddEvent(0.25f, "SetAppeared");
            ctl->AddState("appear", std::move(appear));
            ctl->SetDefaultState("appear");
            // A short squash on landing.
            AnimationClip land("stop", 0.2f);
            land.SetCurve(ClipChannel::ScaleFactorX, Key{{0, 1}, {0.07f, 1.1f}, {0.2f, 1}});
            land.SetCurve(ClipChannel::ScaleFactorY, Key{{0, 1}, {0.07f, 0.87f}, {0.2f, 1}});
            ctl->AddState("stop", std::move(land));
            // Lit in a chain: a gentle rocking until the chain lets it go.
            AnimationClip lit("Idle", 0.6f, WrapMode::Loop);
            lit.SetCurve(ClipChannel::Rotation, Key{{0, 0}, {0.15f, -7}, {0.45f, 7}, {0.6f, 0}});
            ctl->AddState("Idle", std::move(lit));
            // Destroyed: a quick swell, then it shrinks away and fades; the end reports it.
            AnimationClip destroy("destroy", 0.3f);
            destroy.SetCurve(ClipChannel::ScaleFactorX, Key{{0, 1}, {0.06f, 1.15f}, {0.3f, 0}});
            destroy.SetCurve(ClipChannel::ScaleFactorY, Key{{0, 1}, {0.06f, 1.15f}, {0.3f, 0}});
            destroy.SetCurve(ClipChannel::Alpha, Key{{0, 1}, {0.1f, 1}, {0.3f, 0}});
            destroy.AddEvent(0.3f, "SetAnimationDestroyingFinished");
            ctl->AddState("destroy", std::move(destroy));
            // The quiet removal of a reshuffle: fades and shrinks a little.
            AnimationClip gone("disAppear", 0.4f);
            gone.SetCurve(ClipChannel::ScaleFactorX, Key{{0, 1}, {0.4f, 0.6f}});
            gone.SetCurve(ClipChannel::ScaleFactorY, Key{{0, 1}, {0.4f, 0.6f}});
            gone.SetCurve(ClipChannel::Alpha, Key{{0, 1}, {0.4f, 0}});
            ctl->AddState("disAppear", std::move(gone));

            // The destruction wins over everything and is never left. The appear clip is not
            // cut short by a landing or the chain: their triggers wait until it has ended.
            ctl->AddAnyStateTransition("destroy").When("destroy");
            for (const char* from : {"appear", "idle", "stop", "Idle"}) {
                ctl->AddTransition(from, "disAppear").When("disAppear");
                ctl->AddTransition(from, "appear").When("appear");
            }
            ctl->AddTransition("appear", "idle").ExitTime(1);
            ctl->AddTransition("idle", "Idle").When("Idle");
            ctl->AddTransition("idle", "stop").When("stop");
            ctl->AddTransition("idle", "idle").When("IdleStop");
            ctl->AddTransition("stop", "stop").When("stop");
            ctl->AddTransition("stop", "Idle").When("Idle");
            ctl->AddTransition("stop", "idle").ExitTime(1);
            ctl->AddTransition("Idle", "idle").When("IdleStop");
            ctl->AddTransition("Idle", "stop").When("stop");
            // A hint: a short wobble from rest, then back to rest.
            ctl->AddTrigger("tip");
            AnimationClip tip("tip", 0.5f);
            tip.SetCurve(ClipChannel::Rotation,
                         Key{{0, 0}, {0.1f, -12}, {0.22f, 10}, {0.34f, -6}, {0.44f, 3}, {0.5f, 0}});
            ctl->AddState("tip", std::move(tip));
            ctl->AddTransition("idle", "tip").When("tip");
            ctl->AddTransition("tip", "idle").ExitTime(1);
            ctl->AddTransition("tip", "Idle").When("Idle");
            ctl->AddTransition("tip", "stop").When("stop");
            ctl->AddTransition("tip", "disAppear").When("disAppear");
            ctl->AddTransition("tip", "appear").When("appear");
            return std::shared_ptr<const AnimatorController>(std::move(ctl));
        }();
    return controller;
}

void RegisterBoardPrefabs() {
    Resources::Register(std::string(prefabs::kSquare), MakeSquare);
    Resources::Register(std::string(prefabs::kBlock), [](GameObject* parent) {
        return NewLayer("Block", parent, "block", board_order::kBlock);
    });
    Resources::Register(std::string(prefabs::kWireBlock), MakeWireBlock);
    Resources::Register(std::string(prefabs::kSolidBlock), [](GameObject* parent) {
        return NewLayer("SolidBlock", parent, "solid", board_order::kObstacle);
    });
    Resources::Register(std::string(prefabs::kUndestroyableBlock), [](GameObject* parent) {
        return NewLayer("UndestroyableBlock", parent, "undestroyable", board_order::kObstacle);
    });
    Resources::Register(std::string(prefabs::kThrivingBlock), [](GameObject* parent) {
        return NewLayer("ThrivingBlock", parent, "thriving", board_order::kObstacle);
    });
    Resources::Register(std::string(prefabs::kItem), MakeItem);
    Resources::Register(std::string(prefabs::kItemExpl), MakeItemExpl);
    Resources::Register(std::string(prefabs::kChainMarker), MakeChainMarker);
    Resources::Register(std::string(prefabs::kBoom), MakeBoom);
    Resources::Register(std::string(prefabs::kIce), MakeIce);
    RegisterEffectPrefabs();
    RegisterMatchPrefabs();
}

}  // namespace mirlobo
