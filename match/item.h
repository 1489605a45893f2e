#pragma once
// A playing piece: the data other parts of the game read and write. Its behaviour
// (appearing, falling, destruction, kind changes) lives with the match logic.
#include <string>
#include <vector>

#include "board/types.h"
#include "match/prefab_paths.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace mirlobo {

class Square;
class SpriteRenderer;
class Animator;
class WorldText;

// The horizontal and vertical striped pictures of one colour.
struct StripedItem {
    std::string horizontal;
    std::string vertical;
};

class Item : public Component {
  private:
    ItemsTypes stripedPictureKind_ = ItemsTypes::NONE;

  public:
    std::vector<std::string> items;           // still picture per colour
    std::vector<std::string> itemsAnimation;  // picture per colour while in the chain
    std::vector<StripedItem> stripedItems;
    std::vector<std::string> packageItems;
    std::vector<std::string> ChocoBombItems;
    std::vector<std::string> bombItems;
    std::vector<std::string> ingredientItems;
    Ref<SpriteRenderer> sprRenderer;
    Ref<Square> square;  // the cell whose `item` this piece is
    bool falling = false;
    ItemsTypes NextType = ItemsTypes::NONE;  // NONE: no change pending
    ItemsTypes CurrentType = ItemsTypes::NONE;
    ItemsTypes debugType = ItemsTypes::NONE;
    int COLOR = 0;  // colour index; an ingredient has 1000 + its goal entry
    Ref<Animator> anim;
    bool destroying = false;
    bool appeared = false;
    bool animationFinished = false;
    bool justCreatedItem = false;
    float xScale = 1;
    float yScale = 1;
    Ref<WorldText> timerText;  // the bomb's counter
    int bombTimer = 0;
    std::string bombSelection{prefabs::kChainMarker};  // template of the chain / bomb marker
    Ref<GameObject> light;                             // that marker, once made
    bool awaken = false;
    std::string appearingEffect{prefabs::kAppearing};  // template path
    bool extraChecked = false;

    // Spawning (spawning.cpp): the start chooses the colour and drops the piece to its cell.
    void Start() override;
    void StartFalling();
    // The fall to the cell the piece belongs to now; `animate` adds the landing trigger and sound.
    Routine FallingCor(bool animate);
    // Places an ingredient instead of a plain piece on COLLECT levels; true when placed.
    bool TryPlaceIngredient();

    // A striped piece (vertical or horizontal).
    bool IsExtraItem() const;

    // Destruction and kind changes (destruction.cpp).
    void Awake() override;   // hooks the animation events of the piece
    void Update() override;  // the kind check and the bomb counter
    // Starts the destruction; a piece already being destroyed ignores it.
    void DestroyItem(bool showScore = false, bool directly = false);
    void ChangeType();  // becomes the kind held in NextType
    void SetColor(int col);
    void SetAppeared();
    void SetAnimationDestroyingFinished();
    void PlayDestroyAnimation(const std::string& trigger);
    Routine SmoothDestroyCor();  // quiet removal: no score, no goals, no effect
    void SetupBomb();            // counter and picture of a piece that became a bomb

    // Special effects (stripes.cpp).
    void StripeEffect(ItemsTypes type);
    // Shows the striped picture of the piece's colour over it, once it has the overlay.
    void ShowStripedPicture();
    // The size change of a piece that becomes a timed bomb.
    void BombScale();
    Routine DestroyStrippedCor(bool boost, bool horrizontal);
    void DestroyHorizontal(bool boost);
    void DestroyVertical(bool boost);

  private:
    Routine DestroyingCor(bool showScore, bool directly);
    Routine ChangeTypeCor();
    // The idle animation: the piece breathes, narrower and taller, then back, at its own
    // slow pace, one step per fixed step.
    void StartBreathing();
    void Breathe();
    RoutineId idleRoutine_ = 0;
    float idleSpeed_ = 0, idleLower_ = 0, idleUpper_ = 0;
    bool idleShrinking_ = true;

  public:
    // Chain input (chain_input.cpp): looks of a piece in and out of the chain.
    void AwakeItem();
    void SleepItem();
    void SetLight();
    // Cascade (cascade.cpp): one diagonal slide; true when the piece moved.
    bool GetNearEmptySquares();
    // One tick of the bomb counter, sent to every piece at the end of a move.
    void BombTick();
    // Bombs and ingredients (bombs.cpp, ingredients.cpp).
    std::string counterPrefab{prefabs::kBombCounter};  // template of a bomb's counter
    std::string wickPrefab{prefabs::kBombWick};        // template of a bomb's burning wick
    void BombFailedAnimCallBack();                     // end of the failure show: the level is lost
    void SetIngr(int i);                               // a new piece becomes ingredient i
};

}  // namespace mirlobo
