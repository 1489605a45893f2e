#pragma once
// A boost button of the boost bar (in-level boosts, armed by a press and spent when their
// effect starts) or of the pre-level menu (selected by a press, applied when the level
// starts). It shows the stock of its kind and a "buy" badge when the stock is empty.
#include <string>

#include "board/types.h"
#include "match/boost_button.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"

namespace mirlobo {

class BoostIcon : public BoostButton {
  public:
    Text* boostCount = nullptr;       // shows the stock; BoostCount() reads it back
    Text* textDescription = nullptr;  // the language text of boostId
    std::string boostId;              // language key of the description
    BoostType type = BoostType::None;
    bool check = false;               // a pre-level boost is selected on this button
    GameObject* indicator = nullptr;  // shown while usable, hidden while locked
    GameObject* checkbox = nullptr;   // tick of a selected pre-level boost
    GameObject* count = nullptr;      // stock badge
    GameObject* plus = nullptr;       // "buy" badge shown when the stock is empty
    Image* image = nullptr;           // the picture that turns half transparent when locked

    // The press handler: disarms when armed, opens the boost shop on an empty stock, arms an
    // in-level boost, selects a pre-level one.
    void ActivateBoost();
    // Disarms without spending and unlocks every in-level button.
    void UnCheckBoost();
    // Selects a pre-level boost: check set and the tick shown.
    void Check();
    // The number the stock label shows (0 when it shows none).
    int BoostCount() const;
    // Plays the click and shows the boost shop on this kind.
    void OpenBoostShop(BoostType boostType);
    // Clears a pre-level selection: tick hidden, stock badge shown, the level's pre-level
    // counters and check reset. The pre-level menu calls it on its buttons when it opens.
    void InitBoost();
    void LockBoost();
    void UnLockBoost();
    void ShowPlus(bool state);

    BoostType Kind() const override { return type; }
    void Lock() override { LockBoost(); }
    void UnLock() override { UnLockBoost(); }

    void OnEnable() override;
    void Update() override;
};

}  // namespace mirlobo
