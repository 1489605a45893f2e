// Ingredients: new pieces on COLLECT levels that are sometimes an ingredient instead, the
// ingredients on the board, and the ones that reached the bottom and leave it.
#include <vector>

#include "match/item.h"
#include "match/level_manager.h"
#include "match/square.h"
#include "platform/core/random.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprite_renderer.h"

namespace mirlobo {

namespace {

constexpr int kIngredientColour = 1000;  // an ingredient's COLOR is this plus its goal entry
constexpr int kChanceBase = 10;          // one in 10 with none on the board, 1 in 20 with one ...

void CollectIngredients(const GameObject* root, int layer, int kind, std::vector<Item*>& out) {
    for (const auto& child : root->children()) {
        if (child->destroyed()) continue;
        if (child->layer == layer)
            if (Item* piece = child->GetComponent<Item>();
                piece && piece->CurrentType == ItemsTypes::INGREDIENT &&
                (kind < 0 || piece->COLOR == kIngredientColour + kind))
                out.push_back(piece);
        CollectIngredients(child.get(), layer, kind, out);
    }
}

}  // namespace

bool Item::TryPlaceIngredient() {
    LevelManager* lm = LevelManager::i();
    if (!lm) return false;
    const int row = square ? square->row : 0;
    for (int i = 0; i < lm->NumIngredients; ++i) {
        const int onBoard = static_cast<int>(lm->GetIngredients(-1).size());
        const int draw = Random::Range(0, kChanceBase + kChanceBase * onBoard);
        if (draw != 0 || row + 1 >= lm->maxRows) continue;  // the bottom row never gets one
        if (i >= static_cast<int>(lm->ingrTarget.size())) continue;
        const int wanted = lm->ingrTarget[static_cast<size_t>(i)].count;
        if (wanted < 1 || static_cast<int>(lm->GetIngredients(i).size()) >= wanted) continue;
        SetIngr(i);
        return true;
    }
    return false;
}

void Item::SetIngr(int i) {
    StartCoroutine(FallingCor(true));
    COLOR = kIngredientColour + i;
    CurrentType = ItemsTypes::INGREDIENT;
    LevelManager* lm = LevelManager::i();
    if (sprRenderer && lm && i >= 0 && i < static_cast<int>(lm->ingrTarget.size()))
        sprRenderer->sprite = lm->ingrTarget[static_cast<size_t>(i)].sprite;
}

std::vector<Item*> LevelManager::GetIngredients(int kind) const {
    std::vector<Item*> out;
    if (scene_.GameField) CollectIngredients(scene_.GameField, LayerMask::NameToLayer("Item"), kind, out);
    return out;
}

void LevelManager::CheckIngredient() {
    // The lowest cell of every column that is part of the board: an ingredient there leaves.
    for (int col = 0; col < maxCols; ++col)
        for (int row = maxRows - 1; row >= 0; --row) {
            Square* s = GetSquare(col, row);
            if (!s || s->type == SquareTypes::NONE) continue;
            if (s->item && s->item->CurrentType == ItemsTypes::INGREDIENT) chain_.AddToPass(s->item);
            break;
        }
}

}  // namespace mirlobo
