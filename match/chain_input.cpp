// LevelManager: the chain the player drags through same-coloured neighbours, its release,
// the chain line, and the looks of pieces in the chain.
#include <algorithm>
#include <cmath>

#include "board/level_manager.h"
#include "board/square.h"
#include "match/item.h"
#include "match/line.h"
#include "platform/anim/animator.h"
#include "platform/core/input.h"
#include "platform/io/resources.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/event_system.h"
#include "shell/sound_base.h"

namespace mirlobo {

namespace {

constexpr int kSelectingSounds = 10;
constexpr float kFarAway = 2.0f;  // grid distance from which a touched piece is no neighbour
constexpr float kBombMarkerScale = 3.6f;
constexpr float kMarkerScale = 2.0f;

bool IsStriped(ItemsTypes t) {
    return t == ItemsTypes::VERTICAL_STRIPPED || t == ItemsTypes::HORIZONTAL_STRIPPED;
}

float CellDistance(const Item* a, const Item* b) {
    if (!a || !b || !a->square || !b->square) return 0;
    const float dc = static_cast<float>(a->square->col - b->square->col);
    const float dr = static_cast<float>(a->square->row - b->square->row);
    return std::sqrt(dc * dc + dr * dr);
}

bool HasStandingCage(const Item* piece) {
    const Square* s = piece ? piece->square.get() : nullptr;
    return s && s->type == SquareTypes::WIREBLOCK && s->cageHP >= 1;
}

// True when len is a whole multiple of period (floating-point remainder 0).
bool MultipleOf(size_t len, float period) {
    return std::fmod(static_cast<float>(len), period) == 0.f;
}

}  // namespace

void LevelManager::Update() {
    ChainPass();
    DrawChainLine();
}

void LevelManager::DrawChainLine() {
    Line* l = line.get();
    if (!l) return;
    l->SetVertexCount(static_cast<int>(destroyAnyway.size()));
    int k = 0;
    for (const Ref<Item>& piece : destroyAnyway)
        if (piece) l->AddPoint(piece->transform().position(), k++);
}

void LevelManager::ChainPass() {
    if (Input::touchCount() == 0) return;
    const Touch touch = Input::GetTouch(0);
    // A touch that began on the interface never reaches the board.
    if (EventSystem::PointerStartedOnUI(touch.fingerId)) return;
    if (GameStatus != GameState::Playing) return;
    const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;

    if (released) {
        selectedColor = -1;
        offset = 0;
        if (destroyAnyway.size() < 3) {
            ClearSelection();
        } else {
            SetDragBlocked(true);
            StartCoroutine(FallingDown());
            if (limitType == LIMIT::MOVES) Limit -= 1;
            moveID += 1;
        }
        return;
    }

    OnStartPlay().Invoke();
    Camera* cam = Camera::main();
    if (!cam) return;
    const Vec3 world = cam->ScreenToWorldPoint({touch.position.x, touch.position.y, 0});
    Collider2D* hit = Physics2D::OverlapPoint({world.x, world.y}, LayerMask::GetMask({"Item"}));
    Item* piece = hit ? hit->GetComponent<Item>() : nullptr;
    if (!piece || piece->CurrentType == ItemsTypes::INGREDIENT) return;
    if (selectedColor != -1 && selectedColor != piece->COLOR) return;
    if (extraCageAddItem < 0) extraCageAddItem = 0;
    selectedColor = piece->COLOR;
    if (dragBlocked) return;

    std::erase_if(destroyAnyway, [](const Ref<Item>& r) { return !r; });
    if (destroyAnyway.size() >= 2) offset = CellDistance(destroyAnyway.back().get(), piece);
    const bool inChain = std::any_of(destroyAnyway.begin(), destroyAnyway.end(),
                                     [piece](const Ref<Item>& r) { return r.get() == piece; });

    if (inChain || offset >= kFarAway) {
        // Back-tracking: stepping onto the second-last piece takes the last one off.
        if (!inChain) return;
        if (MultipleOf(destroyAnyway.size(), extraItemEvery + static_cast<float>(extraCageAddItem)) &&
            HasStandingCage(piece))
            extraCageAddItem -= 1;
        if (destroyAnyway.size() < 2 || destroyAnyway[destroyAnyway.size() - 2].get() != piece) return;
        Item* last = destroyAnyway.back().get();
        if (IsStriped(last->CurrentType) && !gatheredTypes.empty()) {
            const auto it = std::find(gatheredTypes.begin(), gatheredTypes.end(), gatheredTypes.back());
            gatheredTypes.erase(it);
        }
        last->SleepItem();
        if (last->square) last->square->SetActiveCage(false, false);
        destroyAnyway.pop_back();
        return;
    }

    if (!destroyAnyway.empty()) {
        offset = CellDistance(destroyAnyway.back().get(), piece);
        if (offset >= kFarAway) {
            offset = 0;
            return;
        }
    }
    destroyAnyway.push_back(piece);
    const size_t len = destroyAnyway.size();
    if (SoundBase::i())
        SoundBase::i()->PlayClip("selecting", std::clamp(static_cast<int>(len) - 1, 0, kSelectingSounds - 1));
    if (MultipleOf(len, extraItemEvery + static_cast<float>(extraCageAddItem))) {
        if (HasStandingCage(piece))
            extraCageAddItem += 1;  // a caged piece is never a bonus: the next positions move on
        else
            piece->SetLight();
    }
    if (IsStriped(piece->CurrentType)) gatheredTypes.push_back(piece->CurrentType);
    if (piece->square) piece->square->SetActiveCage(true, false);
    piece->AwakeItem();
}

void LevelManager::ClearSelection() {
    for (auto& piece : destroyAnyway) {
        if (!piece) continue;
        piece->SleepItem();
        if (Square* sq = piece->square.get()) sq->SetActiveCage(false, false);
    }
    destroyAnyway.clear();
    gatheredTypes.clear();
}

void Item::AwakeItem() {
    awaken = true;
    if (anim) anim->SetTrigger("Idle");
    if (CurrentType == ItemsTypes::BOMB) {
        SetLight();
        return;
    }
    if (sprRenderer && COLOR >= 0 && COLOR < static_cast<int>(itemsAnimation.size()))
        sprRenderer->sprite = itemsAnimation[static_cast<size_t>(COLOR)];
}

void Item::SleepItem() {
    awaken = false;
    if (!anim) return;
    anim->SetTrigger("IdleStop");
    if (CurrentType != ItemsTypes::BOMB && sprRenderer && COLOR >= 0 &&
        COLOR < static_cast<int>(items.size()))
        sprRenderer->sprite = items[static_cast<size_t>(COLOR)];
    if (light) light->SetActive(false);
}

void Item::SetLight() {
    if (!light) {
        GameObject* marker = Resources::Instantiate(bombSelection, gameObject());
        if (!marker) return;
        marker->name = "BombSelection";
        marker->transform().localPosition = {0, 0, 0};
        const float s = CurrentType == ItemsTypes::BOMB ? kBombMarkerScale : kMarkerScale;
        marker->transform().localScale = {s, s, s};
        light = marker;
    }
    light->SetActive(true);
}

}  // namespace mirlobo
