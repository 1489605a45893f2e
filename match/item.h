#pragma once
// A playing piece: the data other parts of the game read and write. Its behaviour
// (appearing, falling, destruction, kind changes) lives with the match logic.
#include <string>
#include <vector>

#include "board/types.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace mirlobo {

class Square;
class SpriteRenderer;
class Animator;
class Text;

// The horizontal and vertical striped pictures of one colour.
struct StripedItem {
    std::string horizontal;
    std::string vertical;
};

class Item : public Component {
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
    Ref<Text> timerText;
    int bombTimer = 0;
    std::string bombSelection = "Prefabs/BombSelection";  // template of the chain / bomb marker
    Ref<GameObject> light;          // that marker, once made
    bool awaken = false;
    Ref<GameObject> appearingEffect;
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

    // Chain input (chain_input.cpp): looks of a piece in and out of the chain.
    void AwakeItem();
    void SleepItem();
    void SetLight();
    // Cascade (cascade.cpp): one diagonal slide; true when the piece moved.
    bool GetNearEmptySquares();
    // One tick of the bomb counter, sent to every piece at the end of a move.
    void BombTick();
};

}  // namespace mirlobo
