#pragma once
// The parts of the in-level interface that the board drives. The interface of the app
// shell fills them: its score bar registers itself as LevelScoreBar while it lives, and its
// goal icons are GoalDisplay components on the goal display objects.
#include <string>
#include "platform/core/context.h"

#include "board/level_data.h"
#include "board/types.h"
#include "platform/core/object.h"

namespace mirlobo {

class LevelScoreBar {
  public:
    // The one that is registered in this game, or null.
    static LevelScoreBar*& current() { return InstanceRef<LevelScoreBar>(); }

    virtual void ResetBar() = 0;
    // Places the star markers for the thresholds of the level just read.
    virtual void PrepareStars() = 0;

  protected:
    ~LevelScoreBar() = default;
};

// A goal icon with its count.
class GoalDisplay : public Component {
  public:
    // The amount the goal starts from, for the icon's counter (nothing without one).
    virtual void SetGoalTotal(int total) = 0;
    virtual std::string StarPicture() const = 0;  // picture of a score goal
    virtual std::string BombPicture() const = 0;  // picture of a bomb goal
};

// One entry of a goal display that lists entries (the template "Prefabs/CollectGUIObj").
class GoalEntry : public Component {
  public:
    // Dialog (true) or in-level (false) look of the entry's icon.
    virtual void SetDialogLook(bool forDialog) = 0;
    // The entry has a picture of its own, which SetPicture replaces.
    virtual bool HasPicture() const = 0;
    virtual void SetPicture(const std::string& sprite) = 0;
    // Binds the entry to goal entry `index` of a goal of kind tar.
    virtual void Setup(int index, Target tar, const CollectedIngredients& ingrTarget) = 0;
};

}  // namespace mirlobo
