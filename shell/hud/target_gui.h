#pragma once
// Goal icons of the in-level interface and of the level menus: TargetGUI is one icon with
// its count and check mark, Ingr one entry of a collect or items goal.
#include <string>

#include "board/level_data.h"
#include "board/types.h"
#include "match/level_hud.h"
#include "platform/core/object.h"

namespace mirlobo {

class Image;
class Text;

class TargetGUI : public GoalDisplay {
  public:
    std::string star = "icon_star";    // picture of a score goal
    std::string bomb = "item_0_bomb";  // picture of a bomb goal
    GameObject* small = nullptr;
    GameObject* check = nullptr;
    GameObject* text = nullptr;
    GameObject* textForMenu = nullptr;
    Image* image = nullptr;

    void OnEnable() override { Reset(); }
    void Reset();
    // The goal is reached: the check mark replaces the count.
    void Done();
    // Dialog (true) or in-level (false) look.
    void SetBack(bool show);
    void SetSprite(const std::string& sprite);

    // The goal's initial amount goes to the counter of the count text.
    void SetGoalTotal(int total) override;
    std::string StarPicture() const override { return star; }
    std::string BombPicture() const override { return bomb; }
};

class Ingr : public GoalEntry {
  public:
    Image* image = nullptr;
    TargetGUI* parentGUI = nullptr;
    Text* countIngr = nullptr;
    Text* countIngrForMenu = nullptr;
    int ingrTrackNumber = 0;
    int ingrTotalCount = 0;
    int ingrTotalCountForMenu = 0;

    // Binds the entry to goal entry `index` of a goal of kind tar.
    void Setup(int index, Target tar, const CollectedIngredients& ingrTarget) override;
    void SetDialogLook(bool forDialog) override {
        if (parentGUI) parentGUI->SetBack(forDialog);
    }
    bool HasPicture() const override { return image != nullptr; }
    void SetPicture(const std::string& sprite) override;
    void Update() override;
};

}  // namespace mirlobo
