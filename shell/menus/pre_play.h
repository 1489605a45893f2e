#pragma once
// The banner shown when a level starts: the level number, its goal in words and a picture
// of the goal slide in and out; at its end the board is built (state WaitForPopup).
#include <string>

#include "platform/core/object.h"

namespace mirlobo {

class Text;

class PrePlay : public Component {
  public:
    static constexpr float kLength = 2.2f;  // seconds of the banner's animation
    static constexpr float kSlot1X = -74.37f, kSlot2X = 50.1f;

    Text* textLevel = nullptr;
    Text* textTargetDescription = nullptr;
    // One goal object per goal kind; the level's kind is shown.
    GameObject* ingrObject = nullptr;
    GameObject* blocksObject = nullptr;
    GameObject* scoreTargetObject = nullptr;
    GameObject* cage = nullptr;
    GameObject* bomb = nullptr;
    GameObject* items = nullptr;
    // The two icon slots of the ingredients (children of ingrObject).
    GameObject* ingr1 = nullptr;
    GameObject* ingr2 = nullptr;

    void OnEnable() override;
    // Hides every goal object, then shows the one of the loaded level's goal.
    void InitTargets();
    // Animation events.
    void SwishSound();
    void OnFinished();

    // Builds the banner (hidden) under the interface root.
    static PrePlay* Build(GameObject* canvasRoot);
};

// The goal of the loaded level in words, for banners and menus.
std::string GoalDescription();

}  // namespace mirlobo
