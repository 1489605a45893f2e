// LevelManager: the destruction pass of a committed chain (cages absorb hits, the gathered
// stripes fire from the chain's last piece, every extraItemEvery-th position launches a
// bonus flower), the choice of random plain pieces, the flower pool and the praise words.
#include <algorithm>
#include <cmath>
#include <vector>

#include "match/flower.h"
#include "match/game_sounds.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/square.h"
#include "platform/core/random.h"
#include "platform/render/sprite_renderer.h"

namespace mirlobo {

Routine LevelManager::DestroyPass(int& combo) {
    combo = static_cast<int>(chain_.destroyAnyway().size());
    const int size = combo;
    int counter = 0;
    // A copy: the list itself is emptied at the end and must not move under the waits.
    const std::vector<Ref<Item>> pass = chain_.destroyAnyway();
    for (const Ref<Item>& ref : pass) {
        ++counter;
        Item* piece = ref.get();
        if (!piece || piece->NextType != ItemsTypes::NONE) continue;
        Square* cell = piece->square.get();
        const bool breaks = !cell || cell->IsCageGoingToBroke(0);
        if (breaks) {
            if (counter == size) DestroyGatheredExtraItems(piece);
            if (std::fmod(static_cast<float>(counter), extraItemEvery) == 0.f) {
                for (Item* picked : GetRandomItems(1)) {
                    (void)picked;  // the flower picks its own target once the board is free
                    SetDragBlocked(true);
                    if (GameObject* f = GetFlowerFromPool())
                        if (Flower* flying = f->GetComponent<Flower>())
                            flying->StartFly(piece->transform().position(), false);
                }
            }
            co_await WaitForSeconds(0.03f);
            if (ref) ref->DestroyItem(true, false);
        } else {
            if (counter == size) DestroyGatheredExtraItems(piece);
            piece->SleepItem();
        }
    }
    chain_.EndPass();
}

void LevelManager::DestroyGatheredExtraItems(Item* item) {
    if (!item) return;
    const std::vector<ItemsTypes> lines = chain_.gatheredTypes();
    if (lines.size() >= 2) {
        // Two or more stripes add a cross from the last piece.
        item->StartCoroutine(item->DestroyStrippedCor(false, true));
        item->StartCoroutine(item->DestroyStrippedCor(false, false));
    }
    for (ItemsTypes t : lines)
        item->StartCoroutine(item->DestroyStrippedCor(false, t == ItemsTypes::HORIZONTAL_STRIPPED));
}

std::vector<Item*> LevelManager::GetRandomItems(int count) {
    std::vector<Item*> candidates;
    for (Item* piece : GetItems()) {
        const Square* cell = piece->square.get();
        if (piece->destroying || piece->CurrentType != ItemsTypes::NONE ||
            piece->NextType != ItemsTypes::NONE)
            continue;
        if (cell && cell->type == SquareTypes::WIREBLOCK) continue;
        candidates.push_back(piece);
    }
    std::vector<Item*> out;
    const size_t wanted = static_cast<size_t>(std::max(count, 0));
    while (out.size() < wanted && out.size() < candidates.size()) {
        Item* drawn = candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
        if (std::find(out.begin(), out.end(), drawn) == out.end()) out.push_back(drawn);
    }
    return out;
}

GameObject* LevelManager::GetFlowerFromPool() {
    for (GameObject* f : flowersPool) {
        auto* sr = f ? f->GetComponent<SpriteRenderer>() : nullptr;
        if (sr && !sr->enabled()) return f;
    }
    return nullptr;
}

bool LevelManager::CheckFlowerStillFly() const {
    for (GameObject* f : flowersPool) {
        auto* sr = f ? f->GetComponent<SpriteRenderer>() : nullptr;
        if (sr && sr->enabled()) return true;
    }
    return false;
}

void LevelManager::SetGratzWord(int combo) {
    if (GameStatus != GameState::Playing) return;
    const char* sound = nullptr;
    GameObject* word = nullptr;
    if (combo >= 12) {
        sound = "gratzWord2";
        word = scene_.textGratzWord2;
    } else if (combo >= 9) {
        sound = "gratzWord1";
        word = scene_.textGratzWord1;
    } else if (combo >= 6) {
        sound = "gratzWord";
        word = scene_.textGratzWord;
    }
    if (!sound) return;
    if (GameSounds::current()) GameSounds::current()->PlayClip(sound, 0);
    if (word) word->SetActive(true);
}

}  // namespace mirlobo
