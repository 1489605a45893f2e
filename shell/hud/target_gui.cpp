// Goal icons: the check mark, the dialog and in-level looks, and the goal entries.
#include "shell/hud/target_gui.h"

#include "match/level_manager.h"
#include "platform/ui/graphic.h"
#include "shell/hud/counters.h"

namespace mirlobo {

namespace {
void Show(GameObject* go, bool show) {
    if (go) go->SetActive(show);
}
}  // namespace

void TargetGUI::Reset() {
    Show(text, true);
    Show(check, false);
}

void TargetGUI::Done() {
    Show(text, false);
    Show(check, true);
}

// The badge is hidden in both looks, and exactly one of the two counts shows. The check mark is
// left as it is, so a dialog look set after Done keeps it.
void TargetGUI::SetBack(bool show) {
    Show(small, false);
    Show(text, !show);
    Show(textForMenu, show);
}

void TargetGUI::SetSprite(const std::string& sprite) {
    if (image) image->sprite = sprite;
}

// Binds the entry by index, which Update uses to look up the remaining amount each frame.
// Activation comes last, so the name, picture and totals are in place before the entry shows.
void Ingr::Setup(int index, Target tar, const CollectedIngredients& ingrTarget) {
    gameObject()->name = "Ingr" + std::to_string(index);
    ingrTrackNumber = index;
    switch (tar) {
        case Target::COLLECT:
            if (parentGUI) parentGUI->SetSprite(ingrTarget.sprite);
            break;
        case Target::BLOCKS:
        case Target::CAGES:
        case Target::BOMBS:
            if (countIngr) {
                // The counter on this text goes by its object's name, so the rename decides which
                // goal it counts. A collect goal keeps the name and gets its picture instead.
                countIngr->gameObject()->name = tar == Target::BLOCKS  ? "TargetBlocks"
                                                : tar == Target::CAGES ? "TargetCages"
                                                                       : "TargetBombs";
            }
            break;
        default:
            break;
    }
    // The starting amount is kept here because Update takes the remaining count from it to show
    // progress.
    ingrTotalCount = ingrTotalCountForMenu = ingrTarget.count;
    // A name-ruled counter on the count text counts against the same total.
    if (countIngr)
        if (auto* c = countIngr->GetComponent<Counter_>()) {
            c->totalCount = ingrTarget.count;
            c->ingrTrackNumber = index;
        }
    transform().localScale = {1, 1, 1};
    gameObject()->SetActive(true);
}

void Ingr::Update() {
    LevelManager* lm = LevelManager::i();
    if (!lm) return;
    // An index outside the goal list leaves the count and check mark untouched. The text shows
    // collected over total: with a total of 12 and 5 remaining it reads "7/12".
    if (ingrTrackNumber >= 0 && ingrTrackNumber < static_cast<int>(lm->ingrTarget.size())) {
        const int count = lm->ingrTarget[static_cast<size_t>(ingrTrackNumber)].count;
        if (countIngr)
            countIngr->text = std::to_string(ingrTotalCount - count) + "/" + std::to_string(ingrTotalCount);
        // Repeats every frame while the count is zero, which is harmless because Done only sets
        // active states.
        if (count == 0 && parentGUI) parentGUI->Done();
    }
    // The menu count is refreshed even when the index is out of range; a bomb goal takes its
    // number from the level manager, not from the entry's own total.
    if (countIngrForMenu)
        countIngrForMenu->text = std::to_string(lm->target == Target::BOMBS ? lm->bombsCollect
                                                                            : ingrTotalCountForMenu);
}

void TargetGUI::SetGoalTotal(int total) {
    // Does nothing when the count text is unset or carries no counter.
    if (auto* c = text ? text->GetComponent<Counter_>() : nullptr) c->totalCount = total;
}

void Ingr::SetPicture(const std::string& sprite) {
    if (image) image->sprite = sprite;
}

}  // namespace mirlobo
