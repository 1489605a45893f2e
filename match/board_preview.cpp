// LevelManager: a level's board drawn still, as play builds it but without its pieces: the
// board the level editor shows and paints on.
#include "match/level_manager.h"
#include "platform/anim/animation.h"

namespace mirlobo {

void LevelManager::ShowBoardPreview(const LevelData& level) {
    // Coming from the map (or a level), the map and its camera go away as for a level; the
    // in-level interface stays hidden, the board has no goal, limit or score to show.
    if (GameStatus != GameState::Editor) {
        EnableMap(false);
        SetGameStatus(GameState::Editor);
    } else if (scene_.GameField) {
        for (auto& child : scene_.GameField->children()) Destroy(child.get());
    }
    if (scene_.Level) scene_.Level->SetActive(false);
    static_cast<LevelData&>(*this) = level;
    GameObject* field = scene_.GameField;
    if (!field) return;
    if (auto* anim = field->GetComponent<Animation>()) anim->Stop();
    field->SetActive(true);
    field->transform().SetPosition({0, 0, 0});
    firstSquarePosition = field->transform().position().xy();
    squaresArray.assign(static_cast<size_t>(maxRows) * static_cast<size_t>(maxCols), nullptr);
    // The cells as GenerateLevel lays them out, at the place its slide-in ends.
    CreateSquares();
    GenerateOutline();
    field->transform().localPosition = FieldRestPosition(field->transform().localPosition.z);
    boardRestPosition_ = field->transform().position();
}

}  // namespace mirlobo
