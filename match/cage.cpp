/*
 * Takes the cell from the parent object once, then rewrites the number each frame, provided both
 * text and cell exist.
 */
#include "match/cage.h"

#include <string>

#include "match/square.h"
#include "platform/render/world_text.h"

namespace mirlobo {

void Cage::Awake() {
    if (GameObject* cell = gameObject()->parent()) square = cell->GetComponent<Square>();
}

void Cage::Update() {
    if (HP && square) HP->text = std::to_string(square->cageHPPreview);
}

}  // namespace mirlobo
