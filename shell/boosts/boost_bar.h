#pragma once
// What the player sees of the boosts: the boost buttons, the boost bar of the board screen,
// the boost shop and the notice of too few gems. The pre-level boosts are chosen on the
// pre-level menu.
#include <array>
#include <string>
#include <vector>

#include "board/types.h"
#include "boosts/boost_icon.h"
#include "boosts/boost_shop.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"

namespace mirlobo {

class LevelManager;

// The picture of a boost kind ("boost_bomb" ...); empty for None.
std::string BoostPicture(BoostType type);

// A boost button named after its kind: the picture (the Image that a lock makes half
// transparent), the ring shown while it can be used ("Indicator"), the stock badge ("Count"
// with its "BoostCount" label), the "buy" badge ("Plus") and the tick ("Checkbox"), on a
// square of `size` canvas units. A press arms or selects it (BoostIcon::ActivateBoost).
BoostIcon* MakeBoostIcon(GameObject* parent, BoostType type, Vec2 pos, float size);

// The kinds of the boost bar, in order: the extra moves and extra time buttons share the
// first place (a level shows only the one that fits its limit).
inline constexpr std::array<BoostType, 5> kBarBoosts{BoostType::ExtraMoves, BoostType::ExtraTime,
                                                     BoostType::Bomb, BoostType::Shovel, BoostType::Energy};

// The boost bar: a tray hung under the top panel (as part of it, so that the board is
// fitted below it and stays clear of the buttons) holding the in-level buttons. The number
// keys 1 to 5 press its shown buttons from the left, as a touch does.
struct BoostBar {
    GameObject* root = nullptr;       // "BoostBar"
    std::vector<BoostIcon*> buttons;  // in the order of kBarBoosts

    // Gives the board controller the buttons: InGameBoosts[0] extra moves, [1] extra time,
    // then the others.
    void ConnectTo(LevelManager& lm) const;
};
BoostBar BuildBoostBar(GameObject* panelTop);

// The packs of each kind, indexed by the BoostType value (None has none).
std::vector<BoostProduct> DefaultBoostProducts();

// The boost shop (hidden, registered as BoostShop::current()) under the menus' canvas: a
// header, the description of the kind, three rows of packs (picture, "xN", price in gems),
// the gem balance and a close button.
BoostShop* BuildBoostShop(GameObject* canvasRoot);

// The notice that the gems are too few for a pack, with a button that closes it (hidden).
GameObject* BuildNotEnoughGems(GameObject* canvasRoot);

}  // namespace mirlobo
