// The boost buttons: pressing arms an in-level boost or selects a pre-level one, an empty
// stock opens the boost shop, and the label follows the stored stock every frame.
#include "boosts/boost_icon.h"

#include <charconv>

#include "boosts/boost_shop.h"
#include "boosts/boost_texts.h"
#include "match/game_sounds.h"
#include "match/level_manager.h"
#include "match/player_progress.h"
#include "platform/core/log.h"

namespace mirlobo {

namespace {

void PlaySound(std::string_view field) {
    if (GameSounds::current()) GameSounds::current()->PlayClip(field);
}

void Show(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

// The order of the tests matters. An armed button is disarmed first, whatever the game state or
// stock, so the player can always back out; only then do selection, state and stock decide whether
// the press does anything.
void BoostIcon::ActivateBoost() {
    PlaySound("bubbleButton");
    LevelManager* lm = LevelManager::i();
    if (!lm) return;
    if (lm->ActivatedBoost() == this) {
        UnCheckBoost();
        return;
    }
    if (check) return;  // a selected pre-level boost stays selected until the menu opens again
    if (lm->GameStatus != GameState::Playing && lm->GameStatus != GameState::Map) return;
    // The stock is read from the label, so a button without one counts as empty and opens the
    // shop.
    if (BoostCount() < 1) {
        OpenBoostShop(type);
        return;
    }
    switch (type) {
        case BoostType::Colorful_bomb:
            // Selecting only registers the kind with the level and ticks the button; the stock is
            // not touched here.
            lm->boostFiring().SelectPreBoost(type);
            Check();
            break;
        case BoostType::Stripes:
            lm->boostFiring().SelectPreBoost(type);
            Check();
            break;
        default:
            // While dragging is blocked the press arms nothing, and the player has to press again.
            if (!lm->DragBlocked()) lm->SetActivatedBoost(this);
            break;
    }
}

void BoostIcon::UnCheckBoost() {
    LevelManager* lm = LevelManager::i();
    if (!lm) return;
    lm->boostFiring().Disarm();  // directly: disarming spends nothing
    lm->UnLockBoosts();
}

void BoostIcon::Check() {
    check = true;
    Show(checkbox, true);
}

int BoostIcon::BoostCount() const {
    if (!boostCount) return 0;
    const std::string& t = boostCount->text;
    int n = 0;
    const char* first = t.data();
    while (first < t.data() + t.size() && *first == ' ') ++first;
    // from_chars does not skip leading blanks, hence the loop above. It stops at the first
    // non-digit: "  7" gives 7 and "12 left" gives 12, while "", "x3" or a number too large for
    // int fail and give 0.
    const auto [end, ec] = std::from_chars(first, t.data() + t.size(), n);
    (void)end;
    return ec == std::errc() ? n : 0;
}

void BoostIcon::OpenBoostShop(BoostType boostType) {
    PlaySound("click");
    if (BoostShop* shop = BoostShop::current()) {
        // SetBoost also activates the shop's object, so nothing else is needed to show it.
        shop->SetBoost(boostType);
    } else {
        Log::Warning("no boost shop in this scene: the {} boost cannot be bought", Name(boostType));
    }
}

void BoostIcon::InitBoost() {
    Show(checkbox, false);
    Show(count, true);
    if (LevelManager* lm = LevelManager::i()) {
        // Takes no kind, so it is not limited to this button's boost: reset the menu's buttons
        // together, or another one could keep its tick without its selection.
        lm->boostFiring().ClearPreBoosts();
    }
    check = false;
}

void BoostIcon::LockBoost() {
    if (image) {
        Color c = image->color;
        // Only the alpha changes, so the picture keeps its tint while locked.
        c.a = 0.5f;
        image->color = c;
    }
    Show(indicator, false);
}

void BoostIcon::UnLockBoost() {
    // Sets the whole colour, not just the alpha: a tint other than white does not survive
    // unlocking.
    if (image) image->color = Color::white();
    Show(indicator, true);
}

void BoostIcon::ShowPlus(bool state) {
    Show(plus, state);
}

void BoostIcon::OnEnable() {
    LevelManager* lm = LevelManager::i();
    // Outside the map state the tick and description are left as they are.
    if (!lm || lm->GameStatus != GameState::Map || gameObject()->name == "Main Camera") return;
    Show(checkbox, false);
    if (textDescription) textDescription->text = BoostText(boostId);
}

void BoostIcon::Update() {
    if (!boostCount) return;
    // Without player progress the stock counts as 0, which also brings up the "buy" badge.
    const int stock = PlayerProgress::current() ? PlayerProgress::current()->BoostStock(type) : 0;
    std::string text = std::to_string(stock);
    if (boostCount->text != text) boostCount->text = std::move(text);
    // Must follow the label update, since BoostCount reads the label back: when the stock falls
    // from 1 to 0 the badge appears in the same frame. A selected button keeps its badge as it
    // was.
    if (!check) ShowPlus(BoostCount() < 1);
}

}  // namespace mirlobo
