#pragma once
// The first-level tutorial: once level 1's board is in play and the hint search knows a
// possible chain, an overlay dims the board with that chain's cells and pieces drawn above
// it, and a hand (HandTutorial) traces the chain until the player first touches the board.
// Dismissed once, it is not offered again for as long as the game scene lives.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace mirlobo {

class Item;
class SpriteRenderer;
class Text;
class RectTransform;
class Canvas;

class TutorialManager : public Component {
  public:
    // Drawing orders of the chain while the overlay is shown (the overlay lies between the
    // board and them) and when it has gone (the board's own orders).
    static constexpr int kShownSquareOrder = 4;
    static constexpr int kRestingSquareOrder = 0;

    std::vector<Ref<Item>> items;    // the pieces of the shown chain, in the order the hand traces
    GameObject* tutorial = nullptr;  // the overlay, the hand and the caption
    Text* textTutorial = nullptr;    // the caption
    Ref<SpriteRenderer> overlay;     // the dimming picture, kept over the whole view
    bool showed = false;             // dismissed during this game scene (not stored)
    // The text of a language key; set by the scene (the caption is shown as its key without).
    std::function<std::string(std::string_view)> languageText;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // On a board of level 1 being loaded: waits for a known chain and shows it.
    void CheckNewTarget();
    // Shows the overlay with the chain's cells and pieces drawn above it.
    void ShowStarsTutorial();
    // The first touch of level 1's board: puts the chain back into the board and hides the
    // overlay for the rest of the scene.
    void DisableTutorial();
    // The chain's cells at drawing order num, their pieces at num + 2.
    void ChangeLayerNum(int num);
    // Where the hand is put for each piece of the chain, in order: the piece's world position
    // plus (1, -1, 0), so that the fingertip rests on the piece. Pieces gone are left out.
    std::vector<Vec3> GetItemsPositions() const;
    // Sorting of the chain: -1, 0 or 1 as item2's distance from `from` compares with item1's,
    // so that pieces farther from `from` come first.
    static int SortByDistance(Vec3 from, const Item& item1, const Item& item2);
    // Sorts the chain by decreasing distance from its first piece, so the hand draws it from
    // one end to the other (see the definition for a chain whose first piece is its middle).
    static void SortChain(std::vector<Ref<Item>>& chain);

  private:
    Routine WaitForChain();
    // Keeps the dimming over the camera's view and the caption just above the board.
    void PlaceOverlay();
    void PlaceCaption();

    Subscription onLevelLoaded_, onStartPlay_;
    RoutineId waiting_ = 0;
    // What the caption was last placed for (the window, the camera, the top panel): it is
    // placed again only when one of them changed, not every frame.
    std::vector<float> captionPlacedFor_;
};

}  // namespace mirlobo
